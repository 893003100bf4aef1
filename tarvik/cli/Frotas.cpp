// Fleet changes: aplicar.
#include "Alvo.h"
#include "RelatorioDoLote.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/frota/Aplicacao.h"
#include "nucleo/arquivos/ArquivoDeSaida.h"
#include "nucleo/frota/Desfazer.h"
#include "nucleo/frota/FonteDoLote.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/frota/VezDoLote.h"
#include "texto/InteiroTexto.h"

#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace cli {

namespace {

QString Exemplo(const char *opcao, const char *exemplo) {
    return QString::fromUtf8(" (exemplo: --%1 %2).").arg(opcao, exemplo);
}

// --veiculos 100000,100010-100020
std::vector<std::pair<int32_t, int32_t>> Numeros(const QCommandLineParser &p) {
    // An absent option is an empty list, not an error: the other criteria may still select
    // vehicles.
    if (!p.isSet("veiculos")) return {};
    QString erro;
    const auto numeros = nucleo::LeNumeros(Lista(p, "veiculos"), erro);
    if (!numeros)
        Recusa(Invalido, QString::fromUtf8("--veiculos: %1").arg(erro) + Exemplo("veiculos", "100000,100010-100020"));
    return *numeros;
}

// The parser stops at the first character that does not belong to a version and tells where.
// "2.10beta" yields 2.10 but stops at 4 of 8 characters, so it is refused instead of being taken
// as 2.10. An absent option gives a null version.
QVersionNumber Firmware(const QCommandLineParser &p, const char *opcao) {
    if (!p.isSet(opcao)) return {};
    qsizetype resto = 0;
    const QVersionNumber v = QVersionNumber::fromString(p.value(opcao).trimmed(), &resto);
    if (v.isNull() || resto != p.value(opcao).trimmed().size())
        Recusa(Invalido,
               QString::fromUtf8("--%1: \"%2\" não é uma versão de firmware").arg(opcao, p.value(opcao)) +
                   Exemplo(opcao, "2.10"));
    return v;
}

nucleo::Selecao LeSelecao(const QCommandLineParser &p) {
    nucleo::Selecao s;
    s.numeros = Numeros(p);
    s.modelo = Inteiro(p, "modelo");
    s.de = Inteiro(p, "de");
    s.ate = Inteiro(p, "ate");
    // PadraoDoNome decides whether there is a pattern, but what the selection keeps is the text as
    // typed.
    if (PadraoDoNome(p)) s.nome = p.value("nome");
    s.firmwareMinimo = Firmware(p, "firmware-min");
    s.firmwareAbaixo = Firmware(p, "firmware-abaixo");
    return s;
}

// --secoes 14,15 and --campos 14.1,25.2: the positions they name; none means all.
nucleo::Escolhidos Escolhidos(const QCommandLineParser &p, const nucleo::Catalogo &catalogo) {
    // No choice must stay distinct from an empty set: nullopt lets the whole catalogue through,
    // whereas a set limits the request to the positions in it.
    if (!p.isSet("secoes") && !p.isSet("campos")) return std::nullopt;
    // The two options add up, and a position named twice counts once: --secoes 14 --campos 14.1
    // chooses just section 14.
    std::set<size_t> posicoes;
    if (p.isSet("secoes"))
        for (const QString &texto : Lista(p, "secoes").split(',')) {
            const std::optional<int32_t> secao = TextoParaInteiro(texto.trimmed());
            if (!secao)
                Recusa(Invalido, QString::fromUtf8("--secoes: \"%1\" não é uma seção").arg(texto) +
                                     Exemplo("secoes", "14,15"));
            ExigeSecao(*secao);
            const std::set<size_t> daSecao = nucleo::PosicoesDasSecoes(catalogo, {*secao});
            posicoes.insert(daSecao.begin(), daSecao.end());
        }
    if (p.isSet("campos"))
        for (const QString &texto : Lista(p, "campos").split(',')) {
            const QStringList partes = texto.trimmed().split('.');
            // value() gives an empty string for a missing part, so "14" is refused below without
            // reading past the list. "14.1.2" has two good numbers in front but three parts, and
            // is refused by the count.
            const auto secao = TextoParaInteiro(partes.value(0)), token = TextoParaInteiro(partes.value(1));
            if (partes.size() != 2 || !secao || !token)
                Recusa(Invalido, QString::fromUtf8("--campos: \"%1\" não é seção.token").arg(texto) +
                                     Exemplo("campos", "14.1,25.2"));
            const auto posicao = nucleo::PosicaoDe(catalogo, *secao, *token);
            if (!posicao)
                Recusa(Invalido, QString::fromUtf8("--campos: o campo %1.%2 não existe no catálogo.")
                                     .arg(*secao)
                                     .arg(*token));
            posicoes.insert(*posicao);
        }
    return posicoes;
}

// The file is read, mapped to the catalogue and then cut down to the chosen positions. If nothing
// is left the run ends here, since applying it would change no field.
nucleo::Pedido DoArquivo(const QString &caminho, const nucleo::Escolhidos &escolhidos,
                         const nucleo::Catalogo &catalogo) {
    const nucleo::Pedido pedido =
        nucleo::PedidoDoArquivo(catalogo, CamposDoArquivo(LeArquivo(caminho), catalogo), escolhidos);
    if (pedido.campos.empty())
        Recusa(Invalido,
               QString::fromUtf8("O arquivo %1 não tem nenhum dos campos escolhidos.").arg(caminho));
    return pedido;
}

// Returns the name of the one source option that was given, which Aplicar then compares to choose
// its path. None at all and two at once are refused alike, because neither says what to apply.
QString Fonte(const QCommandLineParser &p) {
    QStringList dadas;
    for (const char *o : {"perfil", "arquivo", "de-veiculo", "desfazer"})
        if (p.isSet(o)) dadas << o;
    if (dadas.size() != 1)
        Recusa(Invalido, QString::fromUtf8(
                             "Diga o que aplicar, uma só vez: --perfil N, --arquivo ARQUIVO, --de-veiculo N "
                             "ou --desfazer LOTE.\nUse: tarvik-cli aplicar --help"));
    return dadas.first();
}

// The file is held by shared pointer: ConfereRelatorio opens it through a const reference, and the
// same open file is later handed to RelatorioDoLote.
struct Relatorio {
    QString caminho;
    Formato formato = Formato::Csv;
    std::shared_ptr<nucleo::ArquivoDeSaida> arquivo = std::make_shared<nucleo::ArquivoDeSaida>();
};

std::optional<Relatorio> LeRelatorio(const QCommandLineParser &p) {
    if (!p.isSet("relatorio")) return std::nullopt;
    const QString caminho = p.value("relatorio");
    // Lower-cased, so "lote.CSV" is accepted as well. The check below lets two suffixes through,
    // which is why anything other than csv can be taken as JSON at the end.
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    if (sufixo != "csv" && sufixo != "json")
        Recusa(Invalido,
               QString::fromUtf8("--relatorio: o arquivo deve terminar em .csv ou .json: %1").arg(caminho));
    return Relatorio{caminho, sufixo == "csv" ? Formato::Csv : Formato::Json};
}

// Before anything is written: a report that could not be written would lose
// what the run did. Nor may it replace the file being applied.
void ConfereRelatorio(const Relatorio &r, const QString &entrada) {
    // Canonical paths resolve symbolic links and relative parts, so the same file under two names
    // is still recognised. The path is empty for a file that does not exist, hence the test of
    // exists() first: two absent files would otherwise compare equal.
    const QFileInfo destino(r.caminho);
    if (!entrada.isEmpty() && destino.exists() &&
        destino.canonicalFilePath() == QFileInfo(entrada).canonicalFilePath())
        Recusa(Invalido, QString::fromUtf8("--relatorio: %1 é o próprio arquivo aplicado.").arg(r.caminho));
    // Kept open until the end: a FIFO's reader must see one report, not an early end.
    if (!r.arquivo->Abre(r.caminho))
        Recusa(Invalido, QString::fromUtf8("O relatório %1 não pôde ser escrito (%2); nada foi alterado.")
                             .arg(r.caminho, r.arquivo->Erro()));
}

// One line rewritten in place, on a terminal only.
nucleo::Progresso Linha(Terminal &t, const QString &o_que) {
    // Returns an empty function when stderr is redirected, so that a log does not fill with
    // carriage returns.
    if (!isatty(fileno(stderr))) return {};
    return [&t, o_que](size_t feitos, size_t total) {
        // Redraws at multiples of 20 and at the end: for 45 vehicles, at 20, 40 and 45. The last
        // one adds the line break, so the messages that follow start on a line of their own.
        if (feitos != total && feitos % 20 != 0) return;
        t.erro << '\r' << QString::fromUtf8("%1: %2 de %3 veículos").arg(o_que).arg(feitos).arg(total)
               << (feitos == total ? "\n" : "");
        t.erro.flush();
    };
}

// Another run holds the embedded database: said once, then counted on a terminal.
nucleo::Esperando Esperando(Terminal &t) {
    // The function keeps a reference to the terminal, which must outlive the wait. With stderr
    // redirected, only the message at second 0 is given and the count stays silent.
    return [&t](int segundos) {
        if (segundos == 0)
            t.Aviso(
                QString::fromUtf8("Outro lote está gravando neste banco; este espera até ele terminar.\n"));
        else if (isatty(fileno(stderr)))
            t.Aviso(QString::fromUtf8("\rEsperando a vez: %1 s").arg(segundos));
    };
}

// Goes in a fixed order: options and report file, connection, right to write, turn, request and
// vehicles, dry run, writes, rows, summary and status. What can be refused is refused before
// Aplica, the first step that writes to vehicles, so the messages that say nothing was changed
// hold up to that point.
int Aplicar(const QCommandLineParser &p, Terminal &t) {
    const QString fonte = Fonte(p);
    const nucleo::Selecao selecao = LeSelecao(p);
    const bool todos = p.isSet("todos");
    // An undo takes its vehicles and fields from the batch itself, so a criterion given with it
    // would have no effect and is refused rather than ignored.
    if (fonte == "desfazer" && (!selecao.Vazia() || todos || p.isSet("secoes") || p.isSet("campos")))
        Recusa(Invalido,
               QString::fromUtf8(
                   "--desfazer volta os veículos do lote: não aceita seleção, --secoes nem --campos."));
    if (fonte != "desfazer" && selecao.Vazia() && !todos)
        Recusa(Invalido,
               QString::fromUtf8("Diga a que veículos aplicar: --veiculos, --modelo, --nome, --de/--ate, "
                                 "--firmware-min/--firmware-abaixo, ou --todos."));
    const std::optional<Relatorio> relatorio = LeRelatorio(p);
    // The input path is passed only when a file is the source; for the others the empty text skips
    // the comparison with the report.
    if (relatorio) ConfereRelatorio(*relatorio, fonte == "arquivo" ? p.value("arquivo") : QString());
    const bool simular = p.isSet("simular");
    nucleo::OpcoesDeAplicacao opcoes;
    opcoes.sobrescrever = p.isSet("sobrescrever");
    opcoes.tudoOuNada = p.isSet("tudo-ou-nada");

    Conexao conexao;
    nucleo::Sessao &sessao = conexao.Sessao();
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    // The dry run needs no right; a run that writes does, before it waits its turn.
    if (!simular && !sessao.autoria.direitos.frota) Exige(nucleo::SemPermissaoDeLote());
    // Before the dry run: a plan made while another run writes would find
    // its vehicles changed by then.
    nucleo::VezDoLote vez;
    if (!simular) Exige(vez.Toma(sessao, Esperando(t)));
    // Has to wait for the connection, since the options are resolved to positions of the catalogue
    // read from the database.
    const auto escolhidos = Escolhidos(p, catalogo);
    nucleo::Pedido pedido;
    nucleo::Escolha escolha;
    if (fonte == "desfazer") {
        // Fills both the request and the choice of vehicles from the batch. The other sources
        // build the request alone and leave the vehicles to EscolheVeiculos below.
        Exige(nucleo::PedidoParaDesfazer(sessao, p.value("desfazer"), pedido, escolha));
    } else {
        if (fonte == "arquivo") {
            pedido = DoArquivo(p.value("arquivo"), escolhidos, catalogo);
        } else if (fonte == "perfil") {
            // Dereferenced without a test because Fonte has returned this option, so it was given.
            const int32_t numero = *Inteiro(p, "perfil");
            std::optional<nucleo::Perfil> perfil;
            Exige(nucleo::BuscaPerfil(sessao, "=", numero, perfil));
            if (!perfil) Recusa(Invalido, QString::fromUtf8("Perfil %1 não encontrado.").arg(numero));
            nucleo::Valores valores;
            // 'F' marks the owner as a profile, the same key that Dono::Chave gives; a vehicle has
            // 'P'.
            Exige(nucleo::CarregaValores(sessao, {'F', numero}, valores));
            pedido = nucleo::PedidoDeValores(catalogo, valores, escolhidos);
        } else {
            const Dono origem = CarregaDono(conexao, {Alvo::Tipo::Veiculo, *Inteiro(p, "de-veiculo"), {}});
            // Copied onto others only what the window would let an operator edit: a
            // vehicle it does not configure holds nothing to copy, and would empty them.
            if (!origem.veiculo->editavel)
                Recusa(Invalido, QString::fromUtf8("Veículo %1 (%2): %3; não serve de origem.")
                                     .arg(origem.alvo.numero)
                                     .arg(origem.veiculo->nome, origem.veiculo->motivo));
            // Taken by position from the loaded values, as for a profile: without --secoes or
            // --campos the fields that are empty in the origin are part of the request as well.
            pedido = nucleo::PedidoDeValores(catalogo, origem.valores, escolhidos);
        }
        Exige(nucleo::EscolheVeiculos(sessao, selecao, escolha));
    }
    // The request carries the flag for the dry run and opcoes carries it for the writes; both must
    // hold the same answer, or the plan would not match what is written.
    pedido.sobrescrever = opcoes.sobrescrever;
    for (int32_t n : escolha.inexistentes)
        t.Aviso(QString::fromUtf8("Veículo %1 não existe.\n").arg(n));
    // Comes after the warnings, so a list made only of unknown numbers names each of them before
    // the run ends.
    if (escolha.veiculos.empty())
        Recusa(Invalido, QString::fromUtf8("Nenhum veículo selecionado; nada foi alterado."));
    t.Aviso(QString::fromUtf8("%1 %2.\n")
                .arg(Quantos(escolha.veiculos.size(), "veículo", "veículos"),
                     escolha.veiculos.size() == 1 ? "selecionado" : "selecionados"));

    // Each vehicle's row goes out as soon as it is decided; only those that
    // the apply will write are kept for it, and their rows follow it.
    RelatorioDoLote linhas(t, relatorio ? relatorio->arquivo : nullptr, relatorio ? relatorio->caminho : QString(),
                           relatorio && relatorio->formato == Formato::Json);
    // Holds the vehicles that the apply is to write. Their plans are kept in full, while the
    // others are reported and dropped during the dry run.
    nucleo::Plano aGravar;
    aGravar.catalogo = catalogo;
    nucleo::ResumoDoLote resumo;
    // Starts false when a requested number has no vehicle, so the run ends with Falhas even if the
    // rest goes as planned.
    bool comoPlanejado = escolha.inexistentes.empty();
    size_t semPermissao = 0; // vehicles refused for a section this login may not change
    // The one place where a vehicle is counted, weighed for the exit status and given its row. It
    // must run once for each vehicle, with its final outcome: during the dry run for those that
    // will not be written, after Aplica for those kept in aGravar.
    auto escreve = [&](const nucleo::PlanoDoVeiculo &v) {
        resumo.Conta(v);
        // any_of adds 0 or 1, so a vehicle with three fields refused for lack of permission counts
        // once.
        semPermissao += std::any_of(v.falhas.begin(), v.falhas.end(),
                                    [](const nucleo::FalhaDeCampo &f) { return f.semPermissao; });
        comoPlanejado = comoPlanejado && nucleo::Planejado(v.desfecho);
        linhas.Escreve(LinhaDe(catalogo, v));
    };
    // Calls back for each vehicle as soon as it is decided. In a run that writes, those that would
    // change are moved into aGravar and get no row yet, because their outcome is still open; in a
    // dry run they too go straight to escreve.
    Exige(nucleo::Simula(
        sessao, escolha, pedido,
        [&](nucleo::PlanoDoVeiculo &&v) {
            if (!simular && v.desfecho == nucleo::Desfecho::Mudaria)
                aGravar.veiculos.push_back(std::move(v));
            else
                escreve(v);
        },
        // Rows on the terminal are the dry run's progress themselves.
        aGravar.checagensDeRegra,
        isatty(fileno(stdout)) ? nucleo::Progresso() : Linha(t, QString::fromUtf8("Simulação"))));
    // Taken before the writes, while resumo holds just what the dry run decided. Failures of the
    // writes themselves come later and must not enter this count.
    const size_t recusados = resumo.Quantos(nucleo::Desfecho::Recusado);
    // An undo that must skip a vehicle changed since the run is not whole:
    // all or nothing, it writes nothing.
    const bool desfazIncompleto = fonte == "desfazer" && resumo.Quantos(nucleo::Desfecho::Pulado) > 0;
    QString lote;
    // Stays empty when the writes were not attempted, be it a dry run or an all-or-nothing run
    // that was held back. A batch that was tried and failed has a value, and the messages and the
    // status below depend on that difference.
    std::optional<nucleo::Resultado> aplicado;
    // Under all or nothing one refusal is enough: with 10 vehicles selected and 1 refused,
    // recusados is 1, Aplica is not called and the others keep the outcome of the dry run.
    if (!simular && !(opcoes.tudoOuNada && (recusados > 0 || desfazIncompleto))) {
        // Told before the writes, so that an interrupted run can still be undone.
        lote = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // With nothing to write there is no batch to undo, so its id is not announced.
        if (!aGravar.veiculos.empty()) t.Aviso(QString::fromUtf8("Gravando o lote %1.\n").arg(lote));
        // Works on aGravar itself, so the rows of its vehicles have to wait until it returns. It
        // is also called with an empty list, which still marks the run as applied.
        aplicado = nucleo::Aplica(sessao, aGravar, opcoes, lote, Linha(t, "Aplicando"));
        // A commit that went out unanswered: asked on a new connection, so
        // that the report says what the server holds.
        if (nucleo::HaIncertos(aGravar)) {
            const std::unique_ptr<nucleo::Ligacao> outra = conexao.Outra();
            // When the second connection fails too, a null session is passed: there is no server
            // to ask, but the vehicles in doubt are still handed over.
            nucleo::ConfereIncertos(outra ? &outra->Sessao() : nullptr, aGravar);
        }
    }
    // Runs even if nothing was applied, so that the vehicles held back by all or nothing also
    // appear in the report and the summary.
    for (const nucleo::PlanoDoVeiculo &v : aGravar.veiculos)
        escreve(v);
    for (int32_t n : escolha.inexistentes)
        linhas.Escreve(LinhaInexistente(n));
    // The result is kept and not acted on yet: a report that failed must not hide the summary or
    // the id of a batch already written. The id is empty when no write was attempted.
    const bool relatou = linhas.Fecha(lote, !aplicado);
    // Numbers without a vehicle never pass through escreve, so they are added to the summary here.
    resumo.ContaInexistentes(escolha.inexistentes.size());
    t.Aviso(resumo.Texto(catalogo));
    if (simular)
        t.Aviso(QString::fromUtf8("Simulação: nada foi gravado.\n"));
    else if (!aplicado)
        t.Aviso(QString::fromUtf8("Há veículos recusados ou pulados: nada foi gravado (tudo ou nada).\n"));
    // Shown only if some vehicle was really written, and also when the batch then stopped on an
    // error: the part that was written can be undone. Both %1 take the same id.
    if (resumo.Quantos(nucleo::Desfecho::Gravado) > 0)
        t.Aviso(QString::fromUtf8("Lote %1 (tarvik-cli aplicar --desfazer %1 o desfaz).\n").arg(lote));
    // From here on the order sets which status wins when several apply: an error of the batch,
    // then lack of permission, then the other failures.
    if (aplicado && !aplicado->Ok()) {
        t.Aviso(aplicado->mensagem + "\n");
        // A lost connection, a transaction that did not start or did not confirm, or a session
        // that is still busy counts as the database failing; another error of the batch is an
        // ordinary failure of the run.
        if (!sessao.Livre() || aplicado->falha == nucleo::Falha::SemConexao ||
            aplicado->falha == nucleo::Falha::NaoIniciou || aplicado->falha == nucleo::Falha::NaoConfirmou)
            return BancoFalhou;
        return Falhas;
    }
    // Comes before the general failures, so a run with vehicles refused for permission and others
    // for their values returns SemPermissao.
    if (semPermissao > 0) return SemPermissao;
    // A report that could not be finished, or an undo that skipped vehicles, fails the run even
    // when each outcome was as planned.
    if (!relatou || desfazIncompleto) return Falhas;
    return comoPlanejado ? Feito : Falhas;
}

} // namespace

