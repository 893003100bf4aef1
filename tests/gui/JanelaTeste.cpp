// The main window, the connection supervisor and the editor built from the
// catalogue, on a real database.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/inicio/uConexao.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

using namespace teste;

namespace {
// A local port where no database server is expected to listen, so the attempt fails without
// depending on another machine.
const char *Inalcancavel = "Driver=FreeTDS;Server=127.0.0.1;Port=1;UID=sa;PWD=x;TDS_Version=7.4";
// Entries of the demo catalogue in the six sections shown; the window makes one edit for each.
constexpr size_t EntradasDemo = 68;
} // namespace

// Each test that needs a database makes its own and opens its own window, because several have to
// change the catalogue or the connection text before the window connects. The window is closed
// when its pointer goes out of scope.
class JanelaTeste : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }

    void estadoInicialEServidorInalcancavel() {
        // Returns while the first attempt is still running; the checks up to the first wait
        // describe the window in that state.
        auto w = AbreJanelaSemEsperar(Inalcancavel);
        QCOMPARE(w->windowTitle(), QString::fromUtf8("Configuração dos Parâmetros do Veículo - Versão 3.08"));
        QCOMPARE(w->eMsg->text(), QString("Esperando resposta do Servidor"));
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(255, 255, 0));
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        // No tab is chosen until the catalogue has been read; after a successful connection the
        // index is 0.
        QCOMPARE(w->tcDados->TabIndex(), -1);
        QVERIFY(w->eVeiculo->text().isEmpty());
        QVERIFY(w->ePerfil->text().isEmpty());
        QCOMPARE(w->lblPerfil->text(), QString("0"));
        QVERIFY(w->lMsg->isHidden());
        QVERIFY(!w->tConsulta->isActive());
        QVERIFY(w->btnSalvar->isHidden() && !w->btnSalvar->isEnabled());
        QVERIFY(!w->btnApagarPerfil->isEnabled() && !w->btnImportar->isEnabled());

        // The wait keeps the event loop running, so the window can take in the failed attempt; the
        // limit leaves the driver time to give up.
        QTRY_COMPARE_WITH_TIMEOUT(w->eMsg->text(), QString::fromUtf8("Problemas na Conexão com o Servidor. Status = -5"), 15000);
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(255, 0, 0));
        QTRY_COMPARE(LeStatus(w->Conexao), -5);
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // The supervisor keeps trying, about once a second, and the red line stays.
        QTRY_VERIFY_WITH_TIMEOUT(w->TentativaEmCurso(), 20000);
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(255, 0, 0));
        // A lookup before the catalogue exists does nothing and is not retried.
        w->eVeiculo->setText("100000");
        // Called directly, as if the lookup delay had run out with no connection. The timer must
        // not be left running afterwards.
        w->tConsultaTimer();
        QVERIFY(!w->tConsulta->isActive());
    }

    void conectaECriaOsCamposDepoisDoStatus() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanelaSemEsperar(b.textoConexao);
        size_t camposQuandoLivre = 0;
        QElapsedTimer t;
        t.start();
        // Events are processed one round at a time, so the status is looked at between rounds. The
        // loop ends on the first round that leaves it at 0, or after 20 seconds.
        while (LeStatus(w->Conexao) != 0 && t.elapsed() < 20000) {
            QVERIFY(w->EditsCampo.size() <= EntradasDemo);
            QCoreApplication::processEvents();
        }
        // Read before any further event is processed: a status of 0 promises that the edits are
        // already there, and creating them later would fail the comparison.
        camposQuandoLivre = w->EditsCampo.size();
        QCOMPARE(camposQuandoLivre, EntradasDemo);
        QTRY_VERIFY(!w->TentativaEmCurso());
        QVERIFY(w->eMsg->text().isEmpty());
        QCOMPARE(w->tcDados->TabIndex(), 0);
        for (int s : {14, 15, 16, 17, 18, 25}) QVERIFY(w->findChild<QGroupBox *>(QString("gbSecao_%1").arg(s)));
        QVERIFY2(!w->findChild<QLineEdit *>("eCampo_30_1"), "seção fora das seis");
        // isVisibleTo asks whether the edit would show if the window did, so the result does not
        // depend on the window being on screen.
        QVERIFY2(!Campo(*w, 14, 1)->isVisibleTo(w.get()), "nenhum veículo mostrado");
    }

    // The demo's data source open: the status line says so, and stays saying
    // it while the window is in use, unlike a configured database's empty line.
    void bancoDeDemonstracaoDitoNaLinhaDeStatus() {
        // SQLite is asked for by name, whatever the other tests run on, because the data source
        // written below uses its driver.
        Banco b = NovoBanco(Conteudo::Demo, Sgbd::Sqlite);
        const QString ini = QString::fromStdString(DiretorioTemporario()) + "/odbc.ini";
        QFile arquivo(ini);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(("[TarvikDemo]\nDriver=SQLite3\nDatabase=" + b.nome + "\n").c_str());
        arquivo.close();
        // Kept so the other tests find their own setting again. A null value means the variable
        // was not set, which is different from set but empty.
        const QByteArray antes = qgetenv("ODBCINI");
        // The ODBC driver manager finds the data source through this variable, so it is set before
        // the window opens and put back only after the connection is made.
        qputenv("ODBCINI", ini.toLocal8Bit());
        auto w = AbreJanelaSemEsperar("DSN=TarvikDemo;APP=Quillon");
        QTRY_VERIFY_WITH_TIMEOUT(LeStatus(w->Conexao) == 0, 20000);
        if (antes.isNull())
            qunsetenv("ODBCINI");
        else
            qputenv("ODBCINI", antes);
        QVERIFY2(w->eMsg->text().startsWith(
                     QString::fromUtf8("Banco de demonstração (fonte de dados TarvikDemo)")),
                 qPrintable(w->eMsg->text()));
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(240, 240, 240));
        // A line edit shows only the part of a text that fits, and the check on its beginning
        // would still pass, so the width is measured as well.
        QVERIFY2(w->eMsg->fontMetrics().horizontalAdvance(w->eMsg->text()) < w->eMsg->width() - 8,
                 "the whole notice is seen");
        Consulta(*w, "100000");
        QCOMPARE(w->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
        QVERIFY(w->eMsg->text().startsWith(QString::fromUtf8("Banco de demonstração")));
    }

    void geometriaDosCampos() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        auto rotulo = [&](int t) { return w->findChild<QLabel *>(QString("lCampo_14_%1").arg(t)); };
        // Section 14 has 18 entries: 14 in column 1, 4 in column 2.
        int coluna1 = 0, coluna2 = 0;
        for (int t = 1; t <= 18; ++t) {
            QLabel *l = rotulo(t);
            QVERIFY(l);
            // The row starts again at 0 in the second column: entry 14 is on row 13, at y 270, and
            // entry 15 on row 0, at y 10.
            const int linha = t <= 14 ? t - 1 : t - 15;
            QCOMPARE(l->pos(), QPoint(t <= 14 ? 5 : 360, linha * 20 + 10));
            // The edits of a column line up 5 pixels after its widest label, so the right edge is
            // only known once all its labels have been seen.
            int &borda = t <= 14 ? coluna1 : coluna2;
            borda = std::max(borda, l->x() + l->width() + 5);
        }
        coluna2 = std::max(coluna2, coluna1); // column 2 never starts left of column 1's edits
        for (int t = 1; t <= 18; ++t) {
            QLineEdit *e = Campo(*w, 14, t);
            // The edit sits 2 pixels above its label so that the two texts line up: entry 2 has
            // its label at y 30 and its edit at y 28.
            QCOMPARE(e->geometry(), QRect(t <= 14 ? coluna1 : coluna2, rotulo(t)->y() - 2, 80, 21));
            QLabel *legenda = w->findChild<QLabel *>(QString("lLegenda_14_%1").arg(t));
            // 85 is the edit's width of 80 and a gap of 5; the 2 added to y brings the legend back
            // to the label's height.
            QCOMPARE(legenda->pos(), QPoint(e->x() + 85, e->y() + 2));
        }
        auto legenda = [&](int s, int t) { return w->findChild<QLabel *>(QString("lLegenda_%1_%2").arg(s).arg(t))->text(); };
        QCOMPARE(legenda(14, 1), QString("[0..255]"));  // suffix replaced by the range
        QCOMPARE(legenda(14, 2), QString("[0..1]"));    // boolean
        QCOMPARE(legenda(14, 5), QString("[0..1]"));    // boolean with range 0..1
        QCOMPARE(legenda(14, 10), QString("s"));        // suffix only
        QCOMPARE(legenda(25, 2), QString());            // nothing to say
    }

    void reconexaoNaoRecriaCampos() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        // The status is marked as failed and the connection closed, which is the state the
        // supervisor has to notice and repair by itself.
        GravaStatus(w->Conexao, -1);
        DesConectar(&w->Conexao);
        // Either sign will do: a quick reconnection can begin and end between two looks, and then
        // only the status of 0 is seen.
        QTRY_VERIFY_WITH_TIMEOUT(w->TentativaEmCurso() || LeStatus(w->Conexao) == 0, 60000);
        QVERIFY(EsperaConexao(*w));
        QCOMPARE(w->EditsCampo.size(), EntradasDemo);
        // Counted by object name in the window itself, because a second edit could exist there
        // without being in EditsCampo.
        QCOMPARE(w->findChildren<QLineEdit *>("eCampo_14_1").size(), 1);
        QCOMPARE(w->findChildren<QGroupBox *>("gbSecao_14").size(), 1);
        Consulta(*w, "100000");
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("30"));
    }

    void secaoAusenteDeslocaAsAbas() {
        Banco b = NovoBanco(Conteudo::Demo);
        // Done before the window opens, because the boxes are built from the catalogue when it
        // connects.
        ExecutaCli(b, "delete from tVeiculoConfig where Secao = 16");
        auto w = AbreJanela(b);
        // Without 16 the boxes are 14, 15, 17, 18 and 25, packed from slot 0: 17 moves to slot 2,
        // 25 to slot 4, and slot 5 stays empty.
        QCOMPARE(w->GruposSecao[2]->objectName(), QString("gbSecao_17"));
        QCOMPARE(w->GruposSecao[4]->objectName(), QString("gbSecao_25"));
        QVERIFY(w->GruposSecao[5] == nullptr);
        Consulta(*w, "100000");
        w->tcDados->SetTabIndex(5);
        w->tcDadosChange(); // an empty slot shows nothing, and nothing breaks
        QVERIFY(w->btnSalvar->isVisible());
    }

    void modelo310FicaNaAba2() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        Consulta(*w, "100051");
        QCOMPARE(w->tcDados->TabIndex(), 2);
        // The click goes to the tab bar, as the operator's would; for this vehicle the window must
        // end up on tab 2 again.
        QTest::mouseClick(w->tcDados->Barra(), Qt::LeftButton, {}, w->tcDados->Barra()->tabRect(0).center());
        QCOMPARE(w->tcDados->TabIndex(), 2);
        QCOMPARE(w->AbaInicial, 2);
        QVERIFY(w->GruposSecao[2]->isVisible());
    }

    void trocaDeAbaPeloUsuario() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        Consulta(*w, "100000");
        QTest::mouseClick(w->tcDados->Barra(), Qt::LeftButton, {}, w->tcDados->Barra()->tabRect(3).center());
        QCOMPARE(w->AbaInicial, 3);
        QVERIFY(w->GruposSecao[3]->isVisible() && !w->GruposSecao[0]->isVisible());
        QVERIFY(w->btnImportar->isEnabled() && !w->btnApagarPerfil->isEnabled());
        // Slot 3 holds section 17, the fourth of the six, so the key goes to an edit on the tab
        // just opened.
        QTest::keyClicks(Campo(*w, 17, 2), "9");
        QVERIFY(w->btnSalvar->isEnabled() && w->btnRestaurar->isEnabled());
    }

    void inicioComVeiculoEAba() {
        Banco b = NovoBanco(Conteudo::Demo);
        // The vehicle and the tab are given at start, before there is a connection. The number is
        // shown at once and the lookup stays pending until it can be answered.
        auto w = AbreJanelaSemEsperar(b.textoConexao, 100022, 2);
        QCOMPARE(w->eVeiculo->text(), QString("100022"));
        QVERIFY(w->tConsulta->isActive());
        QVERIFY(EsperaConexao(*w));
        QCOMPARE(w->tcDados->TabIndex(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(w->eNomeVeiculo->text(), QString("Carreta Randon 13"), 60000);
        QVERIFY(w->GruposSecao[2]->isVisible());
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("120"));
    }

    void recebeParametrosNoModoPerfil() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        // Starts in the other mode on purpose: a vehicle number received now must switch the
        // window back before it is looked up.
        w->rbPerfil->setChecked(true);
        w->RecebeParametros(100022, 1);
        QVERIFY(w->rbVeiculo->isChecked());
        QCOMPARE(w->eVeiculo->text(), QString("100022"));
        QCOMPARE(w->tcDados->TabIndex(), 1);
        QVERIFY(w->GruposSecao[1]->isVisible());
        // Read without waiting, so RecebeParametros must have finished the lookup by the time it
        // returns.
        QCOMPARE(Campo(*w, 15, 3)->text(), QString("1234"));
    }

    void setasSoAvisamQuandoAPosicaoMuda() {
        TSetas setas(nullptr, -2, 2);
        int cliques = 0;
        connect(&setas, &TSetas::Clicado, [&](TSetas::Botao) { ++cliques; });
        // From 0, two clicks reach the upper limit of 2 and the other three change nothing, so
        // only two signals arrive. The click down leaves the limit and gives the third.
        for (int i = 0; i < 5; ++i) setas.BotaoCima()->click();
        QCOMPARE(cliques, 2);
        QCOMPARE(setas.Position(), 2);
        setas.BotaoBaixo()->click();
        QCOMPARE(cliques, 3);
    }

    void eVeiculoAceitaSeteCaracteres() {
        Banco b = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(b);
        w->eVeiculo->setFocus();
        QTest::keyClicks(w->eVeiculo, "123456789");
        QCOMPARE(w->eVeiculo->text(), QString("1234567"));
        QTest::keyClicks(w->eVeiculo, "a-");
        QCOMPARE(w->eVeiculo->text(), QString("1234567"));
    }

    void catalogoGrandeCabeInteiro() {
        // 35 entries in section 14 (the box scrolls past row 28), 120 in all (more than 101 slots).
        Banco b = NovoBanco(Conteudo::Demo);
        std::string sql;
        // 17 more entries in section 14 and then 35 in section 25, on top of the demo's 68, make
        // the 120 expected below.
        for (int t = 19; t <= 35; ++t)
            sql += "insert into tVeiculoConfig (Secao, Token, Descricao) values (14, " + std::to_string(t) + ", 'Extra " +
                   std::to_string(t) + "');";
        for (int t = 13; t <= 47; ++t)
            sql += "insert into tVeiculoConfig (Secao, Token, Descricao) values (25, " + std::to_string(t) + ", 'Mais " +
                   std::to_string(t) + "');";
        ExecutaCli(b, sql);
        auto w = AbreJanela(b);
        QCOMPARE(w->EditsCampo.size(), size_t(120));
        QLineEdit *ultimo = Campo(*w, 14, 35);
        // Column 2 takes everything after entry 14, however many there are: entry 35 is on its row
        // 20, with the label at y 410 and the edit at 408.
        QCOMPARE(ultimo->y(), (35 - 15) * 20 + 10 - 2);
        // The widget inside the scroll area has to grow with its rows, or the last edit would be
        // cut off and could not be scrolled to.
        QVERIFY(ultimo->parentWidget()->height() >= ultimo->geometry().bottom());
        auto *rolagem = w->GruposSecao[0]->findChild<QScrollArea *>();
        QCOMPARE(rolagem->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(w->GruposSecao[1]->findChild<QScrollArea *>()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        Consulta(*w, "100060");
        QCOMPARE(Campo(*w, 25, 4)->text(), QString("10.0.0.1"));
        // The last entry of the last section, so this also shows that a save reaches the end of
        // the enlarged list.
        Campo(*w, 25, 47)->setText("7");
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(Valor(b, 100060, 25, 47, "P"), std::string("7"));
    }

    void erroDeConversaoVaiParaORelatorio() {
        Banco b = NovoBanco(Conteudo::Demo);
        // A sign with no digits is not an integer, so the lookup fails while converting this
        // column.
        ExecutaCli(b, "update tVeiculo set Versao = '+' where IdTerminal = 100000");
        auto w = AbreJanela(b);
        Respostas r;
        Consulta(*w, "100000");
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].texto, QString("'+' is not a valid integer value"));
        // The name was already filled in when the conversion failed and stays on screen. Editing
        // is off, so a vehicle read only in part cannot be saved.
        QCOMPARE(w->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
        QVERIFY(!w->PodeEditar);
        QVERIFY(!w->btnSalvar->isVisible());
        Consulta(*w, "100022"); // the program goes on
        QVERIFY(w->PodeEditar);
    }
};

QTEST_MAIN(JanelaTeste)
#include "JanelaTeste.moc"
