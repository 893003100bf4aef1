// The command line's saves in the history, and historico / restaurar.
#include "Execucao.h"
#include "Segura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <thread>
#include <unistd.h>

using namespace teste;

namespace {

QString Campo14_9(const QString &valor) { return EscreveArquivo("v.json", Configuracao({{14, 9, valor}})); }

std::vector<std::vector<std::string>> Historico(const Banco &b) {
    return Linhas(b, "select Secao, Token, ValorAnterior, ValorNovo, Origem from tConfHistorico where IdVeiculo = 100000 "
                     "order by IdHistorico");
}

} // namespace

TEST(HistoricoCli, GravarRestaurarEHistorico) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ASSERT_EQ(RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("110")}).status, 0);
    ASSERT_EQ(RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("100")}).status, 0);
    EXPECT_EQ(Historico(b), (std::vector<std::vector<std::string>>{{"14", "9", "90", "110", "linha-de-comando"},
                                                                   {"14", "9", "110", "100", "linha-de-comando"}}));

    const Execucao lista = RodaCli(b, {"historico", "100000", "--campo", "14.9", "--formato", "csv"});
    ASSERT_EQ(lista.status, 0) << lista.erro.toStdString();
    const QStringList linhas = lista.saida.trimmed().split('\n');
    ASSERT_EQ(linhas.size(), 3); // header, newest first
    EXPECT_TRUE(linhas[1].endsWith(",110,100")) << linhas[1].toStdString();
    const QString primeira = linhas[2].section(',', 0, 0);

    // Before the first save: 90. The second save changed 14.9 again: the
    // restore names it and writes nothing unless told to write over it.
    const auto antes = Estado(b);
    for (const QStringList &sem : {QStringList{}, QStringList{"--simular"}}) {
        const Execucao recusado = RodaCli(b, QStringList{"restaurar", "100000", "--gravacao", primeira} + sem);
        EXPECT_EQ(recusado.status, 3) << recusado.erro.toStdString();
        EXPECT_TRUE(recusado.erro.contains(U("• Limite de Velocidade (14.9): ela gravou \"110\", agora está \"100\"")))
            << recusado.erro.toStdString();
        EXPECT_TRUE(recusado.erro.contains("--sobrescrever")) << recusado.erro.toStdString();
        EXPECT_EQ(Estado(b), antes);
    }
    // A dry run writes nothing.
    const Execucao simulado =
        RodaCli(b, {"restaurar", "100000", "--gravacao", primeira, "--simular", "--sobrescrever"});
    EXPECT_EQ(simulado.status, 0) << simulado.erro.toStdString();
    EXPECT_TRUE(simulado.saida.contains(QString::fromUtf8("\"100\" → \"90\""))) << simulado.saida.toStdString();
    EXPECT_EQ(Estado(b), antes);
    // Written over or not, a restore is recorded as one.
    ASSERT_EQ(RodaCli(b, {"restaurar", "100000", "--gravacao", primeira, "--sobrescrever"}).status, 0);
    EXPECT_EQ(Linhas(b, "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 9")[0][0], "90");
    EXPECT_EQ(Historico(b).back(), (std::vector<std::string>{"14", "9", "100", "90", "restauracao"}));

    const Execucao desconhecida = RodaCli(b, {"restaurar", "100000", "--gravacao", "nada"});
    EXPECT_EQ(desconhecida.status, 2);
    EXPECT_TRUE(desconhecida.erro.contains(QString::fromUtf8("não tem a gravação nada"))) << desconhecida.erro.toStdString();
}

// A history row that cannot be written: the command line writes nothing either.
TEST(HistoricoCli, SemHistoricoNadaEGravado) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd == Sgbd::Sqlite)
        ExecutaCli(b, "CREATE TRIGGER recusa BEFORE INSERT ON tConfHistorico BEGIN SELECT RAISE(ABORT, 'x'); END;");
    else
        ExecutaCli(b, "REVOKE INSERT ON tConfHistorico FROM PUBLIC; CREATE RULE recusa AS ON INSERT TO tConfHistorico "
                      "DO INSTEAD SELECT 1/0;");
    const auto antes = Estado(b);
    const Execucao r = RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("110")});
    EXPECT_EQ(r.status, 3) << r.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
}

