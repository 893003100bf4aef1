// The fields of a request body ("campos": section, token, value and, for a
// save, the value the client loaded), matched to the catalogue by section
// and token; an unknown or repeated field is bad input.
#pragma once

#include "Corpo.h"
#include "nucleo/Catalogo.h"

#include <optional>
#include <vector>

namespace servidor {

struct CampoPedido {
    size_t posicao = 0;
    QString valor;
    std::optional<QString> carregado;
};

std::vector<CampoPedido> LeCampos(const nucleo::Catalogo &catalogo, const Corpo &corpo, bool comCarregado);

} // namespace servidor
