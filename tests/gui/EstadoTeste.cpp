// What the editor may hold after things go wrong: no save over values that
// a failed lookup emptied, edits paired with their entries while the
// catalogue still loads, numbers set whole, errors reported where they
// happen, a missing catalogue said and retried.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Setas.h"
#include "janela/perfis/uImportar.h"
#include "janela/inicio/uConexao.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace teste;

namespace {

// Vehicles with numbers that the typing limit of seven characters would cut.
void VeiculosLongos(const Banco &banco) {
    // The numbers are chosen to expose a cut: 12345678 held to seven characters becomes 1234567,
    // which also exists, so a truncated lookup finds 'Curto' instead of failing unnoticed. The
    // arrow case also needs 12345678 to be the next number above 1234567.
    ExecutaCli(banco, "insert into tVeiculo (IdTerminal, Veiculo, Rastreador, Versao) values "
                      "(1234567, 'Curto', 454, '1.0'), (12345678, 'Longo', 454, '1.0'), (-12345678, 'Negativo', 454, '1.0')");
}

// The condition is pasted into the SQL as it stands, and rows of every Status count unless it
// names one. A count yields one row even when nothing matches, so [0][0] exists and the result is
// then 0.
int ContaLinhas(const Banco &banco, const std::string &onde) {
    return std::stoi(Linhas(banco, "select count(*) from tConfVeiculo where " + onde)[0][0]);
}

} // namespace

// Each test opens the window itself, since some must change the database first, pass a start-up
// number or act before the connection is ready.
class EstadoTeste : public QObject {
    Q_OBJECT
    Banco banco;
    // Released in cleanup, which Qt Test runs even after a failed check has left the test early,
    // so no window outlives its test into the next database.
    std::unique_ptr<TfMain> w;


  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    // Runs before each test and each data row, so tables renamed or emptied by one case never
    // reach the next.
    void init() { banco = NovoBanco(Conteudo::Demo); }
    void cleanup() { w.reset(); }

    void consultaDePerfilQueFalhaNaoDeixaGravar() {
        w = AbreJanela(banco);
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        const auto antes = EstadoValores(banco);
        RenomeiaTabela(banco, "tPadrao", "tPadraoFora");
        Respostas r;
        // Renaming the table makes the lookup fail inside the database, after the window has
        // already shown profile -1 with its values.
        w->UpDown2->BotaoBaixo()->click(); // the lookup fails and drops the connection
        QVERIFY(!w->btnSalvar->isEnabled());
        RenomeiaTabela(banco, "tPadraoFora", "tPadrao");
        QVERIFY(EsperaConexao(*w));
        // The handler is called directly because a click on the disabled button would do nothing;
        // this checks that the save itself refuses too.
        w->btnSalvarClick(); // the operator insists
        QCOMPARE(EstadoValores(banco), antes);
        // The next lookup loads values again, and then a save goes through.
        w->Sentido = "=";
        w->tConsultaPerfilTimer();
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        Campo(*w, 16, 1)->setText("90");
        QVERIFY(w->btnSalvar->isEnabled());
        w->btnSalvarClick();
        QCOMPARE(Valor(banco, -1, 16, 1, "F"), std::string("90"));
        QCOMPARE(ContaLinhas(banco, "IdVeiculo = -1"), 4);
    }

