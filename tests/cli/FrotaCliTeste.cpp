// tarvik-cli aplicar on a generated fleet: the dry run writes nothing, the
// apply writes what it said and no more, an undo gives the values back,
// bad input changes nothing, and a session that dies mid-run leaves each
// vehicle whole, old or new, for a rerun to finish.
#include "Execucao.h"
#include "Segura.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace teste;

namespace {

constexpr int Primeiro = 300000, Quantos = 16;
const QStringList Frota = {"--de", QString::number(Primeiro), "--ate",
                           QString::number(Primeiro + Quantos - 1)};

std::vector<std::vector<std::string>> Valores(const Banco &b) {
    return Linhas(
        b, "select IdVeiculo, Secao, Token, Valor from tConfVeiculo where Status = 'P' order by 1, 2, 3");
}

// The report's line of each vehicle: number -> result.
std::map<int, QString> Resultados(const QString &caminho, QString *lote = nullptr) {
    const QJsonObject o =
        QJsonDocument::fromJson(QByteArray::fromStdString(LeArquivo(caminho.toStdString()))).object();
    if (lote) *lote = o["lote"].toString();
    std::map<int, QString> r;
    for (const QJsonValue &v : o["veiculos"].toArray())
        r[v["numero"].toInt()] = v["resultado"].toString();
    return r;
}

class FrotaCli : public testing::Test {
  protected:
    void SetUp() override { GeraFrota(banco, Primeiro, Quantos); }
    const Banco banco = NovoBanco(Conteudo::Demo);
    // 14.9 = 130 is over model 1310's limit; 14.1 passes everywhere.
    const QString arquivo = EscreveArquivo("frota.json", Configuracao({{14, 1, "7"}, {14, 9, "130"}}));
};

} // namespace

TEST_F(FrotaCli, SimularAplicarDesfazer) {
    const auto antes = Estado(banco);
    const auto valoresAntes = Valores(banco);
    const QString simulado = QString::fromStdString(DiretorioTemporario()) + "/simulado.json";
    const Execucao s = RodaCli(
        banco, QStringList{"aplicar", "--arquivo", arquivo, "--simular", "--relatorio", simulado} + Frota);
    EXPECT_EQ(s.status, 1) << s.erro.toStdString(); // the 1310 vehicles are refused
    EXPECT_EQ(Estado(banco), antes);
    EXPECT_TRUE(s.erro.contains(U("16 veículos selecionados"))) << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(U("Simulação: nada foi gravado"))) << s.erro.toStdString();
    EXPECT_TRUE(s.saida.contains(U("14.9 Limite de Velocidade: Limite acima de 120 km/h não é permitido")))
        << s.saida.toStdString();
    const auto plano = Resultados(simulado);
    ASSERT_EQ(plano.size(), size_t(Quantos));

    const QString aplicado = QString::fromStdString(DiretorioTemporario()) + "/aplicado.json";
    const Execucao a =
        RodaCli(banco, QStringList{"aplicar", "--arquivo", arquivo, "--relatorio", aplicado} + Frota);
    EXPECT_EQ(a.status, 1) << a.erro.toStdString();
    QString lote;
    const auto feito = Resultados(aplicado, &lote);
    ASSERT_FALSE(lote.isEmpty());
    int gravados = 0;
    for (const auto &[numero, resultado] : plano) {
        SCOPED_TRACE(numero);
        const bool muda = resultado == "mudaria";
        EXPECT_EQ(feito.at(numero), muda ? "gravado" : resultado);
        gravados += muda;
        // Written whole, or not at all.
        EXPECT_EQ(ValorGuardado(banco, numero, 14, 1), muda ? "7" : ValorGuardado(banco, 100000, 14, 1));
        EXPECT_EQ(ValorGuardado(banco, numero, 14, 9), muda ? "130" : ValorGuardado(banco, 100000, 14, 9));
    }
    EXPECT_EQ(gravados, 12); // the 2000, 454 and 310 vehicles
    EXPECT_EQ(plano.at(300000), "recusado");
    EXPECT_EQ(plano.at(300004), "pulado");
    EXPECT_EQ(
        Conta(banco,
              "select count(distinct IdGravacao) from tConfHistorico where Origem = 'lote' and IdLote = '" +
                  lote.toStdString() + "'"),
        gravados);
    // Only the two fields of those vehicles changed.
    EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico"), 2 * gravados);

    const Execucao d = RodaCli(banco, {"aplicar", "--desfazer", lote});
    EXPECT_EQ(d.status, 0) << d.erro.toStdString();
    EXPECT_EQ(Valores(banco), valoresAntes);
    EXPECT_EQ(Conta(banco, "select count(distinct IdLote) from tConfHistorico where Origem = 'lote'"), 2);
    // Undone twice: the vehicles no longer hold what the run wrote, so they are skipped.
    const Execucao outra = RodaCli(banco, {"aplicar", "--desfazer", lote});
    EXPECT_EQ(outra.status, 1) << outra.erro.toStdString(); // an undo that skips vehicles is not whole
    EXPECT_TRUE(outra.erro.contains(U("pulado: 12"))) << outra.erro.toStdString();
    EXPECT_TRUE(outra.saida.contains(U("alterado depois do lote (14.1, 14.9)"))) << outra.saida.toStdString();
    EXPECT_FALSE(outra.erro.contains("Lote ")) << outra.erro.toStdString();
    EXPECT_EQ(Valores(banco), valoresAntes);
}

