// Routines shared inside the library; nothing here is exported.
#pragma once

#include "dbvia.h"

#include <cstddef>

#include <sql.h>
#include <sqlext.h>

namespace dbvia {

void GravaLog(const char *texto);
int LogDiagnostico(int tipo, TConexaoSql *conexao);
int AlocaHandle(int tipo, TConexaoSql *conexao);
// Logs the statement's records and those of every remaining result.
void DrenaStmt(TConexaoSql *conexao);
// Bytes that SQLGetData may write for the C type: its own size for the
// fixed-size types, tamanhoDado for the others.
size_t TamanhoDoTipoC(int tipo, size_t tamanhoDado);

inline bool Sucesso(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

} // namespace dbvia
