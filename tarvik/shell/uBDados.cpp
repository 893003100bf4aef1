/*
 * Passes statements and column reads to Dbvia on a connection record that the caller owns and must
 * keep alive. Executa, Proxima and the column reads follow one another on that record, while the
 * statement counter is shared by all TBDados objects.
 */
#include "uBDados.h"

#include "Cp1252.h"
#include "uConexao.h"

#include <vector>

namespace {
uint64_t comandos = 0;
}

int32_t TBDados::Executa(const std::string &sql) {
    ++comandos;
    return ExecSQL(&c, sql.c_str());
}

uint64_t TBDados::ComandosEnviados() { return comandos; }

bool TBDados::Proxima() { return Fetch(&c) > 0; }

int32_t TBDados::Inteiro(int32_t coluna) {
    int32_t v = 0;
    GetColumn(&c, coluna, DBVIA_C_LONG, &v, 4);
    return v;
}

QString TBDados::Texto(int32_t coluna, int32_t tamanho) {
    // The extra zero byte, beyond the length told to GetColumn, ends the text that DoBanco
    // measures with strlen.
    std::vector<char> buf(static_cast<size_t>(tamanho) + 1, '\0');
    GetColumn(&c, coluna, DBVIA_C_CHAR, buf.data(), tamanho);
    return DoBanco(buf.data());
}

void TBDados::Derruba() {
    GravaStatus(c, -1);
    DesConectar(&c);
}

std::string TBDados::NomeSgbd() {
    char nome[256] = {0};
    return ::NomeSgbd(&c, nome, sizeof nome) == 0 ? std::string(nome) : std::string();
}

bool TBDados::Livre() const { return LeStatus(c) == 0; }
