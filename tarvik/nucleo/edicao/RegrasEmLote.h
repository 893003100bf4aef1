// The stored rules of a model checked in two round trips whatever the
// number of values: all of the model's rules in one query, then every
// filled rule in one batch. A batch that fails runs its rules one by one,
// so that each field gets the outcome it would have had alone.
#pragma once

#include "nucleo/Lote.h"
#include "Validacao.h"

#include <map>

namespace nucleo {

// Rule texts by (section, token); the first row of each.
using Regras = std::map<std::pair<int32_t, int32_t>, std::string>;

// The rows of RegrasDoModelo, read from the current result.
Regras LeRegras(Sessao &sessao);

// The rule statements of the values, in catalogue order. The check ends at a
// rule that does not fit its arguments, as when rules run one at a time.
struct RegrasPreenchidas {
    std::vector<std::pair<size_t, std::string>> comandos; // position, filled text
    std::optional<FalhaDeCampo> invalida;
};
RegrasPreenchidas PreencheRegras(const Catalogo &catalogo, const Regras &regras, const std::string &modelo,
                                 const ValoresAChecar &valores);
// One filled rule, or none when it has no rule; invalida set when the rule
// does not fit its arguments.
std::optional<std::string> PreencheRegra(const Entrada &entrada, const std::string &regra, const std::string &modelo,
                                         const QString &valor, std::optional<FalhaDeCampo> &invalida, size_t posicao);

// The refusal, if any, in the result of the rule at posicao that ExecSQL
// counted colunas for.
std::optional<FalhaDeCampo> RespostaDaRegra(Sessao &sessao, size_t posicao, int32_t colunas);

// The refusals of the filled rules, run one by one; or in one batch, those
// that are not provably one statement alone beside it; nothing when the
// batch failed.
std::vector<FalhaDeCampo> RodaUmAUm(Sessao &sessao, const RegrasPreenchidas &regras);
std::optional<std::vector<FalhaDeCampo>> RodaEmLote(Sessao &sessao, const RegrasPreenchidas &regras);

// Everything of a check that ends after the rules: the refusals found and the
// one that ended it.
std::vector<FalhaDeCampo> ComInvalida(std::vector<FalhaDeCampo> falhas, const RegrasPreenchidas &regras);

} // namespace nucleo
