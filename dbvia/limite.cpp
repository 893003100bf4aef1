// Statements with a time limit and a row limit. A watcher thread cancels
// the statement when the limit runs out, so that a lock held elsewhere or
// a runaway query cannot keep the caller waiting.
#include "interno.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace dbvia {

namespace {

class Vigia {
  public:
    Vigia(SQLHSTMT comando, int32_t segundos) : stmt(comando) {
        if (segundos > 0) vigia = std::thread([this, segundos] { Espera(segundos); });
    }
    ~Vigia() { Termina(); }
    // Ends the watch; true when the limit ran out and the statement was cancelled.
    bool Termina() {
        {
            std::lock_guard<std::mutex> trava(m);
            terminou = true;
        }
        fim.notify_one();
        if (vigia.joinable()) vigia.join();
        return cancelou;
    }

  private:
    // ODBC lets another thread cancel a statement that is running. The
    // cancel is repeated until the call returns: the SQLite driver drops a
    // cancel once one lock wait has ended, and a statement may wait twice.
    void Espera(int32_t segundos) {
        std::unique_lock<std::mutex> trava(m);
        auto acabou = [this] { return terminou; };
        if (fim.wait_for(trava, std::chrono::seconds(segundos), acabou)) return;
        trava.unlock();
        // Said when it happens: the statement may still end as the server decides.
        GravaLog(("Tempo limite de " + std::to_string(segundos) + " s esgotado: cancelando o comando.").c_str());
        trava.lock();
        do {
            cancelou = true;
            trava.unlock();
            SQLCancel(stmt);
            trava.lock();
        } while (!fim.wait_for(trava, std::chrono::milliseconds(200), acabou));
    }

    SQLHSTMT stmt;
    std::mutex m;
    std::condition_variable fim;
    bool terminou = false, cancelou = false;
    std::thread vigia;
};

// Driver-side limits too, where the driver honours them (FreeTDS times out
// by itself); a driver that refuses one is left to the watcher.
void PedeLimites(SQLHSTMT stmt, int32_t segundos, int32_t linhas) {
    if (segundos > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(segundos)),
                       SQL_IS_UINTEGER);
    if (linhas > 0)
        SQLSetStmtAttr(stmt, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(linhas)),
                       SQL_IS_UINTEGER);
}

bool TempoEsgotadoNoDriver(SQLHSTMT stmt) {
    SQLCHAR estado[6] = {0};
    SQLINTEGER nativo = 0;
    SQLSMALLINT tamanho = 0;
    if (!Sucesso(SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, estado, &nativo, nullptr, 0, &tamanho))) return false;
    return std::string(reinterpret_cast<char *>(estado)) == "HYT00";
}

} // namespace

int32_t ExecutaComLimite(TConexaoSql *c, const char *sql, bool mantemSemColunas, int32_t segundos,
                         int32_t linhas) {
    if (!Conectado(c)) return -1;
    if (c->hStmt != nullptr) {
        SQLFreeStmt(c->hStmt, SQL_CLOSE);
        SQLFreeHandle(SQL_HANDLE_STMT, c->hStmt);
        c->hStmt = nullptr;
    }
    AlocaHandle(SQL_HANDLE_STMT, c);
    PedeLimites(c->hStmt, segundos, linhas);
    const auto inicio = std::chrono::steady_clock::now();
    Vigia vigia(c->hStmt, segundos);
    const SQLRETURN r = SQLExecDirect(c->hStmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS);
    const bool esgotou = vigia.Termina();
    if (!SucessoOuSemDados(r)) {
        // A driver may end the statement at the limit itself, just before the
        // watcher would: failing after the whole limit is running out of time.
        const bool porTempo = esgotou || TempoEsgotadoNoDriver(c->hStmt) ||
                              (segundos > 0 && std::chrono::steady_clock::now() - inicio >= std::chrono::seconds(segundos));
        GravaLog(sql);
        DrenaStmt(c);
        EncerraStmt(c);
        return porTempo ? -5 : -2;
    }
    // The watcher fired, but the server had ended the statement: what it did
    // stands (a commit answered late has landed). Only rows may have been
    // lost to the cancel, so a statement with a result is out of time.
    SQLSMALLINT colunas = 0;
    if (esgotou && (!Sucesso(SQLNumResultCols(c->hStmt, &colunas)) || colunas > 0)) {
        DrenaStmt(c);
        EncerraStmt(c);
        return -5;
    }
    LogDiagnostico(SQL_HANDLE_STMT, c);
    return ContaColunas(c, -3, mantemSemColunas);
}

} // namespace dbvia

using namespace dbvia;

extern "C" DBVIA_API int32_t ExecSQLLimitado(TConexaoSql *c, const char *sql, int32_t segundos, int32_t linhas) {
    return ExecutaComLimite(c, sql, false, segundos, linhas);
}

extern "C" DBVIA_API int32_t ExecLoteLimitado(TConexaoSql *c, const char *sql, int32_t segundos, int32_t linhas) {
    return ExecutaComLimite(c, sql, true, segundos, linhas);
}
