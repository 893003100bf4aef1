// The change history that every save of the window writes: old and new
// values, who, origin and one save id; nothing written without it; a
// database without the table saves as before and says so once.
#include "Apoio.h"
#include "janela/historico/uHistorico.h"
#include "nucleo/Sessao.h"
#include "janela/plataforma/Setas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/perfis/uImportar.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace teste;

namespace {

using Linha = std::vector<std::string>;

// Secao, Token, ValorAnterior, ValorNovo, Origem of an owner's history, in field order.
std::vector<Linha> Historico(const Banco &banco, int id, const char *status) {
    // Rows of one field come out in the order they were written, since IdHistorico breaks ties.
    // The tests read vehicles with status P and profiles with status F, and a null value comes
    // back as the text <NULL>.
    return Linhas(banco, "select Secao, Token, ValorAnterior, ValorNovo, Origem from tConfHistorico where IdVeiculo = " +
                             std::to_string(id) + " and Status = '" + status + "' order by Secao, Token, IdHistorico");
}

// Takes the first column of the first row without checking, so the query must return at least one
// row. A count does so even when nothing matches; a plain select of a value needs its row to
// exist.
std::string Um(const Banco &banco, const std::string &sql) { return Linhas(banco, sql)[0][0]; }

} // namespace

// The slots work on w and banco from the base class and count on the demo values at their start:
// vehicle 100000 has 14.1 = 30, 14.2 = 1, 14.9 = 90, 16.1 = 60 and no 17.1. A slot that inherited
// another's saves would find wrong old values and wrong row counts.
class HistoricoTeste : public JanelaNoDemo {
    Q_OBJECT


  private slots:

    // Covers the three kinds of change in one save: a value replaced, a value cleared and a first
    // value given.
    void gravacaoDaJanela() {
        Consulta(*w, "100000");
        Campo(*w, 14, 2)->setText("0x1f"); // stored as 31
        Campo(*w, 16, 1)->setText("");
        Campo(*w, 17, 1)->setText("1"); // had no value
        w->btnSalvarClick();
        // The list is compared whole, so a row for a field that was not edited would fail too. A
        // cleared field has <NULL> as its new value, and a field without a value has it as the old
        // one.
        const std::vector<Linha> esperado{{"14", "2", "1", "31", "janela"},
                                          {"16", "1", "60", "<NULL>", "janela"},
                                          {"17", "1", "<NULL>", "1", "janela"}};
        QCOMPARE(Historico(banco, 100000, "P"), esperado);
        // Three rows but one distinct id: the id belongs to the save, not to the field.
        QCOMPARE(Um(banco, "select count(distinct IdGravacao) from tConfHistorico"), std::string("1"));
        const auto quem = Linhas(banco, "select distinct Usuario, Estacao from tConfHistorico");
        QCOMPARE(quem.size(), size_t(1));
        QVERIFY(!quem[0][0].empty() && !quem[0][1].empty());
        // A second save is a second save id.
        Campo(*w, 14, 2)->setText("2");
        w->btnSalvarClick();
        QCOMPARE(Um(banco, "select count(distinct IdGravacao) from tConfHistorico"), std::string("2"));
    }

    void importacaoEPerfis() {
        Consulta(*w, "100000");
        // Set up before the click, because the callback has to press the import button while the
        // dialog is open.
        AoAbrirDialogo([this] { w->fImportar->Button1->click(); });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        w->btnSalvarClick();
        const auto veiculo = Historico(banco, 100000, "P");
        QCOMPARE(veiculo.size(), size_t(68)); // an import writes every field
        for (const Linha &l : veiculo) QCOMPARE(l[4], std::string("importacao"));
        QCOMPARE(Um(banco, "select ValorNovo from tConfHistorico where IdVeiculo = 100000 and Secao = 14 and Token = 9"),
                 std::string("60"));
        QCOMPARE(Um(banco, "select ValorAnterior from tConfHistorico where IdVeiculo = 100000 and Secao = 14 and Token = 9"),
                 std::string("90"));

        GravaComoPerfil(*w, "Novo");
        // Profiles have negative numbers and share the IdVeiculo column of the history with the
        // vehicles.
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        const auto criado = Historico(banco, -3, "F");
        QCOMPARE(criado.size(), size_t(4));
        for (const Linha &l : criado) QVERIFY(l[2] == "<NULL>" && l[3] != "<NULL>");

        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        // The timer's handler is called directly, so the test need not wait for it; with "=" the
        // lookup lands on the profile just created.
        w->Sentido = "=";
        w->tConsultaPerfilTimer();
        QCOMPARE(w->ePerfil->text(), QString("Novo"));
        Respostas r;
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(Um(banco, "select count(*) from tPadrao where IdPadrao = -3"), std::string("0"));
        const auto apagado = Historico(banco, -3, "F");
        // Four rows from the creation and four from the deletion: the history outlives the profile
        // it describes.
        QCOMPARE(apagado.size(), size_t(8));
        QCOMPARE(Um(banco, "select count(*) from tConfHistorico where IdVeiculo = -3 and ValorNovo is null and "
                           "ValorAnterior is not null"),
                 std::string("4"));
    }

