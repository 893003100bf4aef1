// Running one SQL text at a time and reading its result.
#include "interno.h"

#include <cstring>

namespace dbvia {

// Stops at the first failure, once its records are logged, so that a
// statement that keeps failing cannot spin here.
void DrenaStmt(TConexaoSql *c) {
    LogDiagnostico(SQL_HANDLE_STMT, c);
    for (;;) {
        const SQLRETURN r = SQLMoreResults(c->hStmt);
        // An absent statement has no records to add.
        if (r == SQL_NO_DATA || r == SQL_INVALID_HANDLE) return;
        LogDiagnostico(SQL_HANDLE_STMT, c);
        if (!Sucesso(r)) return;
    }
}

// Ends the statement that the library itself gives up.
void EncerraStmt(TConexaoSql *c) {
    SQLCancel(c->hStmt);
    SQLFreeStmt(c->hStmt, SQL_CLOSE);
    SQLFreeHandle(SQL_HANDLE_STMT, c->hStmt);
    c->hStmt = nullptr;
}

bool Conectado(const TConexaoSql *c) { return c != nullptr && c->hEnv != nullptr && c->hDbc != nullptr; }

int32_t ContaColunas(TConexaoSql *c, int32_t codigoFalha, bool mantemSemColunas) {
    SQLSMALLINT colunas = 0;
    if (!SucessoOuSemDados(SQLNumResultCols(c->hStmt, &colunas))) {
        DrenaStmt(c);
        EncerraStmt(c);
        return codigoFalha;
    }
    if (colunas == 0 && !mantemSemColunas) EncerraStmt(c);
    return colunas;
}

int32_t Executa(TConexaoSql *c, const char *sql, bool mantemSemColunas) {
    return ExecutaComLimite(c, sql, mantemSemColunas, 0, 0);
}

} // namespace dbvia

using namespace dbvia;

extern "C" DBVIA_API int32_t ExecSQL(TConexaoSql *c, const char *sql) { return Executa(c, sql, false); }

extern "C" DBVIA_API int32_t Fetch(TConexaoSql *c) {
    if (c == nullptr) return -1;
    SQLRETURN r = SQLFetch(c->hStmt);
    if (r == SQL_SUCCESS) return 1;
    if (r == SQL_NO_DATA) return 0;
    LogDiagnostico(SQL_HANDLE_ENV, c);
    LogDiagnostico(SQL_HANDLE_DBC, c);
    return r == SQL_SUCCESS_WITH_INFO ? 1 : -1;
}

extern "C" DBVIA_API int32_t GetColumn(TConexaoSql *c, int32_t coluna, int32_t tipo, void *destino,
                                       int32_t tamanho) {
    if (c == nullptr) return -1;
    // The size travels as a 16-bit value; larger sizes are capped rather than wrapped.
    const SQLSMALLINT tamanho16 = static_cast<SQLSMALLINT>(tamanho > 32767 ? 32767 : tamanho);
    // Some drivers write an empty value for NULL; a NULL must leave the
    // caller's destination as it was, so what the type occupies is put back.
    char copia[32767];
    const size_t guardado =
        destino != nullptr ? TamanhoDoTipoC(tipo, tamanho16 > 0 ? static_cast<size_t>(tamanho16) : 0) : 0;
    if (guardado > 0) memcpy(copia, destino, guardado);
    SQLLEN indicador = 0;
    SQLRETURN r = SQLGetData(c->hStmt, static_cast<SQLUSMALLINT>(coluna), static_cast<SQLSMALLINT>(tipo),
                             destino, tamanho16, &indicador);
    if (Sucesso(r) && indicador == SQL_NULL_DATA && guardado > 0) memcpy(destino, copia, guardado);
    if (r == SQL_SUCCESS) return 0;
    LogDiagnostico(SQL_HANDLE_STMT, c);
    if (r == SQL_SUCCESS_WITH_INFO) return 1;
    SQLCancel(c->hStmt);
    SQLFreeStmt(c->hStmt, SQL_CLOSE);
    return -1;
}

extern "C" DBVIA_API int32_t MoreResults(TConexaoSql *c) {
    if (c == nullptr) return -2;
    SQLRETURN r = SQLMoreResults(c->hStmt);
    if (r == SQL_NO_DATA) return 0;
    if (r == SQL_SUCCESS_WITH_INFO) {
        LogDiagnostico(SQL_HANDLE_ENV, c);
        LogDiagnostico(SQL_HANDLE_DBC, c);
        LogDiagnostico(SQL_HANDLE_STMT, c);
    } else if (r != SQL_SUCCESS) {
        LogDiagnostico(SQL_HANDLE_ENV, c);
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return -2;
    }
    return ContaColunas(c, -1, false);
}

extern "C" DBVIA_API int32_t FechaStmt(TConexaoSql *c) {
    if (!Conectado(c)) return -1;
    if (c->hStmt == nullptr) return -2;
    if (!Sucesso(SQLFreeStmt(c->hStmt, SQL_CLOSE))) {
        c->hStmt = nullptr;
        return -3;
    }
    if (!Sucesso(SQLFreeHandle(SQL_HANDLE_STMT, c->hStmt))) {
        c->hStmt = nullptr;
        return -4;
    }
    c->hStmt = nullptr;
    return 0;
}
