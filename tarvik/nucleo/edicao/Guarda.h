// The guard against lost updates: inside the save's transaction, the stored
// values that the save replaces are held and compared with those loaded.
#pragma once

#include "Donos.h"

namespace nucleo {

struct Mudanca;

// Reads the owner's stored values and holds them to the end of the
// transaction (so no other save changes them in between); inside a
// transaction that holds the whole table (TravaValoresDoLote), it only
// reads. False when the statement failed.
bool LeETrava(Sessao &sessao, Dono dono, Valores &atuais, bool tabelaTravada = false);
// The pieces of LeETrava, for a save that sends them in one batch: the
// arguments of TravaValores, and its rows read into catalogue positions.
std::vector<ArgumentoFormato> ArgumentosDaTrava(Sessao &sessao, Dono dono);
void LeAtuais(Sessao &sessao, Valores &atuais);
bool Sqlite(Sessao &sessao);

// The changed fields whose stored value is no longer the one loaded.
std::vector<Divergencia> Divergencias(const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                      const Valores &atuais);

// Every field whose stored value is no longer the one loaded, changed here or not.
std::vector<Divergencia> Diferencas(const Valores &lidos, const Valores &atuais);
// Who saved each diverging field last, from the history; after the rollback.
void PreencheAutores(Sessao &sessao, Dono dono, std::vector<Divergencia> &divergencias);

// The fields listed, then desfecho (by default: nothing was saved).
QString Descreve(const Catalogo &catalogo, Dono dono, const std::vector<Divergencia> &divergencias,
                 const QString &desfecho = {});

} // namespace nucleo
