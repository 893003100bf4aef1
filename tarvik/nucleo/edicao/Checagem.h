// The checks before a write, as every face runs them: the texts that the
// database can hold, the type of each value, then the stored rules.
#pragma once

#include "Validacao.h"

#include <optional>

namespace nucleo {

// Every failure, in catalogue order. Rules are checked only for values that
// passed the first two checks, and only with a model (a profile has none);
// consulta tells whether the rules could be read.
std::vector<FalhaDeCampo> ChecaValores(Sessao &sessao, ValoresAChecar valores, std::optional<int32_t> modelo,
                                       Resultado &consulta);

// A failure's message as the faces show it.
QString MensagemDaFalha(const FalhaDeCampo &f);

} // namespace nucleo
