// Rule validation and saving, read back over a second connection.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/inicio/uConexao.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace teste;

namespace {

// Types values into the real window, saves them and compares the rows read back from the database
// with what the screen shows. The tests cover how typed text becomes a stored value, how stored
// rules judge it, and that a refused or failed save changes no row and keeps the typed text. Each
// one starts on a new demo database with a new window; most look a vehicle up, edit through
// Digita, press the button through Salva, and compare EstadoValores taken before and after.
// Respostas has to exist before a save that may open a message box, as it answers the box and
// records it.
const QString Invalidos = QString::fromUtf8("Dados Inválidos\nPor Favor Verifique");
const QString TituloGravacao = QString::fromUtf8("Configuração de Veículo");

// Clearing first makes the edit report a change even when the new text equals the old one. setText
// emits textChanged but not textEdited, so this differs from real key presses, which
// nadaMudadoAindaRecarrega sends instead.
void Digita(QLineEdit *e, const QString &texto) {
    e->clear();
    e->setText(texto);
}

} // namespace

class GravacaoTeste : public QObject {
    Q_OBJECT
    Banco banco;
    std::unique_ptr<TfMain> w;

    // Checks the button first, because a click on a hidden or disabled one would do nothing and
    // the test would go on as if it had saved. It also proves that the edit just made enabled
    // saving.
    void Salva() {
        QVERIFY(w->btnSalvar->isVisible());
        QVERIFY(w->btnSalvar->isEnabled());
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
    }
    void Regra(int secao, int token, int modelo, const std::string &regra) {
        std::string r;
        // Doubles the apostrophes so that the rule survives as an SQL literal: select '%5:s' is
        // sent as select ''%5:s'' and stored in its first form.
        for (char c : regra) r += c == '\'' ? std::string("''") : std::string(1, c);
        ExecutaCli(banco, "insert into tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) values (" +
                              std::to_string(secao) + ", " + std::to_string(token) + ", " + std::to_string(modelo) +
                              ", '" + r + "')");
    }

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    void init() {
        // No server kind is named here, so the tests that need PostgreSQL look at banco.sgbd and
        // skip themselves on another.
        banco = NovoBanco(Conteudo::Demo);
        w = AbreJanela(banco);
    }
    void cleanup() { w.reset(); }

