// What a save, a save-as and a delete leave in the database when another
// operator got there first, when a statement is refused, and when a text
// does not fit: all or nothing, said to the operator, never something
// other than what the operator sees.
#include "Apoio.h"
#include "dbvia.h"
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Setas.h"
#include "janela/perfis/uGravaPerfil.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <regex>

using namespace teste;

namespace {

const QString TituloGravacao = QString::fromUtf8("Configuração de Veículo");

// The caller passes the statement from "from" onwards. The count comes back as text, which is why
// the tests compare it with "0" or "11" and not with a number.
std::string Conta(const Banco &banco, const std::string &sql) { return Linhas(banco, "select count(*) " + sql)[0][0]; }

} // namespace

// Each test changes the database behind the window, acts through the window, and then reads the
// database again through its own helpers. EstadoValores is taken just before the action, so an
// equal reading afterwards means the action changed nothing it covers.
class IntegridadeTeste : public JanelaNoDemo {
    Q_OBJECT


  private slots:

    // Another operator deleted the profile (or renamed it, or made a new one
    // under its number) while this window still shows it.
    void perfilMudadoPorOutroOperador_data() {
        // "apaga" leaves no profile under the number. "reusa" deletes it too and then puts a
        // different one in its place, so the number alone no longer identifies what the operator
        // sees.
        QTest::addColumn<QString>("outro");
        QTest::addColumn<QString>("acao");
        QTest::newRow("apagado, gravar") << "apaga" << "gravar";
        QTest::newRow("apagado, apagar") << "apaga" << "apagar";
        QTest::newRow("número reusado, gravar") << "reusa" << "gravar";
        QTest::newRow("número reusado, apagar") << "reusa" << "apagar";
    }
    void perfilMudadoPorOutroOperador() {
        QFETCH(QString, outro);
        QFETCH(QString, acao);
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        // The name, the values and the control rows all go, while the window keeps showing profile
        // -1 from its earlier read.
        ExecutaCli(banco, "delete from tPadrao where IdPadrao = -1; delete from tConfVeiculo where IdVeiculo = -1; "
                          "delete from tConfigCtrl where IdVeiculo = -1");
        if (outro == "reusa")
            ExecutaCli(banco, "insert into tPadrao (IdPadrao, Nome) values (-1, 'Outro'); insert into tConfVeiculo "
                              "(IdVeiculo, Secao, Token, Status, Valor) values (-1, 14, 2, 'F', '7')");
        // Taken after the other operator's change, so the comparison below covers only what this
        // window does.
        const auto antes = EstadoValores(banco);
        Respostas r;
        if (acao == "gravar") {
            // An edited field gives the save something to write; 16/1 has no row under the reused
            // number, so a wrong write would add one.
            Campo(*w, 16, 1)->setText("90");
            w->btnSalvarClick();
        } else {
            QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        }
        QCOMPARE(EstadoValores(banco), antes);
        QVERIFY(!r.mostradas.empty());
        // The last message is the one that counts: a delete puts its question to the operator
        // first, so the refusal is not necessarily the first entry.
        QVERIFY2(r.mostradas.back().texto.contains(QString::fromUtf8("foi apagado ou alterado por outro operador")),
                 qPrintable(r.mostradas.back().texto));
        // The operator steps on: the window still works on what exists.
        w->Sentido = "=";
        // The timer's slot is called directly, so the test need not wait for it. With "=" the
        // window reads the shown number again and so picks up "Outro" under -1.
        w->tConsultaPerfilTimer();
        if (outro == "reusa") {
            QCOMPARE(w->ePerfil->text(), QString("Outro"));
            Campo(*w, 16, 1)->setText("90");
            w->btnSalvarClick();
            // Now that the window shows the new owner of -1, the same edit is accepted. The 16/1
            // row did not exist, so this save has to create it.
            QCOMPARE(Valor(banco, -1, 16, 1, "F"), std::string("90"));
        }
    }

