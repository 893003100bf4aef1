// The main thread's calls into Dbvia on the one connection record.
#pragma once

#include "dbvia.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

// Seconds a statement may run before it is cancelled, unless configured.
constexpr int32_t TempoLimitePadrao = 30;

class TBDados {
  public:
    explicit TBDados(TConexaoSql &conexao) : c(conexao) {}

    // ExecSQL: > 0 result columns, 0 ran without a result set, < 0 failed
    // (-5: cancelled at the time limit).
    int32_t Executa(const std::string &sql);
    // The same for a query of which only the first row is read: the driver
    // is not left to buffer the rest.
    int32_t ExecutaUmaLinha(const std::string &sql);
    // 0: no limit.
    void DefineTempoLimite(int32_t segundos) { tempoLimite = segundos; }
    int32_t TempoLimite() const { return tempoLimite; }
    // Statements that ran out of time on this connection so far (cancelled
    // at the limit, or left waiting for SQLite's lock), and in the whole
    // process; the seconds of the last one's wait.
    uint64_t Esgotados() const { return esgotados; }
    int32_t LimiteDoUltimo() const { return limiteDoUltimo; }
    static uint64_t EsgotadosNoProcesso();
    static int32_t LimiteDoUltimoEsgotado(); // its seconds
    bool Proxima(); // Fetch delivered a row
    int32_t Inteiro(int32_t coluna);
    // A text column read whole (the buffer is far wider than any column of
    // the schema); a NULL reads as empty.
    QString Texto(int32_t coluna);
    // Marks the connection broken first, so the supervisor reconnects.
    void Derruba();
    std::string NomeSgbd();
    // The SQLSTATE and native code of the last diagnostic Dbvia logged on
    // this connection, to tell one failure from another; none when none was.
    struct Diagnostico {
        std::string estado;
        int32_t nativo = 0;
    };
    std::optional<Diagnostico> UltimoDiagnostico();
    bool Livre() const; // Status 0: the main thread may use the record
    static uint64_t ComandosEnviados(); // statements sent by this process so far, for measuring
    static uint64_t ChamadasEnviadas(); // calls that sent them (a batch is one)

    // Whether several statements may go in one call: the driver takes them
    // and the setting does not forbid it.
    bool EmLotes();
    void PermiteLotes(bool sim) { lotesPermitidos = sim; }
    // A batch of quantos statements: ExecLote's result for the first; the
    // next ones, in order, through ProximoResultado (-4: no more).
    // linhas > 0: at most that many rows of each result.
    int32_t ExecutaLote(const std::string &sql, size_t quantos, int32_t linhas = 0);
    int32_t ProximoResultado();

  private:
    int32_t Conta(int32_t resultado);
    bool EsperaDoSqliteAcabou();

    TConexaoSql &c;
    bool lotesPermitidos = true;
    int32_t tempoLimite = TempoLimitePadrao;
    uint64_t esgotados = 0;
    int32_t limiteDoUltimo = 0;
};
