// How every writing route ends: the changes saved all or nothing under the
// session's name, a lost update answered with its fields (409), a commit
// left unanswered with its save's id (503).
#pragma once

#include "Alvos.h"
#include "Servidor.h"
#include "nucleo/edicao/Edicao.h"

namespace servidor {

using nucleo::ComoGravado;

// Saves the changes of acao, with lidos (by catalogue position) as the
// guard's reference; refuses as described above.
// A vehicle is read again in the save's round trips and compared with
// veiculoLido (by default the one this request loaded): 409 veiculo-mudou.
void GravaMudancas(Pedido &p, const Dono &dono, const std::vector<nucleo::Mudanca> &mudancas,
                   const nucleo::Valores &lidos, bool sobrescrever, nucleo::Acao acao,
                   const std::optional<nucleo::Veiculo> &veiculoLido = std::nullopt);

// A divergence answered as 409, with each field, its value then and now.
[[noreturn]] void RecusaDivergencia(const nucleo::Catalogo &catalogo, const nucleo::Resultado &r);

// "1 alteração gravada", "3 alterações gravadas".
QString AlteracoesGravadas(size_t n);

} // namespace servidor
