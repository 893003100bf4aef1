// Pictures of the real window for the README and for looking at a change:
// the main window with a vehicle, a rule message, the profile mode, and the
// history of a vehicle with dozens of saves.
//   Capturas <folder>
#include "Apoio.h"
#include "janela/historico/uHistorico.h"
#include "janela/plataforma/Setas.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace teste;

namespace {

void Salva(QWidget *w, const QString &arquivo) {
    QTest::qWait(100);
    w->grab().save(arquivo);
    printf("%s\n", qPrintable(arquivo));
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    const QString pasta = argv[1];
    DiretorioDeTrabalho();
    QFont fonte("Liberation Sans");
    fonte.setPixelSize(11);
    app.setFont(fonte);
    Respostas respostas;
    const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Sqlite);
    auto w = AbreJanela(banco, 0, 0);
    Consulta(*w, "100000");
    Salva(w.get(), pasta + "/janela.png");

    Campo(*w, 14, 9)->setText("150");
    w->btnSalvarClick(); // the rule's message
    Salva(w.get(), pasta + "/regra.png");

    // Dozens of saves by a few operators, then the history.
    const char *pessoas[] = {"ana", "bruno", "carla"};
    for (int i = 0; i < 36; ++i) {
        w->autoria.usuario = pessoas[i % 3];
        Campo(*w, 14, 9)->setText(QString::number(60 + i % 50));
        Campo(*w, 16, 1)->setText(QString::number(30 + i));
        if (i % 4 == 0) Campo(*w, 25, 2)->setText(QString("apn%1.operadora.com.br").arg(i));
        w->btnSalvarClick();
    }
    AoAbrirDialogo([&] {
        Salva(w->fHistorico, pasta + "/historico.png");
        w->fHistorico->eFiltro->setText("APN");
        Salva(w->fHistorico, pasta + "/historico-filtro.png");
        w->fHistorico->reject();
    });
    w->btnHistoricoClick();

    QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
    w->UpDown2->BotaoCima()->click();
    Salva(w.get(), pasta + "/perfil.png");
    return 0;
}
