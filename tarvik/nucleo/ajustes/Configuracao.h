// Where the settings come from: the environment, the user's Tarvik.ini,
// then the defaults file shipped with the program.
#pragma once

#include <QString>
#include <cstdint>

struct Configuracao {
    QString TextoConexao;
    QString Dialeto; // "tsql", "padrao" or empty (chosen from the DBMS)
    QString Lotes;   // "nao": one statement per call even where the driver takes several
    QString TempoLimite; // seconds a statement may run; 0: no limit

    bool PermiteLotes() const { return Lotes.trimmed().toLower() != "nao"; }
    // The configured limit; the default when the setting is absent or not a
    // whole number of seconds from 0 to 86400.
    int32_t SegundosLimite() const;
};

Configuracao LeConfiguracao();

// The user's own settings file (~/.config/Tarvik/Tarvik.ini).
QString ArquivoUsuario();

// One setting: the environment variable, else the key in that section of
// the user's Tarvik.ini, else of the shipped defaults file; empty when none.
QString LeAjuste(const char *variavel, const char *secao, const char *chave);