// A whole profile is an import: every field takes the profile's value, the
// fixed ones too, and those it lacks are emptied. Chosen sections leave the
// rest, and the fixed fields, as they were.
TEST_F(FrotaCli, PerfilInteiroESecoes) {
    // 14.1: held by the vehicle, not by the profile. The dry run names it
    // before anything is written; the apply says it emptied it.
    ExecutaCli(banco, "delete from tConfVeiculo where IdVeiculo in (-1, 300001) and Secao = 14 and Token = 1");
    ExecutaCli(banco, "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values (300001, 14, 1, 'P', '33')");
    const Execucao simulado = RodaCli(banco, {"aplicar", "--perfil", "-1", "--veiculos", "300001", "--simular"});
    ASSERT_EQ(simulado.status, 0) << simulado.erro.toStdString();
    EXPECT_TRUE(simulado.erro.contains(QRegularExpression("\\nesvaziaria 14\\.1 [^\\n]*: 1\\n")))
        << simulado.erro.toStdString();
    EXPECT_EQ(ValorGuardado(banco, 300001, 14, 1), "33");
    const Execucao inteiro = RodaCli(banco, {"aplicar", "--perfil", "-1", "--veiculos", "300001"});
    ASSERT_EQ(inteiro.status, 0) << inteiro.erro.toStdString();
    EXPECT_TRUE(inteiro.erro.contains(QRegularExpression("\\nesvaziado 14\\.1 [^\\n]*: 1\\n"))) << inteiro.erro.toStdString();
    EXPECT_EQ(Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = 300001 and "
                            "Status = 'P' order by 1, 2"),
              Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = -1 and Status = "
                            "'F' order by 1, 2"));

    auto outros = [&] {
        auto v = Valores(banco);
        std::erase_if(v, [](const auto &l) { return l[0] == "300003"; });
        return v;
    };
    const auto antes = outros();
    const Execucao secao =
        RodaCli(banco, {"aplicar", "--perfil", "-2", "--secoes", "18", "--veiculos", "300003"});
    ASSERT_EQ(secao.status, 0) << secao.erro.toStdString();
    EXPECT_EQ(outros(), antes);
    EXPECT_EQ(ValorGuardado(banco, 300003, 18, 1), "1");
    EXPECT_EQ(ValorGuardado(banco, 300003, 18, 2), "30");
    EXPECT_EQ(ValorGuardado(banco, 300003, 18, 4), ValorGuardado(banco, 100000, 18, 4)); // fixed on 310: left
    EXPECT_EQ(ValorGuardado(banco, 300003, 14, 1), ValorGuardado(banco, 100000, 14, 1)); // another section: left
    EXPECT_TRUE(secao.saida.contains(U("campo fixo no rastreador 310"))) << secao.saida.toStdString();
}

