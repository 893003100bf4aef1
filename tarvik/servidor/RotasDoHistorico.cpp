// The change history, as tarvik-cli's historico and restaurar: an owner's
// saves one row per changed field (newest first, paged), and a past save
// put back as a save of its own.
#include "Alvos.h"
#include "Checagem.h"
#include "Escrita.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/Direitos.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/historico/Historico.h"
#include "texto/InteiroTexto.h"

#include <QDateTime>

namespace servidor {

namespace {

// Serves the change history and puts a past save back. Historico reads an owner's saves, flattens
// them to one row per changed field, filters by field and time, and cuts the page in memory.
// Restaura loads the owner and the save, refuses what may not be restored, checks the values, and
// keeps only those that differ from what is stored. A dry run stops there with the same answer a
// real restore gives, while a real one goes on to GravaMudancas.
constexpr int32_t TamanhoPadrao = 200, TamanhoMaximo = 1000;

QString Parametro(const httplib::Request &req, const char *nome) {
    return QString::fromStdString(req.get_param_value(nome));
}

// ?campo=14.9: the one field to show.
std::optional<std::pair<int32_t, int32_t>> CampoDaConsulta(const httplib::Request &req) {
    if (!req.has_param("campo")) return std::nullopt;
    const QStringList partes = Parametro(req, "campo").split('.');
    // value() gives an empty text for a missing part, so "14" fails the conversion instead of
    // reading out of range. "14.9.1" converts, and is refused by the size test.
    const auto secao = TextoParaInteiro(partes.value(0)), token = TextoParaInteiro(partes.value(1));
    if (partes.size() != 2 || !secao || !token)
        EntradaInvalida(QString::fromUtf8("campo: \"%1\" não é seção.token (exemplo: campo=14.9).")
                            .arg(Parametro(req, "campo")));
    return std::pair{*secao, *token};
}

// ?desde= as the history's clock writes it, so that texts compare as dates.
QString Desde(const httplib::Request &req) {
    // An empty result means no lower limit, and Historico then skips the comparison.
    if (!req.has_param("desde")) return {};
    const QString texto = Parametro(req, "desde").trimmed();
    for (const char *formato : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm",
                                "yyyy-MM-ddTHH:mm:ss"}) {
        const QDateTime quando = QDateTime::fromString(texto, formato);
        // Whatever form was accepted, the result has every part down to the second, at fixed width
        // and largest unit first. A bare day becomes its midnight, 00:00:00, so the whole day is
        // included.
        if (quando.isValid()) return quando.toString("yyyy-MM-dd HH:mm:ss");
    }
    EntradaInvalida(QString::fromUtf8("desde: \"%1\" não é uma data (AAAA-MM-DD, AAAA-MM-DD HH:MM:SS ou "
                                      "AAAA-MM-DDTHH:MM:SS, no relógio do servidor).")
                        .arg(texto));
}

// A field that the catalogue does not have and the history never saw is most likely a typo.
void ExigeCampoConhecido(const nucleo::Catalogo &catalogo,
                         const std::vector<nucleo::GravacaoPassada> &gravacoes,
                         std::pair<int32_t, int32_t> campo) {
    // The saves are searched as well as the catalogue, so a field since dropped from the catalogue
    // can still be asked for.
    if (nucleo::CampoConhecido(catalogo, gravacoes, campo)) return;
    const auto [secao, token] = campo;
    EntradaInvalida(QString::fromUtf8("campo: o campo %1.%2 não existe no catálogo nem no histórico.")
                        .arg(secao)
                        .arg(token));
}

QJsonObject LinhaJson(const nucleo::Catalogo &catalogo, const nucleo::GravacaoPassada &g,
                      const nucleo::Alteracao &a) {
    // A field the catalogue no longer has is still listed, with an empty legend.
    const auto pos = nucleo::PosicaoDe(catalogo, a.secao, a.token);
    return {{"gravacao", g.id},     {"quando", g.dataHora},
            {"usuario", g.usuario}, {"estacao", g.estacao},
            {"origem", g.origem},   {"secao", a.secao},
            {"token", a.token},     {"legenda", pos ? catalogo[*pos].descricao : QString()},
            {"antes", a.antes},     {"depois", a.depois}};
}

void Historico(Pedido &p, char status) {
    // stoi cannot overflow here: the routes let through at most nine digits, and 999999999 fits in
    // 32 bits.
    const nucleo::Dono chave{status, std::stoi(p.req.matches[1])};
    const auto campo = CampoDaConsulta(p.req);
    const QString desde = Desde(p.req);
    const int32_t pagina = InteiroDaConsulta(p.req, "pagina").value_or(1);
    const int32_t tamanho = InteiroDaConsulta(p.req, "tamanho").value_or(TamanhoPadrao);
    if (pagina < 1) EntradaInvalida(QString::fromUtf8("pagina começa em 1."));
    if (tamanho < 1 || tamanho > TamanhoMaximo)
        EntradaInvalida(QString::fromUtf8("tamanho vai de 1 a %1.").arg(TamanhoMaximo));
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    std::vector<nucleo::GravacaoPassada> gravacoes;
    Exige(nucleo::LeHistorico(p.nucleo, status, chave.id, gravacoes));
    // An owner without history may not be there at all: 404 then.
    if (gravacoes.empty()) CarregaDono(p.nucleo, chave);
    // Comes after the owner check, so that an owner that does not exist is answered as such and
    // not as a wrong field.
    if (campo) ExigeCampoConhecido(catalogo, gravacoes, *campo);
    QJsonArray linhas;
    int64_t total = 0;
    // Pages count rows, not saves, so one save with many changes can run over several pages. Page
    // 2 of size 200 takes rows 200 to 399.
    const int64_t primeira = int64_t(pagina - 1) * tamanho;
    for (const nucleo::GravacaoPassada &g : gravacoes) {
        // A save made exactly at the given moment is kept.
        if (!desde.isEmpty() && g.dataHora < desde) continue;
        for (const nucleo::Alteracao &a : g.alteracoes) {
            if (campo && (a.secao != campo->first || a.token != campo->second)) continue;
            if (total >= primeira && total < primeira + tamanho) linhas.append(LinhaJson(catalogo, g, a));
            // Reached only by rows that passed both filters, on the page or not, so the total is
            // that of the filtered list.
            ++total;
        }
    }
    Responde(p.res, 200,
             {{"linhas", linhas},
              {"total", static_cast<qint64>(total)},
              {"pagina", pagina},
              {"tamanho", tamanho}});
}

QString Quantas(size_t n) {
    return n == 1 ? QString::fromUtf8("1 alteração") : QString::fromUtf8("%1 alterações").arg(n);
}

// The restore's changes that differ from what the owner holds now.
std::vector<nucleo::Mudanca> QueMudam(const nucleo::Restauracao &restauracao, const Dono &dono) {
    // A position beyond the owner's values counts as empty, so restoring an empty text there is no
    // change.
    std::vector<nucleo::Mudanca> mudancas;
    for (const nucleo::Mudanca &m : restauracao.mudancas)
        if (m.texto != (m.posicao < dono.valores.size() ? dono.valores[m.posicao] : QString()))
            mudancas.push_back(m);
    return mudancas;
}

QJsonArray MudancasJson(const nucleo::Catalogo &catalogo, const std::vector<nucleo::Mudanca> &mudancas,
                        const Dono &dono) {
    QJsonArray lista;
    for (const nucleo::Mudanca &m : mudancas) {
        const nucleo::Entrada &e = catalogo[m.posicao];
        lista.append(
            QJsonObject{{"secao", e.secao},
                        {"token", e.token},
                        {"legenda", e.descricao},
                        {"atual", m.posicao < dono.valores.size() ? dono.valores[m.posicao] : QString()},
                        {"restaurado", m.texto}});
    }
    return lista;
}

// These fields have no catalogue position to be saved at. They are only reported to the client and
// take no part in the changes.
QJsonArray ForaDoCatalogoJson(const nucleo::Restauracao &restauracao) {
    QJsonArray lista;
    for (const nucleo::Alteracao &a : restauracao.foraDoCatalogo)
        lista.append(QJsonObject{{"secao", a.secao}, {"token", a.token}, {"antes", a.antes}});
    return lista;
}

void Restaura(Pedido &p) {
    const Corpo corpo(p.req, {"alvo", "gravacao", "simular", "sobrescrever"});
    const nucleo::Dono chave = LeAlvo(corpo);
    const QString idGravacao = corpo.Texto("gravacao");
    const bool simular = corpo.Logico("simular", false);
    const bool sobrescrever = corpo.Logico("sobrescrever", false);
    // Held by reference because loading the owner may take a changed catalogue, and the positions
    // used below must be those of the new one.
    const nucleo::Catalogo &catalogo = p.nucleo.catalogo;
    const Dono dono = CarregaDono(p.nucleo, chave);
    std::optional<nucleo::GravacaoPassada> gravacao;
    // The save is looked up under this owner, so an id that is not in its history leaves gravacao
    // empty and ends in the 404 below.
    Exige(nucleo::LeGravacao(p.nucleo, dono.chave.status, dono.chave.id, idGravacao, gravacao));
    if (!gravacao)
        Recusar(404, "nao-encontrado",
                QString::fromUtf8("O %1 não tem a gravação %2 no histórico.").arg(dono.Nome(), idGravacao));
    RecusaSeNaoEditavel(dono);
    // Applies to a dry run as well: without "sobrescrever", fields changed after that save stop
    // the request before anything is checked or compared.
    if (!sobrescrever)
        if (const auto r = nucleo::RecusaAlteradosDepois(
                p.nucleo, dono.chave, *gravacao, dono.valores,
                QString::fromUtf8("Nada foi gravado. Peça de novo com \"sobrescrever\": true para restaurar mesmo assim.")))
            RecusaDivergencia(catalogo, *r);
    const nucleo::Restauracao restauracao = nucleo::ParaRestaurar(catalogo, *gravacao);
    nucleo::ValoresAChecar aChecar;
    for (const nucleo::Mudanca &m : restauracao.mudancas)
        aChecar.emplace_back(m.posicao, m.texto);
    // All the restored values are checked, including those the owner already holds, because
    // QueMudam filters them only afterwards.
    const std::vector<nucleo::FalhaDeCampo> falhas = Checa(p.nucleo, aChecar, dono.Modelo());
    RecusaSeFalhou(catalogo, falhas, dono);
    const std::vector<nucleo::Mudanca> mudancas = QueMudam(restauracao, dono);
    // Built before saving, from the values read above, so "atual" shows what the restore replaces.
    // The three ways out below add only their message.
    QJsonObject resposta{{"alteracoes", static_cast<qint64>(mudancas.size())},
                         {"campos", MudancasJson(catalogo, mudancas, dono)},
                         {"fora_do_catalogo", ForaDoCatalogoJson(restauracao)}};
    if (!restauracao.foraDoCatalogo.empty()) resposta["aviso"] = nucleo::AvisoForaDoCatalogo(restauracao);
    // Tested before the dry run, so with nothing to change neither the right to restore is asked
    // for nor a save made.
    if (mudancas.empty()) {
        resposta["mensagem"] = QString::fromUtf8("Nada a alterar no %1.").arg(dono.Nome());
        Responde(p.res, 200, resposta);
        return;
    }
    nucleo::Autoria &autoria = p.sessao.Autoria();
    if (simular) {
        // The rights are the core's to tell, and a dry run should tell them too.
        if (!autoria.direitos.restauracao)
            Exige(nucleo::SemPermissaoPara(QString::fromUtf8("restaurar do histórico; nada foi gravado"),
                                           "tarvik_restauracao"));
        resposta["mensagem"] = QString::fromUtf8("Simulação: %1 no %2; nada foi gravado.")
                                   .arg(Quantas(mudancas.size()), dono.Nome());
        Responde(p.res, 200, resposta);
        return;
    }
    // The client sends no loaded values here, so those read in this request serve as the ones the
    // guard compares with.
    GravaMudancas(p, dono, mudancas, dono.valores, sobrescrever, nucleo::Acao::Restauracao);
    resposta["mensagem"] = QString::fromUtf8("%1 no %2.").arg(AlteracoesGravadas(mudancas.size()), dono.Nome());
    Responde(p.res, 200, resposta);
}

} // namespace

void RotasDoHistorico(Servidor &s) {
    // The limit of nine digits is what keeps stoi in Historico within range. Widening it needs a
    // checked conversion there.
    s.Le(R"(/api/v1/veiculos/(-?\d{1,9})/historico)", [](Pedido &p) { Historico(p, 'P'); });
    s.Le(R"(/api/v1/perfis/(-?\d{1,9})/historico)", [](Pedido &p) { Historico(p, 'F'); });
    s.Muda("POST", "/api/v1/restauracoes", Restaura);
}

} // namespace servidor
