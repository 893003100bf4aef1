/*
 * Lets the operator apply the values of one profile or vehicle to many vehicles in two steps: a
 * simulation builds a plan, and the apply step hands that same plan to the writer. Both steps go
 * through one runner, which opens a connection on a worker thread, runs the step and leaves its
 * outcome in the dialog. While the worker runs, the plan is its own, and a timer on the main
 * thread polls only the counters and the waiting flag. When the thread ends, the table, summary
 * and buttons are brought up to date from the plan. An applied plan cannot be applied again until
 * a new simulation replaces it.
 */
#include "uFrota.h"

#include "nucleo/arquivos/ArquivoDeSaida.h"
#include "nucleo/arquivos/Csv.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/Ligacao.h"
#include "nucleo/arquivos/PadraoDeNome.h"
#include "nucleo/frota/FonteDoLote.h"
#include "nucleo/frota/VezDoLote.h"
#include "nucleo/ajustes/uConfig.h"
#include "janela/plataforma/Mensagens.h"
#include "texto/Cp1252.h"
#include "texto/InteiroTexto.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <set>

using plataforma::Cria;
using plataforma::CriaBotao;

namespace {

const QString Titulo = QString::fromUtf8("Aplicar a vários veículos");

QLabel *Rotulo(QWidget *pai, const char *nome, QRect g, const char *texto) {
    auto *l = Cria<QLabel>(pai, nome, g);
    l->setText(QString::fromUtf8(texto));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// "100000,100010-100020"; nothing when a part is neither.
std::optional<std::vector<std::pair<int32_t, int32_t>>> Numeros(const QString &texto) {
    std::vector<std::pair<int32_t, int32_t>> numeros;
    // Blank text is a valid answer, an empty list meaning no choice by number; std::nullopt is
    // kept for text that cannot be read.
    if (texto.trimmed().isEmpty()) return numeros;
    for (const QString &item : texto.split(',')) {
        const QString t = item.trimmed();
        // The search starts at position 1 so that a leading minus stays part of the number: "-5"
        // has no separator, and "-5-3" splits at position 2 into "-5" and "3".
        const qsizetype traco = t.indexOf('-', 1);
        const auto primeiro = TextoParaInteiro(traco < 0 ? t : t.left(traco));
        const auto ultimo = traco < 0 ? primeiro : TextoParaInteiro(t.mid(traco + 1));
        // One bad part refuses the whole text, and so does a range written backwards such as
        // "20-10".
        if (!primeiro || !ultimo || *ultimo < *primeiro) return std::nullopt;
        // A single number becomes a range of one: "100000,100010-100020" gives {100000, 100000}
        // and {100010, 100020}.
        numeros.push_back({*primeiro, *ultimo});
    }
    return numeros;
}

} // namespace

TfFrota::TfFrota(QWidget *pai, const Configuracao &cfg) : TDialogo(pai), configuracao(cfg) {
    setObjectName("fFrota");
    setWindowTitle(Titulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(860, 560);
    relogio = new QTimer(this);
    // The worker only stores its progress; this timer shows it ten times a second on the main
    // thread. Roda starts it and Terminou stops it.
    relogio->setInterval(100);
    connect(relogio, &QTimer::timeout, this, [this] { MostraProgresso(); });

    Rotulo(this, "lVeiculos", {8, 12, 90, 21}, "Veículos");
    eVeiculos = Cria<QLineEdit>(this, "eVeiculos", {102, 12, 250, 21});
    eVeiculos->setPlaceholderText(QString::fromUtf8("ex.: 100000,100010-100020"));
    Rotulo(this, "lModelo", {356, 12, 80, 21}, "Rastreador");
    eModelo = Cria<QLineEdit>(this, "eModelo", {440, 12, 60, 21});
    Rotulo(this, "lNome", {504, 12, 50, 21}, "Nome");
    eNome = Cria<QLineEdit>(this, "eNome", {558, 12, 294, 21});
    eNome->setPlaceholderText(QString::fromUtf8("* e ? como curingas"));
    Rotulo(this, "lDe", {8, 38, 90, 21}, "De");
    eDe = Cria<QLineEdit>(this, "eDe", {102, 38, 100, 21});
    Rotulo(this, "lAte", {206, 38, 42, 21}, "até");
    eAte = Cria<QLineEdit>(this, "eAte", {252, 38, 100, 21});
    Rotulo(this, "lFirmwareMin", {356, 38, 120, 21}, "Firmware a partir de");
    eFirmwareMin = Cria<QLineEdit>(this, "eFirmwareMin", {480, 38, 60, 21});
    Rotulo(this, "lFirmwareAbaixo", {544, 38, 90, 21}, "abaixo de");
    eFirmwareAbaixo = Cria<QLineEdit>(this, "eFirmwareAbaixo", {638, 38, 60, 21});

    Rotulo(this, "lFonte", {8, 64, 90, 21}, "Aplicar");
    cbFonte = Cria<QComboBox>(this, "cbFonte", {102, 64, 150, 21});
    // The order of the items matters: Simular takes index 0 as a profile and the other as a
    // vehicle.
    cbFonte->addItems({"o perfil", QString::fromUtf8("os valores do veículo")});
    eFonte = Cria<QLineEdit>(this, "eFonte", {256, 64, 96, 21});
    eFonte->setPlaceholderText(QString::fromUtf8("número"));
    Rotulo(this, "lSecoes", {356, 64, 120, 21}, "Só as seções");
    eSecoes = Cria<QLineEdit>(this, "eSecoes", {480, 64, 218, 21});
    eSecoes->setPlaceholderText(QString::fromUtf8("todas (ex.: 14,15)"));

    btnSimular = CriaBotao(this, "btnSimular", {702, 38, 150, 47}, "&Simular");
    Rotulo(this, "lFiltro", {8, 94, 90, 21}, "Filtrar");
    eFiltro = Cria<QLineEdit>(this, "eFiltro", {102, 94, 250, 21});
    eFiltro->setPlaceholderText(QString::fromUtf8("número, nome, resultado ou campo"));
    lResumo = Cria<QLabel>(this, "lResumo", {360, 94, 492, 21});

    modelo = new QStandardItemModel(0, 6, this);
    modelo->setHorizontalHeaderLabels({QString::fromUtf8("Número"), "Nome", "Rastreador",
                                       QString::fromUtf8("Versão"), "Resultado", "Detalhe"});
    // Filter and sort act on this proxy only. The source model keeps every row in the order Mostra
    // appended them, and the report reads it from there.
    filtro = new QSortFilterProxyModel(this);
    filtro->setSourceModel(modelo);
    // Column -1 makes the filter look at all columns, as the placeholder of eFiltro promises.
    filtro->setFilterKeyColumn(-1);
    filtro->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Rows are sorted by the key that celula stores under Qt::UserRole. Vehicle numbers are stored
    // there as integers, so 9 comes before 10, which a sort by text would reverse.
    filtro->setSortRole(Qt::UserRole);
    tabela = Cria<QTableView>(this, "tabela", {8, 122, 844, 366});
    tabela->setModel(filtro);
    tabela->setSortingEnabled(true);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setAlternatingRowColors(true);
    tabela->verticalHeader()->hide();
    // One line per vehicle; the whole detail is in the cell's tooltip.
    tabela->setWordWrap(false);
    tabela->verticalHeader()->setDefaultSectionSize(20);
    tabela->horizontalHeader()->setStretchLastSection(true);
    for (auto [coluna, largura] : {std::pair{0, 70}, {1, 200}, {2, 75}, {3, 60}, {4, 140}})
        tabela->horizontalHeader()->resizeSection(coluna, largura);

    progresso = Cria<QProgressBar>(this, "progresso", {8, 496, 844, 21});
    progresso->setValue(0);
    btnAplicar = CriaBotao(this, "btnAplicar", {8, 526, 150, 25}, "&Aplicar");
    btnCancelar = CriaBotao(this, "btnCancelar", {166, 526, 150, 25}, "&Cancelar");
    btnRelatorio =
        CriaBotao(this, "btnRelatorio", {540, 526, 150, 25}, QString::fromUtf8("Salvar &relatório..."));
    btnFechar = CriaBotao(this, "btnFechar", {702, 526, 150, 25}, "&Fechar");

    connect(btnSimular, &QPushButton::clicked, this, [this] { Simular(); });
    connect(btnAplicar, &QPushButton::clicked, this, [this] { Aplicar(); });
    // This only raises a flag that the running step was given. The dialog stays in its running
    // state until the thread really ends and Terminou is called.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { cancelar = true; });
    connect(btnRelatorio, &QPushButton::clicked, this, [this] { Relatorio(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { reject(); });
    // The fixed-string form takes what is typed literally, so characters such as "." or "*" have
    // no special meaning here, unlike in eNome.
    connect(eFiltro, &QLineEdit::textChanged, filtro, &QSortFilterProxyModel::setFilterFixedString);
    Habilita();
}

TfFrota::~TfFrota() {
    // The worker stops between vehicles; never leave it running on a dialog that is gone.
    cancelar = true;
    if (trabalho) trabalho->wait();
}

// Works out every button from the run state and the plan, so it must be called again after either
// changes: Roda calls it once the thread has started, Terminou once the plan can be read again.
void TfFrota::Habilita() {
    const bool rodando = Rodando();
    // While the worker runs, the plan is its own: not read here until it ends.
    const bool aGravar =
        !rodando && std::any_of(plano.veiculos.begin(), plano.veiculos.end(),
                                [](const auto &v) { return v.desfecho == nucleo::Desfecho::Mudaria; });
    btnSimular->setEnabled(!rodando);
    // aplicado keeps the button off after a run, even if some vehicles in the plan still stand as
    // Mudaria; only a new simulation clears it.
    btnAplicar->setEnabled(!rodando && aGravar && !aplicado);
    btnCancelar->setEnabled(rodando);
    btnRelatorio->setEnabled(!rodando && !plano.veiculos.empty());
    btnFechar->setEnabled(!rodando);
}

void TfFrota::reject() {
    if (Rodando()) return; // cancel first: what is done stays done and is shown
    TDialogo::reject();
}

// Closing from the title bar arrives here as an event, so it needs the same refusal as reject
// while the worker is using the dialog's members.
void TfFrota::closeEvent(QCloseEvent *evento) {
    if (Rodando()) {
        evento->ignore();
        return;
    }
    TDialogo::closeEvent(evento);
}

// Checks the fields on the main thread, one warning at a time, then hands the search and the
// planning to Roda. The checks come before plano is reset, so a field that is refused leaves the
// last plan and its table as they were.
void TfFrota::Simular() {
    auto aviso = [this](const QString &texto) {
        plataforma::MostraMensagem(this,
                                   {texto, Titulo, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
    };
    nucleo::Selecao selecao;
    const auto numeros = Numeros(eVeiculos->text());
    if (!numeros)
        return aviso(QString::fromUtf8(
            "Veículos: use números e faixas separados por vírgula (ex.: 100000,100010-100020)."));
    selecao.numeros = *numeros;
    // A blank field returns true and leaves destino unset, which means no filter on it. Text that
    // is not a number warns and returns false, and the || chain below then stops, so the operator
    // sees one message only.
    auto inteiro = [&](QLineEdit *e, std::optional<int32_t> &destino, const char *nome) {
        if (e->text().trimmed().isEmpty()) return true;
        destino = TextoParaInteiro(e->text().trimmed());
        if (!destino)
            aviso(QString::fromUtf8("%1: \"%2\" não é um número.").arg(QString::fromUtf8(nome), e->text()));
        return destino.has_value();
    };
    if (!inteiro(eModelo, selecao.modelo, "Rastreador") || !inteiro(eDe, selecao.de, "De") ||
        !inteiro(eAte, selecao.ate, "Até"))
        return;
    selecao.nome = eNome->text().trimmed();
    if (!selecao.nome.isEmpty() && !nucleo::PadraoDeNome(selecao.nome))
        return aviso(
            QString::fromUtf8("Nome: \"%1\" não é um padrão (um [ sem o seu ]?).").arg(selecao.nome));
    for (auto [e, destino] :
         {std::pair{eFirmwareMin, &selecao.firmwareMinimo}, {eFirmwareAbaixo, &selecao.firmwareAbaixo}}) {
        // A blank field leaves that limit unset. Versions compare by segment, so 2.10 is later
        // than 2.9.
        if (e->text().trimmed().isEmpty()) continue;
        *destino = QVersionNumber::fromString(e->text().trimmed());
        // Null means that the text does not start with a number. Qt stops at the first part it
        // cannot read, so "2.10b" is taken as 2.10.
        if (destino->isNull())
            return aviso(
                QString::fromUtf8("\"%1\" não é uma versão de firmware (ex.: 2.10).").arg(e->text()));
    }
    // At least one criterion is required, so a blank form is not taken as a request for the whole
    // fleet.
    if (selecao.Vazia())
        return aviso(
            QString::fromUtf8("Diga a que veículos aplicar: números, rastreador, nome, faixa ou firmware."));
    const std::optional<int32_t> fonte = TextoParaInteiro(eFonte->text().trimmed());
    if (!fonte) return aviso(QString::fromUtf8("Diga o número do perfil ou do veículo a aplicar."));
    const bool perfil = cbFonte->currentIndex() == 0;
    // Without a value there is no limit by section; with one, only the positions of the listed
    // sections go into the request. A section typed twice counts once.
    std::optional<std::set<int32_t>> secoes;
    if (!eSecoes->text().trimmed().isEmpty()) {
        secoes.emplace();
        for (const QString &t : eSecoes->text().split(',')) {
            const auto s = TextoParaInteiro(t.trimmed());
            if (!s || std::find(uConfig::CodigosSecao.begin(), uConfig::CodigosSecao.end(),
                                QString::number(*s)) == uConfig::CodigosSecao.end())
                return aviso(QString::fromUtf8("Seção \"%1\" desconhecida (use 14, 15, 16, 17, 18 ou 25).")
                                 .arg(t.trimmed()));
            secoes->insert(*s);
        }
    }
    aplicado = false;
    // A refused simulation leaves no plan behind: Aplicar never writes an earlier one.
    plano = nucleo::Plano{};
    // The step runs on the worker after Simular has returned, so the form's values are captured by
    // copy and no widget is read in it. The result goes to plano through this, which the main
    // thread leaves alone until the thread ends.
    Roda([this, selecao, perfil, fonte = *fonte, secoes](nucleo::Sessao &s) -> nucleo::Resultado {
        nucleo::Valores valores;
        if (perfil) {
            std::optional<nucleo::Perfil> achado;
            // The profile is looked up first so that an unknown number is reported as not found,
            // instead of going on to load values for it. The vehicle branch checks the same
            // against the full list.
            if (auto r = nucleo::BuscaPerfil(s, "=", fonte, achado); !r.Ok()) return r;
            if (!achado)
                return nucleo::Falhou(nucleo::Falha::NaoEncontrado,
                                      QString::fromUtf8("Perfil %1 não encontrado.").arg(fonte));
        } else {
            std::vector<nucleo::Veiculo> todos;
            if (auto r = nucleo::ListaVeiculos(s, todos); !r.Ok()) return r;
            if (std::none_of(todos.begin(), todos.end(), [&](const auto &v) { return v.numero == fonte; }))
                return nucleo::Falhou(nucleo::Falha::NaoEncontrado,
                                      QString::fromUtf8("Veículo %1 não encontrado.").arg(fonte));
        }
        // The owner's kind is a letter: 'F' for a profile, 'P' for a vehicle.
        if (auto r = nucleo::CarregaValores(s, {perfil ? 'F' : 'P', fonte}, valores); !r.Ok()) return r;
        const nucleo::Pedido pedido = nucleo::PedidoDeValores(
            s.catalogo, valores,
            secoes ? nucleo::Escolhidos(nucleo::PosicoesDasSecoes(s.catalogo, *secoes)) : std::nullopt);
        nucleo::Escolha escolha;
        if (auto r = nucleo::EscolheVeiculos(s, selecao, escolha); !r.Ok()) return r;
        // An empty selection ends as a failure with its own message, and plano stays empty, so
        // Aplicar remains disabled.
        if (escolha.veiculos.empty())
            return nucleo::Falhou(nucleo::Falha::NaoEncontrado,
                                  QString::fromUtf8("Nenhum veículo selecionado."));
        return nucleo::Planeja(
            s, escolha, pedido, plano, [this](size_t f, size_t t) { Progride(f, t); }, &cancelar);
    });
}

void TfFrota::Aplicar() {
    const QString pergunta =
        QString::fromUtf8("Gravar nos veículos que a simulação mostrou como \"mudaria\"?\n%1")
            .arg(nucleo::Resumo(plano));
    if (plataforma::MostraMensagem(this, {pergunta, Titulo, QMessageBox::Question,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) !=
        QMessageBox::Yes)
        return;
    // Set before the run starts, so a run that is cancelled or fails also needs a new simulation
    // before anything more is written.
    aplicado = true;
    // Each run its own id: an undo of this one must not take an earlier one along.
    lote = nucleo::NovoIdDeLote();
    // The turn object stays in scope until Aplica has returned, so it covers the whole write and
    // not just its start.
    Roda([this](nucleo::Sessao &s) {
        // On the embedded database, another run (here or in tarvik-cli) first ends.
        nucleo::VezDoLote vez;
        // While another batch holds the turn, the callback raises esperandoVez, which
        // MostraProgresso turns into the waiting text. The cancel flag is passed too, so the
        // operator can give up at this stage.
        if (auto r = vez.Toma(
                s, [this](int) { esperandoVez = true; }, &cancelar);
            !r.Ok())
            return r;
        esperandoVez = false;
        return nucleo::Aplica(
            s, plano, {}, lote, [this](size_t f, size_t t) { Progride(f, t); }, &cancelar);
    });
}

// Runs one step on a worker thread with an open session and returns at once; the outcome is
// handled later, in Terminou. Flags and counters are reset before the thread exists, so nothing
// left from the last run reaches this one.
void TfFrota::Roda(std::function<nucleo::Resultado(nucleo::Sessao &)> passo) {
    cancelar = false;
    esperandoVez = false;
    feitosAgora = 0;
    totalAgora = 0;
    progresso->setValue(0);
    lResumo->setText(QString::fromUtf8("Trabalhando..."));
    // The connection text, the dialect and, in the capture below, the login are copied on the main
    // thread, so the worker does not read those members while it runs.
    const std::string texto = ParaBanco(configuracao.TextoConexao),
                      dialeto = configuracao.Dialeto.toStdString();
    entregue = false;
    trabalho = QThread::create([this, passo, texto, dialeto, login = credenciais] {
        // The work sits in an inner lambda called on the spot: its early return on a failed
        // connection leaves only that lambda, and the store to entregue below still happens.
        [&] {
            const Credenciais *c = login ? &*login : nullptr;
            nucleo::Ligacao ligacao;
            resultado = ligacao.Abre(texto, dialeto, c);
            if (!resultado.Ok()) return;
            resultado = passo(ligacao.Sessao());
            // A commit that went out unanswered: asked on a new connection, so
            // that the table says what the server holds.
            if (nucleo::HaIncertos(plano)) {
                // The first connection may be the one that dropped, so it is not asked again. If
                // this one cannot be opened either, ConfereIncertos gets a null session.
                nucleo::Ligacao outra;
                nucleo::ConfereIncertos(outra.Abre(texto, dialeto, c).Ok() ? &outra.Sessao() : nullptr, plano);
            }
        }();
        // Published last, after resultado and plano are written; it pairs with the acquire load in
        // Terminou.
        entregue.store(true, std::memory_order_release);
    });
    // Connected before start, so that even a very short run is not missed. The dialog as context
    // makes Terminou run on the main thread, where widgets may be touched.
    connect(trabalho, &QThread::finished, this, [this] { Terminou(); });
    trabalho->start();
    relogio->start();
    Habilita();
}

// Called on the worker thread, so it only stores two atomic counters and leaves the progress bar
// to the timer.
void TfFrota::Progride(size_t feitos, size_t total) {
    totalAgora = total;
    feitosAgora = feitos;
}

// The waiting text is put back to "Trabalhando..." only if it is the one on show, so that any
// other text in the label is kept.
void TfFrota::MostraProgresso() {
    const QString esperando = QString::fromUtf8("Outro lote está gravando neste banco; esperando...");
    if (esperandoVez)
        lResumo->setText(esperando);
    else if (lResumo->text() == esperando)
        lResumo->setText(QString::fromUtf8("Trabalhando..."));
    // The maximum goes first because Qt ignores a value outside the range: with an old maximum of
    // 10, a value of 200 would be lost. Until the first report the total is 0, and Qt draws a bar
    // from 0 to 0 as busy.
    progresso->setMaximum(static_cast<int>(totalAgora.load()));
    progresso->setValue(static_cast<int>(feitosAgora.load()));
}

void TfFrota::Terminou() {
    // The finished signal comes from the thread just before it has fully stopped, and a QThread
    // must not be deleted while it still runs.
    trabalho->wait();
    // Qt's own hand-over of the thread's end is invisible to ThreadSanitizer;
    // this one it sees, and so the plan and the outcome the thread wrote.
    entregue.load(std::memory_order_acquire);
    relogio->stop();
    // The timer may have missed the last counts, so they are read once more after it stops.
    MostraProgresso();
    delete trabalho;
    trabalho = nullptr;
    Mostra();
    Habilita();
    // The message comes last because it is modal and lets events through; by then the thread is
    // gone and the table and buttons already match the plan.
    if (!resultado.Ok())
        plataforma::MostraMensagem(
            this, {resultado.mensagem, Titulo, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}

void TfFrota::Mostra() {
    modelo->removeRows(0, modelo->rowCount());
    // Sorting is off while the rows go in, so the view does not sort again at each one. Turning it
    // back on sorts once by the column the header shows.
    tabela->setSortingEnabled(false);
    auto celula = [](const QString &texto, const QVariant &ordem) {
        auto *item = new QStandardItem(texto);
        item->setData(ordem, Qt::UserRole);
        return item;
    };
    // Builds the detail cell, one line in the table and one item per line in the tooltip: "a; b"
    // shows there as two lines. The replace works on a copy because it changes the string in
    // place.
    auto Detalhe = [&](const QString &texto) {
        QStandardItem *item = celula(texto, texto);
        item->setToolTip(QString(texto).replace("; ", "\n"));
        return item;
    };
    for (const nucleo::PlanoDoVeiculo &v : plano.veiculos)
        modelo->appendRow({celula(QString::number(v.veiculo.numero), v.veiculo.numero),
                           celula(v.veiculo.nome, v.veiculo.nome),
                           celula(QString::number(v.veiculo.modelo), v.veiculo.modelo),
                           celula(v.veiculo.versao, v.veiculo.versao),
                           celula(nucleo::NomeDoDesfecho(v.desfecho), nucleo::NomeDoDesfecho(v.desfecho)),
                           Detalhe(nucleo::Detalhe(plano, v))});
    // Numbers that were asked for but do not exist get rows too. Their blank cells still carry a
    // key of the column's own type, 0 for the tracker and an empty string for the name, so sorting
    // compares like with like.
    for (int32_t n : plano.inexistentes)
        modelo->appendRow({celula(QString::number(n), n), celula({}, QString()), celula({}, 0),
                           celula({}, QString()), celula("inexistente", "inexistente"),
                           celula(QString::fromUtf8("não há veículo com este número"), QString())});
    tabela->setSortingEnabled(true);
    QString resumo = nucleo::Resumo(plano).trimmed().replace('\n', "; ");
    // The batch id is shown only after a write. Simular clears aplicado, so a new simulation does
    // not show the id of an earlier run.
    if (aplicado && !lote.isEmpty()) resumo += QString::fromUtf8("; lote %1").arg(lote);
    lResumo->setText(resumo);
    lResumo->setToolTip(resumo);
}

// Writes every row of the source model, including those the filter hides, in the order of the plan
// and not of the view. The heading is fixed text, so its six names must follow the model's
// columns. Returns false when the file could not be written.
bool TfFrota::SalvaRelatorio(const QString &caminho) {
    QString texto = "numero,nome,rastreador,versao,resultado,detalhe\n";
    for (int i = 0; i < modelo->rowCount(); ++i) {
        QStringList linha;
        for (int c = 0; c < modelo->columnCount(); ++c)
            linha << modelo->item(i, c)->text();
        texto += nucleo::LinhaCsv(linha);
    }
    QString erro;
    return nucleo::EscreveArquivo(caminho, texto.toUtf8(), erro);
}

void TfFrota::Relatorio() {
    const QString caminho = QFileDialog::getSaveFileName(this, QString::fromUtf8("Salvar relatório"),
                                                         "relatorio.csv", "CSV (*.csv)");
    // An empty path means that the operator cancelled the file dialog, so nothing is written and
    // nothing is told.
    if (caminho.isEmpty()) return;
    if (!SalvaRelatorio(caminho))
        plataforma::MostraMensagem(this,
                                   {QString::fromUtf8("O relatório não pôde ser escrito em %1.").arg(caminho),
                                    Titulo, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}
