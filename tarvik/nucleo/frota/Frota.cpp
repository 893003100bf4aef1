/*
 * Narrows the full vehicle list to those a selection takes. EscolheVeiculos reads the list and
 * hands it to Filtra, which works in memory alone: it tests each vehicle against the filters, then
 * looks for the single numbers asked for that no vehicle has.
 */
#include "Frota.h"

#include "nucleo/arquivos/PadraoDeNome.h"

#include <algorithm>
#include <unordered_set>

namespace nucleo {

bool Selecao::Vazia() const {
    return numeros.empty() && !modelo && !de && !ate && nome.isEmpty() && firmwareMinimo.isNull() &&
           firmwareAbaixo.isNull();
}

Escolha Filtra(const std::vector<Veiculo> &todos, const Selecao &s) {
    Escolha escolha;
    // A text that is not a pattern selects nothing; the faces refuse it first.
    const std::optional<QRegularExpression> padrao = PadraoDeNome(s.nome);
    // Both ends of a range count, and a single number is a range whose ends are equal.
    auto naLista = [&](int32_t n) {
        if (s.numeros.empty()) return true;
        return std::any_of(s.numeros.begin(), s.numeros.end(),
                           [n](const auto &f) { return n >= f.first && n <= f.second; });
    };
    for (const Veiculo &v : todos) {
        if (!naLista(v.numero) || (s.modelo && v.modelo != *s.modelo) || (s.de && v.numero < *s.de) ||
            (s.ate && v.numero > *s.ate))
            continue;
        if (!s.nome.isEmpty() && !(padrao && padrao->match(v.nome).hasMatch())) continue;
        if (!s.firmwareMinimo.isNull() || !s.firmwareAbaixo.isNull()) {
            qsizetype resto = 0;
            const QVersionNumber versao = QVersionNumber::fromString(v.versao.trimmed(), &resto);
            if (versao.isNull()) continue;
            // Versions compare segment by segment as numbers: with a minimum of 2.4 and a bound
            // below 2.10, 2.9 passes and 2.10 does not.
            if (!s.firmwareMinimo.isNull() && QVersionNumber::compare(versao, s.firmwareMinimo) < 0) continue;
            if (!s.firmwareAbaixo.isNull() && QVersionNumber::compare(versao, s.firmwareAbaixo) >= 0)
                continue;
        }
        escolha.veiculos.push_back(v);
    }
    // Taken from the whole list, not from the vehicles kept: a number that exists but fails
    // another filter is not reported as missing.
    std::unordered_set<int32_t> existentes;
    for (const Veiculo &v : todos)
        existentes.insert(v.numero);
    for (const auto &[primeiro, ultimo] : s.numeros)
        if (primeiro == ultimo && !existentes.count(primeiro)) escolha.inexistentes.push_back(primeiro);
    std::sort(escolha.inexistentes.begin(), escolha.inexistentes.end());
    // A number asked for twice is reported once; unique drops only neighbours, hence the sort
    // before it.
    escolha.inexistentes.erase(std::unique(escolha.inexistentes.begin(), escolha.inexistentes.end()),
                               escolha.inexistentes.end());
    return escolha;
}

Resultado EscolheVeiculos(Sessao &sessao, const Selecao &selecao, Escolha &escolha) {
    escolha = {};
    std::vector<Veiculo> todos;
    if (Resultado r = ListaVeiculos(sessao, todos); !r.Ok()) return r;
    escolha = Filtra(todos, selecao);
    return {};
}

} // namespace nucleo
