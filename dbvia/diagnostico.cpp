// Diagnostic records to the log, and handle allocation.
#include "interno.h"
#include "mascara.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dbvia {
namespace {

// The first record of the last diagnostic logged for each connection
// record, for a caller that must tell one failure from another.
struct Ultimo {
    // Five SQLSTATE characters plus the terminator, the six bytes that UltimoDiagnostico copies
    // out.
    char estado[6];
    int32_t nativo;
    std::string mensagem;
};
// Held for every access to ultimos. The map is keyed by the record's address alone and the lookups
// never dereference it.
std::mutex travaUltimos;
std::unordered_map<const TConexaoSql *, Ultimo> ultimos;

// Builds and masks the entry before taking the lock, so the lock covers only the map assignment,
// which replaces whatever was kept for this connection.
void Lembra(const TConexaoSql *c, const SQLCHAR *estado, SQLINTEGER nativo, const SQLCHAR *mensagem) {
    Ultimo u{};
    // Copies five bytes; the zeroed u supplies the terminator.
    memcpy(u.estado, estado, sizeof u.estado - 1);
    u.nativo = static_cast<int32_t>(nativo);
    // The driver manager may quote a malformed connection text in it.
    u.mensagem = MascaraSenhas(reinterpret_cast<const char *>(mensagem));
    std::lock_guard<std::mutex> g(travaUltimos);
    ultimos[c] = u;
}

SQLHANDLE HandlePorTipo(int tipo, TConexaoSql *c) {
    switch (tipo) {
    case SQL_HANDLE_ENV: return c->hEnv;
    case SQL_HANDLE_DBC: return c->hDbc;
    case SQL_HANDLE_STMT: return c->hStmt;
    default: return SQL_NULL_HANDLE;
    }
}

int ErroNaChamada(SQLRETURN r) {
    char linha[64];
    snprintf(linha, sizeof linha, "Erro na Chamada SQLGetDiagRec : %d", static_cast<int>(r));
    GravaLog(linha);
    return -1;
}

} // namespace

// Reads records from 1 upwards until SQL_NO_DATA, which gives 0; any other failure gives -1. With
// no record at all, the entry kept from an earlier diagnostic stays in place.
int LogDiagnostico(int tipo, TConexaoSql *conexao) {
    // unixODBC answers SQL_NO_DATA for a kind it does not know, which would
    // leave no trace; a kind without a slot is refused like an absent handle.
    if (tipo < SQL_HANDLE_ENV || tipo > SQL_HANDLE_STMT) return ErroNaChamada(SQL_INVALID_HANDLE);
    SQLHANDLE h = HandlePorTipo(tipo, conexao);
    for (SQLSMALLINT n = 1;; ++n) {
        SQLCHAR estado[100];
        SQLCHAR mensagem[500];
        memset(estado, 0, sizeof estado);
        memset(mensagem, 0, sizeof mensagem);
        SQLINTEGER nativo = 0;
        SQLSMALLINT tamanho = 0;
        SQLRETURN r = SQLGetDiagRec(static_cast<SQLSMALLINT>(tipo), h, n, estado, &nativo, mensagem,
                                    sizeof mensagem, &tamanho);
        if (r == SQL_NO_DATA) return 0;
        if (!Sucesso(r)) return ErroNaChamada(r);
        mensagem[sizeof mensagem - 1] = 0;
        if (n == 1) Lembra(conexao, estado, nativo, mensagem);
        char linha[700];
        // The longest line fits: 10 + 5 for the state, 15 + 11 for the native error, 1 newline and
        // 499 of message make 541 characters.
        snprintf(linha, sizeof linha, "SQL State:%s / NativeError:%d\n%s", reinterpret_cast<char *>(estado),
                 static_cast<int>(nativo), reinterpret_cast<char *>(mensagem));
        GravaLog(linha);
    }
}

// Each handle is allocated from the one before it, so the order is ENV, DBC, STMT. Returns 1 when
// a handle was obtained, even with warnings, and 0 otherwise.
int AlocaHandle(int tipo, TConexaoSql *conexao) {
    SQLRETURN r;
    switch (tipo) {
    case SQL_HANDLE_ENV: r = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &conexao->hEnv); break;
    case SQL_HANDLE_DBC: r = SQLAllocHandle(SQL_HANDLE_DBC, conexao->hEnv, &conexao->hDbc); break;
    case SQL_HANDLE_STMT: r = SQLAllocHandle(SQL_HANDLE_STMT, conexao->hDbc, &conexao->hStmt); break;
    default: return 0;
    }
    if (r == SQL_SUCCESS) return 1;
    if (!Sucesso(r)) { // a failed allocation leaves nothing in its slot
        if (tipo == SQL_HANDLE_ENV) conexao->hEnv = nullptr;
        if (tipo == SQL_HANDLE_DBC) conexao->hDbc = nullptr;
        if (tipo == SQL_HANDLE_STMT) conexao->hStmt = nullptr;
    }
    // ODBC leaves the records of an allocation on the parent handle, and the kinds are
    // consecutive: STMT (3) reads from DBC (2). For ENV this passes 0, which LogDiagnostico
    // refuses with a log line.
    LogDiagnostico(tipo - 1, conexao);
    return r == SQL_SUCCESS_WITH_INFO ? 1 : 0;
}

// Needed when a record goes away: a new one at the same address would otherwise inherit its
// diagnostic.
void EsqueceDiagnostico(const TConexaoSql *conexao) {
    std::lock_guard<std::mutex> g(travaUltimos);
    ultimos.erase(conexao);
}

} // namespace dbvia

// Returns -1 when nothing is kept for the connection, checked before the buffer, which gives -3 if
// null or under 6 bytes. nativo may be null. Reading does not clear the entry.
extern "C" DBVIA_API int32_t UltimoDiagnostico(TConexaoSql *conexao, char *estado, int32_t tamanho,
                                               int32_t *nativo) {
    std::lock_guard<std::mutex> g(dbvia::travaUltimos);
    auto it = dbvia::ultimos.find(conexao);
    if (it == dbvia::ultimos.end()) return -1;
    if (estado == nullptr || tamanho < 6) return -3;
    memcpy(estado, it->second.estado, 6);
    if (nativo != nullptr) *nativo = it->second.nativo;
    return 0;
}

extern "C" DBVIA_API int32_t UltimaMensagem(TConexaoSql *conexao, char *destino, int32_t tamanho) {
    std::lock_guard<std::mutex> g(dbvia::travaUltimos);
    auto it = dbvia::ultimos.find(conexao);
    if (it == dbvia::ultimos.end()) return -1;
    if (destino == nullptr || tamanho <= 0) return -3;
    // One byte is reserved for the terminator: with tamanho 10, a 25-byte message gives 9 bytes
    // and the zero goes to destino[9]. A cut message still returns 0.
    const size_t n = std::min(it->second.mensagem.size(), static_cast<size_t>(tamanho) - 1);
    memcpy(destino, it->second.mensagem.data(), n);
    destino[n] = 0;
    return 0;
}
