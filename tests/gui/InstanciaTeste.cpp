// Two processes: a second start hands its vehicle and tab to the first.
#include "Apoio.h"
#include "Banco.h"
#include "janela/inicio/Inicio.h"
#include "janela/inicio/InstanciaUnica.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class InstanciaTeste : public QObject {
    Q_OBJECT
    QString runtime;

    QProcess *Inicia(const QStringList &args) {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("TARVIK_CONEXAO", "DSN=naoexiste_tarvik");
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(runtime);
        p->start(TARVIK_BINARIO, args);
        return p;
    }

    // A fresh temporary folder, no runtime folder, and a display name that
    // does not depend on where the test runs.
    QString SemPastaDeSessao() {
        const QString tmp = QString::fromStdString(teste::DiretorioTemporario());
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("TMPDIR", tmp.toLocal8Bit());
        return tmp;
    }

  private slots:
    void initTestCase() {
        runtime = QString::fromStdString(teste::DiretorioTemporario());
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    }

    void cleanup() {
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
        qunsetenv("TMPDIR");
    }

    void segundoInicioEntregaAoPrimeiro() {
        InstanciaUnica primeira;
        QVERIFY(primeira.TomaPosse());
        QSignalSpy recebido(&primeira, &InstanciaUnica::Recebido);
        QProcess *segunda = Inicia({"100000", "16"});
        QTRY_COMPARE_WITH_TIMEOUT(recebido.size(), 1, 10000);
        QCOMPARE(recebido[0][0].toInt(), 100000);
        QCOMPARE(recebido[0][1].toInt(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(segunda->state(), QProcess::NotRunning, 10000);
        QCOMPARE(segunda->exitCode(), 0);

        QProcess *semParametros = Inicia({});
        QTRY_COMPARE_WITH_TIMEOUT(recebido.size(), 2, 10000);
        QCOMPARE(recebido[1][0].toInt(), 0);
        QCOMPARE(recebido[1][1].toInt(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(semParametros->state(), QProcess::NotRunning, 10000);
    }

    void linhaDeComandoErradaNaoEntregaNada() {
        InstanciaUnica primeira;
        QVERIFY(primeira.TomaPosse());
        QSignalSpy recebido(&primeira, &InstanciaUnica::Recebido);
        // A Qt option counts as a wrong parameter too: it is checked as given.
        for (const QStringList &args : {QStringList{"abc"}, QStringList{"100000", "14", "-reverse"}}) {
            QProcess *ruim = Inicia(args);
            // It stops at its usage box and never reaches the running instance.
            QTest::qWait(2000);
            QCOMPARE(recebido.size(), 0);
            QCOMPARE(ruim->state(), QProcess::Running);
            ruim->kill();
            ruim->waitForFinished(5000);
        }
    }

    void caixaDeUsoComOTextoExato() {
        teste::Respostas r;
        ParametrosIniciais p;
        QVERIFY(!ParametrosValidos({"100000", "19"}, p));
        QVERIFY(ParametrosValidos({"100000", "25"}, p));
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].titulo, QString("Configurador dos Rastreadores Orvel"));
        QCOMPARE(r.mostradas[0].icone, QMessageBox::Warning);
        QVERIFY(r.mostradas[0].texto.startsWith(QString::fromUtf8(
            "Erro nos Parametros da Aplicação.\n\nUse       : Tarvik [Veiculo] [Seção]\n")));
        QVERIFY(r.mostradas[0].texto.endsWith("Exemplo 3 : Tarvik 100000 16"));
    }

    void semTelaDizIssoClaramente() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(TARVIK_BINARIO, {});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 2);
        QVERIFY(QString::fromUtf8(p.readAllStandardError())
                    .contains(QString::fromUtf8("precisa de uma tela gráfica")));
    }

    // Without a session's runtime folder: a folder of the user's own in the
    // temporary folder, where no other user can take the names first.
    void semPastaDeSessaoUsaUmaPastaSo() {
        const QString tmp = SemPastaDeSessao();
        InstanciaUnica primeira;
        QVERIFY(primeira.TomaPosse());
        QVERIFY(primeira.Recusa().isEmpty());
        const QString pasta = tmp + "/ConfiguradorQuarvo-" + QString::number(geteuid());
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(pasta).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, 0700u);
        QCOMPARE(st.st_uid, geteuid());
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{pasta.section('/', -1)});

        QSignalSpy recebido(&primeira, &InstanciaUnica::Recebido);
        InstanciaUnica segunda;
        QVERIFY(!segunda.TomaPosse());
        segunda.EntregaAoPrimeiro({100022, 5});
        QTRY_COMPARE(recebido.size(), 1);
    }

    // Another user who made the names first (here "nobody", in a temporary
    // folder open to all, as /tmp is) neither blocks the window nor gets its
    // hand-off: the feature is refused, and said so.
    void outroUsuarioComOsNomesNaoSegura() {
        if (geteuid() != 0) QSKIP("needs root, to act as another user");
        const QString tmp = SemPastaDeSessao();
        QCOMPARE(chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        const QString uid = QString::number(geteuid());
        // Qt's own runtime folder too: taken, it sent the program to names in the temporary folder.
        const QString usuario = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
        for (const QString &nome : {"runtime-" + usuario, "ConfiguradorQuarvo-" + uid,
                                    "ConfiguradorQuarvo-" + uid + "-offscreen.lock"})
            QCOMPARE(
                QProcess::execute("runuser", {"-u", "nobody", "--", "mkdir", "-m", "777", tmp + "/" + nome}),
                0);
        InstanciaUnica primeira;
        QVERIFY(primeira.TomaPosse());
        QVERIFY2(primeira.Recusa().contains(tmp + "/ConfiguradorQuarvo-" + uid),
                 qPrintable(primeira.Recusa()));
        QVERIFY(primeira.Recusa().contains(QString::fromUtf8("Instância única desligada")));
    }

    void mensagemForaDaRegraEIgnorada() {
        InstanciaUnica primeira;
        QVERIFY(primeira.TomaPosse());
        QSignalSpy recebido(&primeira, &InstanciaUnica::Recebido);
        InstanciaUnica segunda;
        QVERIFY(!segunda.TomaPosse());
        segunda.EntregaAoPrimeiro({100000, 9}); // a tab that does not exist
        segunda.EntregaAoPrimeiro({100022, 5});
        QTRY_COMPARE(recebido.size(), 1);
        QCOMPARE(recebido[0][0].toInt(), 100022);
    }
};

QTEST_MAIN(InstanciaTeste)
#include "InstanciaTeste.moc"
