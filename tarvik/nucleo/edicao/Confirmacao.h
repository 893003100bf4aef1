// After a save's commit went out and the connection dropped: whether it
// landed, asked on a new connection.
#pragma once

#include "nucleo/Campo.h"
#include "Gravacao.h"

namespace nucleo {

enum class Confirmacao {
    Gravada,
    NaoGravada,
    Desconhecida, // the server could not be asked, or its answer does not settle it
};

// Waits for the lost transaction to end (the server holds the owner until it
// sees the connection gone; 30 s at most), then looks: the save's id in the history, or,
// when the save wrote none, the changed fields' stored values (all as
// written, all as before; anything else is not known).
Confirmacao ConfereGravacao(Sessao &sessao, Dono dono, const SemResposta &gravacao,
                            const std::vector<CampoMudado> &campos);

// The fields of a save as ConfereGravacao compares them: what was loaded,
// and the text the save would have stored.
std::vector<CampoMudado> CamposDaGravacao(const Catalogo &catalogo, const std::vector<Mudanca> &mudancas,
                                          const Valores &lidos);

// What every face tells the operator once it asked; each adds what to do
// next in its own terms.
QString TextoDaConfirmacao(Confirmacao c, const SemResposta &gravacao);

} // namespace nucleo