    void novoPerfilNaoHerdaLinhasPerdidas() {
        // Rows left under the next free number by a profile deleted without them.
        ExecutaCli(banco, "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values "
                          "(-3, 14, 1, 'F', '99'), (-3, 15, 1, 'F', '5'); insert into tConfigCtrl "
                          "(IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2) values (0, -3, 15, 'F', 'x', '', '')");
        Consulta(*w, "100000");
        Respostas r;
        GravaComoPerfil(*w, "Novo");
        QVERIFY(r.mostradas.empty());
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        // The ordered lists must match row by row: a leftover 99 would differ in value, and a
        // leftover row kept beside a new one would make the list longer.
        QCOMPARE(Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = -3 order by 1, 2"),
                 Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = 100000 order by 1, 2"));
        QCOMPARE(Conta(banco, "from tConfigCtrl where IdVeiculo = -3"), std::string("0"));
    }

    void valorLongoChegaInteiroEEPesado_data() {
        // 255 is the longest text that fits and 256 the first that does not, so the last two rows
        // sit on either side of the limit.
        QTest::addColumn<int>("tamanho");
        QTest::addColumn<bool>("cabe");
        QTest::newRow("200 lidos e gravados") << 200 << true;
        QTest::newRow("255 gravados") << 255 << true;
        QTest::newRow("256 recusados") << 256 << false;
    }
    void valorLongoChegaInteiroEEPesado() {
        QFETCH(int, tamanho);
        QFETCH(bool, cabe);
        // The prefix "apn." takes 4 characters, so 200 is made of it and 196 times "x", and the
        // total is exactly tamanho.
        const std::string longo = "apn." + std::string(static_cast<size_t>(tamanho) - 4, 'x');
        // A text that fits is placed straight in the table, which tests the reading as well as the
        // saving. One that does not fit can only come from the edit, further down.
        if (cabe)
            ExecutaCli(banco, "update tConfVeiculo set Valor = '" + longo + "' where IdVeiculo = 100060 and Secao = 25 and Token = 3");
        Consulta(*w, "100060");
        if (cabe) {
            QCOMPARE(Campo(*w, 25, 3)->text(), QString::fromStdString(longo));
            Respostas r;
            GravaComoPerfil(*w, "Longo");
            QVERIFY(r.mostradas.empty());
            QCOMPARE(Valor(banco, -3, 25, 3, "F"), longo);
            return;
        }
        const auto antes = EstadoValores(banco);
        Campo(*w, 25, 3)->setText(QString::fromStdString(longo));
        Respostas r;
        // Both ways of saving are tried with the same text, and each must refuse it with its own
        // message, hence two entries below.
        w->btnSalvarClick();
        GravaComoPerfil(*w, "Longo");
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(2));
        for (const auto &m : r.mostradas)
            QVERIFY2(m.texto.contains(QString::fromUtf8("\"Usuário da APN\" tem 256 caracteres")), qPrintable(m.texto));
        // The refused text stays whole in the edit, so the operator can shorten it and not type it
        // again.
        QCOMPARE(Campo(*w, 25, 3)->text(), QString::fromStdString(longo));
    }

    void regraLongaDizASuaMensagem() {
        // The text before the blanks is 41 characters long, so with 250 blanks the message starts
        // only after character 291. A rule cut at 255 would lose its message and its "end".
        const std::string regra = "select case when '%3:s' = 'proibido' then" + std::string(250, ' ') +
                                  "'Valor proibido pela regra longa' else '' end";
        // The rule is itself stored through an SQL literal, so each quote inside it is doubled;
        // otherwise the first one would end the literal.
        ExecutaCli(banco, "insert into tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) values (25, 3, 454, '" +
                              std::regex_replace(regra, std::regex("'"), "''") + "')");
        Consulta(*w, "100060");
        Campo(*w, 25, 3)->setText("proibido");
        const auto antes = EstadoValores(banco);
        w->btnSalvarClick();
        QVERIFY(w->gbMsg->isVisible());
        QCOMPARE(w->mMsg->toPlainText(), QString("Valor proibido pela regra longa"));
        QCOMPARE(EstadoValores(banco), antes);
        // The same field with another text is saved, which shows that the refusal depended on the
        // value and that the rule does not block the field for good.
        Campo(*w, 25, 3)->setText("liberado");
        w->btnSalvarClick();
        QCOMPARE(Valor(banco, 100060, 25, 3, "P"), std::string("liberado"));
    }

