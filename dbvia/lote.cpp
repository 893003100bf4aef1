// Several statements in one call, where the driver takes them: one round
// trip to the server instead of one per statement.
#include "interno.h"

using namespace dbvia;

extern "C" DBVIA_API int32_t AceitaLote(TConexaoSql *c) {
    if (!Conectado(c)) return -1;
    SQLUINTEGER lote = 0;
    if (!Sucesso(SQLGetInfo(c->hDbc, SQL_BATCH_SUPPORT, &lote, sizeof lote, nullptr))) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return 0;
    }
    // Both queries and row counts must come back one result each, in order.
    const SQLUINTEGER preciso = SQL_BS_SELECT_EXPLICIT | SQL_BS_ROW_COUNT_EXPLICIT;
    return (lote & preciso) == preciso ? 1 : 0;
}

extern "C" DBVIA_API int32_t ExecLote(TConexaoSql *c, const char *sql) { return Executa(c, sql, true); }

extern "C" DBVIA_API int32_t ProximoResultado(TConexaoSql *c) {
    if (c == nullptr || c->hStmt == nullptr) return -4;
    const SQLRETURN r = SQLMoreResults(c->hStmt);
    if (r == SQL_NO_DATA) {
        EncerraStmt(c);
        return -4;
    }
    if (!Sucesso(r)) {
        LogDiagnostico(SQL_HANDLE_ENV, c);
        LogDiagnostico(SQL_HANDLE_DBC, c);
        DrenaStmt(c);
        EncerraStmt(c);
        return -2;
    }
    if (r == SQL_SUCCESS_WITH_INFO) {
        LogDiagnostico(SQL_HANDLE_ENV, c);
        LogDiagnostico(SQL_HANDLE_DBC, c);
        LogDiagnostico(SQL_HANDLE_STMT, c);
    }
    return ContaColunas(c, -3, true);
}