// The option names must match the strings read by Aplicar and its helpers. The command takes no
// positional argument, so its source and its vehicles are both given by options, and the rules on
// which of them go together are checked in Aplicar, not here.
std::vector<Subcomando> Frotas() {
    return {
        {"aplicar",
         QString::fromUtf8("Aplica um perfil, um arquivo ou os valores de um veículo a vários veículos."),
         "",
         QString::fromUtf8(
             "Aplica aos veículos selecionados um perfil (--perfil), um arquivo de configuração (--arquivo)\n"
             "ou os valores de outro veículo (--de-veiculo); ou desfaz um lote anterior (--desfazer).\n"
             "Um perfil ou veículo inteiro age como Importar Perfil seguido de Salvar: todo campo recebe\n"
             "o valor dele, vazio onde ele não tem. Com --secoes ou --campos, só esses campos mudam (os\n"
             "fixos do rastreador ficam como estão), e tudo o mais fica como está.\n"
             "Sempre simula antes: por veículo, mudaria (cada campo anterior → novo), nada a mudar,\n"
             "pulado (não editável, e por quê) ou recusado (campo e mensagem da verificação). Cada regra\n"
             "é verificada uma vez por rastreador, campo e valor. Depois grava cada veículo na sua\n"
             "transação, com controle e histórico (origem lote, um id de lote para o desfazer); um\n"
             "veículo gravado por outro operador depois da simulação fica como está (salvo --sobrescrever),\n"
             "e um que falha fica como estava, sem parar os outros. Se a conexão cai, o veículo do\n"
             "momento fica como estava e a execução para; rodar de novo continua de onde parou.\n"
             "Cada linha sai assim que o veículo é decidido: primeiro os que a gravação não muda,\n"
             "depois os gravados, por fim os números sem veículo. No banco embutido (SQLite), os lotes\n"
             "gravam um de cada vez (um espera o outro, e diz que espera). No PostgreSQL,\n"
             "--tudo-ou-nada trava a tabela de valores uma vez: outras gravações esperam o lote.\n"
             "Um campo de seção que o login do banco não pode alterar recusa o veículo (\"sem permissão\"),\n"
             "e gravar exige o papel tarvik_frota; a simulação não.\n"
             "Status 1 quando algum veículo foi recusado, não gravado ou não existe; 5 quando algum foi\n"
             "recusado por permissão, ou o login não pode gravar em lote."),
         0,
         0,
         {{"veiculos",
           QString::fromUtf8("Números e faixas, separados por vírgula (ex.: 100000,100010-100020)."),
           ValorLista},
          {"modelo", QString::fromUtf8("Só os veículos deste rastreador (1410 conta como 1310)."), "M"},
          {"nome",
           QString::fromUtf8("Só os nomes que contêm PADRÃO, sem distinguir maiúsculas: * é qualquer\n"
                             "sequência, ? um caractere qualquer (\"/\" também), [abc] um destes."),
           QString::fromUtf8("PADRÃO")},
          {"de", QString::fromUtf8("Só os números a partir de N."), "N"},
          {"ate", QString::fromUtf8("Só os números até N."), "N"},
          {"firmware-min", QString::fromUtf8("Só as versões de firmware a partir de V (ex.: 2.10)."), "V"},
          {"firmware-abaixo", QString::fromUtf8("Só as versões de firmware abaixo de V."), "V"},
          {"todos", QString::fromUtf8("Todos os veículos (sem outro critério).")},
          {"perfil", QString::fromUtf8("Aplica o perfil N."), "N"},
          {"arquivo",
           QString::fromUtf8("Aplica os campos do arquivo de configuração (- lê a entrada padrão)."),
           "ARQUIVO"},
          {"de-veiculo",
           QString::fromUtf8("Aplica os valores do veículo N (um que o Tarvik consulta e deixa editar)."),
           "N"},
          {"desfazer", QString::fromUtf8("Põe de volta o que o lote LOTE mudou (como um novo lote)."),
           "LOTE"},
          {"secoes", QString::fromUtf8("Só os campos destas seções (ex.: 14,15)."), ValorLista},
          {"campos", QString::fromUtf8("Só estes campos, como seção.token (ex.: 14.1,25.2)."), ValorLista},
          {"simular", QString::fromUtf8("Só a simulação: nada é gravado.")},
          {"sobrescrever",
           QString::fromUtf8("Grava também os veículos que outro operador gravou depois da simulação.")},
          {"tudo-ou-nada",
           QString::fromUtf8("Uma só transação para todos: qualquer falha ou recusa não grava nada.")},
          {"relatorio", QString::fromUtf8("Escreve uma linha por veículo em ARQUIVO (.csv ou .json)."),
           "ARQUIVO"}},
         Aplicar},
    };
}

} // namespace cli
