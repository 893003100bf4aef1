/*
 * Checks values against the stored rules, their class and the text their column can hold, and
 * counts a model's rules. ValidaRegras chooses between one batch and one rule at a time according
 * to the session; both ways fill rules with PreencheRegra and judge them with RespostaDaRegra.
 * Refusals come back in the vector, while consulta reports separately that the check itself
 * failed, so an empty vector beside a failure does not mean that the values passed. ValidaTipos
 * and ValidaTextos need just the catalogue.
 */
#include "Validacao.h"

#include "RegrasEmLote.h"

#include "nucleo/valores/ClasseValor.h"
#include "nucleo/valores/IpParaInteiro.h"
#include "nucleo/valores/LimiteTexto.h"
#include "texto/Cp1252.h"
#include "texto/Erros.h"

namespace nucleo {

namespace {

QString AparaQ(const QString &s) { return DoBanco(Apara(ParaBanco(s))); }

Resultado FalhaDeConsulta() { return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar as regras no servidor.")); }

// The position is not checked here, so callers must have compared it with the catalogue's size.
FalhaDeCampo FalhaEm(const Catalogo &c, size_t posicao, const QString &mensagem) {
    return {posicao, c[posicao].secao, c[posicao].token, mensagem, false};
}

// One rule looked up and run: nothing when it passes (or there is none, or
// its lookup failed: then consultou is false).
std::optional<FalhaDeCampo> ValidaUm(Sessao &sessao, const std::string &modelo, size_t posicao,
                                     const QString &valor, bool &consultou) {
    const Entrada &e = sessao.catalogo[posicao];
    // Zero or less is a failed lookup. One that ran but found no row leaves consultou true, and
    // the field passes for want of a rule.
    consultou = sessao.Executa(Comando::RegraDoCampo, {e.secao, e.token, Trecho{modelo}}) > 0;
    if (!consultou || !sessao.bd.Proxima()) return std::nullopt;
    std::optional<FalhaDeCampo> invalida;
    // The rule text is taken from the lookup's row before the filled rule runs on the same
    // connection.
    const std::optional<std::string> comando =
        PreencheRegra(e, ParaBanco(sessao.bd.Texto(1)), modelo, valor, invalida, posicao);
    // Tested first because comando is also empty in this case, and the refusal would be lost as a
    // pass.
    if (invalida) return invalida;
    if (!comando) return std::nullopt;
    return RespostaDaRegra(sessao, posicao, sessao.bd.ExecutaUmaLinha(*comando));
}

std::vector<FalhaDeCampo> UmAUm(Sessao &sessao, const std::string &m, const ValoresAChecar &valores, Resultado &consulta) {
    std::vector<FalhaDeCampo> falhas;
    const uint64_t esgotados = sessao.bd.Esgotados();
    for (const auto &[posicao, valor] : valores) {
        if (posicao >= sessao.catalogo.size() || AparaQ(valor).isEmpty()) continue;
        bool consultou = true;
        auto f = ValidaUm(sessao, m, posicao, valor, consultou);
        // One failed lookup does not end the loop: later values are still checked, and the failure
        // stays in consulta.
        if (!consultou && consulta.Ok()) consulta = FalhaDeConsulta();
        // Each further rule would wait as long for the same server.
        if (sessao.bd.Esgotados() != esgotados) {
            // Whatever the exhausted rule returned in f is dropped, since it is no verdict on the
            // value; refusals found earlier are still returned.
            consulta = FalhaDeConsulta();
            return falhas;
        }
        if (f) {
            falhas.push_back(*f);
            if (f->regraInvalida) break; // as the window: the report ends the check
        }
    }
    return falhas;
}

// The model's rules in one query and the filled ones in one batch.
std::vector<FalhaDeCampo> EmLote(Sessao &sessao, const std::string &m, const ValoresAChecar &valores, Resultado &consulta) {
    // Without a model the lookup cannot even be written.
    if (Apara(m).empty() || sessao.Executa(Comando::RegrasDoModelo, {Trecho{m}}) <= 0) {
        consulta = FalhaDeConsulta(); // as when every lookup fails: nothing was checked
        return {};
    }
    // LeRegras has to consume the lookup's rows before RodaEmLote sends anything on the session.
    const RegrasPreenchidas regras = PreencheRegras(sessao.catalogo, LeRegras(sessao), m, valores);
    const uint64_t esgotados = sessao.bd.Esgotados();
    std::optional<std::vector<FalhaDeCampo>> falhas = RodaEmLote(sessao, regras);
    if (!falhas && sessao.bd.Esgotados() != esgotados) {
        consulta = FalhaDeConsulta(); // one by one, each would wait as long again
        return {};
    }
    // The batch failed without running out of time, so all its rules run again singly, to find
    // which of them refuse.
    if (!falhas) falhas = RodaUmAUm(sessao, regras);
    return ComInvalida(std::move(*falhas), regras);
}

} // namespace

std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores) {
    Resultado ignorado;
    // A failed lookup is discarded here, so an empty answer can also mean that nothing was
    // checked.
    return ValidaRegras(sessao, modelo, valores, ignorado);
}

std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores,
                                       Resultado &consulta) {
    // Clears a failure left by an earlier call, which would otherwise be taken for one of this
    // check.
    consulta = {};
    const std::string m = ParaBanco(modelo);
    return sessao.EmLotes() ? EmLote(sessao, m, valores, consulta) : UmAUm(sessao, m, valores, consulta);
}

Resultado ContaRegras(Sessao &sessao, int32_t modelo, int32_t &quantas) {
    // Stays 0 on failure, so the Resultado is what tells a model without rules from a count that
    // could not be read.
    quantas = 0;
    if (!sessao.Livre()) return SemConexao();
    if (sessao.Executa(Comando::RegrasDoRastreador, {modelo}) <= 0 || !sessao.bd.Proxima()) {
        sessao.bd.Derruba();
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar as regras no servidor."));
    }
    quantas = sessao.bd.Inteiro(1);
    return {};
}

std::vector<FalhaDeCampo> ValidaRegrasUmAUm(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores) {
    Resultado ignorado;
    // Goes straight to UmAUm without asking EmLotes, and discards lookup failures.
    return UmAUm(sessao, ParaBanco(modelo), valores, ignorado);
}

std::vector<FalhaDeCampo> ValidaTipos(const Catalogo &catalogo, const ValoresAChecar &valores) {
    std::vector<FalhaDeCampo> falhas;
    for (const auto &[posicao, valor] : valores) {
        // The value is not trimmed first, so one made of spaces reaches PreparaValor, whereas the
        // rule checks skip it.
        if (posicao >= catalogo.size() || valor.isEmpty()) continue;
        // Just the success of the conversion matters here; the prepared text is thrown away.
        if (!PreparaValor(catalogo[posicao].secao, catalogo[posicao].token, ParaBanco(valor)))
            falhas.push_back(FalhaEm(catalogo, posicao, QString::fromUtf8("Dados Inválidos")));
    }
    return falhas;
}

std::vector<FalhaDeCampo> ValidaTextos(const Catalogo &catalogo, const ValoresAChecar &valores) {
    std::vector<FalhaDeCampo> falhas;
    for (const auto &[posicao, valor] : valores) {
        // Empty values are not skipped here, and each value gives at most one refusal.
        if (posicao >= catalogo.size()) continue;
        if (auto problema = ProblemaDeTexto(catalogo[posicao].descricao, valor, TamanhoValor))
            falhas.push_back(FalhaEm(catalogo, posicao, *problema));
    }
    return falhas;
}

} // namespace nucleo