    void caractereForaDoCp1252ERecusado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("caractere"); // empty: stored as typed
        QTest::newRow("euro e acentos") << QString::fromUtf8("€ São Ñ") << "";
        QTest::newRow("marca") << QString::fromUtf8("ok ✓") << QString::fromUtf8("\"✓\" (U+2713)");
        // This character takes two UTF-16 units in a QString. The message has to join them and
        // name the single code point, not half of the pair.
        QTest::newRow("emoji") << QString::fromUtf8("carga 🚚") << QString::fromUtf8("\"🚚\" (U+1F69A)");
    }
    void caractereForaDoCp1252ERecusado() {
        QFETCH(QString, texto);
        QFETCH(QString, caractere);
        Consulta(*w, "100060");
        const auto antes = EstadoValores(banco);
        Campo(*w, 25, 3)->setText(texto);
        Respostas r;
        w->btnSalvarClick();
        if (caractere.isEmpty()) {
            QVERIFY(r.mostradas.empty());
            // toStdString gives UTF-8, while the column holds one byte per character, so the
            // expected text is converted before the comparison.
            QCOMPARE(Valor(banco, 100060, 25, 3, "P"), Cp1252(texto.toStdString()));
            return;
        }
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("\"Usuário da APN\"")) &&
                     r.mostradas[0].texto.contains(caractere),
                 qPrintable(r.mostradas[0].texto));
        // A profile name is held to the same.
        Campo(*w, 25, 3)->setText("simples");
        // The field now holds plain text, which leaves the name as the only thing to refuse. The
        // list of messages keeps growing, so this refusal is the second entry.
        GravaComoPerfil(*w, "Perfil " + texto);
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(2));
        QVERIFY(r.mostradas[1].texto.contains("\"Nome do Perfil\""));
    }

    void beginQueFalhaNaoGravaNada() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        // Two fields in different sections are changed, so a save that went through only in part
        // would show up in the comparison.
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 16, 1)->setText("70");
        if (banco.sgbd == Sgbd::Sqlite) {
            ExecSQL(&w->Conexao, "begin"); // a transaction already open: "begin" is refused
        } else {
            // The window's session is ended on the server without the window knowing, so the save
            // finds out only when it sends its first statement.
            TerminaSessoes(banco);
        }
        Respostas r;
        w->btnSalvarClick();
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].texto, QString::fromUtf8("O servidor não iniciou a gravação.\nAs alterações não foram gravadas."));
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("70"));
        QVERIFY(EsperaConexao(*w));
        w->btnSalvarClick();
        // Still one message: the second save went through silently, with the texts left in the
        // edits by the failed one.
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("70"));
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("0"));
    }

    void dadosInvalidosSemTransacaoAberta() {
        Consulta(*w, "100000");
        Campo(*w, 14, 2)->setText("0");
        // The order matters: 14/2 is valid and comes first. If the save wrote it before checking
        // 16/3, its row would stay locked while the message box is open.
        Campo(*w, 16, 3)->setText("x"); // after 14/2: not an integer
        const auto antes = EstadoValores(banco);
        bool outroGravou = false;
        // A handler of its own replaces Respostas here, because the other operator's update has to
        // run while the box is up, not after it is closed.
        plataforma::RespondeMensagem = [&](const plataforma::Mensagem &) {
            // While the operator reads the box, another operator saves the same row.
            outroGravou = TentaComoOutro(banco, "update tConfVeiculo set Valor = '5' where IdVeiculo = 100000 and "
                                                "Secao = 14 and Token = 2 and Status = 'P'");
            return QMessageBox::Ok;
        };
        w->btnSalvarClick();
        // The handler refers to locals of this test, so it must be removed before they go out of
        // scope.
        plataforma::RespondeMensagem = nullptr;
        QVERIFY(outroGravou);
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("5"));
        // Puts back the value the other operator replaced, so the whole state can be compared with
        // the one taken before the save.
        ExecutaCli(banco, "update tConfVeiculo set Valor = '1' where IdVeiculo = 100000 and Secao = 14 and Token = 2");
        QCOMPARE(EstadoValores(banco), antes);
        Campo(*w, 16, 3)->setText("4");
        w->btnSalvarClick();
        // The edit still holds the 0 typed before the refusal, so correcting 16/3 alone is enough
        // for both values to be saved.
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("0"));
        QCOMPARE(Valor(banco, 100000, 16, 3, "P"), std::string("4"));
    }

    void falhaDoPerfilEDita_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("apagar") << "apagar" << "DELETE" << QString::fromUtf8("Falha ao apagar no servidor.\nO perfil não foi apagado.");
        QTest::newRow("gravar como") << "gravar" << "INSERT" << QString::fromUtf8("Falha ao gravar no servidor.\nO perfil não foi gravado.");
    }
    void falhaDoPerfilEDita() {
        QFETCH(QString, acao);
        QFETCH(QString, operacao);
        QFETCH(QString, mensagem);
        if (acao == "apagar") QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        else Consulta(*w, "100000");
        // From here until Aceita the database refuses this operation on tConfVeiculo, so the
        // action fails on the server and not in the window's own checks.
        Recusa(banco, operacao.toStdString(), "tConfVeiculo");
        const auto antes = EstadoValores(banco);
        Respostas r;
        // The same action runs twice, first refused and then accepted, so the second run also
        // shows that the failure left nothing in its way.
        auto age = [&] {
            if (acao == "apagar") QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
            else GravaComoPerfil(*w, "Novo");
        };
        age();
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(r.mostradas.size(), size_t(acao == "apagar" ? 2 : 1)); // the delete asks first
        QCOMPARE(r.mostradas.back().texto, mensagem);
        Aceita(banco);
        QVERIFY(EsperaConexao(*w));
        age();
        if (acao == "apagar") {
            QCOMPARE(Conta(banco, "from tPadrao where IdPadrao = -1"), std::string("0"));
            QCOMPARE(Conta(banco, "from tConfVeiculo where IdVeiculo = -1"), std::string("0"));
        } else {
            // The number is still -3, the first free one: the refused attempt did not use it up.
            QCOMPARE(w->lblPerfil->text(), QString("-3"));
            QCOMPARE(Conta(banco, "from tConfVeiculo where IdVeiculo = -3"), std::string("11"));
        }
    }
};

QTEST_MAIN(IntegridadeTeste)
#include "IntegridadeTeste.moc"
