// The exit statuses of tarvik-cli, and the one way a subcommand gives up:
// an Erro carries its status and a Portuguese message for stderr. It never
// leaves tarvik-cli; the core itself answers with values.
#pragma once

#include "nucleo/Resultado.h"

#include <QString>

namespace cli {

enum Status {
    Feito = 0,
    Falhas = 1,      // validation failures, or differences found
    Invalido = 2,    // bad command line, target or file; nothing changed
    BancoFalhou = 3, // database unreachable or failed; nothing written (a fleet run: nothing more)
    SaidaFalhou = 4, // done, but standard output or --saida could not be written whole
    // the database login may not do it; nothing written (aplicar: the vehicles refused)
    SemPermissao = 5,
};

struct Erro {
    int status;
    QString mensagem;
};

[[noreturn]] inline void Recusa(int status, const QString &mensagem) { throw Erro{status, mensagem}; }
[[noreturn]] inline void Recusa(int status, const char *utf8) { throw Erro{status, QString::fromUtf8(utf8)}; }

// The status of a failed step of the core.
int StatusDe(nucleo::Falha falha);

// Gives up with the outcome's message when the step failed.
void Exige(const nucleo::Resultado &r);

} // namespace cli
