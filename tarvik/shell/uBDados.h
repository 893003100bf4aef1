// The main thread's calls into Dbvia on the one connection record.
#pragma once

#include "dbvia.h"

#include <QString>
#include <cstdint>
#include <string>

class TBDados {
  public:
    explicit TBDados(TConexaoSql &conexao) : c(conexao) {}

    // ExecSQL: > 0 result columns, 0 ran without a result set, < 0 failed.
    int32_t Executa(const std::string &sql);
    bool Proxima(); // Fetch delivered a row
    int32_t Inteiro(int32_t coluna);
    // A text column read whole (the buffer is far wider than any column of
    // the schema); a NULL reads as empty.
    QString Texto(int32_t coluna);
    // Marks the connection broken first, so the supervisor reconnects.
    void Derruba();
    std::string NomeSgbd();
    bool Livre() const; // Status 0: the main thread may use the record
    static uint64_t ComandosEnviados(); // statements sent by the main thread so far, for measuring

  private:
    TConexaoSql &c;
};
