// Applying a fleet change that the dry run planned: each vehicle in a
// transaction of its own (or all of them in one), recorded in the history
// under one run id, origin "lote".
#pragma once

#include "Plano.h"

namespace nucleo {

struct OpcoesDeAplicacao {
    bool sobrescrever = false; // write over a vehicle saved by someone else since the dry run
    bool tudoOuNada = false;   // one transaction for the whole run
};

// A fresh run id: one per run, never one kept from an earlier run.
QString NovoIdDeLote();

// Writes the vehicles the dry run found changing, each with the values it
// read as the guard's reference: a vehicle saved by another operator in
// between is left as it is (Divergente). A catalogue that is not the plan's
// (the server's or this session's) refuses the run before any write. A
// vehicle that fails is left as it is and the run goes on; a lost connection
// stops it (the vehicles not reached are NaoFeito, the one whose commit went
// unanswered Incerto) and so does cancelar, between vehicles. Fails when the
// run stopped short or, all or nothing, when anything failed (then nothing
// was written). An empty idLote gets a new id; a given one (told to the
// operator before the writes) is used. A login without the right of fleet
// runs is refused before any write (Falha::SemPermissao). A vehicle whose
// tracker, firmware or admission changed since the dry run, or that is
// gone, is left as it is (Falhou): the dry run checked it as it was.
Resultado Aplica(Sessao &sessao, Plano &plano, const OpcoesDeAplicacao &opcoes, QString &idLote,
                 const Progresso &progresso = {}, const std::atomic<bool> *cancelar = nullptr);

// After a lost connection, on a new one (none when it could not be opened):
// each Incerto vehicle becomes Gravado or Falhou when the server tells, and
// stays Incerto, saying so, when it cannot.
void ConfereIncertos(Sessao *sessao, Plano &plano);
bool HaIncertos(const Plano &plano);

// True when every vehicle ended as the dry run planned it (written, nothing
// to change or skipped as not editable) and every number asked for exists.
bool ComoPlanejado(const Plano &plano);

} // namespace nucleo
