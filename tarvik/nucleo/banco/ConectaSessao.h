// Every connection of the program opens here, so that every session reads a
// literal the way the program writes it.
#pragma once

#include "dbvia.h"

#include <QString>
#include <string>

// The result of an attempt whose server would not read literals as the
// program writes them; the connection is closed again.
constexpr int32_t LiteraisRecusados = -101;
// The result of an attempt whose server asked for a login, or refused the
// one given (LoginRecusado).
constexpr int32_t CredenciaisRecusadas = -102;

// How long a statement on SQLite waits for another connection's write
// before it fails.
constexpr int32_t EsperaNoSqliteSegundos = 5;

// ConectarSql's result, LiteraisRecusados or CredenciaisRecusadas.
int32_t ConectaSessao(TConexaoSql *conexao, const std::string &textoConexao);

QString MensagemLiteraisRecusados();
QString MensagemCredenciaisRecusadas();
