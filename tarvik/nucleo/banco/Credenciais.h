// An operator's own login, for a server that asks for one: the login and
// its password, kept in memory only, and the connection text that carries
// them to the driver.
#pragma once

#include "Segredo.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

struct Credenciais {
    QString login;
    Segredo senha; // Windows-1252 bytes, as the connection text carries them

    // The password as typed; the caller has checked it (ProblemaNaSenha).
    static Credenciais De(const QString &login, const QString &senha);
};

// Why the typed login or password cannot go into a connection text; none
// when they can. psqlodbc reads UID without braces, so a login holding ';',
// '{', '}' or '=' could add attributes: it is refused rather than quoted.
std::optional<QString> ProblemaNoLogin(const QString &login);
std::optional<QString> ProblemaNaSenha(const QString &senha);

// The login that the connection text itself names (UID, Username or User,
// as the drivers read them); empty when it names none.
QString LoginDoTexto(const std::string &textoConexao);

// The connection text with the credentials in place of whatever login and
// password it names: every UID, Username, User, PWD and Password attribute
// goes (drivers disagree on whether the first or the last of a repeated
// one counts), and UID=login;PWD={password} come last, the password's '}'
// doubled, so that no ';' or '}' in it can end the value.
Segredo ComCredenciais(const std::string &textoConexao, const Credenciais &credenciais);

// What the driver said about a connection that failed.
struct DiagnosticoDeConexao {
    std::string estado; // SQLSTATE
    int32_t nativo = 0;
    std::string mensagem;
};

// The diagnostic of the failed ConectarSql on this record, if it left one.
struct TConexaoSql;
std::optional<DiagnosticoDeConexao> DiagnosticoDaFalha(TConexaoSql *conexao);

// Whether the server asked for a login or refused the one given, rather than
// failing otherwise (unreachable, no such database, no driver).
bool LoginRecusado(const DiagnosticoDeConexao &d);