    void importacaoQueFalhaNaoDeixaGravar() {
        w = AbreJanela(banco);
        Consulta(*w, "100000");
        QCOMPARE(w->VeiculoMostrado(), std::optional<int32_t>(100000));
        const auto antes = EstadoValores(banco);
        Respostas r;
        // Registered before the click, since the dialog is modal. The table goes away only once
        // the dialog is open, so it is the import that fails and not the opening.
        AoAbrirDialogo([this] {
            RenomeiaTabela(banco, "tPadrao", "tPadraoFora"); // the profile's own lookup will fail
            w->fImportar->Button1->click();
        });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        QVERIFY(!w->btnSalvar->isEnabled());
        // With no vehicle named, a save has no owner to write the emptied fields to.
        QVERIFY(!w->VeiculoMostrado());
        RenomeiaTabela(banco, "tPadraoFora", "tPadrao");
        QVERIFY(EsperaConexao(*w));
        w->btnSalvarClick();
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(ContaLinhas(banco, "IdVeiculo = 100000"), 11);
        // Steps on: the vehicle again, and an import that arrives is saved to it.
        w->tConsultaTimer();
        QCOMPARE(w->VeiculoMostrado(), std::optional<int32_t>(100000));
        AoAbrirDialogo([this] { w->fImportar->Button1->click(); });
        QTest::mouseClick(w->btnImportar, Qt::LeftButton);
        QVERIFY(w->btnSalvar->isEnabled());
        w->btnSalvarClick();
        // Counts only the P rows, unlike the 11 above, which took every Status: after the saved
        // import the vehicle has four of them.
        QCOMPARE(ContaLinhas(banco, "IdVeiculo = 100000 and Status = 'P'"), 4);
        QCOMPARE(Valor(banco, 100000, 14, 9, "P"), std::string("60"));
    }

