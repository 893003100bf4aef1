// Undoing a fleet change from the history: what its saves found goes back,
// as a new fleet change through the same dry run and apply.
#pragma once

#include "Plano.h"

namespace nucleo {

// The run's rows read back: per vehicle, the values from before it (what
// the undo writes) and those it stored (what the vehicle must still hold,
// else it is skipped unless sobrescrever). Vehicles no longer there are
// inexistentes. A run id the history does not have is NaoEncontrado.
Resultado PedidoParaDesfazer(Sessao &sessao, const QString &idLote, Pedido &pedido, Escolha &escolha);

} // namespace nucleo
