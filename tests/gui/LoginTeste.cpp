// The window on a server that asks for the operator's own login: asked
// before the first connection, asked again after a refused password,
// reused on reconnection, and never written anywhere.
#include "Apoio.h"
#include "nucleo/ajustes/LoginLembrado.h"
#include "janela/inicio/uLogin.h"

#include <QLabel>
#include <QPushButton>

using namespace teste;

namespace {

const std::string Senha = "c0rreta;}x{";

// What the dialog showed when it opened, and the password typed into it.
struct Pergunta {
    bool aberta = false;
    QString aviso, login;
};

void Responde(TfMain &w, Pergunta &vista, const std::string &senha) {
    AoAbrirDialogo([&w, &vista, senha] {
        vista = {true, w.fLogin->lAviso->text(), w.fLogin->eLogin->text()};
        w.fLogin->eSenha->setText(QString::fromStdString(senha));
        QTest::mouseClick(w.fLogin->btnEntrar, Qt::LeftButton);
    });
}

} // namespace

class LoginTeste : public QObject {
    Q_OBJECT
    Banco banco;
    Login op;
    std::string dir;

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    void init() {
        dir = DiretorioTemporario();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir)); // the login is remembered here
        banco = NovoBanco(Conteudo::Demo);
        if (banco.sgbd == Sgbd::Postgresql) op = NovoLogin(banco, Senha);
    }
    void cleanup() {
        EsqueceDialogos();
        janela.reset();
    }

    // The fixture's own text names a login the server lets in (SQLite has
    // no logins at all): nothing is asked.
    void semLoginNadaEPerguntado() {
        auto w = AbreJanela(banco);
        QVERIFY(!w->fLogin->isVisible());
        QVERIFY(!w->LoginDaConexao());
        QVERIFY(w->eMsg->text().isEmpty() || banco.sgbd == Sgbd::Sqlite);
    }

    void senhaErradaPedeDeNovoECertaConecta() {
        if (banco.sgbd != Sgbd::Postgresql) QSKIP("o SQLite não tem logins");
        Pergunta primeira, segunda;
        bool travouAJanela = true;
        AoAbrirDialogo([&] {
            primeira = {true, w_()->fLogin->lAviso->text(), w_()->fLogin->eLogin->text()};
            travouAJanela = w_()->TentativaEmCurso();
            w_()->fLogin->eSenha->setText("errada");
            QTest::mouseClick(w_()->fLogin->btnEntrar, Qt::LeftButton);
            Responde(*w_(), segunda, Senha);
        });
        janela = AbreJanelaSemEsperar(op.textoConexao);
        QVERIFY(EsperaConexao(*janela, 30000));
        QVERIFY(primeira.aberta);
        QCOMPARE(primeira.aviso, AvisoPedeLogin());
        QCOMPARE(primeira.login.toStdString(), op.login); // from the connection text
        QVERIFY(!travouAJanela);
        QVERIFY(segunda.aberta);
        QVERIFY2(segunda.aviso.startsWith(QString::fromUtf8("Login ou senha recusados pelo banco de dados.")),
                 qPrintable(segunda.aviso));
        QCOMPARE(segunda.login.toStdString(), op.login);
        QCOMPARE(janela->eMsg->text().toStdString(), "Conectado ao banco de dados como " + op.login + ".");
        QCOMPARE(SessaoDaJanela(), op.login);
        QCOMPARE(LoginLembrado().toStdString(), op.login);
        QVERIFY(janela->fLogin->eSenha->text().isEmpty());
        // The operator goes on: a lookup through the operator's own session.
        Consulta(*janela, "100000");
        QCOMPARE(janela->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
        janela.reset();
        // Nothing on disk holds the password; the refusals were logged, without it.
        const std::string log = LeArquivo("Dbvia1.log");
        QVERIFY2(log.find("password authentication failed") != std::string::npos, log.c_str());
        for (const std::string &arquivo : {std::string("Dbvia1.log"), dir + "/Tarvik/Tarvik.ini"}) {
            const std::string conteudo = LeArquivo(arquivo);
            QVERIFY2(conteudo.find("c0rreta") == std::string::npos, arquivo.c_str());
            QVERIFY2(conteudo.find("errada") == std::string::npos, arquivo.c_str());
        }
    }

    // The session is killed: the supervisor reconnects with the same login,
    // asking nobody.
    void reconexaoReusaOLogin() {
        if (banco.sgbd != Sgbd::Postgresql) QSKIP("o SQLite não tem logins");
        Pergunta vista;
        janela = AbreJanelaSemEsperar(op.textoConexao);
        Responde(*janela, vista, Senha);
        QVERIFY(EsperaConexao(*janela, 30000));
        QVERIFY(vista.aberta);
        const QString loginLembrado = LoginLembrado();
        TerminaSessoes(banco);
        {
            Respostas r; // the lookup on the dead session is told
            Consulta(*janela, "100000");
        }
        QVERIFY(EsperaConexao(*janela, 30000));
        QVERIFY(!janela->fLogin->isVisible());
        QCOMPARE(SessaoDaJanela(), op.login);
        Consulta(*janela, "100000");
        QCOMPARE(janela->eNomeVeiculo->text(), Veiculo("Caminhão Scania R450 - Frota Sul"));
        janela.reset();
        QCOMPARE(loginLembrado.toStdString(), op.login);
    }

    // Cancel leaves the window unconnected, and a double click on the
    // status line asks again.
    void cancelarDeixaSemConexao() {
        if (banco.sgbd != Sgbd::Postgresql) QSKIP("o SQLite não tem logins");
        bool cancelado = false;
        AoAbrirDialogo([&] {
            QTest::mouseClick(w_()->fLogin->btnCancelar, Qt::LeftButton);
            cancelado = true;
        });
        janela = AbreJanelaSemEsperar(op.textoConexao);
        QTRY_VERIFY_WITH_TIMEOUT(cancelado, 30000);
        QTRY_VERIFY(!janela->TentativaEmCurso());
        QVERIFY(janela->eMsg->text().startsWith(QString::fromUtf8("Sem conexão: o login foi cancelado.")));
        janela->tConexaoTimer(); // the supervisor's tick tries nothing
        QVERIFY(LeStatus(janela->Conexao) != 0);
        QVERIFY(!janela->TentativaEmCurso());
        Pergunta vista;
        Responde(*janela, vista, Senha);
        QTest::mouseDClick(janela->eMsg, Qt::LeftButton);
        QVERIFY(EsperaConexao(*janela, 30000));
        QVERIFY(vista.aberta);
        QCOMPARE(SessaoDaJanela(), op.login);
    }

  private:
    std::unique_ptr<TfMain> janela;
    TfMain *w_() { return janela.get(); }

    // The login of the window's session, as the server sees it.
    std::string SessaoDaJanela() {
        const auto l =
            Linhas(banco, "select usename from pg_stat_activity where datname = current_database() and "
                          "pid <> pg_backend_pid() and usename <> current_user");
        return l.size() == 1 ? l[0][0] : "<" + std::to_string(l.size()) + " sessões>";
    }
};

QTEST_MAIN(LoginTeste)
#include "LoginTeste.moc"
