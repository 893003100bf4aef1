// tarvik-servidor against a PostgreSQL server of the test's own, stopped in
// the middle of a save and started again: the request is told the database
// failed, nothing is written, and the session's next request reconnects.
#include "Processo.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace teste;

namespace {

std::string dir;

void Roda(const char *script, const QStringList &args, QString *saida = nullptr) {
    QProcess p;
    p.start(QString::fromStdString(Fonte(std::string("scripts/") + script)), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        throw std::runtime_error(std::string(script) + ": " + p.readAllStandardError().toStdString());
    if (saida) *saida = QString::fromLocal8Bit(p.readAllStandardOutput());
}

class QuedaDoBanco : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Directly under /tmp, so that the postgres user can reach it once pg.sh hands it over.
        char modelo[] = "/tmp/tarvik-servidor-queda.XXXXXX";
        ASSERT_NE(mkdtemp(modelo), nullptr);
        dir = modelo;
        QString exports;
        Roda("pg.sh", {"start", QString::fromStdString(dir)}, &exports);
        for (const auto &m : QRegularExpression("(TARVIK_PG_\\w+)=(\\S+)").globalMatch(exports))
            qputenv(m.captured(1).toLocal8Bit(), m.captured(2).toLocal8Bit());
        Roda("pg-modelos.sh", {});
    }
    static void TearDownTestSuite() { Roda("pg.sh", {"stop", QString::fromStdString(dir)}); }
};

QJsonObject Gravacao(const QString &valor, const QString &carregado) {
    return {{"alvo", QJsonObject{{"tipo", "veiculo"}, {"numero", 100000}}},
            {"campos", QJsonArray{QJsonObject{
                           {"secao", 14}, {"token", 1}, {"valor", valor}, {"carregado", carregado}}}}};
}

std::string Valor(const Banco &b) {
    return Linhas(b, "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 1")
        .at(0)
        .at(0);
}

} // namespace

TEST_F(QuedaDoBanco, ParaNoMeioDaGravacaoEVolta) {
    const Banco b = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
    // The save's control row waits, so that the server can be stopped under it.
    ExecutaCli(
        b, "CREATE FUNCTION espera() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(600); RETURN NEW; END $$ "
           "LANGUAGE plpgsql; CREATE TRIGGER espera BEFORE INSERT ON tConfigCtrl FOR EACH ROW EXECUTE "
           "FUNCTION espera();");
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    ASSERT_EQ(c.Get("/api/v1/veiculos/100000").status, 200);

    Resposta durante;
    std::thread gravacao([&] { durante = c.Post("/api/v1/gravacoes", Gravacao("44", "30")); });
    // Until the save sleeps in its trigger.
    for (int i = 0; i < 600; ++i) {
        if (Linhas(b, "select count(*) from pg_stat_activity where wait_event = 'PgSleep'").at(0).at(0) ==
            "1")
            break;
        QThread::msleep(100);
    }
    Roda("pg.sh", {"parar", QString::fromStdString(dir)});
    gravacao.join();
    EXPECT_EQ(durante.status, 503) << durante.Texto();
    EXPECT_FALSE(durante.corpo["mensagem"].toString().isEmpty());

    // Down: the session is still there, and says the database cannot be reached.
    const Resposta fora = c.Get("/api/v1/veiculos/100000");
    EXPECT_EQ(fora.status, 503) << fora.Texto();

    Roda("pg.sh", {"retomar", QString::fromStdString(dir)});
    EXPECT_EQ(Valor(b), "30"); // nothing of the interrupted save
    ExecutaCli(b, "DROP TRIGGER espera ON tConfigCtrl");
    const Resposta volta = c.Get("/api/v1/veiculos/100000");
    ASSERT_EQ(volta.status, 200) << volta.Texto();
    const Resposta grava = c.Post("/api/v1/gravacoes", Gravacao("44", "30"));
    ASSERT_EQ(grava.status, 200) << grava.Texto();
    EXPECT_EQ(Valor(b), "44");
}