TEST_F(FrotaCli, EntradasInvalidasNaoAlteramNada) {
    struct Caso {
        QStringList args;
        int status;
        const char *mensagem;
    };
    const QStringList ok = {"--arquivo", arquivo, "--veiculos", "300001"};
    for (const Caso &c : {
             Caso{{"--veiculos", "300001"}, 2, "Diga o que aplicar"},
             Caso{{"--perfil", "-1", "--arquivo", arquivo, "--veiculos", "300001"}, 2, "Diga o que aplicar"},
             Caso{{"--perfil", "-1"}, 2, "Diga a que veículos aplicar"},
             Caso{{"--perfil", "-1", "--modelo", "9999"}, 2, "Nenhum veículo selecionado"},
             Caso{{"--perfil", "-9", "--veiculos", "300001"}, 2, "Perfil -9 não encontrado"},
             Caso{{"--de-veiculo", "123", "--veiculos", "300001"}, 2, "Veículo 123 não encontrado"},
             Caso{{"--arquivo", "/nao/existe.json", "--veiculos", "300001"}, 2, "/nao/existe.json"},
             Caso{QStringList{"--secoes", "19"} + ok, 2, "Seção 19 desconhecida"},
             Caso{QStringList{"--campos", "14.99"} + ok, 2, "o campo 14.99 não existe no catálogo"},
             Caso{QStringList{"--campos", "17.2"} + ok, 2, "não tem nenhum dos campos escolhidos"},
             Caso{{"--arquivo", arquivo, "--veiculos", "300009-300001"}, 2, "não é um número nem uma faixa"},
             Caso{{"--arquivo", arquivo, "--firmware-min", "dois", "--todos"},
                  2,
                  "não é uma versão de firmware"},
             Caso{QStringList{"--relatorio", "r.txt"} + ok, 2, "deve terminar em .csv ou .json"},
             // Checked before anything is written, not after.
             Caso{QStringList{"--relatorio", "/nao/existe/r.json"} + ok, 2, "não pôde ser escrito"},
             Caso{QStringList{"--relatorio", arquivo} + ok, 2, "é o próprio arquivo aplicado"},
             Caso{{"--desfazer", "nenhum-lote"}, 2, "O lote nenhum-lote não está no histórico"},
             Caso{{"--desfazer", "x' or '1'='1"}, 2, "não está no histórico"},
             Caso{{"--desfazer", "x", "--modelo", "454"}, 2, "não aceita seleção"},
         }) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const auto antes = Estado(banco);
        const Execucao e = RodaCli(banco, QStringList{"aplicar"} + c.args);
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(U(c.mensagem))) << e.erro.toStdString();
        EXPECT_EQ(Estado(banco), antes);
    }
}

// An undo, all or nothing, of a run one of whose vehicles was saved again
// since writes nothing; undone vehicle by vehicle, it says it is not whole.
TEST_F(FrotaCli, DesfazerTudoOuNadaComVeiculoAlterado) {
    const std::string original = ValorGuardado(banco, 100000, 14, 1); // what the fleet holds before the run
    const Execucao a = RodaCli(banco, QStringList{"aplicar", "--arquivo", arquivo} + Frota);
    ASSERT_EQ(a.status, 1) << a.erro.toStdString(); // the 1310 vehicles are refused
    const QString lote = QRegularExpression("Gravando o lote ([0-9a-f-]+)").match(a.erro).captured(1);
    ASSERT_FALSE(lote.isEmpty()) << a.erro.toStdString();
    std::vector<int> escritos;
    for (int n = Primeiro; n < Primeiro + Quantos; ++n)
        if (ValorGuardado(banco, n, 14, 1) == "7") escritos.push_back(n);
    ASSERT_GE(escritos.size(), size_t(2));
    const int alterado = escritos.front();
    ExecutaCli(banco, "update tConfVeiculo set Valor = '55' where IdVeiculo = " + std::to_string(alterado) +
                          " and Secao = 14 and Token = 1 and Status = 'P'");
    const auto depois = Valores(banco);

    const Execucao tudo = RodaCli(banco, {"aplicar", "--desfazer", lote, "--tudo-ou-nada"});
    EXPECT_EQ(tudo.status, 1) << tudo.erro.toStdString();
    EXPECT_TRUE(tudo.erro.contains(U("nada foi gravado (tudo ou nada)"))) << tudo.erro.toStdString();
    EXPECT_EQ(Valores(banco), depois);

    const Execucao parte = RodaCli(banco, {"aplicar", "--desfazer", lote});
    EXPECT_EQ(parte.status, 1) << parte.erro.toStdString();
    EXPECT_EQ(ValorGuardado(banco, alterado, 14, 1), "55");
    for (size_t k = 1; k < escritos.size(); ++k)
        EXPECT_EQ(ValorGuardado(banco, escritos[k], 14, 1), original) << escritos[k];
}

