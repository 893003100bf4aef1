// A save whose commit went out as the connection dropped, through a proxy
// that cuts it before the commit reaches the server or after the server
// answered it: the window asks on a connection of its own and tells what
// the server holds, or that it could not be told; never the one for the other.
#include "Apoio.h"
#include "Corte.h"

#include <QPushButton>

using namespace teste;

class SemRespostaJanelaTeste : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }

    void commitSemResposta_data() {
        QTest::addColumn<int>("quando");
        QTest::addColumn<bool>("recusaDepois");
        QTest::addColumn<QString>("dito");
        QTest::addColumn<bool>("gravou");
        QTest::newRow("resposta perdida") << int(Corte::Quando::DepoisDaResposta) << false
                                          << QString::fromUtf8("o servidor tem a gravação") << true;
        QTest::newRow("commit perdido") << int(Corte::Quando::AntesDoCommit) << false
                                        << QString::fromUtf8("o servidor não a tem.\nAs alterações não foram gravadas.")
                                        << false;
        QTest::newRow("resposta perdida e servidor inalcançável")
            << int(Corte::Quando::DepoisDaResposta) << true
            << QString::fromUtf8("não foi possível saber se as alterações foram gravadas") << true;
    }
    void commitSemResposta() {
        if (SgbdDoTeste() != Sgbd::Postgresql) QSKIP("o proxy fica na frente do PostgreSQL");
        QFETCH(int, quando);
        QFETCH(bool, recusaDepois);
        QFETCH(QString, dito);
        QFETCH(bool, gravou);
        const Banco banco = NovoBanco(Conteudo::Demo);
        const std::string antes = Valor(banco, 100022, 16, 1, "P");
        Corte corte(static_cast<Corte::Quando>(quando), recusaDepois);
        auto w = AbreJanelaSemEsperar(corte.Texto(banco.textoConexao));
        QVERIFY(EsperaConexao(*w));
        Consulta(*w, "100022");
        Campo(*w, 16, 1)->setText("45");
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QVERIFY(corte.Cortou());
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(dito), qPrintable(r.mostradas[0].texto));
        QCOMPARE(Valor(banco, 100022, 16, 1, "P"), gravou ? std::string("45") : antes);
        // Unless the server said it has the save, what was typed can be saved again.
        QCOMPARE(w->btnSalvar->isEnabled(), !gravou || recusaDepois);
        if (gravou) return;
        // Told it did not land, the operator saves again once reconnected.
        QVERIFY(EsperaConexao(*w, 60000));
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(Valor(banco, 100022, 16, 1, "P"), std::string("45"));
    }
};

QTEST_MAIN(SemRespostaJanelaTeste)
#include "SemRespostaJanelaTeste.moc"
