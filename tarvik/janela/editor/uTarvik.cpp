/*
 * Builds the main window of the editor and keeps its database connection going. The constructor
 * creates the controls and dialogs, connects the signals and then runs FormCreate, which makes the
 * first connection attempt. tConexaoTimer runs an attempt in a thread when tentativaEmCurso,
 * estadoLogin and the connection handle allow it; the Mostra methods are the steps that bring its
 * status, fields and hints into the window. Once the thread has ended, the login's rights are
 * read, or a login is asked for if the server refused the connection. The short methods at the end
 * serve the lookups, saves and history, which share carregado and EditsCampo.
 */
#include "uTarvik.h"

#include "janela/frota/uFrota.h"
#include "janela/historico/uHistorico.h"
#include "nucleo/ajustes/LoginLembrado.h"
#include "nucleo/ajustes/uConfig.h"
#include "nucleo/banco/BancoDemo.h"
#include "nucleo/banco/ConectaSessao.h"
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"
#include "janela/plataforma/RelatorioErro.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/perfis/uImportar.h"
#include "janela/inicio/uLogin.h"
#include "texto/Cp1252.h"
#include "texto/InteiroTexto.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTimer>

using plataforma::Cria;
using plataforma::CriaBotao;
using plataforma::Negrito;
using plataforma::PintaFundo;
using plataforma::clRed;

