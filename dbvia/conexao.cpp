// Opening and releasing the connection held in a TConexaoSql.
#include "ini.h"
#include "interno.h"
#include "texto_conexao.h"

#include <cstring>
#include <string>

using namespace dbvia;

namespace {

// Never connected: a disconnect would only fail, and its diagnostic would
// stand in front of the one that tells why.
void Libera(TConexaoSql *c, bool conectado) {
    if (c->hStmt != nullptr) {
        SQLFreeStmt(c->hStmt, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, c->hStmt);
        c->hStmt = nullptr;
    }
    if (c->hDbc != nullptr) {
        if (conectado && SQLDisconnect(c->hDbc) != SQL_SUCCESS) LogDiagnostico(SQL_HANDLE_DBC, c);
        if (SQLFreeHandle(SQL_HANDLE_DBC, c->hDbc) != SQL_SUCCESS) LogDiagnostico(SQL_HANDLE_DBC, c);
        c->hDbc = nullptr;
    }
    if (c->hEnv != nullptr) {
        if (SQLFreeHandle(SQL_HANDLE_ENV, c->hEnv) != SQL_SUCCESS) LogDiagnostico(SQL_HANDLE_ENV, c);
        c->hEnv = nullptr;
    }
}

// The handles go, the diagnostic stays: the caller may ask why it failed.
int32_t Falha(TConexaoSql *c, int32_t codigo) {
    Libera(c, false);
    return codigo;
}

} // namespace

extern "C" DBVIA_API int32_t ConectarSql(TConexaoSql *c, const char *texto) {
    if (c == nullptr) return -6;
    // Allocating over live handles would orphan the server session they hold.
    if (c->hEnv != nullptr || c->hDbc != nullptr || c->hStmt != nullptr) return -7;
    EsqueceDiagnostico(c); // a failed attempt's, kept for its caller
    if (AlocaHandle(SQL_HANDLE_ENV, c) == 0) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return Falha(c, -1);
    }
    SQLRETURN r =
        SQLSetEnvAttr(c->hEnv, SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_OV_ODBC3)), SQL_IS_INTEGER);
    if (!Sucesso(r)) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return Falha(c, -2);
    }
    r = SQLSetEnvAttr(c->hEnv, SQL_ATTR_CP_MATCH,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_CP_RELAXED_MATCH)),
                      SQL_IS_INTEGER);
    if (!Sucesso(r)) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return Falha(c, -3);
    }
    if (AlocaHandle(SQL_HANDLE_DBC, c) == 0) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return Falha(c, -4);
    }
    SQLCHAR completo[3000];
    SQLSMALLINT tamanhoCompleto = 0;
    const char *t = texto ? texto : "";
    // SQL_NTS: the length argument is 16-bit and would wrap past 32 KiB.
    r = SQLDriverConnect(c->hDbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(t)), SQL_NTS,
                         completo, sizeof completo, &tamanhoCompleto, SQL_DRIVER_NOPROMPT);
    if (r == SQL_SUCCESS) return 0;
    LogDiagnostico(SQL_HANDLE_ENV, c);
    LogDiagnostico(SQL_HANDLE_DBC, c);
    if (r == SQL_SUCCESS_WITH_INFO) return 0;
    return Falha(c, -5);
}

extern "C" DBVIA_API int32_t Conectar(TConexaoSql *c, const char *driver, const char *aplicacao,
                                      const char *banco, const char *servidor, const char *usuario,
                                      const char *senha) {
    if (c == nullptr) return -6;
    const ArgumentosConexao a{driver, aplicacao, banco, servidor, usuario, senha};
    return ConectarSql(c, ComporTextoConexao(a, CaminhoIni()).c_str());
}

extern "C" DBVIA_API int32_t DesConectar(TConexaoSql *c) {
    if (c == nullptr) return 1;
    EsqueceDiagnostico(c);
    Libera(c, true);
    return 1;
}

extern "C" DBVIA_API int32_t NomeSgbd(TConexaoSql *c, char *destino, int32_t tamanho) {
    if (!Conectado(c)) return -1;
    if (destino == nullptr || tamanho <= 0) return -3;
    SQLCHAR nome[256] = {0};
    SQLSMALLINT len = 0;
    SQLRETURN r = SQLGetInfo(c->hDbc, SQL_DBMS_NAME, nome, sizeof nome, &len);
    if (!Sucesso(r)) {
        LogDiagnostico(SQL_HANDLE_DBC, c);
        return -2;
    }
    size_t n = strlen(reinterpret_cast<char *>(nome));
    if (n + 1 > static_cast<size_t>(tamanho)) return -3;
    memcpy(destino, nome, n + 1);
    return 0;
}
