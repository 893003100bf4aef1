// What a fleet change writes, from where an operator takes it: an owner's
// values (a profile or a vehicle) or a configuration file's fields. Every
// face builds its request here, so that a profile means the same change
// from the window, the command line and the server.
#pragma once

#include "nucleo/arquivos/ArquivoDeConfiguracao.h"
#include "Plano.h"

#include <set>

namespace nucleo {

// Catalogue positions to take; none means every field.
using Escolhidos = std::optional<std::set<size_t>>;

// An owner's values: whole, it is an import (every field takes its value,
// fixed ones too, empty where the owner has none); chosen fields only
// otherwise.
Pedido PedidoDeValores(const Catalogo &catalogo, const Valores &valores, const Escolhidos &escolhidos);

// The fields a file holds, as far as they are chosen.
Pedido PedidoDoArquivo(const Catalogo &catalogo, const CamposDoArquivo &campos, const Escolhidos &escolhidos);

// The positions of whole sections.
std::set<size_t> PosicoesDasSecoes(const Catalogo &catalogo, const std::set<int32_t> &secoes);

// "100000,100010-100020": numbers and ranges; none when a part is neither
// (erro names it).
std::optional<std::vector<std::pair<int32_t, int32_t>>> LeNumeros(const QString &texto, QString &erro);

} // namespace nucleo
