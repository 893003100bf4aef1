// The vehicle lookup: its outcomes, the edit gate, the field rule, typing,
// and the faults it must not make.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/inicio/uConexao.h"

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace teste;

// Each test starts with a fresh demo database and a connected window. Enter runs the lookup before
// the key click returns, so most tests check its outcome at once; digits typed without Enter arm
// tConsulta instead, and those tests have to wait.
class ConsultaTeste : public QObject {
    Q_OBJECT
    Banco banco;
    std::unique_ptr<TfMain> w;

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    void init() {
        banco = NovoBanco(Conteudo::Demo);
        w = AbreJanela(banco);
    }
    // The window goes first, before the next init replaces the database it is connected to.
    void cleanup() { w.reset(); }

    void desfechos_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("acao"); // enter, cima, baixo
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<bool>("lMsg");
        QTest::addColumn<bool>("podeEditar");
        QTest::addColumn<int>("bipes");
        QTest::newRow("= encontrado") << "100000" << "enter" << "100000" << false << true << 0;
        QTest::newRow("= não encontrado") << "123" << "enter" << "123" << true << false << 0;
        QTest::newRow("= modelo 5450 nunca") << "100090" << "enter" << "100090" << true << false << 0;
        QTest::newRow("= versão recusada") << "100030" << "enter" << "100030" << true << false << 0;
        // The one case that beeps: Enter on an empty box asks for nothing, while the arrows on an
        // empty box start from the first or the last vehicle.
        QTest::newRow("= vazio") << "" << "enter" << "" << false << false << 1;
        QTest::newRow("> vazio") << "" << "cima" << "100000" << false << true << 0;
        QTest::newRow("< vazio") << "" << "baixo" << "100080" << false << true << 0;
        // Stepping past either end empties the box without a message or a beep, unlike a typed
        // number that is not found.
        QTest::newRow("> depois do último") << "100080" << "cima" << "" << false << false << 0;
        QTest::newRow("< antes do primeiro") << "100000" << "baixo" << "" << false << false << 0;
        // Passes over 100030, the vehicle whose version is refused in a row above.
        QTest::newRow("> salta inelegíveis") << "100023" << "cima" << "100031" << false << true << 0;
    }
    void desfechos() {
        QFETCH(QString, digitado);
        QFETCH(QString, acao);
        QFETCH(QString, veiculo);
        QFETCH(bool, lMsg);
        QFETCH(bool, podeEditar);
        QFETCH(int, bipes);
        // Without values on screen beforehand, the checks for empty fields below would pass even
        // if the lookup cleared nothing.
        Consulta(*w, "100022"); // some values on screen first
        // The beep count keeps running across tests, so the difference is compared.
        const int bipesAntes = plataforma::BipesDados();
        w->eVeiculo->setText(digitado);
        if (acao == "enter") QTest::keyClick(w->eVeiculo, Qt::Key_Return);
        else if (acao == "cima") w->UpDown1Click(TSetas::Botao::Proximo);
        else w->UpDown1Click(TSetas::Botao::Anterior);
        QCOMPARE(w->eVeiculo->text(), veiculo);
        QCOMPARE(w->lMsg->isVisible(), lMsg);
        QCOMPARE(w->PodeEditar, podeEditar);
        QCOMPARE(plataforma::BipesDados() - bipesAntes, bipes);
        QCOMPARE(w->btnSalvar->isVisible(), podeEditar);
        // Save is shown but disabled, since nothing has been edited yet.
        if (podeEditar) QVERIFY(!w->btnSalvar->isEnabled());
        // A finished lookup must leave no timer running, or it would be repeated by itself.
        QVERIFY(!w->tConsulta->isActive());
        if (!podeEditar) {
            for (QLineEdit *e : w->EditsCampo) QVERIFY(e->text().isEmpty());
            QVERIFY(!w->VeiculoMostrado());
        }
        if (veiculo.isEmpty()) QVERIFY(w->eNomeVeiculo->text().isEmpty());
    }

    void portaoEFaixaDeCampos_data() {
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<bool>("podeEditar");
        QTest::addColumn<bool>("secao25Livre");
        // Versions count part by part: 2.10 opens editing while 2.2 and 2.9 do not, which a
        // comparison as text or as a decimal number would get wrong.
        QTest::newRow("1310 2.10") << "100000" << "1310" << true << false;
        QTest::newRow("1310 2.2") << "100010" << "1310" << false << false;
        QTest::newRow("1310 2.9") << "100011" << "1310" << false << false;
        QTest::newRow("1310 3.0") << "100012" << "1310" << true << false;
        QTest::newRow("1410 2.2") << "100020" << "1310" << false << false;
        QTest::newRow("1410 2.9 oferecido") << "100021" << "1310" << false << false;
        // Vehicles labelled 1410 are expected to show 1310 in the model box.
        QTest::newRow("1410 2.10") << "100022" << "1310" << true << false;
        QTest::newRow("1410 3.0") << "100023" << "1310" << true << false;
        QTest::newRow("2000 7") << "100031" << "2000" << true << false;
        QTest::newRow("3000 7") << "100041" << "3000" << true << false;
        QTest::newRow("310 2.0") << "100051" << "310" << true << false;
        // The one row here in which the section 25 fields are free; fields 18.4 and 18.5 follow
        // the same rule.
        QTest::newRow("454") << "100060" << "454" << true << true;
        QTest::newRow("0") << "100070" << "0" << false << false;
        QTest::newRow("1750") << "100071" << "1750" << false << false;
        QTest::newRow("777 pela marca Tarvik") << "100080" << "777" << true << false;
    }
    void portaoEFaixaDeCampos() {
        QFETCH(QString, veiculo);
        QFETCH(QString, modelo);
        QFETCH(bool, podeEditar);
        QFETCH(bool, secao25Livre);
        Consulta(*w, veiculo);
        QCOMPARE(w->eVeiculo->text(), veiculo);
        QVERIFY(w->lMsg->isHidden());
        QCOMPARE(w->eRastreador->text(), modelo);
        QCOMPARE(w->PodeEditar, podeEditar);
        // The state of single fields is checked just for vehicles that may be edited.
        if (!podeEditar) return;
        const QColor cinza(128, 128, 128), branco(255, 255, 255);
        for (auto [s, t] : {std::pair{25, 2}, {25, 4}, {18, 4}, {18, 5}}) {
            QCOMPARE(Campo(*w, s, t)->isEnabled(), secao25Livre);
            QCOMPARE(Campo(*w, s, t)->palette().color(QPalette::Base), secao25Livre ? branco : cinza);
        }
        // Shows that the lock on section 18 is per field: 18.3 stays open even where 18.4 and 18.5
        // are grey.
        QVERIFY(Campo(*w, 18, 3)->isEnabled());
        QCOMPARE(Campo(*w, 18, 3)->palette().color(QPalette::Base), branco);
    }

    void valoresPorPosicao() {
        Consulta(*w, "100060");
        QCOMPARE(Campo(*w, 25, 3)->text(), Veiculo("usuário"));
        QCOMPARE(Campo(*w, 18, 5)->text(), QString("10500"));
        // This vehicle has nothing to show in 14.1, which must stay blank and not take a
        // neighbour's value.
        QVERIFY(Campo(*w, 14, 1)->text().isEmpty());
        int k = 0;
        // The list and EditsCampo run in parallel, node k belonging to edit k, so a node without
        // its edit would shift every later pair.
        for (TLista *e = w->ListaCampos(); e; e = e->Prox, ++k) QCOMPARE(e->ValorLido, w->EditsCampo[size_t(k)]->text());
    }

    // A catalogue row removed while the window is open: the fields are built
    // again without it, and each shows its own value.
    void menosLinhasQueEntradas() {
        Consulta(*w, "100060");
        ExecutaCli(banco, "delete from tVeiculoConfig where Secao = 25 and Token = 12");
        ExecutaCli(banco, "update tConfVeiculo set Valor = '1' where IdVeiculo = 100060 and Secao = 25 and Token = 12");
        Consulta(*w, "100000");
        QVERIFY(Campo(*w, 25, 12) == nullptr);
        QCOMPARE(w->EditsCampo.size(), size_t(67));
        QCOMPARE(Campo(*w, 25, 11)->text(), QString());
        // With 25.12 gone the tail must be 25.11; a leftover node here would have no edit of its
        // own.
        TLista *ultima = w->ListaCampos();
        while (ultima->Prox) ultima = ultima->Prox;
        QCOMPARE(std::pair(ultima->Secao, ultima->Token), std::pair(25, 11));
        QCOMPARE(Campo(*w, 25, 4)->text(), QString("200.155.10.1"));
    }

    void digitacaoReiniciaUmaConsulta() {
        w->eVeiculo->clear();
        w->eVeiculo->setFocus();
        QTest::keyClicks(w->eVeiculo, "10002");
        QVERIFY(w->tConsulta->isActive());
        QCOMPARE(w->tConsulta->interval(), 1000);
        QVERIFY(w->eNomeVeiculo->text().isEmpty());
        // Backspace then leaves 1000, and the two 2s give 100022. Had the x been kept, Backspace
        // would have removed it instead and the text would end as 1000222.
        QTest::keyClick(w->eVeiculo, 'x'); // discarded
        QTest::keyClick(w->eVeiculo, Qt::Key_Backspace);
        QTest::keyClick(w->eVeiculo, '2');
        QTest::qWait(200);
        // The last key restarts the wait: whatever the machine's pace, no
        // more of it has gone than since just before that key (give or take
        // the 5% a coarse timer may round by); a wait left running from the
        // key before would have lost the 200 ms too.
        QElapsedTimer desdeAUltima;
        desdeAUltima.start();
        QTest::keyClick(w->eVeiculo, '2');
        const int restante = w->tConsulta->remainingTime();
        QCOMPARE(w->eVeiculo->text(), QString("100022"));
        // The 51 is 5% of 1000 ms plus one for rounding. If 4 ms have passed, at least 945 must
        // remain, while a wait that was not restarted would have about 800.
        QVERIFY2(restante + 51 >= 1000 - desdeAUltima.elapsed(), qPrintable(QString::number(restante)));
        // The 60 seconds are just an upper limit for slow machines; the check passes as soon as
        // the name appears.
        QTRY_COMPARE_WITH_TIMEOUT(w->eNomeVeiculo->text(), QString("Carreta Randon 13"), 60000);
        QVERIFY(!w->tConsulta->isActive());
    }

    void semConexaoTentaDeNovoEm5s() {
        Consulta(*w, "100000");
        GravaStatus(w->Conexao, -1); // an attempt would hold the record now
        // The handler is called directly, which spares the test the wait for a real timeout.
        w->tConsultaTimer();
        QVERIFY(w->tConsulta->isActive());
        QCOMPARE(w->tConsulta->interval(), 5000);
        QVERIFY(w->eNomeVeiculo->text().isEmpty());
        // A lookup that could not run clears the name but keeps the values and the right to edit
        // from the vehicle loaded before.
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("30"));
        QVERIFY(w->PodeEditar);
        // Typing lowers the interval again.
        QTest::keyClick(w->eVeiculo, '0');
        QCOMPARE(w->tConsulta->interval(), 1000);
        GravaStatus(w->Conexao, 0);
    }

    void comandoDoVeiculoFalhaRepeteOMesmoNumero() {
        // Renaming the table makes the vehicle query fail while the database itself stays
        // reachable.
        ExecutaCli(banco, "ALTER TABLE tVeiculo RENAME TO tVeiculoFora");
        Consulta(*w, "100022");
        QCOMPARE(w->eVeiculo->text(), QString("100022"));
        QVERIFY(w->tConsulta->isActive());
        // A failed query is retried after 5 seconds with the number left in the box, and is not
        // reported as a vehicle not found.
        QCOMPARE(w->tConsulta->interval(), 5000);
        QVERIFY(!w->PodeEditar);
        // The failure also drops the connection, so the test waits below for a new one before it
        // expects any result.
        QVERIFY(w->Conexao.hEnv == nullptr);
        ExecutaCli(banco, "ALTER TABLE tVeiculoFora RENAME TO tVeiculo");
        QVERIFY(EsperaConexao(*w));
        // No key is pressed here: the pending timer has to repeat the lookup on its own once the
        // table is back.
        QTRY_COMPARE_WITH_TIMEOUT(w->eNomeVeiculo->text(), QString("Carreta Randon 13"), 60000);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("120"));
    }

    void comandoDeValoresFalhaNaoApagaNada() {
        Consulta(*w, "100000");
        // Read before the rename, since EstadoValores itself needs tConfVeiculo.
        const auto antes = EstadoValores(banco);
        ExecutaCli(banco, "ALTER TABLE tConfVeiculo RENAME TO tConfVeiculoFora");
        Consulta(*w, "100022");
        // The vehicle query worked and the values query did not, so the name is shown while
        // editing stays closed.
        QCOMPARE(w->eNomeVeiculo->text(), QString("Carreta Randon 13"));
        QVERIFY(!w->PodeEditar);
        QVERIFY(!w->btnSalvar->isVisible());
        // These blanks mean that nothing was read, not that the stored values are empty; saving
        // them would wipe the vehicle's settings.
        for (TLista *e = w->ListaCampos(); e; e = e->Prox) QVERIFY(e->ValorLido.isEmpty());
        ExecutaCli(banco, "ALTER TABLE tConfVeiculoFora RENAME TO tConfVeiculo");
        // Even a tab change and a save from here write nothing.
        w->tcDadosChange();
        QVERIFY(!w->GruposSecao[0]->isVisible());
        // Answers any prompt the save may raise, which would otherwise block the test.
        Respostas r;
        // Called directly because the button is hidden, so this tests the handler's own refusal
        // and not just the missing button.
        w->btnSalvarClick();
        QCOMPARE(EstadoValores(banco), antes);
    }

    void restaurarDescartaEdicoes() {
        Consulta(*w, "100000");
        QTest::keyClicks(Campo(*w, 14, 1), "5");
        QVERIFY(w->btnRestaurar->isEnabled());
        QTest::mouseClick(w->btnRestaurar, Qt::LeftButton);
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("30"));
        // Both buttons go off again, because after restoring there is no edit left to save or
        // undo.
        QVERIFY(!w->btnRestaurar->isEnabled() && !w->btnSalvar->isEnabled());
    }
};

QTEST_MAIN(ConsultaTeste)
#include "ConsultaTeste.moc"
