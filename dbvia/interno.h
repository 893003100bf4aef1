// Routines shared inside the library; nothing here is exported.
#pragma once

#include "dbvia.h"

#include <cstddef>

#include <sql.h>
#include <sqlext.h>

namespace dbvia {

void GravaLog(const char *texto);
int LogDiagnostico(int tipo, TConexaoSql *conexao);
void EsqueceDiagnostico(const TConexaoSql *conexao);
int AlocaHandle(int tipo, TConexaoSql *conexao);
// Logs the statement's records and those of every remaining result.
void DrenaStmt(TConexaoSql *conexao);
// Bytes that SQLGetData may write for the C type: its own size for the
// fixed-size types, tamanhoDado for the others.
size_t TamanhoDoTipoC(int tipo, size_t tamanhoDado);

// Ends the statement that the library itself gives up: nothing is logged.
void EncerraStmt(TConexaoSql *conexao);
bool Conectado(const TConexaoSql *conexao);
// The columns of the current result; a result without columns ends the
// statement unless kept for the next result of a batch.
int32_t ContaColunas(TConexaoSql *conexao, int32_t codigoFalha, bool mantemSemColunas);
// ExecSQL, optionally keeping a statement whose first result has no columns.
int32_t Executa(TConexaoSql *conexao, const char *sql, bool mantemSemColunas);
// The same with limits: segundos > 0 cancels the statement when they run
// out (-5), linhas > 0 asks the driver for at most that many rows.
int32_t ExecutaComLimite(TConexaoSql *conexao, const char *sql, bool mantemSemColunas, int32_t segundos,
                         int32_t linhas);

inline bool Sucesso(SQLRETURN r) { return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO; }
inline bool SucessoOuSemDados(SQLRETURN r) { return Sucesso(r) || r == SQL_NO_DATA; }

} // namespace dbvia
