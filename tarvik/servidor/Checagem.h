// The checks before a write, as tarvik-cli's validar and gravar run them:
// the texts the database can hold, each value's type, then the stored rules.
#pragma once

#include "Alvos.h"
#include "nucleo/edicao/Validacao.h"

#include <QJsonArray>

namespace servidor {

// Every failure, in catalogue order. Rules are checked only for values that
// passed the first two checks, and only with a model (a profile has none).
// 503 when the rules could not be read.
std::vector<nucleo::FalhaDeCampo> Checa(nucleo::Sessao &sessao, nucleo::ValoresAChecar valores,
                                        std::optional<int32_t> modelo);

// The failures as JSON: section, token, legend, message.
QJsonArray FalhasJson(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas);

// 422 with every failure when there is one; nothing was written on the owner.
void RecusaSeFalhou(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas,
                    const Dono &dono);

// 422 for a vehicle that the tracker filter does not let anyone edit.
void RecusaSeNaoEditavel(const Dono &dono);

} // namespace servidor
