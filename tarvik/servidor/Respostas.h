// What the API answers: a JSON object with an HTTP status; a failure always
// carries its kind and the Portuguese message.
#pragma once

#include "nucleo/Resultado.h"

#include <QJsonObject>
#include <httplib.h>

namespace servidor {

// A request refused before or beside the core: its status, kind and message.
// Thrown inside a route, answered by the route's wrapper.
struct Recusa {
    int status;
    QString tipo;
    QString mensagem;
    QJsonObject extra; // more keys of the answer (the fields of a divergence)
};

[[noreturn]] void Recusar(int status, const QString &tipo, const QString &mensagem);
[[noreturn]] inline void EntradaInvalida(const QString &mensagem) { Recusar(400, "entrada", mensagem); }

// The kind of a core failure as the API names it, and its HTTP status.
QString TipoDe(nucleo::Falha falha);
int StatusDe(nucleo::Falha falha);

// Gives up with the outcome's kind and message when the step failed.
void Exige(const nucleo::Resultado &r);

void Responde(httplib::Response &res, int status, const QJsonObject &corpo);
void RespondeRecusa(httplib::Response &res, const Recusa &recusa);
// A file to download as it is, byte for byte, under nome.
void RespondeArquivo(httplib::Response &res, const std::string &conteudo, const std::string &nome,
                     const char *tipo = "application/json; charset=utf-8");

} // namespace servidor
