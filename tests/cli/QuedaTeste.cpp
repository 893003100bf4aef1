// tarvik-cli against a PostgreSQL server of the test's own: the server
// stops, or the session dies, in the middle of a save; and a server that
// is down. Nothing is written and the status is 3.
#include "Execucao.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>

using namespace teste;

namespace {

// Set once in SetUpTestSuite and shared by the whole suite: each pg.sh call names its server by
// this folder.
std::string dir;

// Runs a script to its end and returns its standard output. A script that can't start, runs past
// two minutes or exits non-zero throws, with its stderr in the message.
QString Roda(const char *script, const QStringList &args) {
    QProcess p;
    p.start(QString::fromStdString(Fonte(std::string("scripts/") + script)), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error(std::string(script) + ": " + p.readAllStandardError().toStdString());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Every field of vehicle 100000 onto 100022: several sections, several inserts.
QByteArray Arquivo() {
    return Configuracao({{14, 1, "30"},
                         {14, 2, "1"},
                         {14, 9, "90"},
                         {15, 1, "1"},
                         {16, 1, "60"},
                         {16, 3, "0"},
                         {17, 2, "250"}});
}

class Queda : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Directly under /tmp, so that the postgres user can reach it once pg.sh hands it over.
        char modelo[] = "/tmp/tarvik-cli-queda.XXXXXX";
        // mkdtemp writes the final name over the X's, so modelo has to be a writable array.
        ASSERT_NE(mkdtemp(modelo), nullptr);
        dir = modelo;
        const QString exports = Roda("pg.sh", {"start", QString::fromStdString(dir)});
        // Each NAME=value pair printed by pg.sh goes into this process's environment, which later
        // child processes inherit; so this comes before pg-modelos.sh runs.
        for (const auto &m : QRegularExpression("(TARVIK_PG_\\w+)=(\\S+)").globalMatch(exports))
            qputenv(m.captured(1).toLocal8Bit(), m.captured(2).toLocal8Bit());
        Roda("pg-modelos.sh", {});
    }
    static void TearDownTestSuite() { Roda("pg.sh", {"stop", QString::fromStdString(dir)}); }

    // gtest builds a fixture per test, after SetUpTestSuite, so NovoBanco runs again for each test
    // with the server already up.
    const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
};

} // namespace

TEST_F(Queda, SessaoMorreNaTerceiraInsercao) {
    // The trigger counts rows with a sequence: inserts 1 and 2 pass, and at the third nextval
    // gives 3 and the session ends its own backend, leaving two inserts uncommitted.
    ExecutaCli(banco,
               "CREATE SEQUENCE contagem; CREATE FUNCTION morre() RETURNS trigger AS $$ BEGIN "
               "IF nextval('contagem') = 3 THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; "
               "RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER morre BEFORE INSERT ON tConfigCtrl "
               "FOR EACH ROW EXECUTE FUNCTION morre();");
    // Taken after the trigger is in place, so a difference later can only come from the run.
    const auto antes = Estado(banco);
    const Execucao e = RodaCli(banco, {"gravar", "100022", "--arquivo", EscreveArquivo("f.json", Arquivo())});
    EXPECT_EQ(e.status, 3);
    EXPECT_TRUE(e.erro.contains(QString::fromUtf8("não foram gravadas"))) << e.erro.toStdString();
    EXPECT_EQ(Estado(banco), antes);
}

TEST_F(Queda, ServidorParaNoMeioDaGravacao) {
    // The save waits inside its transaction until the server goes.
    ExecutaCli(
        banco,
        "CREATE FUNCTION espera() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(120); RETURN NEW; END $$ "
        "LANGUAGE plpgsql; CREATE TRIGGER espera BEFORE INSERT ON tConfigCtrl FOR EACH ROW EXECUTE FUNCTION "
        "espera();");
    const auto antes = Estado(banco);
    Execucao e;
    // RodaCli blocks until the run ends, so it gets its own thread while this one stops the
    // server.
    std::thread cli([&] {
        e = RodaCli(banco, {"gravar", "100022", "--arquivo", EscreveArquivo("f.json", Arquivo())});
    });
    const std::string esperando = "select count(*) from pg_stat_activity where wait_event = 'PgSleep'";
    bool chegou = false;
    // Polls up to 600 times, 50 ms apart: about 30 s, well inside the trigger's 120 s sleep.
    for (int i = 0; i < 600 && !(chegou = Conta(banco, esperando) > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Not an ASSERT: returning here would destroy a joinable thread, which terminates the program.
    EXPECT_TRUE(chegou);
    Roda("pg.sh", {"parar", QString::fromStdString(dir)});
    // Joined before the restart, so the run ends with the server still down, and before e is read,
    // since the thread writes it.
    cli.join();
    Roda("pg.sh", {"retomar", QString::fromStdString(dir)});
    EXPECT_EQ(e.status, 3);
    EXPECT_TRUE(e.erro.contains(QString::fromUtf8("não foram gravadas"))) << e.erro.toStdString();
    EXPECT_EQ(Estado(banco), antes);
}

TEST_F(Queda, ServidorParado) {
    Roda("pg.sh", {"parar", QString::fromStdString(dir)});
    const Execucao e = RodaCli(banco, {"mostrar", "100000"});
    // Restarted before the checks, because the suite's tests share this server.
    Roda("pg.sh", {"retomar", QString::fromStdString(dir)});
    EXPECT_EQ(e.status, 3);
    EXPECT_TRUE(e.erro.contains(QString::fromUtf8("Não foi possível conectar ao banco de dados")))
        << e.erro.toStdString();
    EXPECT_EQ(e.saida, "");
}
