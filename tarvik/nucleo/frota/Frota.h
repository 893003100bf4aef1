// Choosing the vehicles of a fleet change: numbers, ranges, tracker model,
// firmware bounds and a name pattern, all of them together.
#pragma once

#include "nucleo/edicao/Donos.h"

#include <QVersionNumber>

namespace nucleo {

struct Selecao {
    std::vector<std::pair<int32_t, int32_t>> numeros; // numbers and ranges (first..second); none means all
    std::optional<int32_t> modelo;                    // as shown: 1410 is 1310
    std::optional<int32_t> de, ate;
    QString nome;                  // * and ? as wildcards, any case, anywhere in the name
    QVersionNumber firmwareMinimo; // at least (null: no bound)
    QVersionNumber firmwareAbaixo; // below (null: no bound)

    bool Vazia() const;
};

struct Escolha {
    std::vector<Veiculo> veiculos;     // in number order, editable or not
    std::vector<int32_t> inexistentes; // single numbers asked for that no vehicle has
};

// The vehicles that pass every filter given. A version that cannot be read
// passes no firmware bound.
Resultado EscolheVeiculos(Sessao &sessao, const Selecao &selecao, Escolha &escolha);

// The same over a list already read.
Escolha Filtra(const std::vector<Veiculo> &todos, const Selecao &selecao);

} // namespace nucleo
