/*
 * Finds out whether a save landed when its commit got no answer. CamposDaGravacao prepares the
 * before and after texts of the changed fields; ConfereGravacao opens a transaction, takes the
 * owner's lock and asks the history for the save's id, or lets PelosValores compare those texts
 * when no history was written. A step that fails leaves Desconhecida, so a broken check is not
 * told as a lost save. TextoDaConfirmacao words the outcome.
 */
#include "Confirmacao.h"

#include "Guarda.h"
#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"

namespace nucleo {

namespace {

// No value means that the count could not be read; a count of zero is a real answer and gives
// false.
std::optional<bool> NoHistorico(Sessao &s, const QString &idGravacao) {
    if (s.Executa(Comando::GravacaoNoHistorico, {Dado{ParaBanco(idGravacao)}}) <= 0 || !s.bd.Proxima())
        return std::nullopt;
    return s.bd.Inteiro(1) > 0;
}

Confirmacao PelosValores(const Catalogo &c, const Valores &atuais, const std::vector<CampoMudado> &campos) {
    bool todosNovos = true, todosAntigos = true, algum = false;
    for (const CampoMudado &m : campos) {
        if (m.antes == m.depois) continue;
        const std::optional<size_t> posicao = PosicaoDe(c, m.campo.secao, m.campo.token);
        if (!posicao || *posicao >= atuais.size()) return Confirmacao::Desconhecida;
        algum = true;
        todosNovos = todosNovos && atuais[*posicao] == m.depois;
        todosAntigos = todosAntigos && atuais[*posicao] == m.antes;
    }
    // algum is needed because both flags start true: with no differing field they would claim
    // Gravada. For changes 5 to 6 and 1 to 2, stored 6 and 2 give Gravada, 5 and 1 NaoGravada, 6
    // and 1 Desconhecida.
    if (algum && todosNovos) return Confirmacao::Gravada;
    if (algum && todosAntigos) return Confirmacao::NaoGravada;
    return Confirmacao::Desconhecida;
}

} // namespace

Confirmacao ConfereGravacao(Sessao &s, Dono dono, const SemResposta &gravacao,
                            const std::vector<CampoMudado> &campos) {
    if (!s.Livre()) return Confirmacao::Desconhecida;
    if (s.Executa(Comando::BeginTran) < 0) {
        s.Desfaz();
        return Confirmacao::Desconhecida;
    }
    Valores atuais;
    Confirmacao c = Confirmacao::Desconhecida;
    // A connection that vanished without a word keeps its locks until the
    // server gives up on it: past the limit, it is not known.
    const bool espera = Sqlite(s) || s.Executa(Comando::EsperaLimitada) >= 0;
    if (espera && LeETrava(s, dono, atuais)) {
        if (!gravacao.comHistorico)
            c = PelosValores(s.catalogo, atuais, campos);
        else if (const std::optional<bool> achou = NoHistorico(s, gravacao.idGravacao))
            c = *achou ? Confirmacao::Gravada : Confirmacao::NaoGravada;
    }
    // No path commits: the rollback ends the transaction and lets go of the owner's rows, whatever
    // the outcome.
    s.Desfaz();
    return c;
}

std::vector<CampoMudado> CamposDaGravacao(const Catalogo &catalogo, const std::vector<Mudanca> &mudancas,
                                          const Valores &lidos) {
    std::vector<CampoMudado> campos;
    for (const Mudanca &m : mudancas) {
        if (m.posicao >= catalogo.size()) continue;
        const Entrada &e = catalogo[m.posicao];
        // The same preparation as in PassosDoValor, since the stored text can differ from the
        // typed one. An emptied field stays empty, and a text that PreparaValor refuses is kept as
        // typed.
        const std::optional<std::string> preparado =
            m.texto.isEmpty() ? std::nullopt : PreparaValor(e.secao, e.token, ParaBanco(m.texto));
        campos.push_back({CampoDe(e), m.posicao < lidos.size() ? lidos[m.posicao] : QString(),
                          preparado ? DoBanco(*preparado) : m.texto});
    }
    return campos;
}

QString TextoDaConfirmacao(Confirmacao c, const SemResposta &gravacao) {
    switch (c) {
    case Confirmacao::Gravada:
        return QString::fromUtf8("A conexão caiu depois do pedido de confirmação; o servidor tem a gravação.");
    case Confirmacao::NaoGravada:
        return QString::fromUtf8("A conexão caiu durante a gravação; o servidor não a tem.\nAs alterações não foram "
                                 "gravadas.");
    case Confirmacao::Desconhecida: break;
    }
    return QString::fromUtf8("A conexão caiu depois do pedido de confirmação e não foi possível saber se as "
                             "alterações foram gravadas (gravação %1).")
        .arg(gravacao.idGravacao);
}

} // namespace nucleo