    void semHistoricoNadaEGravado() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        // Makes only the insert into the history fail. The values themselves could still be
        // written, so an unchanged state shows that both go in together or not at all.
        Recusa(banco, "INSERT", "tConfHistorico");
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 16, 1)->setText("70");
        Respostas r;
        w->btnSalvarClick();
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("não foram gravadas")));
        Aceita(banco);
        // The retry needs a working connection, so wait for it before saving again.
        QVERIFY(EsperaConexao(*w));
        // Nothing is typed again: the refused save left both edits in the fields. The two history
        // rows expected below come from this save alone.
        w->btnSalvarClick();
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("70"));
        QCOMPARE(Historico(banco, 100000, "P").size(), size_t(2));
    }

    // Two operators load the same vehicle and change the same field.
    void segundoOperadorEscolhe() {
        // Both windows load before either saves, so the second still holds 60 as the loaded value
        // when the database already has 70.
        auto w2 = AbreJanela(banco);
        Consulta(*w, "100000");
        Consulta(*w2, "100000");
        Campo(*w, 16, 1)->setText("70");
        w->btnSalvarClick();
        Campo(*w2, 16, 1)->setText("80");
        // A second edit, on a field nobody else touched. It shows that cancelling holds back the
        // whole save and not just the disputed field.
        Campo(*w2, 17, 1)->setText("1");
        Respostas r;
        r.Proxima(QMessageBox::Cancel);
        w2->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(1));
        const QString &texto = r.mostradas[0].texto;
        QVERIFY2(texto.contains(QString::fromUtf8("você carregou \"60\", agora está \"70\"")) &&
                     texto.contains(nucleo::AutoriaLocal("").usuario + "@"),
                 qPrintable(texto));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("70"));
        // This text stands for a missing row, as distinct from a row whose value is null.
        QCOMPARE(Valor(banco, 100000, 17, 1, "P"), std::string("<sem linha>"));
        QCOMPARE(Campo(*w2, 16, 1)->text(), QString("80")); // back to editing
        // Mine over theirs: written, and both saves are in the history.
        r.Proxima(QMessageBox::Save);
        w2->btnSalvarClick();
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("80"));
        // The old value of the overwriting save is 70, which it replaced in the database, not the
        // 60 its window had loaded. Its origin also sets it apart from an ordinary save.
        const std::vector<Linha> campo{{"16", "1", "60", "70", "janela"}, {"16", "1", "70", "80", "sobrescrita"}};
        // Two rows for 16.1 and one for 17.1, which was written only once the overwrite was
        // confirmed.
        QCOMPARE(Historico(banco, 100000, "P").size(), size_t(3));
        QCOMPARE(Linhas(banco, "select Secao, Token, ValorAnterior, ValorNovo, Origem from tConfHistorico where Secao = 16 "
                               "order by IdHistorico"),
                 campo);
        // The first operator, now behind, drops its edits and reloads.
        Campo(*w, 16, 1)->setText("90");
        r.Proxima(QMessageBox::Discard);
        w->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(3)); // each refused save asked once
        // The 80 comes from the reload; the typed 90 is gone.
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("80"));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("80"));
    }

    // Restoring the older of two saves: a field the newer one changed again
    // (14.2) is listed, and the operator chooses whether it goes back too.
    void restaurarPelaJanela_data() {
        QTest::addColumn<int>("escolha");
        QTest::addColumn<QString>("campo14_1"); // changed by the older save only
        QTest::addColumn<QString>("campo14_2"); // changed by both
        // Before the restore 14.1 is 44 and 14.2 is 5. The older save had found 30 and 1, so yes
        // brings back both, no brings back only 14.1, and cancel leaves 44 and 5.
        QTest::newRow("sim: todos") << int(QMessageBox::Yes) << "30" << "1";
        QTest::newRow("não: só os outros") << int(QMessageBox::No) << "30" << "5";
        QTest::newRow("cancelar: nada") << int(QMessageBox::Cancel) << "44" << "5";
    }
    void restaurarPelaJanela() {
        QFETCH(int, escolha);
        QFETCH(QString, campo14_1);
        QFETCH(QString, campo14_2);
        Consulta(*w, "100000");
        Campo(*w, 14, 1)->setText("44");
        Campo(*w, 14, 2)->setText("0");
        w->btnSalvarClick();
        Campo(*w, 14, 2)->setText("5");
        Campo(*w, 16, 1)->setText("70");
        w->btnSalvarClick();
        int gravacoes = 0;
        AoAbrirDialogo([&] {
            // Each top-level item is one save, newest first, so index 1 is the older of the two.
            // The count is kept for checking after the dialog has closed.
            gravacoes = w->fHistorico->arvore->topLevelItemCount();
            // The older save: 14.1 from 30 to 44, 14.2 from 1 to 0.
            w->fHistorico->arvore->setCurrentItem(w->fHistorico->arvore->topLevelItem(1));
            w->fHistorico->btnRestaurar->click();
        });
        Respostas r;
        r.Proxima(static_cast<QMessageBox::StandardButton>(escolha));
        QVERIFY(w->btnHistorico->isVisible());
        QTest::mouseClick(w->btnHistorico, Qt::LeftButton);
        QCOMPARE(gravacoes, 2);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("(14.2): ela gravou \"0\", agora está \"5\"")),
                 qPrintable(r.mostradas[0].texto));
        // 14.1 still holds the 44 that the older save wrote, so putting it back undoes nobody's
        // later change and needs no question.
        QVERIFY2(!r.mostradas[0].texto.contains("(14.1)"), qPrintable(r.mostradas[0].texto));
        QCOMPARE(Campo(*w, 14, 1)->text(), campo14_1);
        QCOMPARE(Campo(*w, 14, 2)->text(), campo14_2);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("70")); // not in that save
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("5")); // nothing written before the save
        // After a cancel no field differs from what was last saved, so there is nothing to save.
        if (escolha == QMessageBox::Cancel) {
            QVERIFY(!w->btnSalvar->isEnabled());
            return;
        }
        QVERIFY(w->btnSalvar->isEnabled());
        w->btnSalvarClick();
        QCOMPARE(QString::fromStdString(Valor(banco, 100000, 14, 1, "P")), campo14_1);
        QCOMPARE(QString::fromStdString(Valor(banco, 100000, 14, 2, "P")), campo14_2);
        // The newest row is the last field written. With yes both fields are saved and 14.2 comes
        // last, from 5 to 1; with no only 14.1 is saved, from 44 to 30.
        QCOMPARE(Linhas(banco, "select Secao, Token, ValorAnterior, ValorNovo, Origem from tConfHistorico "
                               "order by IdHistorico desc")[0],
                 (escolha == QMessageBox::Yes ? Linha{"14", "2", "5", "1", "restauracao"}
                                              : Linha{"14", "1", "44", "30", "restauracao"}));
    }

    // A deleted profile's number is not given again while the history
    // remembers it; the new profile's history is its own.
    void numeroDeUmPerfilApagadoNaoVolta() {
        Consulta(*w, "100000");
        GravaComoPerfil(*w, "Antigo");
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        w->Sentido = "=";
        w->tConsultaPerfilTimer();
        QCOMPARE(w->ePerfil->text(), QString("Antigo"));
        // Gives the old profile a save besides its creation, so its history would show up in the
        // count at the end if the number were reused.
        Campo(*w, 14, 1)->setText("33");
        w->btnSalvarClick();
        {
            Respostas r;
            QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        }
        QCOMPARE(Um(banco, "select count(*) from tPadrao where IdPadrao = -3"), std::string("0"));
        QTest::mouseClick(w->rbVeiculo, Qt::LeftButton);
        Consulta(*w, "100000");
        GravaComoPerfil(*w, "Novo");
        // The number -3 is free in tPadrao but still present in the history, so it is skipped as
        // well.
        QCOMPARE(w->lblPerfil->text(), QString("-5")); // -4 is in use
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        w->Sentido = "=";
        w->tConsultaPerfilTimer();
        QCOMPARE(w->ePerfil->text(), QString("Novo"));
        // Starts at -1 to tell a dialog that did not open from one with an empty list.
        int gravacoes = -1;
        AoAbrirDialogo([&] {
            gravacoes = w->fHistorico->arvore->topLevelItemCount();
            w->fHistorico->btnFechar->click();
        });
        QTest::mouseClick(w->btnHistorico, Qt::LeftButton);
        QCOMPARE(gravacoes, 1); // the creation of "Novo" only
    }

    // A field that left the catalogue since the save cannot be put back:
    // the operator is told which; the others are restored.
    void restaurarCampoForaDoCatalogo() {
        Consulta(*w, "100000");
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 16, 1)->setText("70");
        w->btnSalvarClick();
        // The window is closed before the catalogue changes and opened again after, so that the
        // new one loads a catalogue without 16.1.
        w.reset();
        ExecutaCli(banco, "delete from tVeiculoConfig where Secao = 16 and Token = 1");
        w = AbreJanela(banco);
        Consulta(*w, "100000");
        AoAbrirDialogo([&] {
            w->fHistorico->arvore->setCurrentItem(w->fHistorico->arvore->topLevelItem(0));
            w->fHistorico->btnRestaurar->click();
        });
        Respostas r;
        QTest::mouseClick(w->btnHistorico, Qt::LeftButton);
        // The field still in the catalogue goes from 0 back to 1, even though its companion in the
        // same save cannot.
        QCOMPARE(Campo(*w, 14, 2)->text(), QString("1"));
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("não restaurados: 16.1")),
                 qPrintable(r.mostradas[0].texto));
    }

    // Many saves: the dialog reads a page at a time, the newest first, and
    // the older ones on request.
    void historicoEmPaginas() {
        // Row i is a save of its own, g1 to g250, taking 14.2 from i to i + 1. The oldest
        // therefore goes from 1 to 2, and its old value is 1.
        ExecutaCli(banco,
                   "with recursive n(i) as (select 1 union all select i + 1 from n where i < 250) "
                   "insert into tConfHistorico (IdGravacao, IdVeiculo, Status, Secao, Token, ValorAnterior, "
                   "ValorNovo, Usuario, Estacao, Origem) select 'g' || i, 100000, 'P', 14, 2, "
                   "cast(i as varchar(10)), cast(i + 1 as varchar(10)), 'u', 'e', 'janela' from n");
        Consulta(*w, "100000");
        std::vector<int> contagens;
        // Starts as true so that the check fails if the dialog does not open.
        bool maisNoFim = true;
        AoAbrirDialogo([&] {
            TfHistorico *h = w->fHistorico;
            contagens.push_back(h->arvore->topLevelItemCount());
            // The filter is set before the further pages are read, so it must also hold for items
            // added later. Every save here touches 14.2, so the oldest one has to stay visible.
            h->eFiltro->setText("14.2");
            while (h->btnMais->isEnabled()) {
                h->btnMais->click();
                contagens.push_back(h->arvore->topLevelItemCount());
            }
            maisNoFim = h->btnMais->isEnabled();
            QTreeWidgetItem *maisAntiga = h->arvore->topLevelItem(h->arvore->topLevelItemCount() - 1);
            QVERIFY(!maisAntiga->isHidden());
            h->arvore->setCurrentItem(maisAntiga);
            h->btnRestaurar->click();
        });
        QTest::mouseClick(w->btnHistorico, Qt::LeftButton);
        // The third page is a partial one: a page size of 100 would give 100, 200 and 250.
        // Changing the page size so that 250 saves no longer take three pages breaks this list.
        QCOMPARE(contagens, (std::vector<int>{TfHistorico::PorPagina, 2 * TfHistorico::PorPagina, 250}));
        QVERIFY(!maisNoFim);
        QCOMPARE(Campo(*w, 14, 2)->text(), QString("1")); // before the oldest save
    }

    void bancoSemATabelaGravaEAvisaUmaVez() {
        w.reset();
        // Dropped while no window is open, so the new window meets a database that lacks the table
        // from the start.
        ExecutaCli(banco, "DROP TABLE tConfHistorico");
        w = AbreJanela(banco);
        Consulta(*w, "100000");
        Campo(*w, 16, 1)->setText("70");
        Respostas r;
        w->btnSalvarClick();
        // The missing table is reported in eMsg, without a box that would interrupt the save.
        QVERIFY(r.mostradas.empty());
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("70"));
        QVERIFY2(w->eMsg->text().contains("historico.sql"), qPrintable(w->eMsg->text()));
        // Emptied so that any text found after the second save can only come from that save.
        w->eMsg->clear();
        Campo(*w, 16, 1)->setText("80");
        w->btnSalvarClick();
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("80"));
        QVERIFY(w->eMsg->text().isEmpty()); // said once
    }
};

QTEST_MAIN(HistoricoTeste)
#include "HistoricoTeste.moc"
