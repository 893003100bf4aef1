// Reads the same 100,000 rows of four columns through Dbvia (ExecSQL, Fetch,
// GetColumn) and through the same ODBC calls made directly, and prints rows
// per second for both and their ratio. SQLite always; PostgreSQL when the
// test server's variables (TARVIK_PG_*) are set.
#include "Banco.h"
#include "dbvia.h"

#include <chrono>
#include <cstdio>
#include <sql.h>
#include <sqlext.h>

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Must match the 100000 written in the SQL that main uses to fill the table, since Melhor rejects
// any other count.
constexpr int Linhas = 100000;
const char *Consulta = "select IdTerminal, Veiculo, Rastreador, Versao from tVeiculo order by IdTerminal";

long PorDbvia(const std::string &texto) {
    // The handles must start null: ConectarSql answers -7 to a record that still holds any. When
    // it fails it releases what it allocated, so the early return needs no DesConectar.
    TConexaoSql c{};
    if (ConectarSql(&c, texto.c_str()) != 0) return -1;
    long n = 0;
    // ExecSQL returns the column count, 4 for this query. Any other result reads no rows, and
    // Melhor then reports the wrong count.
    if (ExecSQL(&c, Consulta) == 4) {
        int32_t a = 0, b = 0;
        char t1[100], t2[100];
        while (Fetch(&c) == 1) {
            // GetColumn also saves and restores the destination around SQLGetData to protect it
            // from a NULL, which is part of the cost being compared.
            GetColumn(&c, 1, DBVIA_C_LONG, &a, 4);
            GetColumn(&c, 2, DBVIA_C_CHAR, t1, 100);
            GetColumn(&c, 3, DBVIA_C_LONG, &b, 4);
            GetColumn(&c, 4, DBVIA_C_CHAR, t2, 100);
            ++n;
        }
    }
    DesConectar(&c);
    return n;
}

long Direto(const std::string &texto) {
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT stmt;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC wants the version set on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQL_IS_INTEGER);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    SQLCHAR saida[3000];
    SQLSMALLINT tam;
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR *)texto.c_str(), SQL_NTS, saida, sizeof saida, &tam,
                                        SQL_DRIVER_NOPROMPT)))
        return -1;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    long n = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR *)Consulta, SQL_NTS))) {
        int32_t a = 0, b = 0;
        char t1[100], t2[100];
        SQLLEN ind;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            SQLGetData(stmt, 1, SQL_C_LONG, &a, 4, &ind);
            SQLGetData(stmt, 2, SQL_C_CHAR, t1, 100, &ind);
            SQLGetData(stmt, 3, SQL_C_LONG, &b, 4, &ind);
            SQLGetData(stmt, 4, SQL_C_CHAR, t2, 100, &ind);
            ++n;
        }
    }
    // Release runs from the inside out: ODBC refuses to free a connection handle while connected,
    // or an environment that still has connections.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return n;
}

// Best of five runs, in rows per second.
double Melhor(long (*leitura)(const std::string &), const std::string &texto) {
    double melhor = 0;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = Relogio::now();
        // Each reading opens and closes its own connection, so that time lowers the rate on both
        // sides.
        const long n = leitura(texto);
        const double s = std::chrono::duration<double>(Relogio::now() - t0).count();
        // Catches a failed connection (-1) as well as a reading cut short; the 0 returned stands
        // for no valid rate.
        if (n != Linhas) {
            fprintf(stderr, "leu %ld linhas, esperava %d\n", n, Linhas);
            return 0;
        }
        melhor = std::max(melhor, static_cast<double>(n) / s);
    }
    return melhor;
}

void Mede(const char *nome, const Banco &banco) {
    const double dbvia = Melhor(PorDbvia, banco.textoConexao);
    const double direto = Melhor(Direto, banco.textoConexao);
    // The ratio compares rates and the cost compares time per row: 400,000 against 500,000 rows
    // per second gives 0.800 and +25.0%.
    printf("%-10s Dbvia %10.0f linhas/s   ODBC direto %10.0f linhas/s   Dbvia/direto %.3f (custo %+.1f%%)\n", nome, dbvia,
           direto, dbvia / direto, (direto / dbvia - 1) * 100);
}

// Ends at "from" because each DBMS generates numbers its own way; the caller appends a row source
// with a column n.
std::string Povoa() {
    return "insert into tVeiculo (IdTerminal, Veiculo, Rastreador, Versao) select n, 'Veículo de teste número ' || n, "
           "1310, '2.10' from ";
}

} // namespace

int main() {
    Banco sqlite = NovoBanco(Conteudo::Vazio, Sgbd::Sqlite);
    // The recursion tests the previous number, so 99999 still yields 100000 and the series ends
    // there, at Linhas rows.
    ExecutaCli(sqlite, Povoa() + "(with recursive s(n) as (select 1 union all select n + 1 from s where n < 100000) select n from s);");
    Mede("SQLite", sqlite);
    if (PostgresqlDisponivel()) {
        Banco pg = NovoBanco(Conteudo::Vazio, Sgbd::Postgresql);
        ExecutaCli(pg, Povoa() + "generate_series(1, 100000) as n");
        Mede("PostgreSQL", pg);
    }
    return 0;
}
