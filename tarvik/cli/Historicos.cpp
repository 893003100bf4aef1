// The change history: historico, restaurar.
#include "Alvo.h"
#include "Checagem.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/historico/Historico.h"
#include "texto/InteiroTexto.h"

#include <QDateTime>
#include <algorithm>

namespace cli {

namespace {

// The letter goes together with alvo.numero into both history reads, LeHistorico and LeGravacao,
// to say which kind of owner the number belongs to.
char StatusDe(const Alvo &alvo) { return alvo.tipo == Alvo::Tipo::Perfil ? 'F' : 'P'; }

std::vector<nucleo::GravacaoPassada> LeGravacoes(Conexao &conexao, const Alvo &alvo) {
    std::vector<nucleo::GravacaoPassada> gravacoes;
    // A failed read leaves through Exige, so an empty result means that the history was read and
    // holds nothing for this owner.
    Exige(nucleo::LeHistorico(conexao.Sessao(), StatusDe(alvo), alvo.numero, gravacoes));
    return gravacoes;
}

// --campo 14.9: the one field to show; none means all.
std::optional<std::pair<int32_t, int32_t>> CampoPedido(const QCommandLineParser &p) {
    if (!p.isSet("campo")) return std::nullopt;
    const QStringList partes = p.value("campo").split('.');
    // QStringList::value gives an empty text for a missing part, so "14" cannot index past the
    // end; the size test then refuses it, as it does "14.9.1". "14.9" becomes the pair {14, 9}.
    const auto secao = TextoParaInteiro(partes.value(0)), token = TextoParaInteiro(partes.value(1));
    if (partes.size() != 2 || !secao || !token)
        Recusa(Invalido, QString::fromUtf8("--campo: \"%1\" não é seção.token (exemplo: --campo 14.9).")
                             .arg(p.value("campo")));
    return std::pair{*secao, *token};
}

// --desde as the history's clock writes it ("2026-12-16 08:00:00"), from the
// documented form or the ISO one; status 2 on anything else.
QString Desde(const QCommandLineParser &p) {
    // An empty text stands for no lower limit, and Historico tests for it before comparing.
    if (!p.isSet("desde")) return {};
    const QString texto = p.value("desde").trimmed();
    for (const char *formato : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm",
                                "yyyy-MM-ddTHH:mm:ss"}) {
        // The whole text must fit a format, so the order of the list does not change the result. A
        // date alone takes midnight: "2026-12-16" becomes "2026-12-16 00:00:00", which takes in
        // the whole day.
        const QDateTime quando = QDateTime::fromString(texto, formato);
        // Rewriting to one form is what makes the text comparison in Historico work. Left as
        // "2026-12-16T08:00", the limit would sort after every time on that day, because T comes
        // after the space.
        if (quando.isValid()) return quando.toString("yyyy-MM-dd HH:mm:ss");
    }
    Recusa(Invalido, QString::fromUtf8("--desde: \"%1\" não é uma data (AAAA-MM-DD, AAAA-MM-DD HH:MM:SS ou "
                                       "AAAA-MM-DDTHH:MM:SS, no relógio do servidor).")
                         .arg(p.value("desde")));
}

// An owner that is not there now and never was says nothing: it is most
// likely a typo, told as one.
void ExigeConhecido(Conexao &conexao, const Alvo &alvo) {
    nucleo::Sessao &sessao = conexao.Sessao();
    // A profile is looked up by its number, a vehicle by searching the full list. The return in
    // this branch keeps a profile's number from being sought among the vehicles. In both, a failed
    // query leaves through Exige and is not mistaken for an unknown owner.
    if (alvo.tipo == Alvo::Tipo::Perfil) {
        std::optional<nucleo::Perfil> perfil;
        Exige(nucleo::BuscaPerfil(sessao, "=", alvo.numero, perfil));
        if (!perfil) Recusa(Invalido, QString::fromUtf8("Perfil %1 não encontrado.").arg(alvo.numero));
        return;
    }
    std::vector<nucleo::Veiculo> todos;
    Exige(nucleo::ListaVeiculos(sessao, todos));
    if (std::none_of(todos.begin(), todos.end(), [&](const auto &v) { return v.numero == alvo.numero; }))
        Recusa(Invalido, QString::fromUtf8("Veículo %1 não encontrado.").arg(alvo.numero));
}

// Likewise a field that the catalogue does not have and the history never saw.
void ExigeCampoConhecido(const nucleo::Catalogo &catalogo,
                         const std::vector<nucleo::GravacaoPassada> &gravacoes,
                         std::pair<int32_t, int32_t> campo) {
    // Looking in the history as well as the catalogue keeps old changes reachable by --campo after
    // their field has left the catalogue.
    if (nucleo::CampoConhecido(catalogo, gravacoes, campo)) return;
    const auto [secao, token] = campo;
    Recusa(Invalido, QString::fromUtf8("--campo: o campo %1.%2 não existe no catálogo nem no histórico.")
                         .arg(secao)
                         .arg(token));
}

int Historico(const QCommandLineParser &p, Terminal &t) {
    // All options are parsed before the connection is opened, so a malformed date or field is
    // refused without touching the database.
    const Alvo alvo = LeAlvo(p.positionalArguments().at(0), false);
    const Formato formato = LeFormato(p.value("formato"));
    const auto campo = CampoPedido(p);
    const QString desde = Desde(p);
    Conexao conexao;
    // The columns must stay in the same order and number as the cells pushed for each change
    // further down; both hold ten.
    Tabela tabela{{{"gravacao", QString::fromUtf8("Gravação")},
                   {"quando", "Quando"},
                   {"usuario", QString::fromUtf8("Usuário")},
                   {"estacao", QString::fromUtf8("Estação")},
                   {"origem", "Origem"},
                   {"secao", QString::fromUtf8("Seção"), Tipo::Numero},
                   {"token", "Token", Tipo::Numero},
                   {"legenda", "Legenda"},
                   {"antes", "Antes"},
                   {"depois", "Depois"}},
                  {}};
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    const std::vector<nucleo::GravacaoPassada> gravacoes = LeGravacoes(conexao, alvo);
    // The owner is looked up only when there is no history, so one that has since been removed can
    // still have its past saves shown.
    if (gravacoes.empty()) ExigeConhecido(conexao, alvo);
    if (campo) ExigeCampoConhecido(catalogo, gravacoes, *campo);
    // The date limit is inclusive: with "2026-12-16 00:00:00", a save at exactly that time is kept
    // and one at "2026-12-15 23:59:59" is skipped.
    for (const nucleo::GravacaoPassada &g : gravacoes) {
        // Both clocks write year first: texts compare as dates.
        if (!desde.isEmpty() && g.dataHora < desde) continue;
        // The table has one row per changed field, so a save with no change to the requested field
        // leaves no trace in it.
        for (const nucleo::Alteracao &a : g.alteracoes) {
            if (campo && (a.secao != campo->first || a.token != campo->second)) continue;
            // A field no longer in the catalogue still gets its row, with an empty caption.
            const auto pos = nucleo::PosicaoDe(catalogo, a.secao, a.token);
            tabela.linhas.push_back({g.id, g.dataHora, g.usuario, g.estacao, g.origem,
                                     QString::number(a.secao), QString::number(a.token),
                                     pos ? catalogo[*pos].descricao : QString(), a.antes, a.depois});
        }
    }
    // When the filters leave nothing, the table is printed without rows and the status is still
    // Feito.
    Imprime(t.saida, tabela, formato);
    return Feito;
}

int Restaurar(const QCommandLineParser &p, Terminal &t) {
    const Alvo alvo = LeAlvo(p.positionalArguments().at(0), false);
    if (!p.isSet("gravacao"))
        Recusa(Invalido, QString::fromUtf8("Falta --gravacao ID.\nUse: tarvik-cli restaurar --help"));
    Conexao conexao;
    // The present values are needed both to detect later changes and to work out the differences,
    // so unlike historico this command must load the owner itself.
    const Dono dono = CarregaDono(conexao, alvo);
    std::optional<nucleo::GravacaoPassada> gravacao;
    // A failed read and an id absent from this owner's history are told apart: the first leaves
    // through Exige, the second leaves gravacao empty.
    Exige(nucleo::LeGravacao(conexao.Sessao(), StatusDe(alvo), alvo.numero, p.value("gravacao"), gravacao));
    if (!gravacao)
        Recusa(Invalido, QString::fromUtf8("O %1 não tem a gravação %2 no histórico.")
                             .arg(dono.Nome(), p.value("gravacao")));
    // Covers fields changed between the chosen save and the values just loaded. A save by someone
    // else after that load is caught later, in GravaCampos, and --sobrescrever lifts both checks.
    if (!p.isSet("sobrescrever"))
        if (const auto r = nucleo::RecusaAlteradosDepois(
                conexao.Sessao(), dono.Chave(), *gravacao, dono.valores,
                QString::fromUtf8("Nada foi gravado. Use --sobrescrever para restaurar mesmo assim.")))
            Exige(*r);
    const nucleo::Restauracao restauracao = nucleo::ParaRestaurar(conexao.Catalogo(), *gravacao);
    Campos campos;
    // The old values become ordinary fields keyed by catalogue position, the same shape a file
    // gives, so they pass through the same validation and comparison.
    for (const nucleo::Mudanca &m : restauracao.mudancas)
        campos[m.posicao] = m.texto;
    // Passing Restauracao makes GravaCampos write the model's fixed fields too, and makes it
    // demand the right to restore.
    const int status = GravaCampos(conexao, dono, campos, p, t, nucleo::Acao::Restauracao);
    if (restauracao.foraDoCatalogo.empty()) return status;
    // Reached only if GravaCampos returns, so a refusal inside it ends the command without this
    // notice.
    t.Aviso(nucleo::AvisoForaDoCatalogo(restauracao) + '\n');
    // Fields that could not be restored turn a Feito into Falhas, even though the others were
    // saved or simulated. Any other status is passed on unchanged.
    return status == Feito ? Falhas : status;
}

} // namespace