    void classesDeValor_data() {
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<int>("secao");
        QTest::addColumn<int>("token");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("gravado"); // empty: rejected
        // Number fields accept a leading space, a plus sign, leading zeros and hexadecimal, and
        // store the plain decimal: $1F is 1 * 16 + 15 = 31.
        QTest::newRow("espaço antes") << "100000" << 14 << 2 << " 12" << "12";
        QTest::newRow("+7") << "100000" << 14 << 2 << "+7" << "7";
        QTest::newRow("007") << "100000" << 14 << 2 << "007" << "7";
        QTest::newRow("$1F") << "100000" << 14 << 2 << "$1F" << "31";
        QTest::newRow("0x1f") << "100000" << 14 << 2 << "0x1f" << "31";
        // A space after the digits is refused although one before them is not. Exponents are
        // refused as well, and 2147483648 is one more than a signed 32-bit number can hold.
        QTest::newRow("espaço depois") << "100000" << 14 << 2 << "12 " << "";
        QTest::newRow("1e3") << "100000" << 14 << 2 << "1e3" << "";
        QTest::newRow("2^31") << "100000" << 14 << 2 << "2147483648" << "";
        QTest::newRow("só espaços") << "100000" << 14 << 2 << "   " << "";
        QTest::newRow("ip 0.0.0.0") << "100060" << 25 << 4 << "0.0.0.0" << "";
        QTest::newRow("ip 1.2.3") << "100060" << 25 << 6 << "1.2.3" << "";
        QTest::newRow("ip 300.1.1.1") << "100060" << 25 << 8 << "300.1.1.1" << "300.1.1.1";
        QTest::newRow("ip espaço no fim") << "100060" << 25 << 4 << "1.2.3.4 " << "1.2.3.4 ";
        QTest::newRow("ip 0.0.0.256") << "100060" << 25 << 10 << "0.0.0.256" << "";
        // Text fields are stored as typed, so three spaces are a value here, whereas in a number
        // field they are an error.
        QTest::newRow("texto só espaços") << "100060" << 25 << 3 << "   " << "   ";
        QTest::newRow("texto com aspas") << "100060" << 25 << 3 << "D'Ávila \"x\"" << "D'Ávila \"x\"";
    }
    void classesDeValor() {
        QFETCH(QString, veiculo);
        QFETCH(int, secao);
        QFETCH(int, token);
        QFETCH(QString, digitado);
        QFETCH(QString, gravado);
        Respostas r;
        Consulta(*w, veiculo);
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, secao, token), digitado);
        Salva();
        const int id = veiculo.toInt();
        // A refused value gives one error box, leaves the database as it was and keeps the typed
        // text, with saving still possible so that it can be corrected.
        if (gravado.isEmpty()) {
            QCOMPARE(r.mostradas.size(), size_t(1));
            QCOMPARE(r.mostradas[0].texto, Invalidos);
            QCOMPARE(r.mostradas[0].titulo, TituloGravacao);
            QCOMPARE(r.mostradas[0].icone, QMessageBox::Critical);
            QCOMPARE(EstadoValores(banco), antes);
            QCOMPARE(Campo(*w, secao, token)->text(), digitado);
            QVERIFY(w->btnSalvar->isEnabled());
        } else {
            QVERIFY(r.mostradas.empty());
            // The expected text goes through Cp1252 because the database value is compared byte by
            // byte, and the Á of D'Ávila is encoded differently in UTF-8.
            QCOMPARE(Valor(banco, id, secao, token, "P"), Cp1252(gravado.toStdString()));
            QCOMPARE(ContaControles(banco, id, secao, "P"), 1);
            // After a save the edit shows the stored form, not the typed one: +7 has become 7.
            QCOMPARE(Campo(*w, secao, token)->text(), gravado);
            QVERIFY(!w->btnSalvar->isEnabled() && !w->btnRestaurar->isEnabled());
        }
    }

    // Emptying a field removes its pending row and writes no control row for the section. Token 3
    // of the same section keeps its value, so the delete reaches only the field that was emptied.
    void campoLimpoApagaSemControle() {
        Consulta(*w, "100000");
        Digita(Campo(*w, 16, 1), "");
        Salva();
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("<sem linha>"));
        QCOMPARE(ContaControles(banco, 100000, 16, "P"), 0);
        QCOMPARE(Valor(banco, 100000, 16, 3, "P"), std::string("0"));
    }

    // Control rows are counted by section, not by field: two edits in section 17 leave a single
    // row, with sequence 0 and both references empty.
    void duasMudancasUmControle() {
        Consulta(*w, "100000");
        Digita(Campo(*w, 17, 1), "1");
        Digita(Campo(*w, 17, 2), "300");
        Salva();
        QCOMPARE(ContaControles(banco, 100000, 17, "P"), 1);
        const auto linha = Linhas(banco, "select IdSequencia, Ref1, Ref2, Data from tConfigCtrl where IdVeiculo = 100000 and Secao = 17");
        QCOMPARE(linha[0][0], std::string("0"));
        QCOMPARE(linha[0][1], std::string(""));
        QCOMPARE(linha[0][2], std::string(""));
        QVERIFY(QString::fromStdString(linha[0][3]).contains(QRegularExpression("\\d\\d?:\\d\\d:\\d\\d")));
        QCOMPARE(Valor(banco, 100000, 17, 2, "P"), std::string("300"));
    }

    void invalidoDepoisDeValidosDesfazTudo() {
        Respostas r;
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        // Two good values come before the bad one in section 17. None of the three may be stored,
        // and all the typed text stays on screen.
        Digita(Campo(*w, 14, 2), "0");
        Digita(Campo(*w, 14, 3), "1");
        Digita(Campo(*w, 17, 2), "abc");
        Salva();
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(Campo(*w, 14, 2)->text(), QString("0"));
        QCOMPARE(Campo(*w, 17, 2)->text(), QString("abc"));
    }

    void falhaNaInsercaoAvisaEDesfaz() {
        // Inserting the control row of section 17 now fails on the server. The edit in section 14
        // is valid by itself, and must be undone together with the other.
        FalhaAoInserirControle(banco, 17);
        Respostas r;
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, 14, 2), "0");
        Digita(Campo(*w, 17, 2), "99");
        Salva();
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].titulo, TituloGravacao);
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("não foram gravadas")));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(Campo(*w, 17, 2)->text(), QString("99"));
        // PostgreSQL wants the table named when a trigger is dropped, so the ending depends on the
        // server. The save after it succeeds without anything being typed again.
        ExecutaCli(banco, "drop trigger falha" + std::string(banco.sgbd == Sgbd::Postgresql ? " on tConfigCtrl" : ""));
        Salva();
        QCOMPARE(Valor(banco, 100000, 17, 2, "P"), std::string("99"));
    }

    void commitQueFalhaNaoEhSucesso() {
        if (banco.sgbd != Sgbd::Postgresql) QSKIP("um commit que falha precisa de um gatilho adiado");
        // A deferred constraint trigger runs at commit, so every statement of the save succeeds
        // and only the commit raises the error. A save that trusted the statements alone would
        // report success here.
        ExecutaCli(banco, "CREATE FUNCTION adiada() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'no commit'; END $$ "
                          "LANGUAGE plpgsql; CREATE CONSTRAINT TRIGGER adiada AFTER INSERT ON tConfigCtrl "
                          "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION adiada();");
        Respostas r;
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, 14, 2), "0");
        Salva();
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("não foram gravadas")));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(Campo(*w, 14, 2)->text(), QString("0"));
        QVERIFY(w->btnSalvar->isEnabled());
    }

    void semConexaoNaoGrava() {
        Respostas r;
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, 14, 2), "0");
        // Only the status is changed, with no real outage, so the save has to refuse on the
        // status. It is put back right after the click, because a failed check below would leave
        // the test at once.
        GravaStatus(w->Conexao, -1);
        Salva();
        GravaStatus(w->Conexao, 0);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("Sem conexão")));
        QCOMPARE(EstadoValores(banco), antes);
    }

    void gravaSoOVeiculoMostrado() {
        Consulta(*w, "100000");
        Digita(Campo(*w, 14, 3), "1");
        // The number edit and the vehicle shown now disagree. The save must go to 100000, whose
        // values are on screen, and leave 100022 without a row.
        w->eVeiculo->setText("100022"); // typed, its lookup not yet run
        Salva();
        QCOMPARE(Valor(banco, 100000, 14, 3, "P"), std::string("1"));
        QCOMPARE(Valor(banco, 100022, 14, 3, "P"), std::string("<sem linha>"));
    }

    void nadaMudadoAindaRecarrega() {
        Consulta(*w, "100000");
        // Two key presses that cancel out enable the button without changing the value. Saving
        // then writes nothing, but still reloads the fields and disables both buttons.
        QTest::keyClick(Campo(*w, 14, 1), '5');
        QTest::keyClick(Campo(*w, 14, 1), Qt::Key_Backspace); // back to the same text: not a change
        const auto antes = EstadoValores(banco);
        Salva();
        QCOMPARE(EstadoValores(banco), antes);
        QVERIFY(!w->btnSalvar->isEnabled() && !w->btnRestaurar->isEnabled());
    }

    void regras() {
        Consulta(*w, "100000");
        // No rule, a passing rule.
        Digita(Campo(*w, 14, 2), "1");
        Digita(Campo(*w, 14, 1), "200");
        QVERIFY(w->ValidaCampos());
        QVERIFY(w->gbMsg->isHidden());
        // A failing rule: its message, and the focus on its edit.
        Digita(Campo(*w, 14, 1), "300");
        // Puts the focus elsewhere first, so that finding it on field 14.1 afterwards proves that
        // the validation moved it.
        Campo(*w, 14, 2)->setFocus();
        QVERIFY(!w->ValidaCampos());
        QVERIFY(w->gbMsg->isVisible());
        QCOMPARE(w->mMsg->toPlainText(), Veiculo("Tempo de ignição: use de 0 a 255 s"));
        QTRY_COMPARE(QApplication::focusWidget(), Campo(*w, 14, 1));
        // Two failures on different pages: the later message, the focus stays on the page shown.
        Digita(Campo(*w, 16, 1), "5000");
        // Field 14.1 still holds 300, so two rules fail: 300 is above 255 and 5000 is above 3600.
        // The message of section 16 replaces the earlier one, but the focus does not follow it to
        // a page that is not shown.
        QVERIFY(!w->ValidaCampos());
        QCOMPARE(w->mMsg->toPlainText(), Veiculo("Intervalo máximo: 3600 s"));
        QCOMPARE(QApplication::focusWidget(), Campo(*w, 14, 1));
        // The arrows hide the message.
        w->UpDown1Click(TSetas::Botao::Proximo);
        QVERIFY(w->gbMsg->isHidden());
    }

    // The shipped rules judge the number that will be stored, whatever form it was typed in.
    void regrasJulgamONumeroGravado_data() {
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<int>("secao");
        QTest::addColumn<int>("token");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem"); // empty: no message from the rule
        QTest::addColumn<QString>("gravado");  // empty: nothing stored
        const char *ignicao = "Tempo de ignição: use de 0 a 255 s";
        // 0x12C is 256 + 32 + 12 = 300, above the limit of 255. The rows after it write 300 in
        // other forms, and all must meet the same refusal.
        QTest::newRow("0x12C") << "100000" << 14 << 1 << "0x12C" << ignicao << "";
        QTest::newRow("$12C") << "100000" << 14 << 1 << "$12C" << ignicao << "";
        QTest::newRow("espaço 300") << "100000" << 14 << 1 << " 300" << ignicao << "";
        QTest::newRow("+300") << "100000" << 14 << 1 << "+300" << ignicao << "";
        QTest::newRow("0x0FF") << "100000" << 14 << 1 << "0x0FF" << "" << "255";
        // Read as a signed 32-bit number, eight F digits are -1, which falls below the lower limit
        // of 0.
        QTest::newRow("0xFFFFFFFF é -1") << "100000" << 14 << 1 << "0xFFFFFFFF" << ignicao << "";
        // A bare x also marks hexadecimal: x79 is 7 * 16 + 9 = 121, one above 120. In the next row
        // the leading zero does not mean octal, so +0120 is stored as 120.
        QTest::newRow("x79") << "100000" << 14 << 9 << "x79" << "Limite acima de 120 km/h não é permitido" << "";
        QTest::newRow("+0120") << "100000" << 14 << 9 << "+0120" << "" << "120";
        // $E11 is 14 * 256 + 16 + 1 = 3601, one second over the limit.
        QTest::newRow("$E11") << "100000" << 16 << 1 << "$E11" << "Intervalo máximo: 3600 s" << "";
        // 0X1D is 29 and 0x1E is 30, the two sides of the minimum that applies to this vehicle's
        // model.
        QTest::newRow("0X1D modelo 2000") << "100031" << 16 << 1 << "0X1D" << "Intervalo mínimo de 30 s no modelo 2000" << "";
        QTest::newRow("0x1E modelo 2000") << "100031" << 16 << 1 << "0x1E" << "" << "30";
        // Text the program refuses: no rule message, its own check answers.
        QTest::newRow("0x") << "100000" << 14 << 1 << "0x" << "" << "";
    }
    void regrasJulgamONumeroGravado() {
        QFETCH(QString, veiculo);
        QFETCH(int, secao);
        QFETCH(int, token);
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        Respostas r;
        Consulta(*w, veiculo);
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, secao, token), digitado);
        Salva();
        // The two refusals show up in different places. A rule speaks in the message panel and
        // opens no box; a text that is no number, such as 0x, leaves the panel hidden and opens
        // exactly one box.
        QCOMPARE(w->gbMsg->isVisible(), !mensagem.isEmpty());
        if (!mensagem.isEmpty()) QCOMPARE(w->mMsg->toPlainText(), Veiculo(mensagem.toUtf8().constData()));
        if (gravado.isEmpty()) {
            QCOMPARE(EstadoValores(banco), antes);
            QCOMPARE(r.mostradas.size(), size_t(mensagem.isEmpty() ? 1 : 0));
            if (mensagem.isEmpty()) QCOMPARE(r.mostradas[0].texto, Invalidos);
        } else {
            QVERIFY(r.mostradas.empty());
            QCOMPARE(Valor(banco, veiculo.toInt(), secao, token, "P"), gravado.toStdString());
        }
    }

    // A save checks against the vehicle as the database holds it now: edits
    // made for another tracker, firmware or admission are not written.
    void veiculoMudouDesdeAConsulta_data() {
        QTest::addColumn<QString>("veiculo");
        QTest::addColumn<int>("secao");
        QTest::addColumn<int>("token");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QString>("motivo");
        // The column mudanca is the SET part of an update on tVeiculo, run after the value has
        // been typed. The field edited belongs to the tracker or firmware the vehicle had at its
        // lookup.
        QTest::newRow("rastreador") << "100060" << 25 << 3 << "abc" << "Rastreador = 1310"
                                    << QString::fromUtf8("o rastreador mudou de 454 para 1310");
        QTest::newRow("firmware") << "100000" << 16 << 1 << "45" << "Versao = '2.2'"
                                  << QString::fromUtf8("o firmware mudou de 2.10 para 2.2");
        QTest::newRow("não mais admitido") << "100000" << 16 << 1 << "45" << "Rastreador = 5450"
                                           << QString::fromUtf8("o veículo não existe mais ou não é mais admitido");
    }
    void veiculoMudouDesdeAConsulta() {
        QFETCH(QString, veiculo);
        QFETCH(int, secao);
        QFETCH(int, token);
        QFETCH(QString, digitado);
        QFETCH(QString, mudanca);
        QFETCH(QString, motivo);
        Consulta(*w, veiculo);
        Digita(Campo(*w, secao, token), digitado);
        ExecutaCli(banco, "update tVeiculo set " + mudanca.toStdString() + " where IdTerminal = " + veiculo.toStdString());
        // Taken after the vehicle was changed, so that any difference found later can only come
        // from the save.
        const auto antes = EstadoValores(banco);
        Respostas r;
        Salva();
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].texto,
                 QString::fromUtf8("O veículo %1 mudou desde que foi consultado: %2.\nAs alterações não foram "
                                   "gravadas. Consulte o veículo de novo.")
                     .arg(veiculo, motivo));
        QCOMPARE(Campo(*w, secao, token)->text(), digitado); // nothing typed is lost
    }

    // The refusal names the field and why, in the window as in the other faces.
    void regraQueNaoRodaDizQueFalhou() {
        // The misspelt statement makes the server reject the rule itself. That has to count as a
        // refusal, not as a rule with nothing to say.
        Regra(14, 3, 1310, "selec nada");
        Consulta(*w, "100000");
        Digita(Campo(*w, 14, 3), "1");
        QVERIFY(!w->ValidaCampos());
        const QString falhou = QString::fromUtf8("A regra armazenada deste campo falhou no servidor.");
        QVERIFY(!w->gbMsg->isHidden());
        QCOMPARE(w->mMsg->toPlainText(), falhou);
        // Hidden by hand, so that its return proves that the save runs the rules again instead of
        // relying on the earlier call.
        w->gbMsg->hide();
        const auto antes = EstadoValores(banco);
        Respostas r;
        Salva();
        QCOMPARE(EstadoValores(banco), antes);
        QVERIFY(!w->gbMsg->isHidden());
        QCOMPARE(w->mMsg->toPlainText(), falhou);
        // The focus can be checked only while the window is active, which not every display
        // grants.
        QVERIFY(Campo(*w, 14, 3)->hasFocus() || !w->isActiveWindow());
        QVERIFY(w->btnSalvar->isEnabled()); // the edit is still there to be mended
    }

    void valorForaDeAspasNaRegra() {
        // The placeholder stands outside quotes here. The typed 5 must still reach the comparison
        // as a text value, equal to '5', for the rule to answer cinco.
        Regra(14, 3, 1310, "select case when %3:s = '5' then 'cinco' else '' end");
        Consulta(*w, "100000");
        Digita(Campo(*w, 14, 3), "5");
        QVERIFY(!w->ValidaCampos());
        QCOMPARE(w->mMsg->toPlainText(), QString("cinco"));
        // Each of these texts would alter the statement if it were pasted in raw. Compared as one
        // whole value, none equals '5', so the rule returns empty text and the validation passes.
        // The counts below show that both tables kept their rows.
        for (const char *ataque : {"5' or '1'='1", "1; drop table tPadrao", "1'; delete from tVeiculo; --"}) {
            Digita(Campo(*w, 14, 3), ataque);
            QVERIFY2(w->ValidaCampos(), ataque);
        }
        QCOMPARE(Linhas(banco, "select count(*) from tPadrao")[0][0], std::string("3"));
        QCOMPARE(Linhas(banco, "select count(*) from tVeiculo")[0][0], std::string("24"));
    }

    void regraInvalidaVaiParaORelatorio() {
        // The rule asks for an argument numbered 5, which the formatting does not have. The error
        // is shown in a box with the rule's own text, and the save stops before writing.
        Regra(14, 3, 1310, "select '%5:s'");
        Consulta(*w, "100000");
        Digita(Campo(*w, 14, 3), "1");
        const auto antes = EstadoValores(banco);
        Respostas r;
        Salva();
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].texto, QString("No argument for format 'select '%5:s''"));
        QCOMPARE(EstadoValores(banco), antes);
    }

    void aspasChegamDobradasAoBanco() {
        Consulta(*w, "100060");
        Digita(Campo(*w, 25, 2), "a'b");
        Salva();
        QCOMPARE(Valor(banco, 100060, 25, 2, "P"), std::string("a'b"));
        // A value built to break out of its quotes is stored verbatim and changes nothing else.
        Digita(Campo(*w, 25, 3), "x'); delete from tPadrao; --");
        Salva();
        QCOMPARE(Valor(banco, 100060, 25, 3, "P"), std::string("x'); delete from tPadrao; --"));
        QCOMPARE(Linhas(banco, "select count(*) from tPadrao")[0][0], std::string("3"));
    }
    // With standard_conforming_strings off, PostgreSQL reads \' inside a plain
    // literal as a quote: the window's session sets it on, so a typed value
    // stays a value, through a rule that quotes it and through the save.
    void barraInvertidaComLiteraisAntigos_data() {
        QTest::addColumn<bool>("regra");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("recusa"); // the rule's message; empty: stored
        // As a plain value this text is longer than 20 characters, so the rule answers with its
        // message. If the backslash and quote ended the literal, the rest would run as SQL and
        // empty the table canario.
        QTest::newRow("regra, ataque") << true << R"(\') > 20 then null end; delete from canario; --)"
                                       << "Texto longo demais";
        QTest::newRow("regra, legitimo") << true << R"(dom\user)"
                                         << "";
        QTest::newRow("sem regra, ataque") << false << R"(\'); commit; delete from canario; commit; --)"
                                           << "";
        QTest::newRow("sem regra, legitimo") << false << R"(dom\user)"
                                             << "";
    }
    void barraInvertidaComLiteraisAntigos() {
        if (banco.sgbd != Sgbd::Postgresql) QSKIP("só o PostgreSQL tem standard_conforming_strings");
        QFETCH(bool, regra);
        QFETCH(QString, valor);
        QFETCH(QString, recusa);
        // The window is closed before the setting is changed and opened again after it, because
        // ALTER DATABASE ... SET affects only sessions that start later.
        w.reset();
        ExecutaCli(banco, "create table canario (x int); insert into canario values (1)");
        if (regra)
            Regra(25, 3, 454, "select case when length('%3:s') > 20 then 'Texto longo demais' else '' end");
        ExecutaCli(banco, "alter database \"" + banco.nome + "\" set standard_conforming_strings = off");
        w = AbreJanela(banco);
        Consulta(*w, "100060");
        const auto antes = EstadoValores(banco);
        Digita(Campo(*w, 25, 3), valor);
        Respostas r;
        Salva();
        // The single row of canario is checked before anything else: it disappears if any part of
        // the typed text was run as a statement.
        QCOMPARE(Linhas(banco, "select count(*) from canario")[0][0], std::string("1"));
        QVERIFY(r.mostradas.empty());
        if (recusa.isEmpty()) {
            QCOMPARE(Valor(banco, 100060, 25, 3, "P"), valor.toStdString());
        } else {
            QCOMPARE(w->mMsg->toPlainText(), recusa);
            QCOMPARE(EstadoValores(banco), antes);
        }
    }
};

QTEST_MAIN(GravacaoTeste)
#include "GravacaoTeste.moc"
