// Fleet changes, as tarvik-cli's aplicar: a dry run kept as a plan, then
// applied on the server while the client follows its progress, cancelled,
// and reported on. An undo is a new plan whose source is an earlier run.
#include "Alvos.h"
#include "ArquivoDoPedido.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/frota/Desfazer.h"
#include "nucleo/frota/FonteDoLote.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/arquivos/PadraoDeNome.h"
#include "nucleo/ajustes/uConfig.h"
#include "texto/InteiroTexto.h"

#include <QJsonArray>

namespace servidor {

namespace {

QVersionNumber Firmware(const Corpo &c, const char *chave) {
    const std::optional<QString> texto = c.TextoOpcional(chave);
    if (!texto) return {};
    qsizetype resto = 0;
    const QVersionNumber v = QVersionNumber::fromString(texto->trimmed(), &resto);
    if (v.isNull() || resto != texto->trimmed().size())
        EntradaInvalida(QString::fromUtf8("selecao.%1: \"%2\" não é uma versão de firmware (exemplo: 2.10).")
                            .arg(chave, *texto));
    return v;
}

nucleo::Selecao LeSelecao(const QJsonObject &objeto) {
    const Corpo c(objeto, "selecao",
                  {"veiculos", "modelo", "nome", "de", "ate", "firmware_min", "firmware_abaixo", "todos"});
    nucleo::Selecao s;
    // The criteria are optional, and one not sent stays unset in the selection.
    if (const std::optional<QString> numeros = c.TextoOpcional("veiculos")) {
        QString erro;
        const auto lidos = nucleo::LeNumeros(*numeros, erro);
        if (!lidos) EntradaInvalida("selecao.veiculos: " + erro + QString::fromUtf8(" (exemplo: 100000,100010-100020)."));
        s.numeros = *lidos;
    }
    s.modelo = c.InteiroOpcional("modelo");
    s.de = c.InteiroOpcional("de");
    s.ate = c.InteiroOpcional("ate");
    s.nome = c.TextoOpcional("nome").value_or(QString());
    // An empty name counts as no criterion, so it is not tried as a pattern.
    if (!s.nome.isEmpty() && !nucleo::PadraoDeNome(s.nome))
        EntradaInvalida(QString::fromUtf8("selecao.nome: \"%1\" não é um padrão (um [ sem o seu ]?).").arg(s.nome));
    s.firmwareMinimo = Firmware(c, "firmware_min");
    s.firmwareAbaixo = Firmware(c, "firmware_abaixo");
    if (s.Vazia() && !c.Logico("todos", false))
        EntradaInvalida(QString::fromUtf8("Diga a que veículos aplicar: em selecao, veiculos, modelo, nome, "
                                          "de/ate, firmware_min/firmware_abaixo, ou todos."));
    return s;
}

// "secoes": [14, 15] and "campos": ["14.1", "25.2"]: the positions they name; none means all.
nucleo::Escolhidos LeEscolhidos(const Corpo &corpo, const nucleo::Catalogo &catalogo) {
    // No value means every field, which is not the same as a set that holds no positions.
    if (!corpo.Tem("secoes") && !corpo.Tem("campos")) return std::nullopt;
    std::set<int32_t> secoes;
    if (corpo.Tem("secoes"))
        for (const QJsonValue &v : corpo.Lista("secoes")) {
            const auto &codigos = uConfig::CodigosSecao;
            // Compared as text so that fractions are refused: 14.5 becomes "14.5", which is no
            // section code. The toInt below therefore loses nothing.
            if (!v.isDouble() || std::find(codigos.begin(), codigos.end(), QString::number(v.toDouble())) == codigos.end())
                EntradaInvalida(QString::fromUtf8("secoes: %1 não é uma seção (use 14, 15, 16, 17, 18 ou 25).")
                                    .arg(v.isDouble() ? QString::number(v.toDouble()) : QString::fromUtf8("um valor que não é número")));
            secoes.insert(v.toInt());
        }
    std::set<size_t> posicoes = nucleo::PosicoesDasSecoes(catalogo, secoes);
    if (corpo.Tem("campos"))
        for (const QJsonValue &v : corpo.Lista("campos")) {
            // A value that is not a string gives an empty text here, so the number 14.1 is refused
            // where "14.1" is accepted.
            const QStringList partes = v.toString().split('.');
            const auto secao = TextoParaInteiro(partes.value(0)), token = TextoParaInteiro(partes.value(1));
            const auto posicao = secao && token && partes.size() == 2
                                     ? nucleo::PosicaoDe(catalogo, *secao, *token)
                                     : std::nullopt;
            if (!v.isString() || !posicao)
                EntradaInvalida(QString::fromUtf8("campos: \"%1\" não é seção.token de um campo do catálogo "
                                                  "(exemplo: \"14.1\").")
                                    .arg(v.toString()));
            // Adds to the positions of the sections, so the two lists are joined. A field named
            // both ways counts once.
            posicoes.insert(*posicao);
        }
    return posicoes;
}

// The fields chosen are placed on the catalogue after the source's values
// were read: a read may have found it changed and taken the new one.
nucleo::Pedido DoPerfil(nucleo::Sessao &sessao, int32_t numero, const Corpo &corpo) {
    const Dono perfil = CarregaDono(sessao, {'F', numero});
    return nucleo::PedidoDeValores(sessao.catalogo, perfil.valores, LeEscolhidos(corpo, sessao.catalogo));
}

nucleo::Pedido DoVeiculo(nucleo::Sessao &sessao, int32_t numero, const Corpo &corpo) {
    const Dono origem = CarregaDono(sessao, {'P', numero});
    // A vehicle the window does not configure holds nothing to copy, and would empty the others.
    if (!origem.veiculo->editavel)
        EntradaInvalida(QString::fromUtf8("Veículo %1 (%2): %3; não serve de origem.")
                            .arg(numero)
                            .arg(origem.veiculo->nome, origem.veiculo->motivo));
    return nucleo::PedidoDeValores(sessao.catalogo, origem.valores, LeEscolhidos(corpo, sessao.catalogo));
}

nucleo::Pedido DoArquivo(nucleo::Sessao &sessao, const QString &texto, const Corpo &corpo) {
    const nucleo::Escolhidos escolhidos = LeEscolhidos(corpo, sessao.catalogo);
    std::optional<int32_t> rastreador;
    const nucleo::Pedido pedido =
        nucleo::PedidoDoArquivo(sessao.catalogo, LeCamposDoArquivo(sessao.catalogo, texto, rastreador), escolhidos);
    // Refused here, since a plan without fields would have nothing to apply to the vehicles.
    if (pedido.campos.empty()) EntradaInvalida(QString::fromUtf8("O arquivo não tem nenhum dos campos escolhidos."));
    return pedido;
}

// The source, given once: {"perfil": N}, {"veiculo": N}, {"arquivo": TEXT} or {"desfazer": RUN}.
QString Fonte(const QJsonObject &fonte) {
    // With exactly one key, the first is the source itself. With more, the choice would depend on
    // the order of the keys.
    if (fonte.size() != 1)
        EntradaInvalida(QString::fromUtf8("Diga o que aplicar, uma só vez: em fonte, perfil, veiculo, arquivo "
                                          "ou desfazer."));
    return fonte.keys().first();
}

void Simula(Servidor &s, Pedido &p) {
    const Corpo corpo(p.req, {"selecao", "fonte", "secoes", "campos", "sobrescrever", "tudo_ou_nada"});
    const Corpo fonte(corpo.Objeto("fonte"), "fonte", {"perfil", "veiculo", "arquivo", "desfazer"});
    const QString qual = Fonte(corpo.Objeto("fonte"));
    nucleo::OpcoesDeAplicacao opcoes;
    opcoes.sobrescrever = corpo.Logico("sobrescrever", false);
    opcoes.tudoOuNada = corpo.Logico("tudo_ou_nada", false);
    nucleo::Sessao &sessao = p.nucleo;
    nucleo::Pedido pedido;
    nucleo::Escolha escolha;
    if (qual == "desfazer") {
        // An undo takes its vehicles and fields from the run it reverts, so a choice sent along is
        // refused rather than ignored.
        if (corpo.Tem("selecao") || corpo.Tem("secoes") || corpo.Tem("campos"))
            EntradaInvalida(QString::fromUtf8(
                "desfazer volta os veículos do lote: não aceita selecao, secoes nem campos."));
        const QString lote = fonte.Texto("desfazer");
        // Its history is still growing: an undo now would leave the rest of the run in place.
        if (s.lotes.Aplicando(lote))
            Recusar(409, "aplicando",
                    QString::fromUtf8("O lote %1 ainda está sendo aplicado: desfaça-o quando terminar (ou cancele-o).")
                        .arg(lote));
        // Fills both the request and the vehicles, which the other branch gets from two separate
        // steps.
        Exige(nucleo::PedidoParaDesfazer(sessao, lote, pedido, escolha));
    } else {
        const nucleo::Selecao selecao = LeSelecao(corpo.Objeto("selecao"));
        // The source is read before the vehicles are chosen, so a bad source ends the request
        // without that work. The last case is "arquivo", the one source left.
        pedido = qual == "perfil"    ? DoPerfil(sessao, fonte.Inteiro("perfil"), corpo)
                 : qual == "veiculo" ? DoVeiculo(sessao, fonte.Inteiro("veiculo"), corpo)
                                     : DoArquivo(sessao, fonte.Texto("arquivo"), corpo);
        Exige(nucleo::EscolheVeiculos(sessao, selecao, escolha));
    }
    // Set only now because each branch fills pedido as a whole, and a value set earlier could be
    // lost.
    pedido.sobrescrever = opcoes.sobrescrever;
    if (escolha.veiculos.empty())
        Recusar(422, "nenhum-veiculo", QString::fromUtf8("Nenhum veículo selecionado; nada foi alterado."));
    // Tested before planning, so that a selection too large does not cost the work of a plan.
    if (escolha.veiculos.size() > VeiculosPorSimulacao)
        Recusar(422, "grande-demais",
                QString::fromUtf8("%1 veículos selecionados: pelo servidor, uma simulação vai até %2. Divida a "
                                  "seleção, ou use tarvik-cli aplicar.")
                    .arg(escolha.veiculos.size())
                    .arg(VeiculosPorSimulacao));
    nucleo::Plano plano;
    Exige(nucleo::Planeja(sessao, escolha, pedido, plano));
    // The plan is moved into the job, so plano must not be used after this. The session's token
    // goes with it, and Plano needs the same token to find the job again.
    const std::shared_ptr<TrabalhoDeLote> t = s.lotes.Guarda(
        std::make_unique<TrabalhoDeLote>(p.sessao.token, std::move(plano), opcoes, qual == "desfazer"));
    // Nothing was kept when there is no room, and the client has to simulate again later.
    if (!t)
        Recusar(429, "lotes",
                QString::fromUtf8("O servidor não guarda mais simulações agora (esta sessão aplica %1 lotes, ou "
                                  "as simulações guardadas somam %2 veículos): espere que terminem.")
                    .arg(PlanosPorSessao)
                    .arg(VeiculosGuardados));
    Responde(p.res, 201, t->Json());
}

// A plan of another session gets the same 404 as one that does not exist. The shared pointer keeps
// the job alive while the request uses it.
std::shared_ptr<TrabalhoDeLote> Plano(Servidor &s, Pedido &p) {
    std::shared_ptr<TrabalhoDeLote> t = s.lotes.Acha(p.req.matches[1], p.sessao.token);
    if (!t) Recusar(404, "nao-encontrado", QString::fromUtf8("Simulação não encontrada nesta sessão."));
    return t;
}

void Aplica(Servidor &s, Pedido &p) {
    const std::shared_ptr<TrabalhoDeLote> t = Plano(s, p);
    if (!p.nucleo.autoria.direitos.frota) Exige(nucleo::SemPermissaoDeLote());
    if (const QString impedimento = t->Impedimento(); !impedimento.isEmpty())
        Recusar(422, "tudo-ou-nada", impedimento);
    // An early answer that spares opening a connection. It does not settle the matter, as two
    // requests can both pass here before either starts the run.
    if (t->Estado() != EstadoDoLote::Simulado)
        Recusar(409, "ja-aplicado", QString::fromUtf8("Esta simulação já foi aplicada: simule de novo."));
    // The run goes on after this request is answered, so it gets a connection of its own. The
    // opener is handed over too, for the job to use.
    const AbreLigacao abre = p.sessao.Abridor();
    std::unique_ptr<nucleo::Ligacao> ligacao;
    Exige(abre(ligacao));
    // Carries the station of this request over to the new connection, which the run works under.
    ligacao->Autoria().estacao = p.nucleo.autoria.estacao;
    // Decides which request starts the run: the one that comes second gets false and the same 409
    // as above.
    if (!t->Aplica(std::move(ligacao), abre))
        Recusar(409, "ja-aplicado", QString::fromUtf8("Esta simulação já foi aplicada: simule de novo."));
    Responde(p.res, 202, t->Json());
}

void Cancela(Servidor &s, Pedido &p) {
    const std::shared_ptr<TrabalhoDeLote> t = Plano(s, p);
    // Refused when the job is not being applied. Otherwise the answer is 202, as the request to
    // stop is taken and the job's state comes with it.
    if (!t->Cancela())
        Recusar(409, "nao-aplicando", QString::fromUtf8("Este lote não está sendo aplicado."));
    Responde(p.res, 202, t->Json());
}

void Relatorio(Servidor &s, Pedido &p) {
    const std::shared_ptr<TrabalhoDeLote> t = Plano(s, p);
    // No value means the run is still going, and a report now would be incomplete.
    const std::optional<std::string> csv = t->Csv();
    if (!csv) Recusar(409, "aplicando", QString::fromUtf8("O lote ainda está sendo aplicado."));
    const QString lote = t->Lote();
    // A job without a run name uses the plan's own id, so the file name is never left blank.
    RespondeArquivo(p.res, *csv, "lote-" + (lote.isEmpty() ? t->id : lote.toStdString()) + ".csv",
                    "text/csv; charset=utf-8");
}

} // namespace

void RotasDoLote(Servidor &s) {
    // The group captures the id that Plano reads as matches[1]. The longer paths only add to its
    // end, so it stays the first group in all of them.
    const std::string plano = R"(/api/v1/lotes/([0-9a-f]{32}))";
    // The handlers hold the server by reference to reach s.lotes, so it must outlive the routes
    // registered on it.
    s.Muda("POST", "/api/v1/lotes", [&s](Pedido &p) { Simula(s, p); });
    s.Le(plano, [&s](Pedido &p) { Responde(p.res, 200, Plano(s, p)->Json()); });
    s.Muda("POST", plano + "/aplicacao", [&s](Pedido &p) { Aplica(s, p); });
    s.Muda("POST", plano + "/cancelamento", [&s](Pedido &p) { Cancela(s, p); });
    s.Le(plano + "/relatorio", [&s](Pedido &p) { Relatorio(s, p); });
}

} // namespace servidor
