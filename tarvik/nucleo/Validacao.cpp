/*
 * Checks values for the fields of a catalogue in three separate ways: the text itself, its type,
 * and the rule stored on the server. The first two need no connection. A rule takes up to two
 * statements per value: one fetches it, the other runs it filled with the field, model and value,
 * and a message in its first column refuses the value. Failures come in the order of the values,
 * and positions outside the catalogue are skipped.
 */
#include "Validacao.h"

#include "editor/ClasseValor.h"
#include "editor/IpParaInteiro.h"
#include "editor/LimiteTexto.h"
#include "plataforma/Erros.h"
#include "shell/Cp1252.h"

namespace nucleo {

namespace {

QString AparaQ(const QString &s) { return DoBanco(Apara(ParaBanco(s))); }

FalhaDeCampo FalhaEm(const Catalogo &c, size_t posicao, const QString &mensagem) {
    return {posicao, c[posicao].secao, c[posicao].token, mensagem, false};
}

// One rule: nothing when it passes (or there is none, or its lookup failed:
// then consultou is false).
std::optional<FalhaDeCampo> ValidaUm(Sessao &sessao, const std::string &modelo, size_t posicao,
                                     const QString &valor, bool &consultou) {
    const Entrada &e = sessao.catalogo[posicao];
    consultou = sessao.Executa(Comando::RegraDoCampo, {e.secao, e.token, Trecho{modelo}}) > 0;
    // No row means the field has no rule for this model: the value passes and consultou stays
    // true.
    if (!consultou || !sessao.bd.Proxima()) return std::nullopt;
    // The rule's text is taken out before the filled command runs, because both use the same
    // connection.
    const std::string regra = Apara(ParaBanco(sessao.bd.Texto(1)));
    if (regra.empty()) return std::nullopt;
    std::string comando;
    try {
        comando = Formata(regra, {e.secao, e.token, Trecho{modelo}, Dado{ParaBanco(valor)}});
    } catch (const plataforma::ErroFormato &erro) {
        return FalhaDeCampo{posicao, e.secao, e.token, DoBanco(erro.what()), true};
    }
    // A rule that fails to run, or gives no columns, refuses the value with an empty message
    // instead of letting it pass.
    if (sessao.bd.Executa(comando) <= 0) return FalhaEm(sessao.catalogo, posicao, {});
    if (!sessao.bd.Proxima()) return std::nullopt;
    const QString mensagem = AparaQ(sessao.bd.Texto(1));
    if (mensagem.isEmpty()) return std::nullopt;
    return FalhaEm(sessao.catalogo, posicao, mensagem);
}

} // namespace

// Lookup failures are not reported through this form, so an empty list alone does not show that
// the rules were consulted.
std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores) {
    Resultado ignorado;
    return ValidaRegras(sessao, modelo, valores, ignorado);
}

std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores,
                                       Resultado &consulta) {
    consulta = {};
    std::vector<FalhaDeCampo> falhas;
    const std::string m = ParaBanco(modelo);
    for (const auto &[posicao, valor] : valores) {
        if (posicao >= sessao.catalogo.size() || AparaQ(valor).isEmpty()) continue;
        bool consultou = true;
        auto f = ValidaUm(sessao, m, posicao, valor, consultou);
        // Only the first lookup failure is recorded; the loop goes on, so the list may hold
        // refusals even when consulta is a failure.
        if (!consultou && consulta.Ok())
            consulta = Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar as regras no servidor."));
        if (f) {
            falhas.push_back(*f);
            if (f->regraInvalida) break; // as the window: the report ends the check
        }
    }
    return falhas;
}

std::vector<FalhaDeCampo> ValidaTipos(const Catalogo &catalogo, const ValoresAChecar &valores) {
    std::vector<FalhaDeCampo> falhas;
    for (const auto &[posicao, valor] : valores) {
        // An empty value has no type to check; the test is on the text as it is, while
        // ValidaRegras also skips values that are blank once trimmed.
        if (posicao >= catalogo.size() || valor.isEmpty()) continue;
        if (!PreparaValor(catalogo[posicao].secao, catalogo[posicao].token, ParaBanco(valor)))
            falhas.push_back(FalhaEm(catalogo, posicao, QString::fromUtf8("Dados Inválidos")));
    }
    return falhas;
}

// Empty values are not skipped here, unlike in the other two checks: ProblemaDeTexto gets them
// too.
std::vector<FalhaDeCampo> ValidaTextos(const Catalogo &catalogo, const ValoresAChecar &valores) {
    std::vector<FalhaDeCampo> falhas;
    for (const auto &[posicao, valor] : valores) {
        if (posicao >= catalogo.size()) continue;
        if (auto problema = ProblemaDeTexto(catalogo[posicao].descricao, valor, TamanhoValor))
            falhas.push_back(FalhaEm(catalogo, posicao, *problema));
    }
    return falhas;
}

} // namespace nucleo
