/*
 * Checks values against the stored rules with all the rules read beforehand, so that the filled
 * commands can travel in one batch. LeRegras takes the rules from the current result,
 * PreencheRegras turns them and the values into commands, and either RodaEmLote or RodaUmAUm runs
 * those. RespostaDaRegra reads each answer alike for both, and ComInvalida adds at the end the
 * rule that could not be filled.
 */
#include "RegrasEmLote.h"

#include "editor/Formato.h"
#include "editor/IpParaInteiro.h"
#include "editor/LeitorSql.h"
#include "plataforma/Erros.h"
#include "shell/Cp1252.h"

namespace nucleo {

namespace {

QString AparaQ(const QString &s) { return DoBanco(Apara(ParaBanco(s))); }

// A rule that leaves a comment, literal or quote open would swallow the
// separator and run into the next rule: such rules run one at a time.
bool FechadaEmSi(const std::string &texto) {
    LeitorSql leitor(Lexico::Postgres);
    leitor.Avanca(texto);
    // Ends a trailing "--" comment, as the line break in Lote::Envia does; without it a rule
    // ending in one would count as open.
    leitor.Avanca("\n");
    return leitor.EmCodigo();
}

} // namespace

// The query must already have run on this connection. If a field comes in two rows, try_emplace
// keeps the first.
Regras LeRegras(Sessao &s) {
    Regras regras;
    while (s.bd.Proxima()) {
        const int32_t secao = s.bd.Inteiro(1), token = s.bd.Inteiro(2);
        regras.try_emplace({secao, token}, ParaBanco(s.bd.Texto(3)));
    }
    return regras;
}

// Nothing comes back in two cases: a blank rule, which leaves invalida as it was, and a rule whose
// text Formata rejects, which sets it.
std::optional<std::string> PreencheRegra(const Entrada &e, const std::string &regra, const std::string &modelo,
                                         const QString &valor, std::optional<FalhaDeCampo> &invalida, size_t posicao) {
    const std::string aparada = Apara(regra);
    if (aparada.empty()) return std::nullopt;
    try {
        return Formata(aparada, {e.secao, e.token, Trecho{modelo}, Dado{ParaBanco(valor)}});
    } catch (const plataforma::ErroFormato &erro) {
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
        // Later values are not prepared, as in ValidaRegras, but the commands already filled stay
        // and can still run.
        if (p.invalida) break;
    }
    return p;
}

// Reads the connection's current result, so it must run before anything else is executed there.
// posicao must lie within s.catalogo. No row, or a blank first column, means the value passed.
std::optional<FalhaDeCampo> RespostaDaRegra(Sessao &s, size_t posicao, int32_t colunas) {
    const Entrada &e = s.catalogo[posicao];
    // A rule that does not run, or returns no columns, refuses without a message.
    if (colunas <= 0) return FalhaDeCampo{posicao, e.secao, e.token, {}, false};
    if (!s.bd.Proxima()) return std::nullopt;
    const QString mensagem = AparaQ(s.bd.Texto(1));
    if (mensagem.isEmpty()) return std::nullopt;
    return FalhaDeCampo{posicao, e.secao, e.token, mensagem, false};
}

std::vector<FalhaDeCampo> RodaUmAUm(Sessao &s, const RegrasPreenchidas &regras) {
    std::vector<FalhaDeCampo> falhas;
    for (const auto &[posicao, texto] : regras.comandos)
        if (auto f = RespostaDaRegra(s, posicao, s.bd.Executa(texto))) falhas.push_back(*f);
    return falhas;
}

// Nothing returned means no verdict, and failures read so far are dropped; an empty list means no
// failure was found.
std::optional<std::vector<FalhaDeCampo>> RodaEmLote(Sessao &s, const RegrasPreenchidas &regras) {
    for (const auto &par : regras.comandos)
        if (!FechadaEmSi(par.second)) return std::nullopt;
    Lote lote(s);
    for (const auto &par : regras.comandos) lote.AcrescentaTexto(par.second);
    std::vector<FalhaDeCampo> falhas;
    const bool foi = lote.Envia([&](size_t i, int32_t colunas) {
        if (auto f = RespostaDaRegra(s, regras.comandos[i].first, colunas)) falhas.push_back(*f);
    });
    if (!foi) return std::nullopt;
    return falhas;
}

std::vector<FalhaDeCampo> ComInvalida(std::vector<FalhaDeCampo> falhas, const RegrasPreenchidas &regras) {
    if (regras.invalida) falhas.push_back(*regras.invalida);
    return falhas;
}

} // namespace nucleo
