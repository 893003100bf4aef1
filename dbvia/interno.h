// Routines shared inside the library; nothing here is exported.
#pragma once

#include "dbvia.h"

#include <sql.h>
#include <sqlext.h>

namespace dbvia {

void GravaLog(const char *texto);
int LogDiagnostico(int tipo, TConexaoSql *conexao);
int AlocaHandle(int tipo, TConexaoSql *conexao);

inline bool Sucesso(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }

} // namespace dbvia
