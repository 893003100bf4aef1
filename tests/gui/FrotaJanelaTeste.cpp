// "Aplicar a vários veículos" on the real window with a fleet of a few
// hundred vehicles: opened by its shortcut, the dry run in a sortable and
// filterable table, the apply with its own connection, the report as CSV;
// the window's own connection still serves afterwards.
#include "Apoio.h"
#include "janela/frota/uFrota.h"
#include "nucleo/frota/Desfazer.h"
#include "nucleo/Ligacao.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>

using namespace teste;

namespace {

// The source and sections of a run, then its dry run, to the end.
void Simula(TfFrota *f, const char *perfil, const char *secoes) {
    f->eDe->setText("400000");
    f->eAte->setText("400007");
    f->cbFonte->setCurrentIndex(0);
    f->eFonte->setText(perfil);
    f->eSecoes->setText(secoes);
    QTest::mouseClick(f->btnSimular, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f->Rodando(), 60000);
}

// Aplicar, answered Yes, to the end.
void Aplica(TfFrota *f) {
    QVERIFY(f->btnAplicar->isEnabled());
    QTest::mouseClick(f->btnAplicar, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f->Rodando(), 60000);
}

std::vector<std::vector<std::string>> ForaDaSecao16(const Banco &banco) {
    return Linhas(banco,
                  "select IdVeiculo, Secao, Token, Valor from tConfVeiculo where Status = 'P' and IdVeiculo "
                  "between 400000 and 400007 and Secao <> 16 order by 1, 2, 3");
}

} // namespace

class FrotaJanelaTeste : public JanelaNoDemo {
    Q_OBJECT

    // Opens the dialog by its shortcut and runs f in it.
    void NoDialogo(std::function<void(TfFrota *)> f) {
        bool feito = false;
        AoAbrirDialogo([&] {
            f(w->fFrota);
            QTest::mouseClick(w->fFrota->btnFechar, Qt::LeftButton);
            feito = true;
        });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(feito);
    }

  private slots:
    // An administrator adds a catalogue row that sorts before every other
    // between Simular and Aplicar: the apply refuses and says why, writing
    // nothing; simulated again, it writes the fields it names.
    void catalogoMudaEntreSimulacaoEAplicacao() {
        GeraFrota(banco, 400000, 8);
        const auto outros = ForaDaSecao16(banco);
        NoDialogo([&](TfFrota *f) {
            Simula(f, "-2", "16");
            ExecutaCli(
                banco,
                "INSERT INTO tVeiculoConfig (Secao, Token, Tipo, Numero, Sufixo, Faixa, Descricao, Extra) "
                "VALUES (14, 0, '', 0, '', '', 'Campo Novo', '')");
            const auto antes = EstadoValores(banco);
            Respostas r;
            Aplica(f);
            QCOMPARE(r.mostradas.size(), size_t(2)); // the question, then the refusal
            QVERIFY2(r.mostradas[1].texto.contains(
                         QString::fromUtf8("catálogo de parâmetros mudou desde a simulação")) &&
                         r.mostradas[1].texto.contains("14.0"),
                     qPrintable(r.mostradas[1].texto));
            QCOMPARE(EstadoValores(banco), antes);
            QVERIFY2(f->lResumo->text().contains(QString::fromUtf8("não feito")),
                     qPrintable(f->lResumo->text()));
            QVERIFY(!f->btnAplicar->isEnabled());
            Simula(f, "-2", "16");
            Aplica(f);
            QCOMPARE(r.mostradas.size(), size_t(3));
            QVERIFY2(f->lResumo->text().contains("gravado: 7"), qPrintable(f->lResumo->text()));
        });
        QCOMPARE(Valor(banco, 400001, 16, 1, "P"), std::string("600"));
        QCOMPARE(ForaDaSecao16(banco), outros);
    }

    // A simulation refused (no such profile) after a good one leaves no plan:
    // Aplicar cannot write the earlier one.
    void simulacaoRecusadaNaoDeixaPlano() {
        GeraFrota(banco, 400000, 8);
        const auto antes = EstadoValores(banco);
        NoDialogo([&](TfFrota *f) {
            Respostas r;
            Simula(f, "-2", "16");
            QVERIFY(f->btnAplicar->isEnabled());
            Simula(f, "-99", "16");
            QCOMPARE(r.mostradas.size(), size_t(1));
            QVERIFY2(r.mostradas[0].texto.contains("-99"), qPrintable(r.mostradas[0].texto));
            QVERIFY(!f->btnAplicar->isEnabled());
        });
        QCOMPARE(EstadoValores(banco), antes);
    }

    // Two runs in one session of the dialog: two run ids, and the undo of
    // the second leaves the first's values.
    void cadaExecucaoUmLote() {
        GeraFrota(banco, 400000, 8);
        NoDialogo([&](TfFrota *f) {
            Respostas r;
            Simula(f, "-2", "16");
            Aplica(f);
            Simula(f, "-1", "14");
            Aplica(f);
            QCOMPARE(r.mostradas.size(), size_t(2));
        });
        QCOMPARE(Valor(banco, 400001, 16, 1, "P"), std::string("600"));
        QCOMPARE(Valor(banco, 400001, 14, 1, "P"), std::string("20"));
        const auto lotes =
            Linhas(banco, "select IdLote from tConfHistorico where Origem = 'lote' group by IdLote "
                          "order by min(IdHistorico)");
        QCOMPARE(lotes.size(), size_t(2));

        nucleo::Ligacao ligacao;
        QVERIFY(ligacao.Abre(banco.textoConexao, "").Ok());
        nucleo::Pedido pedido;
        nucleo::Escolha escolha;
        QVERIFY(
            nucleo::PedidoParaDesfazer(ligacao.Sessao(), QString::fromStdString(lotes[1][0]), pedido, escolha)
                .Ok());
        nucleo::Plano plano;
        QVERIFY(nucleo::Planeja(ligacao.Sessao(), escolha, pedido, plano).Ok());
        QString lote;
        QVERIFY(nucleo::Aplica(ligacao.Sessao(), plano, {}, lote).Ok());
        QCOMPARE(Valor(banco, 400001, 14, 1, "P"), Valor(banco, 100000, 14, 1, "P"));
        QCOMPARE(Valor(banco, 400001, 16, 1, "P"), std::string("600"));
    }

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
