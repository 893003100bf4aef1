// Faults against a PostgreSQL server of the test's own: the server stops,
// the session dies in the middle of a transaction.
#include "Apoio.h"
#include "janela/plataforma/Abas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/inicio/uConexao.h"

#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <atomic>
#include <csignal>
#include <thread>
#include <fstream>

using namespace teste;

namespace {

// Drives the real window against a PostgreSQL server that the tests start, freeze, stop and
// restart themselves, and checks what the user is told, what the database holds and whether work
// can go on afterwards. The server lives for the whole run, while init gives every test a new
// database and a window on it. Faults come from triggers that end or delay a session, from the
// server script, or from a signal to the server process. A typical test notes EstadoValores,
// causes the fault through a click, compares the state, waits for the reconnection and repeats the
// click.
QString Script(const char *nome) { return QString::fromStdString(Fonte(std::string("scripts/") + nome)); }

// Runs a program to its end, for at most 120 seconds, and fails the test on a timeout or a nonzero
// exit code, quoting its error output. QVERIFY2 only returns from this function, so the caller
// goes on after a failure and saida then keeps its old value.
void Roda(const QString &programa, const QStringList &args, QString *saida = nullptr) {
    QProcess p;
    p.start(programa, args);
    QVERIFY2(p.waitForFinished(120000), qPrintable(programa));
    QVERIFY2(p.exitCode() == 0, qPrintable(programa + ": " + p.readAllStandardError()));
    if (saida) *saida = QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

class FalhasTeste : public QObject {
    Q_OBJECT
    QString dir;
    Banco banco;
    std::unique_ptr<TfMain> w;

    // The session that runs the n-th insert into tConfigCtrl ends itself there.
    void MorreNaInsercao(int n) {
        // The count lives in a sequence because nextval is not undone by a rollback. With n = 3
        // the third insert ends the session and its transaction is lost, but the next save draws
        // 4, 5, 6 and passes, so the trigger need not be dropped before retrying.
        ExecutaCli(banco, "CREATE SEQUENCE contagem; CREATE FUNCTION morre() RETURNS trigger AS $$ BEGIN "
                          "IF nextval('contagem') = " + std::to_string(n) + " THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                          "END IF; RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER morre BEFORE INSERT ON tConfigCtrl "
                          "FOR EACH ROW EXECUTE FUNCTION morre();");
    }
    void MorreNoComando(const char *tabela) {
        // Unlike MorreNaInsercao, this ends the session at the first row inserted or deleted,
        // every time. A retry can succeed only after Revive has dropped the function. The table
        // name is pasted into the SQL as it stands.
        ExecutaCli(banco, std::string("CREATE FUNCTION morre() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
                          "RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER morre BEFORE INSERT OR DELETE ON ") + tabela +
                              " FOR EACH ROW EXECUTE FUNCTION morre();");
    }
    // Stopped, the server still takes connections (the kernel queues them)
    // but answers none: a connect that never ends.
    void Congela(bool congelado) {
        // The first line of postmaster.pid is the process id of the main server process. Only that
        // process is stopped: a session already open has its own process and would go on
        // answering, so the tests end the sessions before freezing.
        std::ifstream pid((dir + "/dados/postmaster.pid").toStdString());
        int numero = 0;
        pid >> numero;
        // Zero means the file was missing or unreadable. It must not reach kill, where 0 addresses
        // the whole process group of the test itself.
        QVERIFY(numero > 0);
        QCOMPARE(::kill(numero, congelado ? SIGSTOP : SIGCONT), 0);
    }
    // Waits, inside a dialog's own loop, until the supervisor's new attempt hangs.
    bool EsperaTentativa() {
        // qWait keeps the event loop turning, without which the attempt could not start. The
        // result is returned, not verified here, so that the callers can still close their dialog
        // and check it once the click has returned.
        QElapsedTimer t;
        t.start();
        while (!w->TentativaEmCurso() && t.elapsed() < 10000) QTest::qWait(10);
        return w->TentativaEmCurso();
    }
    // CASCADE takes the trigger away with its function, and IF EXISTS lets the call pass when
    // there is none. The raised message level keeps the notices about both out of the output.
    void Revive() { ExecutaCli(banco, "SET client_min_messages TO warning; DROP FUNCTION IF EXISTS morre() CASCADE"); }

  private slots:
    void initTestCase() {
        DiretorioDeTrabalho();
        // Directly under /tmp, so that the postgres user can reach it once pg.sh hands it over.
        char modelo[] = "/tmp/tarvik-falhas.XXXXXX";
        // mkdtemp writes the final name over the X's, hence a writable array and not a string
        // literal.
        QVERIFY(mkdtemp(modelo) != nullptr);
        dir = modelo;
        QString exports;
        Roda(Script("pg.sh"), {"start", dir}, &exports);
        // The start command prints its settings as NAME=value. They are copied into this process's
        // environment, where programs started later inherit them, so this has to come before
        // pg-modelos.sh runs.
        for (const auto &m : QRegularExpression("(TARVIK_PG_\\w+)=(\\S+)").globalMatch(exports))
            qputenv(m.captured(1).toLocal8Bit(), m.captured(2).toLocal8Bit());
        Roda(Script("pg-modelos.sh"), {});
    }
    void cleanupTestCase() { Roda(Script("pg.sh"), {"stop", dir}); }
    void init() {
        // A test may leave its functions and triggers behind: morre is created by several tests
        // without being dropped first, which works because each one starts on a database of its
        // own.
        banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
        w = AbreJanela(banco);
    }
    void cleanup() {
        // A test that failed halfway may have left the server stopped, so it is woken before
        // anything else; on a running server the signal changes nothing. The message handler goes
        // next, since it may hold references to locals of the finished test.
        Congela(false);
        plataforma::RespondeMensagem = nullptr;
        w.reset();
    }

    void servidorParaEVolta() {
        Consulta(*w, "100000");
        Roda(Script("pg.sh"), {"parar", dir});
        Consulta(*w, "100022"); // the statement fails: the connection is dropped
        // The number typed stays in the edit although its lookup failed. The retry at the end uses
        // it: nobody types it again, yet the name of vehicle 100022 appears.
        QCOMPARE(w->eVeiculo->text(), QString("100022"));
        QTRY_COMPARE_WITH_TIMEOUT(w->eMsg->text(), QString::fromUtf8("Problemas na Conexão com o Servidor. Status = -5"), 15000);
        QCOMPARE(w->eMsg->palette().color(QPalette::Base), QColor(255, 0, 0));
        Roda(Script("pg.sh"), {"retomar", dir});
        QVERIFY(EsperaConexao(*w, 30000));
        QTRY_VERIFY(w->eMsg->text().isEmpty());
        // Reconnecting must not build the parameter edits a second time: their total is still 68
        // and eCampo_14_1 exists once.
        QCOMPARE(w->EditsCampo.size(), size_t(68));
        QCOMPARE(w->findChildren<QLineEdit *>("eCampo_14_1").size(), 1);
        w->tConsultaTimer(); // the retry, without waiting 5 s
        QCOMPARE(w->eNomeVeiculo->text(), QString("Carreta Randon 13"));
    }

    void conexaoMorreNoMeioDaGravacao() {
        // The three edits below lie in sections 14, 15 and 16, and a save inserts one control row
        // for a changed section. The third insert therefore falls inside the transaction, after
        // earlier rows have been written.
        MorreNaInsercao(3);
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 15, 1)->setText("1");
        Campo(*w, 16, 2)->setText("5");
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.contains(QString::fromUtf8("não foram gravadas")));
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(Campo(*w, 16, 2)->text(), QString("5"));
        QVERIFY(EsperaConexao(*w));
        // Nothing is typed again: the edits survived the failed save. The message count staying at
        // 1 shows that this second save raised no complaint.
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(Valor(banco, 100000, 16, 2, "P"), std::string("5"));
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("0"));
    }

    // The server stops while the save's writes and commit, sent together in
    // one call, are running on it.
    void servidorParaNoMeioDoLote() {
        // The 30 second sleep holds the batch open on the server, long enough for the other thread
        // to see it running and stop the server under it.
        ExecutaCli(banco, "CREATE FUNCTION dorme() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(30); RETURN NEW; END $$ "
                          "LANGUAGE plpgsql; CREATE TRIGGER dorme BEFORE INSERT ON tConfigCtrl FOR EACH ROW EXECUTE FUNCTION dorme();");
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 16, 2)->setText("5");
        std::atomic<bool> viuLote = false;
        // The click below blocks this thread until the save has ended, so the stop has to come
        // from another one. viuLote is atomic because both threads use it.
        std::thread parador([&] {
            // One statement per call would show the insert alone.
            const std::string dormindo = "select count(*) from pg_stat_activity where wait_event = 'PgSleep' and "
                                         "query like '%delete from tConfVeiculo%insert into tConfigCtrl%'";
            // Up to 2000 looks, 10 ms apart, give the save at least 20 seconds to appear. The
            // watching query contains the searched text too, but it is not itself waiting in
            // PgSleep and so is not counted.
            for (int i = 0; i < 2000 && !viuLote; ++i) {
                viuLote = Linhas(banco, dormindo)[0][0] == "1";
                if (!viuLote) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            const std::string parar = "cd / && '" + Fonte("scripts/pg.sh") + "' parar '" + dir.toStdString() + "'";
            // A failed stop clears the flag, so the check made after the join fails for this case
            // as well as for a batch never seen.
            if (std::system(parar.c_str()) != 0) viuLote = false;
        });
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        // The join comes before any check, because returning with the thread still joinable would
        // terminate the program. It also makes sure the stop has finished before the server is
        // resumed.
        parador.join();
        Roda(Script("pg.sh"), {"retomar", dir});
        QVERIFY(viuLote);
        // The batch carried its commit: whether it landed is asked on a new
        // connection, which the stopped server cannot answer either.
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(
                     QString::fromUtf8("não foi possível saber se as alterações foram gravadas")),
                 qPrintable(r.mostradas[0].texto));
        QCOMPARE(EstadoValores(banco), antes);
        ExecutaCli(banco, "SET client_min_messages TO warning; DROP FUNCTION dorme() CASCADE");
        QVERIFY(EsperaConexao(*w, 30000));
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(Valor(banco, 100000, 16, 2, "P"), std::string("5"));
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("0"));
    }

    void conexaoMorreAoGravarPerfil() {
        MorreNoComando("tConfVeiculo");
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        // The handler is registered before the click, since the click does not return until the
        // dialog it opens has closed. The second attempt registers it again.
        AoAbrirDialogo([this] {
            w->fGravaPerfil->Edit1->setText("Novo");
            w->fGravaPerfil->Button1->click();
        });
        Respostas r;
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(w->lblPerfil->text(), QString("0"));
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].texto, QString::fromUtf8("Falha ao gravar no servidor.\nO perfil não foi gravado."));
        Revive();
        QVERIFY(EsperaConexao(*w));
        AoAbrirDialogo([this] {
            w->fGravaPerfil->Edit1->setText("Novo");
            w->fGravaPerfil->Button1->click();
        });
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -3")[0][0], std::string("11"));
    }

    void conexaoMorreAoApagarPerfil() {
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        w->UpDown2->BotaoCima()->click();
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        MorreNoComando("tConfVeiculo");
        const auto antes = EstadoValores(banco);
        Respostas r;
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        // The session died on the delete, so the profile must be whole in the database and still
        // selected in the window. After Revive the same click removes it from both tables.
        QCOMPARE(EstadoValores(banco), antes);
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        Revive();
        QVERIFY(EsperaConexao(*w));
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(Linhas(banco, "select count(*) from tPadrao where IdPadrao = -1")[0][0], std::string("0"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -1")[0][0], std::string("0"));
    }

    // While a confirmation is open, a lookup drops the connection and a new
    // attempt takes the record: the delete must not touch it afterwards.
    void reconexaoDuranteAConfirmacao() {
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton);
        w->UpDown2->BotaoCima()->click();
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
        const auto antes = EstadoValores(banco);
        TerminaSessoes(banco);
        Congela(true);
        bool tentando = false;
        // The handler runs while the delete is waiting for its answer. A message without a Yes
        // button just gets OK; the confirmation first runs a lookup on the dead session, waits for
        // the new attempt to hang on the frozen server, and only then says Yes.
        plataforma::RespondeMensagem = [&](const plataforma::Mensagem &m) {
            if (!m.botoes.testFlag(QMessageBox::Yes)) return QMessageBox::Ok;
            w->tConsultaPerfilTimer();
            tentando = EsperaTentativa();
            return QMessageBox::Yes;
        };
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QVERIFY(tentando);
        // The server is woken before the database is read, because a stopped one would leave a new
        // connection waiting.
        Congela(false);
        plataforma::RespondeMensagem = nullptr;
        QVERIFY(EsperaConexao(*w, 30000));
        QCOMPARE(EstadoValores(banco), antes);
        // Steps on: the profile again, deleted this time.
        Respostas r;
        w->Sentido = "=";
        w->tConsultaPerfilTimer();
        QCOMPARE(w->ePerfil->text(), QString::fromUtf8("Padrão Urbano"));
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(Linhas(banco, "select count(*) from tPadrao where IdPadrao = -1")[0][0], std::string("0"));
        QCOMPARE(Linhas(banco, "select count(*) from tConfVeiculo where IdVeiculo = -1")[0][0], std::string("0"));
    }

    // The same while the name of a new profile is asked.
    void reconexaoDuranteONomeDoPerfil() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        TerminaSessoes(banco);
        Congela(true);
        Respostas r;
        bool tentando = false;
        AoAbrirDialogo([&] {
            // Inside the name dialog another vehicle is typed and looked up, which finds the
            // session dead. Confirming the name must then be refused, with vehicle 100000's
            // profile not written. The number 100022 remains for the lookup made after
            // reconnecting.
            w->eVeiculo->setText("100022");
            w->tConsultaTimer();
            tentando = EsperaTentativa();
            w->fGravaPerfil->Edit1->setText("Novo");
            w->fGravaPerfil->Button1->click();
        });
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QVERIFY(tentando);
        Congela(false);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY(r.mostradas[0].texto.startsWith(QString::fromUtf8("Sem conexão com o servidor.")));
        QVERIFY(EsperaConexao(*w, 30000));
        QCOMPARE(EstadoValores(banco), antes);
        w->tConsultaTimer(); // the postponed lookup, without waiting for its timer
        QCOMPARE(w->eNomeVeiculo->text(), QString("Carreta Randon 13"));
        AoAbrirDialogo([this] {
            w->fGravaPerfil->Edit1->setText("Novo");
            w->fGravaPerfil->Button1->click();
        });
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
    }
};

QTEST_MAIN(FalhasTeste)
#include "FalhasTeste.moc"