namespace {

const QColor clMenu(240, 240, 240);
const QColor clYellow(255, 255, 0);

// A read-only edit also loses its focus policy, so neither Tab nor a click stops at it.
QLineEdit *CriaEdit(QWidget *pai, const char *nome, QRect g, bool somenteLeitura) {
    QLineEdit *e = Cria<QLineEdit>(pai, nome, g);
    e->setFont(Negrito(e->font()));
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

QLabel *CriaRotulo(QWidget *pai, const char *nome, QRect g, const QString &texto) {
    QLabel *l = Cria<QLabel>(pai, nome, g);
    l->setText(texto);
    l->setFont(Negrito(l->font()));
    return l;
}

QString Utf8(const char *s) { return QString::fromUtf8(s); }

} // namespace

// The order matters: the controls must exist before LigaHandlers connects them, and the values set
// while they are created must not run a handler. The dialogs take this window as parent, so Qt
// deletes them with it.
TfMain::TfMain(const Configuracao &cfg, int32_t veiculo, int32_t aba) : configuracao(cfg) {
    VeiculoInicial = veiculo;
    AbaInicial = aba;
    // Both settings go into bd before FormCreate starts the first attempt.
    bd.PermiteLotes(configuracao.PermiteLotes());
    bd.DefineTempoLimite(configuracao.SegundosLimite());
    setObjectName("fMain");
    setFixedSize(774, 530);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    CriaControles();
    fGravaPerfil = new TfGravaPerfil(this);
    fImportar = new TfImportar(this);
    fHistorico = new TfHistorico(this);
    fLogin = new TfLogin(this);
    fLogin->AoEntrar = [this](const Credenciais &c) {
        plataforma::Protegido(this, [&] { EntrouComLogin(c); });
    };
    fLogin->AoCancelar = [this] { plataforma::Protegido(this, [this] { CancelouLogin(); }); };
    fImportar->BuscaPerfil = [this](const QString &sentido, int32_t n, bool &falhou) {
        return BuscaPerfil(sentido, n, falhou);
    };
    LigaHandlers();
    FormCreate();
}

TfMain::~TfMain() {
    // An attempt that still runs may be waiting on this thread: let it end.
    while (tentativaEmCurso)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DesConectar(&Conexao);
    // The list entries are plain nodes without a Qt parent, so they are freed by hand.
    LiberaLista(listaCampos);
}

void TfMain::CriaControles() {
    CriaCabecalho();
    CriaAbas();
    eMsg = CriaEdit(this, "eMsg", {8, 504, 761, 21}, true);
    eMsg->setText("eMsg");
    PintaFundo(eMsg, clMenu);
    btnApagarPerfil = CriaBotao(this, "btnApagarPerfil", {328, 43, 105, 20}, "Apagar Perfil");
    btnApagarPerfil->setEnabled(false);
    // The button is a child of the window but lies over GroupBox1, at y 43 to 63 inside the box's
    // 8 to 129, so it has to stay above the box in the stacking order.
    btnApagarPerfil->raise();
    // A QTimer repeats by default. The handlers therefore stop these timers themselves:
    // IniciaConsulta stops both lookup timers, and tConexaoTimer its own.
    tConsulta = new QTimer(this);
    tConsulta->setInterval(1000);
    tConexao = new QTimer(this);
    tConexao->setInterval(1000);
    tConsultaPerfil = new QTimer(this);
    tConsultaPerfil->setInterval(1000);
    tConexao->start();
    setTabOrder(GroupBox1, tcDados);
    setTabOrder(tcDados, btnApagarPerfil);
}

void TfMain::CriaCabecalho() {
    GroupBox1 = Cria<QGroupBox>(this, "GroupBox1", {8, 8, 761, 121});
    lMsg = CriaRotulo(GroupBox1, "lMsg", {440, 16, 137, 13}, Utf8("Veículo não cadastrado"));
    lMsg->adjustSize();
    QPalette vermelho = lMsg->palette();
    vermelho.setColor(QPalette::WindowText, clRed);
    lMsg->setPalette(vermelho);
    lMsg->hide();
    Label2 = CriaRotulo(GroupBox1, "Label2", {3, 72, 99, 13}, Utf8("Nome do Veículo"));
    Label3 = CriaRotulo(GroupBox1, "Label3", {39, 96, 63, 13}, "Rastreador");
    Label4 = CriaRotulo(GroupBox1, "Label4", {256, 96, 40, 13}, Utf8("Versão"));
    for (QLabel *l : {Label2, Label3, Label4})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblPerfil = Cria<QLabel>(GroupBox1, "lblPerfil", {440, 38, 57, 17});
    lblPerfil->setText("lblPerfil");
    lblPerfil->hide();
    eVeiculo = CriaEdit(GroupBox1, "eVeiculo", {104, 12, 185, 21}, false);
    // Seven characters is a limit for typing only: a number set by code (the
    // command line, a hand-off, the arrows) must arrive whole, which a
    // maximum length would cut.
    eVeiculo->setValidator(new QRegularExpressionValidator(QRegularExpression(".{0,7}"), eVeiculo));
    eVeiculo->setText("eVeiculo");
    eNomeVeiculo = CriaEdit(GroupBox1, "eNomeVeiculo", {104, 68, 313, 21}, true);
    eRastreador = CriaEdit(GroupBox1, "eRastreador", {104, 92, 97, 21}, true);
    UpDown1 = new TSetas(GroupBox1, -32000, 32000);
    UpDown1->setObjectName("UpDown1");
    UpDown1->setGeometry(288, 12, 17, 21);
    eVersao = CriaEdit(GroupBox1, "eVersao", {304, 92, 113, 21}, true);
    rbVeiculo = Cria<QRadioButton>(GroupBox1, "rbVeiculo", {8, 16, 89, 17});
    rbVeiculo->setText(Utf8("Nº de Série"));
    rbVeiculo->setFont(Negrito(rbVeiculo->font()));
    // No handler is connected yet, so this choice does not start a lookup.
    rbVeiculo->setChecked(true);
    rbPerfil = Cria<QRadioButton>(GroupBox1, "rbPerfil", {8, 40, 89, 17});
    rbPerfil->setText("Perfil");
    rbPerfil->setFont(Negrito(rbPerfil->font()));
    ePerfil = CriaEdit(GroupBox1, "ePerfil", {104, 36, 185, 21}, false);
    // Set here and not through CriaEdit's read-only form, which would also take away the focus.
    ePerfil->setReadOnly(true);
    ePerfil->setText("ePerfil");
    ePerfil->setEnabled(false);
    UpDown2 = new TSetas(GroupBox1, -32000, 32000);
    UpDown2->setObjectName("UpDown2");
    UpDown2->setGeometry(288, 36, 17, 21);
    UpDown2->setEnabled(false);
    btnImportar = CriaBotao(GroupBox1, "btnImportar", {320, 13, 105, 20}, "Importar Perfil");
    btnImportar->setEnabled(false);
    gbMsg = Cria<QGroupBox>(GroupBox1, "gbMsg", {424, 40, 329, 73});
    gbMsg->setTitle(" MENSAGEM ");
    gbMsg->setFont(Negrito(gbMsg->font()));
    gbMsg->setAutoFillBackground(true);
    PintaFundo(gbMsg, clRed);
    gbMsg->hide();
    mMsg = Cria<QPlainTextEdit>(gbMsg, "mMsg", {2, 15, 325, 56});
    // mMsg inherits the bold font of gbMsg, so the weight is taken back for the message text.
    QFont regular = mMsg->font();
    regular.setBold(false);
    mMsg->setFont(regular);
    mMsg->setPlainText("mMsg");
    mMsg->setEnabled(false);
    QPalette pm = mMsg->palette();
    // The box is disabled so that nobody types in it; Qt would draw its text grey, hence black for
    // the disabled state.
    pm.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    mMsg->setPalette(pm);

    QWidget *ordem[] = {eVeiculo, eNomeVeiculo, eRastreador, UpDown1,     eVersao, rbVeiculo,
                        rbPerfil, ePerfil,      UpDown2,     btnImportar, gbMsg};
    // Links neighbours in pairs, so the eleven controls need ten calls and the loop stops one
    // short of the end.
    for (size_t i = 0; i + 1 < std::size(ordem); ++i)
        setTabOrder(ordem[i], ordem[i + 1]);
}

// The six tabs give the indexes 0 to 5, the range that tcDadosChange accepts. The section boxes
// created later end at y 325 (25 + 300), just above the button row at 328; a taller box would
// cover the buttons.
void TfMain::CriaAbas() {
    tcDados = new TAbas(this, {"Sensores e Atuadores", Utf8("Opções do Menu"), Utf8("Comunicação Celular"),
                               Utf8("GPS e Hodômetro"), "Modo de Economia", Utf8("Conexão com a Central")});
    tcDados->setObjectName("tcDados");
    tcDados->setGeometry(0, 136, 769, 361);
    tcDados->setFont(Negrito(tcDados->font()));
    btnSalvar = CriaBotao(tcDados, "btnSalvar", {168, 328, 137, 25}, Utf8("Salvar Configurações"));
    btnRestaurar = CriaBotao(tcDados, "btnRestaurar", {320, 328, 137, 25}, Utf8("Restaurar Definições"));
    btnPerfil = CriaBotao(tcDados, "btnPerfil", {472, 328, 137, 25}, "Gravar Como Perfil");
    btnFechar = CriaBotao(tcDados, "btnFechar", {624, 328, 137, 25}, "Fechar");
    // In the free corner left of the row, so that it covers no other control.
    btnHistorico = CriaBotao(tcDados, "btnHistorico", {16, 328, 137, 25}, QString::fromUtf8("Histórico"));
    // These stay hidden until tcDadosChange shows them for an owner that may be edited; Fechar is
    // always at hand.
    for (QPushButton *b : {btnSalvar, btnRestaurar, btnPerfil, btnHistorico})
        b->hide();
    setTabOrder(btnSalvar, btnRestaurar);
    setTabOrder(btnRestaurar, btnPerfil);
    setTabOrder(btnPerfil, btnFechar);
    setTabOrder(btnHistorico, btnSalvar);
}

void TfMain::LigaHandlers() {
    // The inner lambda takes whatever arguments the signal carries and drops them, so
    // clicked(bool) and timeout() can both call a method without parameters. Protegido stands
    // around each call, so an error is reported instead of escaping into Qt's event loop.
    auto liga = [this](auto *emissor, auto sinal, auto metodo) {
        connect(emissor, sinal, this,
                [this, metodo](auto &&...) { plataforma::Protegido(this, [&] { (this->*metodo)(); }); });
    };
    liga(tcDados, &TAbas::Mudou, &TfMain::tcDadosChange);
    liga(btnSalvar, &QPushButton::clicked, &TfMain::btnSalvarClick);
    liga(btnRestaurar, &QPushButton::clicked, &TfMain::btnRestaurarClick);
    liga(btnPerfil, &QPushButton::clicked, &TfMain::btnPerfilClick);
    liga(btnFechar, &QPushButton::clicked, &TfMain::btnFecharClick);
    liga(btnImportar, &QPushButton::clicked, &TfMain::btnImportarClick);
    liga(btnApagarPerfil, &QPushButton::clicked, &TfMain::btnApagarPerfilClick);
    liga(btnHistorico, &QPushButton::clicked, &TfMain::btnHistoricoClick);
    liga(tConsulta, &QTimer::timeout, &TfMain::tConsultaTimer);
    liga(tConexao, &QTimer::timeout, &TfMain::tConexaoTimer);
    liga(tConsultaPerfil, &QTimer::timeout, &TfMain::tConsultaPerfilTimer);
    // Selecting a radio button, by the user or by code, runs its handler.
    connect(rbVeiculo, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado) plataforma::Protegido(this, [this] { rbVeiculoClick(); });
    });
    connect(rbPerfil, &QRadioButton::toggled, this, [this](bool marcado) {
        if (marcado) plataforma::Protegido(this, [this] { rbPerfilClick(); });
    });
    connect(UpDown1, &TSetas::Clicado, this,
            [this](TSetas::Botao b) { plataforma::Protegido(this, [&] { UpDown1Click(b); }); });
    connect(UpDown2, &TSetas::Clicado, this,
            [this](TSetas::Botao b) { plataforma::Protegido(this, [&] { UpDown2Click(b); }); });
    eVeiculo->installEventFilter(this);
    eMsg->installEventFilter(this);
    // A shortcut rather than a button: every control of the window keeps its place.
    auto *frota = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), this);
    connect(frota, &QShortcut::activated, this,
            [this] { plataforma::Protegido(this, [this] { AbreFrota(); }); });
}