    void consultaDuranteACriacaoDosCamposNaoTrocaOsCampos() {
        w = AbreJanelaSemEsperar(banco.textoConexao);
        QElapsedTimer t;
        t.start();
        // Each field is made by a step that waits for this thread: stop after a few.
        while (w->EditsCampo.size() < 5 && t.elapsed() < 20000) QCoreApplication::processEvents();
        // Below 68, the full number of fields, or the lookup would come after the creation and the
        // test would prove nothing; fewer than 5 means the wait ran out of time.
        QVERIFY(w->EditsCampo.size() >= 5 && w->EditsCampo.size() < 68);
        Consulta(*w, "100000"); // Enter while the fields are still being made
        w->UpDown1Click(TSetas::Botao::Proximo);
        QVERIFY(EsperaConexao(*w));
        size_t k = 0;
        // Walks the entry list and the edits side by side: position k must hold the very widget
        // made for that entry's section and token. The index is checked before use, and the final
        // count rules out surplus edits.
        for (TLista *e = w->ListaCampos(); e != nullptr; e = e->Prox, ++k) {
            QVERIFY(k < w->EditsCampo.size());
            QCOMPARE(w->EditsCampo[k], Campo(*w, e->Secao, e->Token));
        }
        QCOMPARE(k, w->EditsCampo.size());
        // A value typed in a field is stored as that field's.
        Consulta(*w, "100000");
        QCOMPARE(Campo(*w, 16, 1)->text(), QString::fromStdString(Valor(banco, 100000, 16, 1, "P")));
        // A pairing shifted by one would store this value under another entry, so the neighbouring
        // 16/1 is checked to be still 60.
        Campo(*w, 17, 1)->setText("1");
        w->btnSalvarClick();
        QCOMPARE(Valor(banco, 100000, 17, 1, "P"), std::string("1"));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("60"));
    }

    void numeroPostoPeloProgramaChegaInteiro_data() {
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("nome");
        QTest::newRow("linha de comando") << "linha" << 12345678 << "Longo";
        QTest::newRow("entrega, negativo") << "entrega" << -12345678 << "Negativo";
        QTest::newRow("entrega") << "entrega" << 12345678 << "Longo";
        QTest::newRow("setas") << "setas" << 12345678 << "Longo";
    }
    void numeroPostoPeloProgramaChegaInteiro() {
        QFETCH(QString, caminho);
        QFETCH(int, numero);
        QFETCH(QString, nome);
        VeiculosLongos(banco);
        if (caminho == "linha") {
            w = AbreJanela(banco, numero);
            QTRY_COMPARE(w->eNomeVeiculo->text(), nome); // the start-up lookup
        } else {
            w = AbreJanela(banco);
            if (caminho == "entrega") {
                w->RecebeEntrega(numero, 0);
            } else {
                // Seven digits still fit the typing limit, so the short number can be typed; the
                // arrow then has to put the eight-digit one in the box.
                Consulta(*w, "1234567");
                w->UpDown1Click(TSetas::Botao::Proximo);
            }
        }
        QCOMPARE(w->eVeiculo->text(), QString::number(numero));
        QCOMPARE(w->eNomeVeiculo->text(), nome);
        // Restore looks up what the box shows.
        w->btnRestaurarClick();
        QCOMPARE(w->eNomeVeiculo->text(), nome);
        QCOMPARE(w->VeiculoMostrado(), std::optional<int32_t>(numero));
        // Typing is still held to seven characters.
        w->eVeiculo->clear();
        // Key by key, as an operator types: 123456789 stops at 1234567, even though the box has
        // just held a longer number.
        QTest::keyClicks(w->eVeiculo, "123456789");
        QCOMPARE(w->eVeiculo->text(), QString("1234567"));
    }

    void entregaComVersaoIlegivelMostraOErroEContinua() {
        // The version '7-1' cannot be read as a number, which makes the lookup of this vehicle
        // raise an error.
        ExecutaCli(banco, "insert into tVeiculo (IdTerminal, Veiculo, Rastreador, Versao) values "
                          "(100033, 'Versão estranha', 2000, '7-1')");
        w = AbreJanela(banco);
        Respostas r;
        w->RecebeEntrega(100033, 0);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.contains("is not a valid integer value"));
        QVERIFY(!w->btnSalvar->isEnabled());
        // The window goes on.
        w->RecebeEntrega(100000, 0);
        QCOMPARE(w->VeiculoMostrado(), std::optional<int32_t>(100000));
        // Still one message: the second hand-off loaded its vehicle without raising another.
        QCOMPARE(r.mostradas.size(), size_t(1));
    }

    void textosDoCatalogoSaoTextoSimples() {
        ExecutaCli(banco, "update tVeiculoConfig set Descricao = '<b>Tempo</b> <img src=\"/tmp/x.png\">' "
                          "where Secao = 14 and Token = 1; update tVeiculoConfig set Faixa = '<i>0..9</i>' "
                          "where Secao = 14 and Token = 2");
        w = AbreJanela(banco);
        for (const char *nome : {"lCampo_14_1", "lLegenda_14_2"}) {
            auto *rotulo = w->findChild<QLabel *>(nome);
            QVERIFY(rotulo != nullptr);
            // Shown as typed: as wide as its text with the markup.
            QVERIFY2(rotulo->width() >= rotulo->fontMetrics().horizontalAdvance(rotulo->text()) - 1, nome);
            QVERIFY(rotulo->text().contains("<i>") || rotulo->text().startsWith("<b>"));
        }
    }

    void catalogoQueFaltaEDitoETentadoDeNovo_data() {
        QTest::addColumn<QString>("falta");
        QTest::newRow("tabela vazia") << "vazia";
        QTest::newRow("tabela ausente") << "ausente";
    }
    void catalogoQueFaltaEDitoETentadoDeNovo() {
        QFETCH(QString, falta);
        // Keeps the rows aside so that the emptied table can be filled again later in the test.
        ExecutaCli(banco, "create table catalogoGuardado as select * from tVeiculoConfig");
        if (falta == "vazia") ExecutaCli(banco, "delete from tVeiculoConfig");
        else RenomeiaTabela(banco, "tVeiculoConfig", "tVeiculoConfigFora");
        // Opened without waiting, as the fields cannot be made while the catalogue is missing.
        w = AbreJanelaSemEsperar(banco.textoConexao);
        QTRY_VERIFY_WITH_TIMEOUT(w->eMsg->text().contains(QString::fromUtf8("catálogo")), 15000);
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(255, 0, 0));
        QVERIFY(LeStatus(w->Conexao) != 0);
        // Only the database is repaired here; nothing in the window is pressed, so the 68 fields
        // that follow come from its own retry.
        if (falta == "vazia") ExecutaCli(banco, "insert into tVeiculoConfig select * from catalogoGuardado");
        else RenomeiaTabela(banco, "tVeiculoConfigFora", "tVeiculoConfig");
        QTRY_COMPARE_WITH_TIMEOUT(w->EditsCampo.size(), size_t(68), 20000);
        QVERIFY(EsperaConexao(*w));
        // The message must go once the catalogue has loaded, or the operator would still read a
        // fault that is over.
        QTRY_VERIFY(w->eMsg->text().isEmpty());
        Consulta(*w, "100000");
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("60"));
    }
};

QTEST_MAIN(EstadoTeste)
#include "EstadoTeste.moc"