// Two saves of the same fields at the same moment on PostgreSQL: the one
// that waits reads what the other wrote, so it is refused (or, written
// over, records the other's value as the one before).
TEST(HistoricoCli, DuasGravacoesAoMesmoTempo) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "SQLite tem um só escritor por vez";
    struct Caso {
        int token;
        const char *primeiro, *segundo;
        bool sobrescrever;
        int statusSegundo;
        const char *antesDoSegundo; // in the history; "" when refused, none when it had nothing to write
    };
    // 14.3 had no value on 100022; 14.1 had one. Written over with what the
    // first save already stored, nothing of the first is replaced: no row.
    for (Caso c : {Caso{3, "1", "0", false, 3, ""}, Caso{1, "33", "34", true, 0, "33"},
                   Caso{1, "35", "35", true, 0, nullptr}}) {
        SCOPED_TRACE(c.primeiro);
        const std::string desde = Linhas(b, "select coalesce(max(IdHistorico), 0) from tConfHistorico").at(0).at(0);
        const QString a = EscreveArquivo("a.json", Configuracao({{14, c.token, c.primeiro}}));
        const QString d = EscreveArquivo("b.json", Configuracao({{14, c.token, c.segundo}}));
        // Another session holds the vehicle's rows until both saves have read
        // and wait for it: both start before either ends.
        ClienteSegurado trava(b);
        trava.Envia("begin; select * from tConfVeiculo where IdVeiculo = 100022 and Status = 'P' for update;");
        EsperaQue(b, TransacaoAberta(b), 1, "a sessão que segura as linhas do veículo 100022");
        Execucao ra, rb;
        std::thread ta([&] { ra = RodaCli(b, {"gravar", "100022", "--arquivo", a}); });
        EsperaQue(b, EsperandoTrava(b), 1, "a primeira gravação esperando a trava");
        QStringList args{"gravar", "100022", "--arquivo", d};
        if (c.sobrescrever) args << "--sobrescrever";
        std::thread tb([&] { rb = RodaCli(b, args); });
        EsperaQue(b, EsperandoTrava(b), 2, "a segunda gravação esperando a trava");
        trava.Envia("commit;");
        trava.Termina();
        ta.join();
        tb.join();
        EXPECT_EQ(ra.status, 0) << ra.erro.toStdString();
        EXPECT_EQ(rb.status, c.statusSegundo) << rb.erro.toStdString();
        const std::string onde = " from tConfHistorico where IdVeiculo = 100022 and Secao = 14 and Token = " +
                                 std::to_string(c.token) + " and IdHistorico > " + desde + " order by IdHistorico";
        const auto historico = Linhas(b, "select ValorAnterior, ValorNovo, Origem" + onde);
        if (c.statusSegundo != 0) {
            EXPECT_TRUE(rb.erro.contains(QString::fromUtf8("agora está \"%1\"").arg(c.primeiro))) << rb.erro.toStdString();
            ASSERT_EQ(historico.size(), 1u);
            EXPECT_EQ(historico[0][1], c.primeiro);
        } else if (!c.antesDoSegundo) {
            ASSERT_EQ(historico.size(), 1u);
            EXPECT_EQ(historico[0][1], c.primeiro);
            EXPECT_EQ(historico[0][2], "linha-de-comando");
        } else {
            EXPECT_EQ(historico.at(0).at(2), "linha-de-comando");
            ASSERT_EQ(historico.size(), 2u);
            EXPECT_EQ(historico[1][0], c.antesDoSegundo);
            EXPECT_EQ(historico[1][1], c.segundo);
            // It did write over the first save's value.
            EXPECT_EQ(historico[1][2], "sobrescrita");
        }
    }
}

// An operator who may write the history but not read it: the history is
// there, so it is written (only a missing table turns it off).
TEST(HistoricoCli, HistoricoSemLeituraAindaERegistrado) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "permissões só no PostgreSQL";
    const std::string papel = "operador_" + std::to_string(getpid());
    ExecutaCli(b, "create role " + papel + " login; grant select, insert, update, delete on all tables in schema public to " +
                      papel + "; grant usage on all sequences in schema public to " + papel +
                      "; revoke select on tConfHistorico from " + papel);
    const std::string texto = std::regex_replace(b.textoConexao, std::regex("Username=[^;]*"), "Username=" + papel);
    const Execucao r = RodaCli(texto, {"gravar", "100000", "--arquivo", Campo14_9("110")});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_FALSE(r.erro.contains("historico.sql")) << r.erro.toStdString();
    EXPECT_EQ(Linhas(b, "select count(*) from tConfHistorico")[0][0], "1");
}

namespace {

// The saves of a vehicle, newest first: their ids (historico's first column).
QStringList IdsDasGravacoes(const Banco &b, const QString &alvo) {
    const Execucao lista = RodaCli(b, {"historico", alvo, "--formato", "csv"});
    QStringList ids;
    for (const QString &linha : lista.saida.trimmed().split('\n').mid(1))
        if (!ids.contains(linha.section(',', 0, 0))) ids << linha.section(',', 0, 0);
    return ids;
}

std::vector<std::vector<std::string>> ValoresDe(const Banco &b, int id) {
    return Linhas(b, "select Secao, Token, Valor from tConfVeiculo where Status = 'P' and IdVeiculo = " +
                         std::to_string(id) + " order by 1, 2");
}

std::string PapelSemPrivilegios(const Banco &b, const std::string &revogado) {
    const std::string papel = "sem_historico_" + std::to_string(getpid());
    ExecutaCli(b, "create role " + papel +
                      " login; grant select, insert, update, delete on all tables in schema public to " +
                      papel + "; grant usage on all sequences in schema public to " + papel + "; revoke " +
                      revogado + " on tConfHistorico from " + papel);
    return std::regex_replace(b.textoConexao, std::regex("Username=[^;]*"), "Username=" + papel);
}

} // namespace