// A vehicle whose tracker or firmware changes while the run waits is not
// written under the rules of the dry run: one at a time (batched or not),
// the run writes the others; all or nothing, it writes none.
TEST_F(FrotaCli, VeiculoMudaDuranteAAplicacao) {
    if (banco.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "SQLite tem um só escritor por vez";
    struct Caso {
        const char *nome;
        QStringList opcoes;
        std::map<QString, QString> ambiente;
        const char *trava;    // held by another session until the run waits on it
        bool consultiva;      // the lock is an advisory one (else a table's, in an open transaction)
        const char *esperado; // 14.1 of 300001 afterwards
    };
    const std::string original = ValorGuardado(banco, 300001, 14, 1);
    const Caso casos[] = {
        {"um a um, em lotes", {}, {}, "select pg_advisory_lock(300001, ascii('P'));", true, "7"},
        {"um a um, um comando por vez", {}, {{"TARVIK_LOTES", "nao"}}, "select pg_advisory_lock(300001, ascii('P'));",
         true, "7"},
        {"tudo ou nada", {"--tudo-ou-nada"}, {}, "begin; lock table tConfVeiculo in row exclusive mode;", false,
         original.c_str()},
    };
    const QString so141 = EscreveArquivo("so141.json", Configuracao({{14, 1, "7"}}));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaCli(banco, "update tVeiculo set Rastreador = 454, Versao = '1.0' where IdTerminal = 300002; "
                          "update tVeiculo set Versao = '2.0' where IdTerminal = 300003; "
                          "update tConfVeiculo set Valor = '" + original + "' where Secao = 14 and Token = 1 "
                          "and IdVeiculo between 300001 and 300003 and Status = 'P'");
        const auto historicoAntes = Conta(banco, "select count(*) from tConfHistorico");
        ClienteSegurado trava(banco);
        trava.Envia(c.trava);
        EsperaQue(banco, c.consultiva ? TravasConsultivas(banco) : TransacaoAberta(banco), 1,
                  "a trava que para a aplicação");
        Execucao e;
        std::thread t([&] {
            e = RodaCli(banco.textoConexao,
                        QStringList{"aplicar", "--arquivo", so141, "--veiculos", "300001,300002,300003"} + c.opcoes,
                        Ambiente{{}, c.ambiente});
        });
        EsperaQue(banco, EsperandoTrava(banco), 1, "a aplicação parada na trava");
        ExecutaCli(banco, "update tVeiculo set Rastreador = 1310 where IdTerminal = 300002; "
                          "update tVeiculo set Versao = '3.0' where IdTerminal = 300003;");
        trava.Termina(); // its session ends, and with it the lock
        t.join();
        EXPECT_EQ(e.status, 1) << e.erro.toStdString();
        EXPECT_EQ(ValorGuardado(banco, 300001, 14, 1), c.esperado);
        EXPECT_EQ(ValorGuardado(banco, 300002, 14, 1), original);
        EXPECT_EQ(ValorGuardado(banco, 300003, 14, 1), original);
        const QString tudo = e.saida + e.erro;
        EXPECT_TRUE(tudo.contains(U("o rastreador mudou de 454 para 1310 desde a simulação; simule de novo")))
            << tudo.toStdString();
        EXPECT_TRUE(tudo.contains(U("o firmware mudou de 2.0 para 3.0 desde a simulação"))) << tudo.toStdString();
        EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico where IdVeiculo in (300002, 300003)"), 0);
        EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico"), historicoAntes + (c.esperado == original ? 0 : 1));
    }
    // Simulated again, the vehicle under its new firmware is written.
    const Execucao outra = RodaCli(banco, {"aplicar", "--arquivo", so141, "--veiculos", "300003"});
    EXPECT_EQ(outra.status, 0) << outra.erro.toStdString();
    EXPECT_EQ(ValorGuardado(banco, 300003, 14, 1), "7");
}

