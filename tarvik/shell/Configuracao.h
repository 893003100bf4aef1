// Where the settings come from: the environment, the user's Tarvik.ini,
// then the defaults file shipped with the program.
#pragma once

#include <QString>

struct Configuracao {
    QString TextoConexao;
    QString Dialeto; // "tsql", "padrao" or empty (chosen from the DBMS)
    QString Lotes;   // "nao": one statement per call even where the driver takes several

    bool PermiteLotes() const { return Lotes.trimmed().toLower() != "nao"; }
};

Configuracao LeConfiguracao();