void TfMain::AbreFrota() {
    // The dialog is made on first use and kept. The credentials are handed over on every opening,
    // since a new login may have replaced them.
    if (!fFrota) fFrota = new TfFrota(this, configuracao);
    fFrota->DefineCredenciais(credenciais);
    fFrota->exec();
}

bool TfMain::eventFilter(QObject *objeto, QEvent *evento) {
    // After a cancelled login this double click is the way back in: tConexaoTimer tries nothing
    // while the state is Cancelado.
    if (objeto == eMsg && evento->type() == QEvent::MouseButtonDblClick &&
        estadoLogin == EstadoLogin::Cancelado) {
        plataforma::Protegido(this, [this] { PedeLogin(); });
        return true;
    }
    if (objeto != eVeiculo || evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    const QString texto = tecla->text();
    // Keys without a character (arrows, Delete, Tab) are not key presses here.
    if (texto.isEmpty() || texto[0] == '\t') return false;
    QChar c = texto[0];
    bool descartada = false;
    // The filter sees the key before the edit does. A digit is accepted, starts the lookup timer
    // and goes on to the edit, so the lookup finds it in the text; a letter is refused and
    // swallowed. Enter runs the lookup at once. descartada starts as false, so a key whose handler
    // failed still reaches the edit.
    plataforma::Protegido(this, [&] { descartada = !eVeiculoKeyPress(c); });
    return descartada;
}

void TfMain::FormCreate() {
    listaCampos = nullptr;
    setWindowTitle(uConfig::TituloJanela);
    PodeEditar = false;
    GravaStatus(Conexao, -1);
    IndiceCampo = 0;
    btnSalvar->setEnabled(false);
    btnRestaurar->setEnabled(false);
    btnPerfil->setEnabled(true);
    // Called directly so that the first attempt does not wait for the timer's first second.
    tConexaoTimer();
    lblPerfil->setText("0");
    eVeiculo->clear();
    ePerfil->clear();
    Sentido = "=";
    lMsg->hide();
    eNomeVeiculo->clear();
    eRastreador->clear();
    eVersao->clear();
    // Zero or a negative number means that no start vehicle was given.
    if (VeiculoInicial > 0) {
        eVeiculo->setText(QString::number(VeiculoInicial));
        tConsulta->start();
    }
    // Minus one selects no tab. tcDadosChange returns for it before writing AbaInicial, so the
    // start tab is kept for MostraAbaInicial.
    tcDados->SetTabIndex(-1);
}

void TfMain::RecebeEntrega(int32_t veiculo, int32_t aba) {
    showNormal();
    raise();
    activateWindow();
    plataforma::Protegido(this, [&] { RecebeParametros(veiculo, aba); });
}

void TfMain::RecebeParametros(int32_t veiculo, int32_t aba) {
    // This must come before the text is set: leaving the profile choice runs rbVeiculoClick, whose
    // lookup can clear eVeiculo. It also makes btnRestaurarClick below take the vehicle branch.
    rbVeiculo->setChecked(true);
    eVeiculo->setText(QString::number(veiculo));
    tcDados->SetTabIndex(aba);
    btnRestaurarClick();
}

void TfMain::btnFecharClick() { close(); }

// Runs at every tick and starts an attempt only when none is running, no login question is
// pending, open or cancelled, and there is no connection handle. In any other case it just sets
// the timer going again.
void TfMain::tConexaoTimer() {
    tConexao->stop();
    if (!tentativaEmCurso && estadoLogin == EstadoLogin::Livre && Conexao.hEnv == nullptr) {
        setCursor(Qt::BusyCursor);
        // A red line carries a failure message; it is left to be read while the next attempt runs.
        if (eMsg->palette().color(QPalette::Base) != clRed) {
            PintaFundo(eMsg, clYellow);
            eMsg->setText("Esperando resposta do Servidor");
        }
        // What was learned from the last connection is forgotten, as the next may reach another
        // DBMS or use another login.
        dialeto.reset();
        autoria.comHistorico.reset();
        autoria.direitos = {}; // nothing allowed until this connection's login is known
        tentativaEmCurso = true;
        auto *thr = new ThrConexaoBD(this, &Conexao, TextoParaConectar(),
                                     TextoComando(Comando::Catalogo, Dialeto::Tsql));
        // With this window as context the slot runs on its thread, not on the one that ends. The
        // status is read first, because LeDireitos needs the connection record; the login question
        // comes last, so that a new attempt cannot overlap the old one.
        connect(thr, &QThread::finished, this, [this] {
            LeStatus(Conexao); // pairs with the thread's last store: the record is ours again
            tentativaEmCurso = false;
            LeDireitos();
            if (estadoLogin == EstadoLogin::Pendente) plataforma::Protegido(this, [this] { PedeLogin(); });
        });
        connect(thr, &QThread::finished, thr, &QObject::deleteLater);
        thr->start();
    }
    tConexao->start();
}

// Starts from the normal look, and the failure branches paint the line red again. The two special
// codes are tested before the general non-zero case, which would otherwise take them. On success
// the demo notice goes before the login name, so it shows even when credentials were given.
void TfMain::MostraStatus(int32_t resultado) {
    PintaFundo(eMsg, clMenu);
    unsetCursor();
    if (resultado == LiteraisRecusados) {
        PintaFundo(eMsg, clRed);
        eMsg->setText(MensagemLiteraisRecusados());
    } else if (resultado == CredenciaisRecusadas) {
        PintaFundo(eMsg, clRed);
        // Refused credentials are reported as such; without any, the same code means that the
        // configured text alone does not get in, so a login is needed.
        eMsg->setText(credenciais ? MensagemCredenciaisRecusadas() : AvisoPedeLogin());
        estadoLogin = EstadoLogin::Pendente; // asked once this attempt's thread has ended
    } else if (resultado != 0) {
        PintaFundo(eMsg, clRed);
        eMsg->setText(Utf8("Problemas na Conexão com o Servidor. Status = ") + QString::number(resultado));
    } else if (UsaFonteDemo(configuracao.TextoConexao)) {
        eMsg->setText(AvisoBancoDemo()); // whoever looks must know these are not the fleet's values
    } else if (credenciais) {
        eMsg->setText(QString::fromUtf8("Conectado ao banco de dados como %1.").arg(credenciais->login));
    } else {
        eMsg->clear();
    }
}

Segredo TfMain::TextoParaConectar() const {
    const std::string texto = ParaBanco(configuracao.TextoConexao);
    // The credentials are joined to the text for this attempt and are not written back into
    // configuracao.
    return credenciais ? ComCredenciais(texto, *credenciais) : Segredo(texto);
}

std::optional<QString> TfMain::LoginDaConexao() const {
    if (!credenciais) return std::nullopt;
    return credenciais->login;
}

// Credentials the server refused are not tried again: the dialog offers
// their login, and the password is typed anew.
void TfMain::PedeLogin() {
    const bool recusadas = credenciais.has_value();
    // The refused login is offered first, or the remembered one if none was tried; when that is
    // empty, the login inside the connection text. It must be read before the reset below.
    QString login = recusadas ? credenciais->login : LoginLembrado();
    if (login.isEmpty()) login = LoginDoTexto(ParaBanco(configuracao.TextoConexao));
    credenciais.reset();
    estadoLogin = EstadoLogin::Perguntando;
    fLogin->Pergunta(login, recusadas);
}

void TfMain::EntrouComLogin(const Credenciais &novas) {
    credenciais = novas;
    LembraLogin(novas.login); // only offered next time: a file that cannot be written costs nothing else
    // The state must be Livre before the call, or tConexaoTimer would refuse to start the attempt.
    estadoLogin = EstadoLogin::Livre;
    tConexaoTimer();
}

// PedeLogin has already dropped any credentials, so the next question starts from the remembered
// login and not from a refused one.
void TfMain::CancelouLogin() {
    estadoLogin = EstadoLogin::Cancelado;
    PintaFundo(eMsg, clRed);
    eMsg->setText(
        QString::fromUtf8("Sem conexão: o login foi cancelado. Dê um duplo clique nesta linha para entrar."));
}

// The steps of the connection thread are entry points too: an error in one
// is reported like any handler's, and the thread is released either way.
void TfMain::MostraCampo(int32_t aba, TLista *entrada) {
    plataforma::Protegido(this, [&] { CriaCampo(aba, entrada); });
}

void TfMain::AtualizaAbas() {
    plataforma::Protegido(this, [this] { tcDadosChange(); });
}

// CriaLegendas finds the unit of entry k in catalogo[k], so the catalogue must be taken from the
// complete list before it runs.
void TfMain::MostraLegendas() {
    catalogo = nucleo::CatalogoDe(listaCampos); // the last entry has arrived
    plataforma::Protegido(this, [this] { CriaLegendas(); });
}

void TfMain::MostraAbaInicial() {
    // AbaInicial begins as the constructor's tab and then follows the last tab that tcDadosChange
    // showed for editing.
    plataforma::Protegido(this, [this] { tcDados->SetTabIndex(AbaInicial); });
}

void TfMain::MostraFaltaCatalogo() {
    PintaFundo(eMsg, clRed);
    eMsg->setText(Utf8("O catálogo de parâmetros (tVeiculoConfig) não pôde ser lido ou está vazio. "
                       "Nova tentativa em instantes."));
}

// Chosen once per connection, and only from a record that is ours: a
// dropped one cannot tell its DBMS (and its statements fail anyway).
Dialeto TfMain::DialetoAtual() {
    if (!dialeto && bd.Livre()) dialeto = EscolheDialeto(bd.NomeSgbd(), configuracao.Dialeto.toStdString());
    // The default is returned without being stored, so a later call on a free connection can still
    // choose the real dialect.
    return dialeto.value_or(Dialeto::Padrao);
}

// Callers build a session when they need one and do not keep it, so it starts with the dialect of
// the present connection.
nucleo::Sessao TfMain::Sessao() { return {bd, DialetoAtual(), catalogo, autoria}; }

// Without a free connection the rights stay as tConexaoTimer left them, with nothing allowed. With
// an owner loaded, the new rights are applied to every edit, and tcDadosChange brings the import,
// delete and profile buttons into line.
void TfMain::LeDireitos() {
    if (!bd.Livre()) return;
    nucleo::Sessao sessao = Sessao();
    if (const nucleo::Resultado r = nucleo::LeDireitos(sessao, autoria.direitos); !r.Ok()) {
        PintaFundo(eMsg, clRed);
        eMsg->setText(r.mensagem);
    }
    // A login's rights may differ from the last connection's; the edits shown stay as typed.
    if (!carregado) return;
    int32_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++k)
        if (QLineEdit *edit = EditDe(k)) AplicaDireitoDeCampo(edit, carregado->dono.status, e->Secao);
    tcDadosChange();
}

