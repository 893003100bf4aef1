// The operator's login for a run: the login from --login or the connection
// text, the password from TARVIK_SENHA (for scripts) or typed at the
// terminal without echo; never from the command line, where the process
// list would show it.
#pragma once

#include "nucleo/banco/Credenciais.h"

#include <QString>
#include <optional>

namespace cli {

// --login of this run, set once when its options are read.
void DefineLoginDaOpcao(const std::optional<QString> &login);

// The credentials a run starts with: when --login or TARVIK_SENHA is given
// (the password then typed if TARVIK_SENHA is not, and standard input is a
// terminal). None when neither is: the connection text is used as it is.
// Status 2 when a password comes without any login.
std::optional<Credenciais> CredenciaisDaExecucao(const std::string &textoConexao);

// After the server asked for a login: both typed at the terminal, when
// standard input is one; none otherwise.
std::optional<Credenciais> PerguntaCredenciais(const std::string &textoConexao);

} // namespace cli
