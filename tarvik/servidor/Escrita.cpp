/*
 * Saves a set of changes through an Edicao and turns any outcome other than success into a thrown
 * Recusa, so a caller that gets control back may report the save as done. A divergence leaves with
 * the list of fields that differ, and other plain failures go through Exige. A commit left without
 * an answer is first checked over a second connection, and only a confirmed one returns normally.
 */
#include "Escrita.h"

#include "Respostas.h"
#include "SessaoWeb.h"
#include "nucleo/edicao/Confirmacao.h"
#include "nucleo/edicao/Guarda.h"
#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"

#include <QJsonArray>

namespace servidor {

namespace {


// The commit went out and the connection dropped: a connection of the
// same login asks whether it landed. Returns when it did.
void ConfirmaSemResposta(Pedido &p, const Dono &dono, const std::vector<nucleo::Mudanca> &mudancas,
                         const nucleo::Valores &lidos, const nucleo::SemResposta &gravacao) {
    const std::vector<nucleo::CampoMudado> campos = nucleo::CamposDaGravacao(p.nucleo.catalogo, mudancas, lidos);
    std::unique_ptr<nucleo::Ligacao> outra;
    // If no second connection opens, the outcome stays Desconhecida and ends in the sem-resposta
    // refusal below, not as a success.
    const nucleo::Confirmacao c = p.sessao.Abridor()(outra).Ok() && outra
                                      ? nucleo::ConfereGravacao(outra->Sessao(), dono.chave, gravacao, campos)
                                      : nucleo::Confirmacao::Desconhecida;
    if (c == nucleo::Confirmacao::Gravada) return;
    const QString texto = nucleo::TextoDaConfirmacao(c, gravacao);
    if (c == nucleo::Confirmacao::NaoGravada) throw Recusa{503, "nao-gravada", texto, {}};
    throw Recusa{503, "sem-resposta",
                 texto + QString::fromUtf8("\nConsulte de novo e confira o histórico antes de gravar outra vez."),
                 {{"gravacao", gravacao.idGravacao}}};
}

} // namespace

[[noreturn]] void RecusaDivergencia(const nucleo::Catalogo &catalogo, const nucleo::Resultado &r) {
    QJsonArray campos;
    for (const nucleo::Divergencia &d : r.divergencias) {
        // posicao indexes the catalogue directly, so catalogo must be the one the save worked on.
        const nucleo::Entrada &e = catalogo[d.posicao];
        campos.append(QJsonObject{{"secao", e.secao},
                                  {"token", e.token},
                                  {"legenda", e.descricao},
                                  {"carregado", d.carregado},
                                  {"atual", d.atual},
                                  {"autor", d.autor}});
    }
    throw Recusa{409, TipoDe(r.falha), r.mensagem, {{"campos", campos}}};
}

void GravaMudancas(Pedido &p, const Dono &dono, const std::vector<nucleo::Mudanca> &mudancas,
                   const nucleo::Valores &lidos, bool sobrescrever, nucleo::Acao acao,
                   const std::optional<nucleo::Veiculo> &veiculoLido) {
    nucleo::Edicao edicao({dono.chave, dono.perfil ? dono.perfil->nome : QString(), lidos,
                           veiculoLido ? veiculoLido : dono.veiculo},
                          acao);
    if (sobrescrever) edicao.SobrescreveTudo();
    // The rules were checked by the route.
    const nucleo::Resultado r = edicao.Salva(p.nucleo, mudancas);
    // Tested ahead of Exige, which would also answer 409 but with an empty extra, losing the list
    // of fields.
    if (r.falha == nucleo::Falha::Divergencia) RecusaDivergencia(p.nucleo.catalogo, r);
    // Exige would throw on a failure at once, so the unanswered commit has to be looked into
    // before it.
    if (r.semResposta)
        ConfirmaSemResposta(p, dono, mudancas, lidos, *r.semResposta);
    else
        Exige(r);
}

// Only 1 takes the singular; 0 gives "0 alterações gravadas".
QString AlteracoesGravadas(size_t n) {
    return n == 1 ? QString::fromUtf8("1 alteração gravada") : QString::fromUtf8("%1 alterações gravadas").arg(n);
}

} // namespace servidor
