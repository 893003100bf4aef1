/*
 * Takes the program from the command line to the event loop and returns the exit code: 2 without a
 * display, 1 for a bad command line, 0 after a hand-over, otherwise the loop's own. The display is
 * checked before QApplication, which aborts when it cannot open one, and the parameters before the
 * instance lock, so a wrong command line is not handed over.
 */
#include "Inicio.h"

#include "InstanciaUnica.h"
#include "janela/editor/uTarvik.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/BancoDemo.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"

#include <QApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// Looks at the variables alone, not at whether the display opens. QT_QPA_PLATFORM counts because a
// platform such as offscreen needs no display.
bool HaTela() {
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty() ||
           !qgetenv("QT_QPA_PLATFORM").isEmpty();
}

} // namespace

bool ParametrosValidos(const QStringList &parametros, ParametrosIniciais &saida) {
    if (LeParametros(parametros, saida) == 0) return true;
    plataforma::MostraMensagem(nullptr, {uConfig::TextoUso, uConfig::TituloUso, QMessageBox::Warning, QMessageBox::Ok,
                                         QMessageBox::Ok});
    return false;
}

int ExecutaTarvik(int argc, char **argv) {
    if (!HaTela()) {
        fprintf(stderr, "Tarvik precisa de uma tela gráfica, e nenhuma foi encontrada (DISPLAY vazio).\n"
                        "Rode-o numa sessão gráfica, ou sob um X virtual: xvfb-run ./scripts/run.sh\n");
        return 2;
    }
    // Checked as given: QApplication takes its own options (-reverse, -style)
    // out of argv, which would let a wrong command line through.
    QStringList dados;
    for (int i = 1; i < argc; ++i) dados << QString::fromLocal8Bit(argv[i]);
    QApplication app(argc, argv);
    app.setApplicationName(uConfig::TituloAplicacao);
    QFont fonte("Liberation Sans");
    fonte.setPixelSize(11);
    app.setFont(fonte);

    ParametrosIniciais parametros;
    // The usage box is a widget, so this check has to follow QApplication.
    if (!ParametrosValidos(dados, parametros)) return 1;
    InstanciaUnica instancia;
    if (!instancia.TomaPosse()) {
        instancia.EntregaAoPrimeiro({parametros.VeiculoInicial, parametros.AbaInicial});
        return 0;
    }
    if (!instancia.Recusa().isEmpty()) fprintf(stderr, "%s\n", instancia.Recusa().toLocal8Bit().constData());
    Configuracao configuracao = LeConfiguracao();
    configuracao.TextoConexao = TextoDoBanco(configuracao.TextoConexao);
    auto *fMain = new TfMain(configuracao, parametros.VeiculoInicial, parametros.AbaInicial);
    QObject::connect(&instancia, &InstanciaUnica::Recebido, fMain, &TfMain::RecebeEntrega);
    plataforma::CentraNaTela(fMain);
    fMain->show();
    const int codigo = app.exec();
    if (fMain->TentativaEmCurso()) {
        // The attempt ends with the process; nothing waits for it.
        fflush(nullptr);
        // _exit runs no destructors and flushes no stdio buffers, hence the flush before it; fMain
        // is left undeleted.
        _exit(codigo);
    }
    delete fMain;
    return codigo;
}
