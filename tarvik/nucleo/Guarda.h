// The guard against lost updates: inside the save's transaction, the stored
// values that the save replaces are held and compared with those loaded.
#pragma once

#include "Donos.h"

namespace nucleo {

struct Mudanca;

// A field that another save changed after this one loaded it.
struct Divergencia {
    size_t posicao = 0;
    QString carregado;
    QString atual;
    QString autor; // login@host and when, from the history, if it has them
};

// Reads the owner's stored values and holds them to the end of the
// transaction (so no other save changes them in between). False when the
// statement failed.
bool LeETrava(Sessao &sessao, Dono dono, Valores &atuais);
// The pieces of LeETrava, for a save that sends them in one batch: the
// arguments of TravaValores, and its rows read into catalogue positions.
std::vector<ArgumentoFormato> ArgumentosDaTrava(Sessao &sessao, Dono dono);
void LeAtuais(Sessao &sessao, Valores &atuais);
bool Sqlite(Sessao &sessao);

// The changed fields whose stored value is no longer the one loaded.
std::vector<Divergencia> Divergencias(const std::vector<Mudanca> &mudancas, const Valores &lidos, const Valores &atuais);

// Who saved each diverging field last, from the history; after the rollback.
void PreencheAutores(Sessao &sessao, Dono dono, std::vector<Divergencia> &divergencias);

QString Descreve(const Catalogo &catalogo, Dono dono, const std::vector<Divergencia> &divergencias);

} // namespace nucleo
