// What the database can hold of a typed text: Windows-1252 characters, and
// no more of them than the column takes.
#pragma once

#include <QString>
#include <optional>

constexpr int TamanhoValor = 255;      // tConfVeiculo.Valor
constexpr int TamanhoNomePerfil = 150; // tPadrao.Nome

// Why the text of the named field cannot be stored as it is shown, or
// nothing when it can.
std::optional<QString> ProblemaDeTexto(const QString &campo, const QString &texto, int maximo);
