// Profiles: browsing, saving as a profile, deleting, importing.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/perfis/uImportar.h"
#include "janela/inicio/uConexao.h"

#include "nucleo/Ligacao.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace teste;

// Drives the main window over a fresh demo database and checks both what the widgets show and
// which rows the tables then hold. Qt Test runs init before each test and cleanup after it, so
// tests share the members banco and w but no data. Profiles live beside vehicles in tConfVeiculo:
// a profile has a negative number and status F, a vehicle's own values have status P. Dialogs are
// answered by a function armed before the click that opens them, and message boxes are recorded by
// a Respostas object that must exist before the click.
class PerfisTeste : public QObject {
    Q_OBJECT
    Banco banco;
    // Reset in cleanup, so the old window is gone before init replaces the database it was opened
    // on.
    std::unique_ptr<TfMain> w;

    // A failed QVERIFY returns only from this helper, not from the test that called it; the
    // failure is still recorded.
    void ModoPerfil() {
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        QVERIFY(w->rbPerfil->isChecked());
    }
    // Moves away from zero: from the empty state to -1, then to the next lower number in use.
    void Cima() { w->UpDown2->BotaoCima()->click(); }
    // Moves back towards zero, and from -1 to the empty state.
    void Baixo() { w->UpDown2->BotaoBaixo()->click(); }
    // Answers the name dialog as soon as it opens.
    void NomeDoPerfil(const QString &nome, bool confirma = true) {
        // The name and the choice are captured by value because the function runs only when the
        // dialog opens, after this helper has returned. It must be armed before btnPerfil is
        // clicked.
        AoAbrirDialogo([this, nome, confirma] {
            w->fGravaPerfil->Edit1->setText(nome);
            (confirma ? w->fGravaPerfil->Button1 : w->fGravaPerfil->Button2)->click();
        });
    }
    // Gives a marker text instead of an empty string when the row is missing, so a deleted profile
    // cannot be taken for one with an empty name. The name comes back as the bytes the database
    // holds, hence Cp1252() around accented names in the comparisons.
    std::string Nome(int id) {
        auto l = Linhas(banco, "select Nome from tPadrao where IdPadrao = " + std::to_string(id));
        return l.empty() ? "<sem perfil>" : l[0][0];
    }

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    // Every test starts from profiles -1, -2 and -4. The gap at -3 matters: several tests expect a
    // new profile to land there.
    void init() {
        banco = NovoBanco(Conteudo::Demo);
        w = AbreJanela(banco);
    }
    void cleanup() { w.reset(); }

