// "Aplicar a vários veículos" on the real window with a fleet of a few
// hundred vehicles: opened by its shortcut, the dry run in a sortable and
// filterable table, the apply with its own connection, the report as CSV;
// the window's own connection still serves afterwards.
#include "Apoio.h"
#include "editor/uFrota.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

using namespace teste;

class FrotaJanelaTeste : public JanelaNoDemo {
    Q_OBJECT

  private slots:
    void simulaAplicaERelata() {
        GeraFrota(banco, 400000, 300);
        const auto antes = EstadoValores(banco);
        bool feito = false;
        AoAbrirDialogo([&] {
            TfFrota *f = w->fFrota;
            QVERIFY(f && f->isVisible());
            QCOMPARE(f->windowTitle(), QString::fromUtf8("Aplicar a vários veículos"));
            QVERIFY(!f->btnAplicar->isEnabled());
            f->eDe->setText("400000");
            f->eAte->setText("400299");
            f->cbFonte->setCurrentIndex(0);
            f->eFonte->setText("-2");
            QTest::mouseClick(f->btnSimular, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!f->Rodando(), 60000);
            QCOMPARE(f->modelo->rowCount(), 300);
            QCOMPARE(EstadoValores(banco), antes); // the dry run wrote nothing
            QVERIFY2(f->lResumo->text().contains("mudaria: 263"), qPrintable(f->lResumo->text()));
            // Sorted by number, descending, then filtered to the skipped ones.
            f->tabela->sortByColumn(0, Qt::DescendingOrder);
            QCOMPARE(f->filtro->index(0, 0).data().toString(), QString("400299"));
            f->eFiltro->setText("pulado");
            QCOMPARE(f->filtro->rowCount(), 37);
            f->eFiltro->clear();
            if (qEnvironmentVariableIsSet("TARVIK_CAPTURA"))
                f->grab().save(qEnvironmentVariable("TARVIK_CAPTURA"));

            Respostas r; // "Gravar nos veículos...?" answered Yes
            QVERIFY(f->btnAplicar->isEnabled());
            QTest::mouseClick(f->btnAplicar, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!f->Rodando(), 300000);
            QCOMPARE(r.mostradas.size(), size_t(1));
            QVERIFY2(f->lResumo->text().contains("gravado: 263"), qPrintable(f->lResumo->text()));
            QCOMPARE(f->progresso->value(), 263);
            QVERIFY(!f->btnAplicar->isEnabled());
            const QString csv = QString::fromStdString(DiretorioTemporario()) + "/relatorio.csv";
            QVERIFY(f->SalvaRelatorio(csv));
            const QString texto = QString::fromStdString(LeArquivo(csv.toStdString()));
            QCOMPARE(texto.count('\n'), 301);
            QCOMPARE(texto.count(",gravado,"), 263);
            QTest::mouseClick(f->btnFechar, Qt::LeftButton);
            feito = true;
        });
        // The shortcut acts on the active window (under X, with no window manager, none is).
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(feito);
        QCOMPARE(Valor(banco, 400001, 16, 1, "P"), std::string("600"));
        QCOMPARE(Valor(banco, 400004, 16, 1, "P"), Valor(banco, 100000, 16, 1, "P")); // 1310 on 2.2: skipped
        QCOMPARE(Linhas(banco, "select count(distinct IdLote) from tConfHistorico where Origem = 'lote'")
                     .at(0)
                     .at(0),
                 std::string("1"));
        // The window's own connection was never taken.
        Consulta(*w, "100000");
        QCOMPARE(w->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
    }
};

QTEST_MAIN(FrotaJanelaTeste)
#include "FrotaJanelaTeste.moc"
