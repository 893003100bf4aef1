/* Dbvia: a thin C API over the ODBC driver manager.
 * Every export takes the connection record first and returns a 32-bit
 * signed result code; texts are NUL-terminated Windows-1252 bytes. */
#ifndef DBVIA_H
#define DBVIA_H

#include <stdint.h>

#if defined(_WIN32)
#define DBVIA_API __declspec(dllexport)
#else
#define DBVIA_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TConexaoSql {
    void *hEnv;     /* ODBC environment handle; NULL = none */
    void *hDbc;     /* ODBC connection handle; NULL = none */
    void *hStmt;    /* the one current statement; NULL = none */
    int32_t Status; /* the caller's own; the library never touches it */
} TConexaoSql;

/* Column C types used by callers of GetColumn. */
#define DBVIA_C_CHAR 1
#define DBVIA_C_LONG 4

/* Every export refuses a NULL record with a failure code (DesConectar: 1,
 * nothing to release). ConectarSql and Conectar: -6 no record, -7 the
 * record still holds handles (call DesConectar first). */
DBVIA_API int32_t ConectarSql(TConexaoSql *conexao, const char *texto);
DBVIA_API int32_t Conectar(TConexaoSql *conexao, const char *driver, const char *aplicacao,
                           const char *banco, const char *servidor, const char *usuario,
                           const char *senha);
DBVIA_API int32_t DesConectar(TConexaoSql *conexao);

DBVIA_API int32_t ExecSQL(TConexaoSql *conexao, const char *sql);
DBVIA_API int32_t Fetch(TConexaoSql *conexao);
DBVIA_API int32_t GetColumn(TConexaoSql *conexao, int32_t coluna, int32_t tipo, void *destino,
                            int32_t tamanho);
DBVIA_API int32_t MoreResults(TConexaoSql *conexao);
DBVIA_API int32_t FechaStmt(TConexaoSql *conexao);

/* Several statements in one call, for drivers that take them (AceitaLote).
 * AceitaLote: 1 = the driver runs a text of several statements and gives
 * their results in order (queries and row counts alike), 0 = it does not,
 * -1 = not connected.
 * ExecLote: ExecSQL for such a text, except that a first result without
 * columns keeps the statement, so that ProximoResultado can step on.
 * > 0 columns of the first result, 0 no columns, -1 not connected,
 * -2 execution failed, -3 column count failed.
 * ProximoResultado: the next result of that statement. > 0 its columns,
 * 0 no columns (the statement is kept), -4 no further result (the
 * statement is ended), -2 failed, -3 column count failed (both logged and
 * the statement ended). */
DBVIA_API int32_t AceitaLote(TConexaoSql *conexao);
DBVIA_API int32_t ExecLote(TConexaoSql *conexao, const char *sql);
DBVIA_API int32_t ProximoResultado(TConexaoSql *conexao);

/* ExecSQL and ExecLote with limits. segundos > 0: a statement still
 * running after that many seconds is cancelled and ended, result -5 (also
 * when the driver itself reports its time limit). linhas > 0: the driver
 * is asked to deliver at most that many rows (of each result, in a
 * batch). 0 means no limit. */
DBVIA_API int32_t ExecSQLLimitado(TConexaoSql *conexao, const char *sql, int32_t segundos, int32_t linhas);
DBVIA_API int32_t ExecLoteLimitado(TConexaoSql *conexao, const char *sql, int32_t segundos, int32_t linhas);

/* Name of the DBMS behind a connected record (SQLGetInfo SQL_DBMS_NAME),
 * copied NUL-terminated into destino. 0 = read, -1 = not connected,
 * -2 = the driver refused, -3 = no room. */
DBVIA_API int32_t NomeSgbd(TConexaoSql *conexao, char *destino, int32_t tamanho);

/* The SQLSTATE (5 characters and a NUL, into estado) and the native code
 * of the first record of the last diagnostic logged for this record, so
 * that a caller can tell one failure from another. 0 = copied, -1 = none
 * logged since the record was connected (or since a failed ConectarSql
 * began: its diagnostic stays readable), -3 = no room. */
DBVIA_API int32_t UltimoDiagnostico(TConexaoSql *conexao, char *estado, int32_t tamanho, int32_t *nativo);
/* The message of that same record, passwords masked as in the log, cut to
 * tamanho - 1 bytes and NUL-terminated. 0 = copied, -1 = none, -3 = no room. */
DBVIA_API int32_t UltimaMensagem(TConexaoSql *conexao, char *destino, int32_t tamanho);

#ifdef __cplusplus
}
#endif

#endif