// A profile applied whole empties the fields the tracker keeps fixed; a
// restore of that save puts them back, as an undo does. A field that is no
// longer in the catalogue cannot be put back: said, and status 1.
TEST(HistoricoCli, RestaurarPoeDeVoltaOQueAGravacaoMudou) {
    struct Caso {
        bool semCampo14_9;
        int status;
    };
    for (Caso c : {Caso{false, 0}, Caso{true, 1}}) {
        SCOPED_TRACE(c.semCampo14_9);
        const Banco b = NovoBanco(Conteudo::Demo);
        const auto antes = ValoresDe(b, 100000);
        ASSERT_EQ(RodaCli(b, {"aplicar", "--perfil", "-1", "--veiculos", "100000"}).status, 0);
        ASSERT_EQ(
            Linhas(b, "select count(*) from tConfVeiculo where IdVeiculo = 100000 and Secao = 25")[0][0],
            "0");
        const std::string depois14_9 = Linhas(
            b, "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 9")[0][0];
        const QStringList ids = IdsDasGravacoes(b, "100000");
        ASSERT_EQ(ids.size(), 1);
        if (c.semCampo14_9) ExecutaCli(b, "delete from tVeiculoConfig where Secao = 14 and Token = 9");
        const Execucao r = RodaCli(b, {"restaurar", "100000", "--gravacao", ids[0]});
        EXPECT_EQ(r.status, c.status) << r.erro.toStdString();
        if (c.semCampo14_9)
            EXPECT_TRUE(r.erro.contains(QString::fromUtf8("não restaurados: 14.9"))) << r.erro.toStdString();
        // 14.9 keeps the profile's value when it could not be restored.
        auto esperado = antes;
        std::erase_if(esperado, [](const auto &l) { return l[0] == "14" && l[1] == "9"; });
        auto agora = ValoresDe(b, 100000);
        const auto campo14_9 = std::find_if(agora.begin(), agora.end(),
                                            [](const auto &l) { return l[0] == "14" && l[1] == "9"; });
        ASSERT_NE(campo14_9, agora.end());
        EXPECT_EQ((*campo14_9)[2], c.semCampo14_9 ? depois14_9 : "90");
        agora.erase(campo14_9);
        EXPECT_EQ(agora, esperado);
    }
}

// The history table that the insert reaches is the one asked about: one
// this login may not write refuses the save and says why; one in a schema
// off the search path is no history table at all.
TEST(HistoricoCli, TabelaDoHistoricoPeloCaminhoDeBusca) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "permissões e esquemas só no PostgreSQL";
    const std::string semPrivilegios = PapelSemPrivilegios(b, "all");
    const auto antes = Estado(b);
    const Execucao recusado = RodaCli(semPrivilegios, {"gravar", "100000", "--arquivo", Campo14_9("110")});
    EXPECT_EQ(recusado.status, 3) << recusado.erro.toStdString();
    EXPECT_TRUE(recusado.erro.contains(QString::fromUtf8("não tem permissão de gravar o histórico")))
        << recusado.erro.toStdString();
    EXPECT_FALSE(recusado.erro.contains("historico.sql")) << recusado.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);

    ExecutaCli(b, "create schema arquivo; alter table tConfHistorico set schema arquivo");
    const Execucao gravado = RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("120")});
    EXPECT_EQ(gravado.status, 0) << gravado.erro.toStdString();
    EXPECT_TRUE(gravado.erro.contains("historico.sql")) << gravado.erro.toStdString();
    EXPECT_EQ(
        Linhas(b,
               "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 9")[0][0],
        "120");
    EXPECT_EQ(Linhas(b, "select count(*) from arquivo.tConfHistorico")[0][0], "0");
}

// A save that waits for another transaction records when it wrote, not
// when it began: the history's times follow the order of its rows.
TEST(HistoricoCli, HoraDoHistoricoEADaEscrita) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd != Sgbd::Postgresql) GTEST_SKIP() << "o SQLite tem um só escritor por vez";
    ClienteSegurado trava(b);
    trava.Envia("begin; select * from tConfVeiculo where IdVeiculo = 100000 and Status = 'P' for update;");
    EsperaQue(b, TransacaoAberta(b), 1, "a sessão que segura as linhas do veículo 100000");
    Execucao r;
    std::thread gravacao([&] { r = RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("110")}); });
    EsperaQue(b, EsperandoTrava(b), 1, "a gravação esperando a trava");
    trava.Envia("create table solta as select clock_timestamp()::timestamp as quando; commit;");
    trava.Termina();
    gravacao.join();
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_EQ(Linhas(b, "select count(*) from tConfHistorico")[0][0], "1");
    EXPECT_EQ(Linhas(b, "select count(*) from tConfHistorico, solta where DataHora < quando")[0][0], "0");
}
