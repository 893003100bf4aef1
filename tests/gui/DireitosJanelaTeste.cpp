// The window as a PostgreSQL login with rights of its own: the fields of
// sections it may not change are read-only, the profile buttons it may not
// use are off, and a write the database refuses is told and leaves nothing.
#include "Apoio.h"
#include "Logins.h"

#include <QPushButton>
#include <QRadioButton>

using namespace teste;

class DireitosJanelaTeste : public QObject {
    Q_OBJECT
    Banco banco;
    std::unique_ptr<TfMain> w;

    // The window as this login, vehicle 100000 loaded.
    void Abre(const Operador &login) {
        w = AbreJanelaSemEsperar(login.textoConexao);
        QVERIFY(EsperaConexao(*w));
        Consulta(*w, "100000");
        QTRY_COMPARE(Campo(*w, 14, 1)->text(), QString("30"));
    }
    void Digita(int secao, int token, const QString &texto) {
        QLineEdit *e = Campo(*w, secao, token);
        e->setFocus();
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            QTest::keyClicks(e, texto);
    }
    std::string Valor15() {
        const auto l =
            Linhas(banco, "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 15 and "
                          "Token = 3 and Status = 'P'");
        return l.empty() ? "" : l[0][0];
    }

  private slots:
    void initTestCase() {
        if (SgbdDoTeste() != Sgbd::Postgresql) QSKIP("logins: só no PostgreSQL");
        DiretorioDeTrabalho();
    }
    void init() {
        banco = NovoBanco(Conteudo::Demo);
        InstalaPermissoes(banco);
    }
    void cleanup() { w.reset(); }

    void operadorDaSecao14() {
        Respostas r;
        Abre(NovoOperador(banco, "op14", {"tarvik_operacao"}, {14}));
        QVERIFY(!Campo(*w, 14, 1)->isReadOnly());
        QVERIFY(Campo(*w, 15, 3)->isReadOnly());
        QVERIFY(Campo(*w, 25, 2)->isReadOnly());
        QVERIFY(Campo(*w, 15, 3)->toolTip().contains(QString::fromUtf8("seção 15")));
        QVERIFY(Campo(*w, 15, 3)->palette().color(QPalette::Base) !=
                Campo(*w, 14, 1)->palette().color(QPalette::Base));
        QVERIFY(!w->btnPerfil->isEnabled());
        QVERIFY(!w->btnImportar->isEnabled()); // an import writes every section
        QVERIFY(!w->btnSalvar->isEnabled());
        Digita(15, 3, "1234"); // read-only: the typing goes nowhere
        QCOMPARE(Campo(*w, 15, 3)->text(), QString());
        QVERIFY(!w->btnSalvar->isEnabled());

        Digita(14, 1, "33");
        QVERIFY(w->btnSalvar->isEnabled());
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QVERIFY(r.mostradas.empty());
        QCOMPARE(Valor(banco, 100000, 14, 1, "P"), std::string("33"));
    }

    // Granted at connect, taken away before the save: the database refuses,
    // the window says so, nothing is written, and the operator goes on.
    void recusaDoBancoNaGravacao() {
        Respostas r;
        const Operador op = NovoOperador(banco, "op1415", {"tarvik_operacao"}, {14, 15});
        Abre(op);
        QVERIFY(!Campo(*w, 15, 3)->isReadOnly());
        ExecutaCli(banco, "delete from tPermissaoSecao where Secao = 15");
        const auto antes = EstadoValores(banco);
        Digita(14, 1, "34");
        Digita(15, 3, "1234");
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("Sem permissão")),
                 qPrintable(r.mostradas[0].texto));
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("seção 15")));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(Valor15(), std::string());
        // Pressed again: refused again, still nothing written.
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(2));
        QCOMPARE(EstadoValores(banco), antes);
        // Without the refused field the save goes through.
        Digita(15, 3, "");
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(2));
        QCOMPARE(Valor(banco, 100000, 14, 1, "P"), std::string("34"));
    }

    void leituraSoLe() {
        Respostas r;
        Abre(NovoOperador(banco, "leitor", {"tarvik_leitura"}));
        for (auto [secao, token] : {std::pair{14, 1}, {15, 3}, {16, 1}, {25, 2}})
            QVERIFY(Campo(*w, secao, token)->isReadOnly());
        QCOMPARE(Campo(*w, 25, 2)->text(), QString("zap.vivo.com.br"));
        QVERIFY(!w->btnPerfil->isEnabled());
        QVERIFY(!w->btnImportar->isEnabled());
        Digita(14, 1, "99");
        QVERIFY(!w->btnSalvar->isEnabled());
        // Profiles: seen, not changed nor deleted.
        MostraPrimeiroPerfil(*w);
        QTRY_VERIFY(w->DonoMostrado().has_value());
        QVERIFY(Campo(*w, 14, 1)->isReadOnly());
        QVERIFY(!w->btnApagarPerfil->isEnabled());
        QVERIFY(!w->btnPerfil->isEnabled());
        QVERIFY(r.mostradas.empty());
    }
};

QTEST_MAIN(DireitosJanelaTeste)
#include "DireitosJanelaTeste.moc"
