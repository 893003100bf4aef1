#include "uBDados.h"

#include "ConectaSessao.h"
#include "EstadoConexao.h"
#include "texto/Cp1252.h"

#include <atomic>
#include <vector>

namespace {
// Counted by every thread that has a connection (the window's check of a
// lost commit, the fleet workers): read only to measure.
std::atomic<uint64_t> comandos{0};
std::atomic<uint64_t> chamadas{0};
std::atomic<uint64_t> esgotadosNoProcesso{0}; // fleet workers have connections of their own
std::atomic<int32_t> limiteDoUltimoEsgotado{0};
}

// Every call checks Status first: while it is not 0 the record is dropped
// or a connection attempt owns it, and a handler that resumes after a modal
// dialog must not touch it.
int32_t TBDados::Executa(const std::string &sql) {
    if (!Livre()) return -1;
    ++comandos;
    ++chamadas;
    return Conta(ExecSQLLimitado(&c, sql.c_str(), tempoLimite, 0));
}

int32_t TBDados::ExecutaUmaLinha(const std::string &sql) {
    if (!Livre()) return -1;
    ++comandos;
    ++chamadas;
    return Conta(ExecSQLLimitado(&c, sql.c_str(), tempoLimite, 1));
}

// Two waits run out: the time limit (the statement was cancelled), and the
// SQLite driver's wait for another connection's write, which no cancel ends.
int32_t TBDados::Conta(int32_t resultado) {
    int32_t segundos = 0;
    if (resultado == -5)
        segundos = tempoLimite;
    else if (resultado < 0 && EsperaDoSqliteAcabou())
        segundos = EsperaNoSqliteSegundos;
    if (segundos == 0) return resultado;
    ++esgotados;
    ++esgotadosNoProcesso;
    limiteDoUltimo = segundos;
    limiteDoUltimoEsgotado = segundos;
    return resultado;
}

bool TBDados::EsperaDoSqliteAcabou() {
    const std::optional<Diagnostico> d = UltimoDiagnostico();
    // SQLITE_BUSY, SQLITE_LOCKED
    return d && (d->nativo == 5 || d->nativo == 6) && NomeSgbd().find("SQLite") != std::string::npos;
}

uint64_t TBDados::EsgotadosNoProcesso() { return esgotadosNoProcesso; }

int32_t TBDados::LimiteDoUltimoEsgotado() { return limiteDoUltimoEsgotado; }

uint64_t TBDados::ComandosEnviados() { return comandos; }

uint64_t TBDados::ChamadasEnviadas() { return chamadas; }

bool TBDados::EmLotes() { return lotesPermitidos && Livre() && AceitaLote(&c) == 1; }

int32_t TBDados::ExecutaLote(const std::string &sql, size_t quantos, int32_t linhas) {
    if (!Livre()) return -1;
    comandos += quantos;
    ++chamadas;
    return Conta(ExecLoteLimitado(&c, sql.c_str(), tempoLimite, linhas));
}

int32_t TBDados::ProximoResultado() { return Livre() ? ::ProximoResultado(&c) : -1; }

bool TBDados::Proxima() { return Livre() && Fetch(&c) > 0; }

int32_t TBDados::Inteiro(int32_t coluna) {
    int32_t v = 0;
    if (Livre()) GetColumn(&c, coluna, DBVIA_C_LONG, &v, 4);
    return v;
}

QString TBDados::Texto(int32_t coluna) {
    constexpr int32_t tamanho = 8000;
    // One buffer per thread, not one per cell: a list of 200,000 vehicles
    // reads 800,000 cells. A NULL leaves the buffer as it was: empty.
    thread_local std::vector<char> buf(static_cast<size_t>(tamanho) + 1, '\0');
    buf[0] = '\0';
    buf[tamanho] = '\0';
    if (Livre()) GetColumn(&c, coluna, DBVIA_C_CHAR, buf.data(), tamanho);
    return DoBanco(buf.data());
}

void TBDados::Derruba() {
    if (!Livre()) return; // already dropped, or an attempt owns the record
    GravaStatus(c, -1);
    DesConectar(&c);
}

std::string TBDados::NomeSgbd() {
    char nome[256] = {0};
    return Livre() && ::NomeSgbd(&c, nome, sizeof nome) == 0 ? std::string(nome) : std::string();
}

std::optional<TBDados::Diagnostico> TBDados::UltimoDiagnostico() {
    char estado[6] = {0};
    int32_t nativo = 0;
    if (::UltimoDiagnostico(&c, estado, sizeof estado, &nativo) != 0) return std::nullopt;
    return Diagnostico{estado, nativo};
}

bool TBDados::Livre() const { return LeStatus(c) == 0; }
