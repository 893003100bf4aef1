// Small things an operator meets all day: Tab, Delete, long texts, and an
// error report that quotes data from the database.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Setas.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

using namespace teste;

// Exercises everyday handling of the main window: keyboard focus, key events, where long texts
// start, and the text of an error report. The base class supplies the window w and the demo
// database banco. The tests send real key and mouse events, or change the database first and then
// look the vehicle up, so that the window reads the changed row.
class UsoTeste : public JanelaNoDemo {
    Q_OBJECT

  private slots:

    void tabSoParaEmControlesVisiveis() {
        Consulta(*w, "100000");
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The first and last data tabs, which hold sections 14 and 25.
        for (int aba : {0, 5}) {
            w->tcDados->SetTabIndex(aba);
            // Starts from a known control outside the tab pages, so Tab has to walk into them.
            w->btnFechar->setFocus();
            bool passouPorCampo = false;
            for (int i = 0; i < 60; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *f = QApplication::focusWidget();
                QVERIFY(f != nullptr);
                // A scroll area that takes the focus would look to the operator as if Tab had
                // stopped on nothing.
                QVERIFY2(f->isVisible() && qobject_cast<QAbstractScrollArea *>(f) == nullptr,
                         qPrintable(f->metaObject()->className() + QString(" ") + f->objectName()));
                // Guards against a walk that only circles the buttons and never enters a data
                // field.
                passouPorCampo |= f->objectName().startsWith("eCampo_");
            }
            QVERIFY(passouPorCampo);
        }
    }

    void deleteApagaComoBackspace() {
        w->eVeiculo->setText("1000009");
        // Puts the cursor before the final 9, so Delete removes it and leaves 100000, an existing
        // vehicle.
        w->eVeiculo->setCursorPosition(6);
        // On X11 the Delete key carries the text DEL.
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
        QApplication::sendEvent(w->eVeiculo, &tecla);
        QCOMPARE(w->eVeiculo->text(), QString("100000"));
        QVERIFY(w->tConsulta->isActive()); // the lookup follows, as after Backspace
        QTRY_COMPARE_WITH_TIMEOUT(w->VeiculoMostrado(), std::optional<int32_t>(100000), 60000);
    }

    void textoPostoPeloProgramaMostraOComeco() {
        ExecutaCli(banco, "update tVeiculo set Veiculo = 'Caminhão Scania R450 - Frota Sul - Base de Curitiba - "
                          "Turno da Noite' where IdTerminal = 100000");
        Consulta(*w, "100000");
        // Setting a text normally leaves the cursor at its end, which scrolls a long one out of
        // view from the left.
        for (QLineEdit *e : {w->eNomeVeiculo, Campo(*w, 25, 2)}) QCOMPARE(e->cursorPosition(), 0);
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        w->UpDown2->BotaoCima()->click();
        QVERIFY(!w->ePerfil->text().isEmpty());
        QCOMPARE(w->ePerfil->cursorPosition(), 0);
    }

    void relatorioDeErroMostraOsAcentosDoBanco() {
        // The rule holds an unknown directive, %q, so formatting it fails and the error message
        // quotes the rule, accents included.
        ExecutaCli(banco, "update tDEf_VeiculoConfig set Regra = 'select ''Tempo de ignição %q''' "
                          "where Secao = 14 and Token = 1 and Rastreador = 1310");
        Consulta(*w, "100000");
        Campo(*w, 14, 1)->setText("40");
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("Tempo de ignição")), qPrintable(r.mostradas[0].texto));
        // A rule that cannot be formatted stops the save: the old 30 stays.
        QCOMPARE(Valor(banco, 100000, 14, 1, "P"), std::string("30"));
    }
};

QTEST_MAIN(UsoTeste)
#include "UsoTeste.moc"