    void navegacao() {
        ModoPerfil();
        // Number 0 at first: the empty state, editor shown, nothing to save.
        QVERIFY(w->ePerfil->text().isEmpty() && w->lblPerfil->text().isEmpty());
        QVERIFY(w->PodeEditar);
        QVERIFY(!w->eVeiculo->isEnabled() && w->ePerfil->isEnabled() && w->UpDown2->isEnabled());
        // Keys sent to a field must not turn Save on while no profile is selected, since there is
        // no number to store them under.
        QTest::keyClicks(Campo(*w, 14, 1), "5");
        QVERIFY(!w->btnSalvar->isEnabled());
        struct Passo {
            bool cima;
            const char *numero, *nome;
        };
        // The profiles form a ring with the empty state between its ends. Up from -2 skips the
        // unused -3 and shows -4, up again shows the empty state, and down from there comes back
        // in at -4. Down from -1 also reaches the empty state.
        const Passo passos[] = {
            {true, "-1", "Padrão Urbano"}, {true, "-2", "Rodoviário Econômico"}, {true, "-4", "Entregas São Paulo"},
            {true, "", ""}, {false, "-4", "Entregas São Paulo"}, {false, "-2", "Rodoviário Econômico"},
            {false, "-1", "Padrão Urbano"}, {false, "", ""}, {true, "-1", "Padrão Urbano"},
        };
        for (const Passo &p : passos) {
            p.cima ? Cima() : Baixo();
            QCOMPARE(w->lblPerfil->text(), QString(p.numero));
            QCOMPARE(w->ePerfil->text(), Veiculo(p.nome));
            // Tests the first character of the text: "" starts with the terminator, so Delete must
            // be off in the empty state and on at "-1".
            QCOMPARE(w->btnApagarPerfil->isEnabled(), *p.numero != 0);
        }
        // The last step left -1 on screen. It has values for 14.1 and 17.2 but none for 14.2,
        // which must show blank and not keep what an earlier profile displayed there.
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("20"));
        QCOMPARE(Campo(*w, 17, 2)->text(), QString("100"));
        QVERIFY(Campo(*w, 14, 2)->text().isEmpty());
        QVERIFY(w->eRastreador->text().isEmpty());
        // Reloading the empty state only beeps.
        Baixo();
        // The counter is compared with its value just before the call, because earlier steps may
        // have beeped too.
        const int bipes = plataforma::BipesDados();
        // The handler is called directly, so the result does not depend on the button being
        // enabled.
        w->btnRestaurarClick();
        QCOMPARE(plataforma::BipesDados(), bipes + 1);
    }

    // Saving an edited profile goes through the same button as a vehicle, but its rows must carry
    // the profile's number and status F. A row with status P would mark the value as a vehicle's.
    void edicaoDoPerfilGravaComF() {
        ModoPerfil();
        Cima();
        // The value is normalised on its way to the table: 0x19 is 16 + 9, so 25 is stored and 25
        // is what the field shows afterwards.
        Campo(*w, 14, 1)->setText("0x19");
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(Valor(banco, -1, 14, 1, "F"), std::string("25"));
        // Changing one field of section 14 writes one control row for that section.
        QCOMPARE(ContaControles(banco, -1, 14, "F"), 1);
        QCOMPARE(Valor(banco, -1, 14, 1, "P"), std::string("<sem linha>"));
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("25"));
    }

    // Saves the values of the vehicle on screen as a new profile. With -1, -2 and -4 in use, the
    // first free number is -3.
    void gravaComoPerfil() {
        Consulta(*w, "100000");
        // Unlike an ordinary save, this path keeps the text untouched: neither the leading blank
        // nor the hexadecimal form is converted.
        Campo(*w, 14, 2)->setText(" 0x1");
        // The apostrophe has to be doubled inside the SQL text and come back single, and the
        // accented letter has to survive the database's code page.
        NomeDoPerfil("Frota D'Ávila");
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(Nome(-3), Cp1252("Frota D'Ávila"));
        QCOMPARE(Valor(banco, -3, 14, 2, "F"), std::string(" 0x1")); // as typed
        QCOMPARE(Valor(banco, -3, 14, 1, "F"), std::string("30"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -3")[0][0], std::string("11"));
        // Creating a profile writes no control row, while editing an existing one does.
        QCOMPARE(Linhas(banco, "select count(*) from tConfigCtrl where IdVeiculo = -3")[0][0], std::string("0"));
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QCOMPARE(w->ePerfil->text(), Veiculo("Frota D'Ávila"));
        // The window stays in vehicle mode although the profile boxes already show the new number
        // and name.
        QVERIFY(w->rbVeiculo->isChecked());
        // Switching the mode shows the new profile, and 14.2 must still read as it was typed.
        ModoPerfil();
        QCOMPARE(w->ePerfil->text(), Veiculo("Frota D'Ávila"));
        QCOMPARE(Campo(*w, 14, 2)->text(), QString(" 0x1"));
    }

    // Two saves in a row show how numbers are given out: the first fills the gap at -3, and with
    // -1 to -4 then all in use the second gets -5.
    void perfilSemValoresENovoNumero() {
        ModoPerfil(); // empty state: every edit empty
        NomeDoPerfil("Vazio");
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(Nome(-3), std::string("Vazio"));
        // An empty edit produces no row at all, so a profile without values exists only in
        // tPadrao.
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -3")[0][0], std::string("0"));
        NomeDoPerfil("Outro");
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(Nome(-5), std::string("Outro"));
    }

    // Leaves the dialog once by its second button and once by the keyboard. Neither way may write
    // anything, so the state taken at the start must still match at the end.
    void cancelarEEscapeNaoGravam() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        NomeDoPerfil("Nunca", false);
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        // The dialog must open blank again: the name typed before the cancelled attempt is not
        // carried over. Escape then has two stages, clearing a name first and closing only when
        // there is none.
        AoAbrirDialogo([this] {
            QVERIFY(w->fGravaPerfil->Edit1->text().isEmpty());
            w->fGravaPerfil->Edit1->setText("abc");
            QTest::keyClick(w->fGravaPerfil->Edit1, Qt::Key_Escape); // empties the name
            QVERIFY(w->fGravaPerfil->isVisible());
            QTest::keyClick(w->fGravaPerfil->Edit1, Qt::Key_Return); // empty name: nothing
            QVERIFY(w->fGravaPerfil->isVisible());
            QTest::keyClick(w->fGravaPerfil->Edit1, Qt::Key_Escape); // empty name: gives up
        });
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(w->fGravaPerfil->result(), int(QDialog::Rejected));
        QCOMPARE(EstadoValores(banco), antes);
    }

    // A row numbered 0 or above (written by hand: profiles are negative)
    // once made every new profile fail as a bad name; the number search
    // passes over it.
    void numeroNaoNegativoNaoImpedeONovo() {
        ExecutaCli(banco, "insert into tPadrao (IdPadrao, Nome) values (7, 'positivo')");
        Consulta(*w, "100000");
        // Created before the save so that a refusal would be recorded; zero messages below means
        // the save was accepted without complaint.
        Respostas r;
        NomeDoPerfil("Novo");
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(0));
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QCOMPARE(Linhas(banco, "select Nome from tPadrao where IdPadrao = -3")[0][0], std::string("Novo"));
        QCOMPARE(Linhas(banco, "select Nome from tPadrao where IdPadrao = 7")[0][0], std::string("positivo"));
    }

    void apagarPerfil() {
        ModoPerfil();
        Cima();
        Cima(); // -2
        Respostas r;
        // The answer is queued before the click, because the click does not return until the
        // message box has been answered.
        r.Proxima(QMessageBox::No);
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(r.mostradas[0].texto, Veiculo("Confirme a exclusão do Perfil : 'Rodoviário Econômico'"));
        QCOMPARE(r.mostradas[0].titulo, QString("Excluir Perfil"));
        // No is the default button, so a stray Enter does not delete the profile.
        QCOMPARE(r.mostradas[0].padrao, QMessageBox::No);
        QCOMPARE(Nome(-2), Cp1252("Rodoviário Econômico"));
        // Adds a control row by hand, so that the count of 0 after the deletion proves that such
        // rows are removed too. A profile spans three tables: tPadrao, tConfVeiculo and
        // tConfigCtrl.
        ExecutaCli(banco, "insert into tConfigCtrl (IdSequencia, IdVeiculo, Secao, Status, Data) values (0, -2, 14, 'F', 'x')");
        r.Proxima(QMessageBox::Yes);
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(Nome(-2), std::string("<sem perfil>"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -2")[0][0], std::string("0"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfigCtrl where IdVeiculo = -2")[0][0], std::string("0"));
        QCOMPARE(w->lblPerfil->text(), QString("-1")); // the next one above
        // -4 deleted while -2 is gone and -1 exists: -1 again; then -1: the empty state.
        Cima();
        // With -2 deleted and -3 never used, one step up from -1 goes straight to -4.
        QCOMPARE(w->lblPerfil->text(), QString("-4"));
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QVERIFY(w->lblPerfil->text().isEmpty());
    }

    // Another operator deletes the profile this window holds and saves a new
    // one under the same name: the new one has a number of its own, and the
    // window's save does not land in it.
    void perfilApagadoERecriadoNaoRecebeAGravacao() {
        Consulta(*w, "100000");
        GravaComoPerfil(*w, "Copia");
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        // The direction is the comparison used on the profile number, so "=" asks for the current
        // number itself and not for a neighbour.
        w->Sentido = "=";
        // Runs the lookup at once instead of waiting for its timer.
        w->tConsultaPerfilTimer();
        QCOMPARE(w->ePerfil->text(), QString("Copia"));
        // An unsaved edit in the window, which the save further down will try to write under -3.
        Campo(*w, 14, 1)->setText("33");

        // A connection separate from the window's plays the other operator.
        nucleo::Ligacao outro;
        QVERIFY(outro.Abre(banco.textoConexao, "").Ok());
        QVERIFY(nucleo::ApagaPerfil(outro.Sessao(), -3, "Copia").Ok());
        int32_t novo = 0;
        // The new profile is given no values, so a row with status F under its number could only
        // come from the window's save.
        QVERIFY(nucleo::GravaComoPerfil(outro.Sessao(), "Copia", {}, novo).Ok());
        // By the first-gap rule -3 would be free again after the deletion. Giving it out again
        // would let a window still holding the old profile write into the new one.
        QVERIFY2(novo != -3, "um número de perfil apagado foi dado de novo");

        Respostas r;
        w->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("foi apagado ou alterado por outro operador")),
                 qPrintable(r.mostradas[0].texto));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where Status = 'F' and IdVeiculo = " +
                                   std::to_string(novo))[0][0],
                 std::string("0"));
    }

    void importar() {
        // A text field of the profile that reads "xxx" is a value like any other.
        ExecutaCli(banco, "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values (-1, 25, 3, 'F', 'xxx')");
        Consulta(*w, "100000");
        // The dialog opens on -1, the first profile, so its first button can be pressed without
        // browsing.
        AoAbrirDialogo([this] {
            QCOMPARE(w->fImportar->lblPerfil->text(), QString("-1"));
            QCOMPARE(w->fImportar->ePerfil->text(), Veiculo("Padrão Urbano"));
            w->fImportar->Button1->click();
        });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        // The import only fills the editor: 14.1 takes the profile's 20 and 14.2, which the
        // profile lacks, becomes blank. The table changes only at the save below.
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("20"));
        QVERIFY(Campo(*w, 14, 2)->text().isEmpty());
        // Name and tracker stay those of the vehicle, since a profile supplies field values only.
        QCOMPARE(w->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
        QCOMPARE(w->eRastreador->text(), QString("1310"));
        QVERIFY(w->btnSalvar->isEnabled() && w->btnRestaurar->isEnabled());
        QVERIFY(w->rbVeiculo->isChecked());
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        // Before the save, the fields it will empty are named.
        QVERIFY(w->gbMsg->isVisible());
        const QString aviso = w->mMsg->toPlainText();
        QVERIFY2(aviso.startsWith(QString::fromUtf8("A importação esvazia ")), qPrintable(aviso));
        // The blank after each number ends it: "14.1 " does not match inside "14.16 ", so the
        // check that 14.1 is absent from the notice holds although 14.16 is named there.
        for (const char *campo : {"14.2 ", "14.16 ", "25.4 "}) QVERIFY2(aviso.contains(campo), qPrintable(aviso));
        QVERIFY2(!aviso.contains("14.1 "), qPrintable(aviso));
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        // The vehicle now holds the profile's values, "xxx" among them; 14.16, which the profile lacks, is emptied.
        QCOMPARE(Valor(banco, 100000, 14, 1, "P"), std::string("20"));
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("<sem linha>"));
        // A field that was not looked at on screen is imported and saved as well.
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("120"));
        QCOMPARE(Valor(banco, 100000, 14, 16, "P"), std::string("<sem linha>"));
        QCOMPARE(Valor(banco, 100000, 25, 3, "P"), std::string("xxx"));
        QCOMPARE(Valor(banco, 100000, 25, 4, "P"), std::string("<sem linha>"));
    }

    // Restore must bring back the vehicle's stored values after an import: 16.1 goes from 60 to
    // the 600 of profile -2 and back to 60, with the table unchanged throughout.
    void importarEDescartar() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        AoAbrirDialogo([this] {
            w->fImportar->UpDown1->BotaoCima()->click(); // -2
            w->fImportar->Button1->click();
        });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("600"));
        QTest::mouseClick(w->btnRestaurar, Qt::LeftButton);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("60"));
        QCOMPARE(EstadoValores(banco), antes);
        // "Sair" changes nothing.
        AoAbrirDialogo([this] { w->fImportar->Button2->click(); });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("60"));
        // Leaving the dialog by its second button must not count as a change, so Save stays off.
        QVERIFY(!w->btnSalvar->isEnabled());
    }

    void regraDoVeiculoValeNaImportacao() {
        // Gives the profile a 14.1 that the vehicle's rule refuses. The import itself goes
        // through; the rule is applied at the save.
        ExecutaCli(banco, "update tConfVeiculo set Valor = '300' where IdVeiculo = -1 and Secao = 14 and Token = 1");
        Consulta(*w, "100000");
        AoAbrirDialogo([this] { w->fImportar->Button1->click(); });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        // Taken after the manual update and the import, so that only the effect of the save is
        // compared.
        const auto antes = EstadoValores(banco);
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QVERIFY(w->gbMsg->isVisible());
        QCOMPARE(EstadoValores(banco), antes);
    }

    // The profile disappears while the import dialog is open, between showing it and confirming
    // it. The editor must keep the vehicle's values, not blank them.
    void importacaoQueNaoChegaNaoMudaNada() {
        Consulta(*w, "100000");
        const std::string doVeiculo = "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = 100000 order by 1, 2";
        const auto antes = Linhas(banco, doVeiculo);
        AoAbrirDialogo([this] {
            // Only the name row goes; the profile's values stay in tConfVeiculo. The import
            // therefore has to notice that the profile itself is missing.
            ExecutaCli(banco, "delete from tPadrao where IdPadrao = -1");
            w->fImportar->Button1->click();
        });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        QCOMPARE(Campo(*w, 14, 1)->text(), QString("30"));
        for (TLista *e = w->ListaCampos(); e; e = e->Prox) QVERIFY(e->ValorLido != "xxx");
        QVERIFY(!w->btnSalvar->isEnabled());
        QCOMPARE(Linhas(banco, doVeiculo), antes);
    }

    void consultaDePerfilQueFalhaRepete() {
        ModoPerfil();
        Cima(); // -1
        // Renaming the table makes the next lookup fail in the database while the profile on
        // screen is still valid.
        ExecutaCli(banco, "ALTER TABLE tPadrao RENAME TO tPadraoFora");
        Cima();
        // A failed lookup leaves the current profile in place and arms the timer for another
        // attempt in 5 s.
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        QVERIFY(w->tConsultaPerfil->isActive());
        QCOMPARE(w->tConsultaPerfil->interval(), 5000);
        ExecutaCli(banco, "ALTER TABLE tPadraoFora RENAME TO tPadrao");
        // The window must have a working connection before the retry is run by hand.
        QVERIFY(EsperaConexao(*w));
        w->tConsultaPerfilTimer(); // the retry, without waiting 5 s
        // The retry still knows which step was asked for: it lands on -2, where the failed click
        // should have gone.
        QCOMPARE(w->lblPerfil->text(), QString("-2"));
    }

    void semConexaoNadaMuda() {
        ModoPerfil();
        Cima();
        const auto antes = EstadoValores(banco);
        Respostas r;
        // Sets the connection's status by hand, so the window believes it is disconnected while
        // the database can still be read by the checks.
        GravaStatus(w->Conexao, -1);
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        w->tConsultaPerfilTimer();
        QVERIFY(w->tConsultaPerfil->isActive());
        GravaStatus(w->Conexao, 0);
        // One message for each of the two clicks; the lookup run by the timer adds none and simply
        // stays scheduled.
        QCOMPARE(r.mostradas.size(), size_t(2));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
    }
};

QTEST_MAIN(PerfisTeste)
#include "PerfisTeste.moc"
