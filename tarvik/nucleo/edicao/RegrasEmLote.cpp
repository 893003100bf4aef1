/*
 * Fills the stored rules with the values to check, runs them and turns their results into
 * refusals. PreencheRegras matches values to rules by section and token; its commands then go
 * through RodaEmLote or RodaUmAUm, and both judge each result with RespostaDaRegra. Each command
 * carries its catalogue position, which ties a result back to its field. LeRegras and
 * RespostaDaRegra read the session's current result, so they must be called before another
 * statement replaces it.
 */
#include "RegrasEmLote.h"

#include "nucleo/sql/Formato.h"
#include "nucleo/valores/IpParaInteiro.h"
#include "texto/Cp1252.h"
#include "texto/Erros.h"

namespace nucleo {

namespace {

QString AparaQ(const QString &s) { return DoBanco(Apara(ParaBanco(s))); }

} // namespace

Regras LeRegras(Sessao &s) {
    Regras regras;
    while (s.bd.Proxima()) {
        const int32_t secao = s.bd.Inteiro(1), token = s.bd.Inteiro(2);
        // try_emplace does not overwrite: of two rows for section 3, token 7, the first one read
        // stays.
        regras.try_emplace({secao, token}, ParaBanco(s.bd.Texto(3)));
    }
    return regras;
}

std::optional<std::string> PreencheRegra(const Entrada &e, const std::string &regra, const std::string &modelo,
                                         const QString &valor, std::optional<FalhaDeCampo> &invalida, size_t posicao) {
    const std::string aparada = Apara(regra);
    // A blank rule leaves invalida untouched, which is how callers tell it from a rule that did
    // not fit.
    if (aparada.empty()) return std::nullopt;
    try {
        return Formata(aparada, {e.secao, e.token, Trecho{modelo}, Dado{ParaBanco(valor)}});
    } catch (const texto::ErroFormato &erro) {
        invalida = FalhaDeCampo{posicao, e.secao, e.token, DoBanco(erro.what()), true};
        return std::nullopt;
    }
}

RegrasPreenchidas PreencheRegras(const Catalogo &catalogo, const Regras &regras, const std::string &modelo,
                                 const ValoresAChecar &valores) {
    RegrasPreenchidas p;
    for (const auto &[posicao, valor] : valores) {
        if (posicao >= catalogo.size() || AparaQ(valor).isEmpty()) continue;
        const Entrada &e = catalogo[posicao];
        const auto regra = regras.find({e.secao, e.token});
        if (regra == regras.end()) continue;
        if (auto texto = PreencheRegra(e, regra->second, modelo, valor, p.invalida, posicao))
            p.comandos.emplace_back(posicao, std::move(*texto));
        // Commands filled so far are kept and still run: if the third of five values has a rule
        // that does not fit, the first two are checked and the last two are not.
        if (p.invalida) break;
    }
    return p;
}

std::optional<FalhaDeCampo> RespostaDaRegra(Sessao &s, size_t posicao, int32_t colunas) {
    const Entrada &e = s.catalogo[posicao];
    // A rule that does not run, or returns no columns, refuses without a message.
    if (colunas <= 0) return FalhaDeCampo{posicao, e.secao, e.token, {}, false};
    // No row, or a blank first column, means that the rule accepts the value.
    if (!s.bd.Proxima()) return std::nullopt;
    const QString mensagem = AparaQ(s.bd.Texto(1));
    if (mensagem.isEmpty()) return std::nullopt;
    return FalhaDeCampo{posicao, e.secao, e.token, mensagem, false};
}

std::vector<FalhaDeCampo> RodaUmAUm(Sessao &s, const RegrasPreenchidas &regras) {
    std::vector<FalhaDeCampo> falhas;
    const uint64_t esgotados = s.bd.Esgotados();
    for (const auto &[posicao, texto] : regras.comandos) {
        if (auto f = RespostaDaRegra(s, posicao, s.bd.ExecutaUmaLinha(texto))) falhas.push_back(*f);
        if (s.bd.Esgotados() != esgotados) break; // the rest would wait as long
    }
    return falhas;
}

std::optional<std::vector<FalhaDeCampo>> RodaEmLote(Sessao &s, const RegrasPreenchidas &regras) {
    Lote lote(s);
    // With three commands of which the second is not accepted into the batch, doLote is {0, 2}, so
    // batch result 1 belongs to command 2.
    std::vector<size_t> doLote; // the rule of each statement of the batch
    std::vector<size_t> sozinhas;
    for (size_t i = 0; i < regras.comandos.size(); ++i) {
        if (lote.AcrescentaTexto(regras.comandos[i].second))
            doLote.push_back(i);
        else
            sozinhas.push_back(i);
    }
    std::map<size_t, FalhaDeCampo> falhas; // by rule, to keep catalogue order
    const bool foi = lote.Envia([&](size_t i, int32_t colunas) {
        const size_t regra = doLote[i];
        if (auto f = RespostaDaRegra(s, regras.comandos[regra].first, colunas)) falhas.emplace(regra, *f);
    }, 1);
    // Returning before the separate rules run keeps them from running twice when the caller falls
    // back to RodaUmAUm.
    if (!foi) return std::nullopt;
    for (size_t regra : sozinhas) {
        const auto &[posicao, texto] = regras.comandos[regra];
        if (auto f = RespostaDaRegra(s, posicao, s.bd.ExecutaUmaLinha(texto))) falhas.emplace(regra, *f);
    }
    std::vector<FalhaDeCampo> emOrdem;
    for (auto &par : falhas)
        emOrdem.push_back(std::move(par.second));
    return emOrdem;
}

std::vector<FalhaDeCampo> ComInvalida(std::vector<FalhaDeCampo> falhas, const RegrasPreenchidas &regras) {
    // Filling stopped at this rule, so its place is after every refusal from the commands.
    if (regras.invalida) falhas.push_back(*regras.invalida);
    return falhas;
}

} // namespace nucleo