// Numbers that no vehicle has are said and the others go on.
TEST_F(FrotaCli, VeiculosInexistentes) {
    const QString relatorio = QString::fromStdString(DiretorioTemporario()) + "/r.csv";
    const Execucao e = RodaCli(banco, {"aplicar", "--arquivo", arquivo, "--veiculos", "300001,999998,300002",
                                       "--relatorio", relatorio});
    EXPECT_EQ(e.status, 1);
    EXPECT_TRUE(e.erro.contains(U("Veículo 999998 não existe"))) << e.erro.toStdString();
    EXPECT_EQ(ValorGuardado(banco, 300001, 14, 1), "7");
    EXPECT_EQ(ValorGuardado(banco, 300002, 14, 1), "7");
    const QString csv = QString::fromStdString(LeArquivo(relatorio.toStdString()));
    EXPECT_TRUE(csv.startsWith("numero,nome,rastreador,versao,resultado,alteracoes,detalhe\n"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains(U("999998,,,,inexistente,0,"))) << csv.toStdString();
    EXPECT_EQ(csv.count("gravado"), 2);
}

// The session dies at one vehicle's write: that vehicle rolls back, those
// before it stay written, the run stops and says where; a rerun finishes.
TEST_F(FrotaCli, SessaoMorreNoMeioDoLote) {
    if (banco.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "a sessão morta é a do PostgreSQL";
    ExecutaCli(banco,
               "CREATE FUNCTION morre() RETURNS trigger AS $$ BEGIN IF NEW.IdVeiculo = 300006 THEN "
               "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql; "
               "CREATE TRIGGER morre BEFORE INSERT ON tConfigCtrl FOR EACH ROW EXECUTE FUNCTION morre();");
    const QString relatorio = QString::fromStdString(DiretorioTemporario()) + "/r.json";
    const Execucao e =
        RodaCli(banco, QStringList{"aplicar", "--arquivo", arquivo, "--relatorio", relatorio} + Frota);
    EXPECT_EQ(e.status, 3) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(U("caiu no veículo 300006"))) << e.erro.toStdString();
    const auto r = Resultados(relatorio);
    EXPECT_EQ(r.at(300005), "gravado");
    EXPECT_EQ(r.at(300006), "falhou");
    EXPECT_EQ(r.at(300007), U("não feito"));
    for (int n = Primeiro; n < Primeiro + Quantos; ++n) {
        SCOPED_TRACE(n);
        const bool novo = r.at(n) == "gravado";
        EXPECT_EQ(ValorGuardado(banco, n, 14, 1), novo ? "7" : ValorGuardado(banco, 100000, 14, 1));
        EXPECT_EQ(ValorGuardado(banco, n, 14, 9), novo ? "130" : ValorGuardado(banco, 100000, 14, 9));
    }
    // All or nothing, a lost connection is told as one, and nothing stays.
    const auto antesTudo = Valores(banco);
    const Execucao tudo = RodaCli(
        banco, QStringList{"aplicar", "--arquivo", arquivo, "--campos", "14.1", "--tudo-ou-nada"} + Frota);
    EXPECT_EQ(tudo.status, 3) << tudo.erro.toStdString();
    EXPECT_EQ(Valores(banco), antesTudo);
    ExecutaCli(banco, "DROP TRIGGER morre ON tConfigCtrl;");
    const QString segundo = QString::fromStdString(DiretorioTemporario()) + "/r.json";
    const Execucao de_novo =
        RodaCli(banco, QStringList{"aplicar", "--arquivo", arquivo, "--relatorio", segundo} + Frota);
    EXPECT_EQ(de_novo.status, 1) << de_novo.erro.toStdString(); // the 1310 ones are still refused
    const auto r2 = Resultados(segundo);
    EXPECT_EQ(r2.at(300005), "nada a mudar");
    EXPECT_EQ(r2.at(300006), "gravado");
    EXPECT_EQ(r2.at(300015), "gravado");
}

// An administrator adds a catalogue row that sorts before every other while
// the run is in its dry run (held there by a lock on the values until the
// row is committed): the apply reads the catalogue again, refuses and says
// why, and nothing is written.
TEST_F(FrotaCli, CatalogoMudaDuranteASimulacao) {
    if (banco.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "o bloqueio que segura a simulação é do PostgreSQL";
    const auto antes = Estado(banco);
    QProcess administrador;
    administrador.start("psql",
                        {"-q", "-X", "-v", "ON_ERROR_STOP=1", "-h", qEnvironmentVariable("TARVIK_PG_HOST"),
                         "-p", qEnvironmentVariable("TARVIK_PG_PORT"), "-U",
                         qEnvironmentVariable("TARVIK_PG_USER"), "-d", QString::fromStdString(banco.nome)});
    ASSERT_TRUE(administrador.waitForStarted());
    administrador.write(
        "BEGIN; LOCK TABLE tConfVeiculo IN ACCESS EXCLUSIVE MODE; INSERT INTO tVeiculoConfig (Secao, "
        "Token, Tipo, Numero, Sufixo, Faixa, Descricao, Extra) VALUES (14, 0, '', 0, '', '', 'Campo "
        "Novo', '');\n");
    administrador.waitForBytesWritten();
    auto espera = [&](const std::string &sql) {
        for (int i = 0; i < 1200; ++i) {
            if (Conta(banco, sql) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    ASSERT_TRUE(
        espera("select count(*) from pg_locks where mode = 'AccessExclusiveLock' and granted and relation = "
               "'tconfveiculo'::regclass"));
    Execucao e;
    std::thread cli([&] {
        e = RodaCli(banco, QStringList{"aplicar", "--arquivo", arquivo, "--campos", "14.1"} + Frota);
    });
    const bool esperou =
        espera("select count(*) from pg_locks where not granted and relation = 'tconfveiculo'::regclass");
    administrador.write("COMMIT;\n");
    administrador.waitForBytesWritten();
    administrador.closeWriteChannel();
    administrador.waitForFinished();
    cli.join();
    ASSERT_TRUE(esperou);
    EXPECT_EQ(e.status, 1) << e.erro.toStdString();
    EXPECT_TRUE(
        e.erro.contains(U("O catálogo de parâmetros mudou desde a simulação (14.0 acrescentado).\nNada foi "
                          "gravado: simule de novo.")))
        << e.erro.toStdString();
    EXPECT_TRUE(e.saida.contains(U("o catálogo mudou desde a simulação"))) << e.saida.toStdString();
    EXPECT_EQ(Estado(banco), antes);
}

namespace {

// The report read as JSON, refusing anything that is not: number -> row.
std::map<int, QJsonObject> LinhasDoRelatorio(const QString &caminho, QString &lote) {
    QJsonParseError erro;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(LeArquivo(caminho.toStdString())), &erro);
    EXPECT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
    lote = doc.object()["lote"].toString();
    std::map<int, QJsonObject> linhas;
    for (const QJsonValue &v : doc.object()["veiculos"].toArray())
        linhas[v["numero"].toInt()] = v.toObject();
    return linhas;
}

} // namespace

// A number that no vehicle has, asked for or gone since the run being undone,
// still gives a JSON report, with null where it has nothing; a hostile name
// stays one string.
TEST_F(FrotaCli, RelatorioJsonComVeiculoInexistente) {
    ExecutaCli(banco, "update tVeiculo set Veiculo = 'Frota \"x\", \\ y' where IdTerminal = 300001");
    const QString simulado = QString::fromStdString(DiretorioTemporario()) + "/simulado.json";
    const Execucao s = RodaCli(banco, {"aplicar", "--arquivo", arquivo, "--campos", "14.1", "--veiculos",
                                       "300001,999998", "--simular", "--relatorio", simulado});
    EXPECT_EQ(s.status, 1) << s.erro.toStdString(); // a number no vehicle has
    QString lote;
    auto linhas = LinhasDoRelatorio(simulado, lote);
    EXPECT_TRUE(lote.isEmpty());
    EXPECT_EQ(linhas[300001]["nome"].toString(), U("Frota \"x\", \\ y"));
    EXPECT_EQ(linhas[300001]["rastreador"].toInt(), 2000);
    EXPECT_EQ(linhas[999998]["resultado"].toString(), "inexistente");
    EXPECT_TRUE(linhas[999998]["rastreador"].isNull());
    EXPECT_TRUE(linhas[999998]["nome"].isNull());

    const Execucao a =
        RodaCli(banco, {"aplicar", "--arquivo", arquivo, "--campos", "14.1", "--veiculos", "300001,300002"});
    ASSERT_EQ(a.status, 0) << a.erro.toStdString();
    const QString gravado = QRegularExpression("Gravando o lote ([0-9a-f-]+)").match(a.erro).captured(1);
    ExecutaCli(banco, "delete from tVeiculo where IdTerminal = 300002");
    const QString desfeito = QString::fromStdString(DiretorioTemporario()) + "/desfeito.json";
    const Execucao d = RodaCli(banco, {"aplicar", "--desfazer", gravado, "--relatorio", desfeito});
    EXPECT_EQ(d.status, 1) << d.erro.toStdString();
    linhas = LinhasDoRelatorio(desfeito, lote);
    EXPECT_FALSE(lote.isEmpty()); // the undo's own run, the one to undo it again
    EXPECT_EQ(linhas[300001]["resultado"].toString(), "gravado");
    EXPECT_EQ(linhas[300002]["resultado"].toString(), "inexistente");
    EXPECT_TRUE(linhas[300002]["rastreador"].isNull());
    EXPECT_EQ(ValorGuardado(banco, 300001, 14, 1), ValorGuardado(banco, 100000, 14, 1));
}

namespace {

// tarvik-cli started and left running, as RodaCli runs it.
std::unique_ptr<QProcess> IniciaCli(const Banco &banco, const QStringList &argumentos) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVIK_DIALETO"})
        env.remove(v);
    env.insert("TARVIK_CONEXAO", QString::fromStdString(banco.textoConexao));
    const QString dir = QString::fromStdString(DiretorioTemporario());
    env.insert("XDG_CONFIG_HOME", dir);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(dir);
    p->start(TARVIK_CLI, argumentos);
    p->waitForStarted();
    return p;
}

// Reads a running process's stderr until it holds texto (two minutes at most).
bool EsperaNoErro(QProcess &p, QString &erro, const QString &texto) {
    for (int i = 0; i < 1200 && !erro.contains(texto); ++i) {
        p.waitForReadyRead(100);
        erro += QString::fromUtf8(p.readAllStandardError());
        if (p.state() == QProcess::NotRunning) break;
    }
    return erro.contains(texto);
}

} // namespace

// Two runs at once on the embedded database: the second waits for the first
// as a whole, saying so, and both write every vehicle. The turn is held here
// first, so that both must wait.
TEST_F(FrotaCli, DoisLotesNoSqliteEsperamAVez) {
    if (banco.sgbd != Sgbd::Sqlite) GTEST_SKIP() << "a vez é do banco embutido";
    const int vez = open((banco.nome + "-lote").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(vez, 0);
    ASSERT_EQ(flock(vez, LOCK_EX), 0);
    const QString outro = EscreveArquivo("outro.json", Configuracao({{15, 1, "1"}}));
    auto a = IniciaCli(banco, QStringList{"aplicar", "--arquivo", arquivo, "--campos", "14.1"} + Frota);
    auto b = IniciaCli(banco, QStringList{"aplicar", "--arquivo", outro} + Frota);
    QString erroA, erroB;
    const QString espera = U("Outro lote está gravando neste banco");
    const bool esperaram = EsperaNoErro(*a, erroA, espera) && EsperaNoErro(*b, erroB, espera);
    close(vez);
    for (auto *p : {a.get(), b.get()}) {
        p->waitForFinished(120000);
        (p == a.get() ? erroA : erroB) += QString::fromUtf8(p->readAllStandardError());
    }
    EXPECT_TRUE(esperaram) << erroA.toStdString() << erroB.toStdString();
    EXPECT_EQ(a->exitCode(), 0) << erroA.toStdString();
    EXPECT_EQ(b->exitCode(), 0) << erroB.toStdString();
    const int editaveis = Conta(banco, "select count(distinct IdVeiculo) from tConfHistorico where Secao = 14");
    EXPECT_EQ(editaveis, 14); // all but the two 1310 on 2.2
    EXPECT_EQ(Conta(banco, "select count(*) from tConfVeiculo where Status = 'P' and Secao = 14 and Token = 1 "
                           "and Valor = '7' and IdVeiculo >= 300000"),
              editaveis);
    EXPECT_EQ(Conta(banco, "select count(distinct IdLote) from tConfHistorico where Secao = 15"), 1);
}

// A save that meets another connection's write on the embedded database waits
// a few seconds, not the driver's 100, and says why it failed; once the other
// write ends, it goes through.
TEST_F(FrotaCli, GravacaoEsperaPoucoNoSqlite) {
    if (banco.sgbd != Sgbd::Sqlite) GTEST_SKIP() << "a espera é do banco embutido";
    QProcess outra;
    outra.start("sqlite3", {QString::fromStdString(banco.nome)});
    ASSERT_TRUE(outra.waitForStarted());
    outra.write("BEGIN IMMEDIATE; UPDATE tVeiculo SET Veiculo = Veiculo WHERE IdTerminal = 300001; "
                "SELECT 'travado';\n");
    ASSERT_TRUE(outra.waitForReadyRead(10000));
    ASSERT_TRUE(outra.readAllStandardOutput().contains("travado"));
    const auto antes = Estado(banco);
    const Execucao g = RodaCli(banco, {"gravar", "300001", "--arquivo", arquivo, "--secoes", "14"});
    EXPECT_EQ(g.status, 3) << g.erro.toStdString();
    EXPECT_TRUE(g.erro.contains(U("o banco estava ocupado com outra gravação e a espera de 5 s acabou")))
        << g.erro.toStdString();
    outra.write("ROLLBACK;\n.quit\n");
    outra.closeWriteChannel();
    outra.waitForFinished();
    EXPECT_EQ(Estado(banco), antes);
    const Execucao de_novo = RodaCli(banco, {"gravar", "300001", "--arquivo", arquivo, "--secoes", "14"});
    EXPECT_EQ(de_novo.status, 0) << de_novo.erro.toStdString();
    EXPECT_EQ(ValorGuardado(banco, 300001, 14, 1), "7");
}

// All or nothing on more vehicles than PostgreSQL's lock table holds (the
// test server keeps 10 locks per connection): one lock for the run, not one
// per vehicle. The scale figure, 30,000 vehicles, is bench_frota_grande's.
TEST_F(FrotaCli, TudoOuNadaAlemDaTabelaDeTravas) {
    if (banco.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "a tabela de travas é do PostgreSQL";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "escala: coberta pela construção comum, lenta demais sob AddressSanitizer";
#endif
    const int capacidade = Conta(banco, "select current_setting('max_locks_per_transaction')::int * "
                                        "(current_setting('max_connections')::int + "
                                        "current_setting('max_prepared_transactions')::int)");
    // The table's nominal size leaves out the shared memory it may grow into
    // (about as much again here): four times it, in whole rounds of the
    // generated fleet's eight models.
    const int Inicio = 400000, Total = (4 * capacidade + 7) / 8 * 8;
    GeraFrota(banco, Inicio, Total);
    const Execucao e =
        RodaCli(banco, {"aplicar", "--arquivo", arquivo, "--campos", "14.1", "--de", QString::number(Inicio),
                        "--ate", QString::number(Inicio + Total - 1), "--tudo-ou-nada"});
    EXPECT_EQ(e.status, 0) << e.erro.right(2000).toStdString();
    // Every vehicle but the 1310 on firmware 2.2 (one in eight).
    EXPECT_EQ(Conta(banco, "select count(*) from tConfVeiculo where Status = 'P' and Secao = 14 and Token = 1 "
                           "and Valor = '7' and IdVeiculo >= " +
                               std::to_string(Inicio)),
              Total - Total / 8);
}