// Because restaurar hands its parser to GravaCampos, it has to declare simular and sobrescrever
// under the names read there. Restaurar also reads sobrescrever itself, so one flag acts at two
// points.
std::vector<Subcomando> Historicos() {
    return {
        {"historico",
         QString::fromUtf8("Mostra as gravações de um veículo ou perfil, da mais nova à mais antiga."),
         "ALVO",
         QString::fromUtf8(
             "Uma linha por campo alterado em cada gravação de ALVO (100000 ou perfil:-2): o id da\n"
             "gravação, quando (relógio do servidor), quem, de onde, e o valor antes e depois\n"
             "(vazio: sem valor)."),
         1,
         1,
         {{"desde",
           QString::fromUtf8("Só as gravações a partir desta data, no relógio do servidor:\n"
                             "AAAA-MM-DD, AAAA-MM-DD HH:MM[:SS] ou AAAA-MM-DDTHH:MM[:SS]."),
           "DATA"},
          {"campo", QString::fromUtf8("Só este campo, como seção.token (ex.: 14.9)."), "S.T"},
          OpcaoFormato()},
         Historico},
        {"restaurar",
         QString::fromUtf8("Põe de volta os valores de antes de uma gravação do histórico."),
         "ALVO",
         QString::fromUtf8(
             "Grava em ALVO os valores que os campos da gravação --gravacao tinham antes dela,\n"
             "verificados e registrados como uma gravação comum (origem restauracao); também\n"
             "os campos fixos do rastreador que ela alterou. Um campo que não está mais no\n"
             "catálogo não pode ser restaurado: é dito, e o status é 1. Um campo que uma gravação\n"
             "posterior alterou só é restaurado com --sobrescrever: sem ela, os campos são listados\n"
             "e nada é gravado (status 3)."),
         1,
         1,
         {{"gravacao", QString::fromUtf8("O id da gravação (coluna gravacao de tarvik-cli historico)."),
           "ID"},
          {"simular", QString::fromUtf8("Verifica e imprime as alterações, sem gravar nada.")},
          {"sobrescrever", QString::fromUtf8("Restaura também os campos que gravações posteriores alteraram, e grava\n"
                                             "mesmo que outro operador tenha gravado os mesmos campos\n"
                                             "depois da leitura desta execução.")}},
         Restaurar},
    };
}

} // namespace cli