// True tells the caller to stop; the operator has then been told why.
bool TfMain::SemConexao(const QString &titulo) {
    if (bd.Livre()) return false;
    AvisaFalha(titulo, Utf8("Sem conexão com o servidor.\nAguarde a reconexão e tente novamente."));
    return true;
}

void TfMain::AvisaFalha(const QString &titulo, const QString &texto) {
    QString completo = texto;
    // A timeout is explained once, with the first failure reported after it. With 3 counted and 2
    // already told, the notice is added and 3 is stored; the next failure at 3 goes without it.
    if (bd.Esgotados() != esgotadosAvisados) {
        esgotadosAvisados = bd.Esgotados();
        completo += "\n" + nucleo::AvisoDeTempoLimite(bd.LimiteDoUltimo());
    }
    plataforma::MostraMensagem(this,
                               {completo, titulo, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

// The caller reads the counter before its statement. An unchanged count means that the failure had
// another cause: nothing is shown, and tConsultaTimer tries again later. True ends its retries, so
// a slow server is not asked again and again.
bool TfMain::AvisaConsultaEsgotada(uint64_t esgotadosAntes) {
    if (bd.Esgotados() == esgotadosAntes) return false;
    AvisaFalha(Utf8("Consulta"), Utf8("A consulta não foi concluída. Tente de novo quando o servidor estiver livre."));
    return true;
}

// Empty from the start of a lookup until its values have arrived. Callers compare it before and
// after a dialog to notice that the owner has changed.
std::optional<nucleo::Dono> TfMain::DonoMostrado() const {
    if (!carregado) return std::nullopt;
    return carregado->dono;
}

QString OutroDonoMostrado(const QString &consequencia) {
    return QString::fromUtf8(
               "Enquanto a janela esperava a sua resposta, ela passou a mostrar outro veículo ou perfil.\n") +
           consequencia;
}

std::optional<int32_t> TfMain::VeiculoMostrado() const {
    // Vehicles and profiles share the id field, so a profile's number must not be passed off as a
    // vehicle's.
    if (!carregado || carregado->dono.Perfil()) return std::nullopt;
    return carregado->dono.id;
}

// The edits are added one by one and cleared when the fields are rebuilt, so an index valid for
// the list may have no edit yet. With 40 edits, 39 gives the last one, and 40 or -1 gives null,
// which callers must test.
QLineEdit *TfMain::EditDe(int32_t indice) const {
    return indice >= 0 && static_cast<size_t>(indice) < EditsCampo.size()
               ? EditsCampo[static_cast<size_t>(indice)]
               : nullptr;
}
