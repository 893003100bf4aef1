// The database's rights through the server: each session is its operator's
// own connection, so what the login may not change is refused (403) with
// nothing written, and the next allowed request goes through.
#include "Execucao.h"
#include "Logins.h"
#include "Processo.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace teste;

namespace {

QJsonObject Gravacao(int secao, int token, const QString &valor, const QString &carregado) {
    return {{"alvo", QJsonObject{{"tipo", "veiculo"}, {"numero", 100000}}},
            {"campos", QJsonArray{QJsonObject{
                           {"secao", secao}, {"token", token}, {"valor", valor}, {"carregado", carregado}}}}};
}

std::string Valor(const Banco &b, int secao, int token) {
    const auto l = Linhas(b, "select Valor from tConfVeiculo where Status = 'P' and IdVeiculo = 100000 and Secao = " +
                                 std::to_string(secao) + " and Token = " + std::to_string(token));
    return l.empty() ? "" : l[0][0];
}

bool Alteravel(const Resposta &veiculo, int secao, int token) {
    for (const QJsonValue &c : veiculo.corpo["campos"].toArray())
        if (c["secao"].toInt() == secao && c["token"].toInt() == token) return c["alteravel"].toBool();
    ADD_FAILURE() << "campo " << secao << "." << token << " ausente";
    return false;
}

} // namespace

TEST(DireitosServidor, OperadorDaSecao14) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "logins: só no PostgreSQL";
    const Banco b = NovoBanco(Conteudo::Demo);
    InstalaPermissoes(b);
    const Operador op14 = NovoOperador(b, "op14", {"tarvik_operacao"}, {14});
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.EntraComo(QString::fromStdString(op14.nome), "senha-op14").status, 201);

    const Resposta veiculo = c.Get("/api/v1/veiculos/100000");
    ASSERT_EQ(veiculo.status, 200) << veiculo.Texto();
    EXPECT_TRUE(Alteravel(veiculo, 14, 1));
    EXPECT_FALSE(Alteravel(veiculo, 15, 1));

    const std::string antes15 = Valor(b, 15, 1);
    const int historico = Conta(b, "select count(*) from tConfHistorico");
    const Resposta recusada = c.Post("/api/v1/gravacoes", Gravacao(15, 1, "1", QString::fromStdString(antes15)));
    EXPECT_EQ(recusada.status, 403) << recusada.Texto();
    EXPECT_EQ(recusada.Tipo(), "sem-permissao");
    EXPECT_EQ(Valor(b, 15, 1), antes15);
    EXPECT_EQ(Conta(b, "select count(*) from tConfHistorico"), historico);

    // The next allowed save goes through on the same session.
    const Resposta aceita = c.Post("/api/v1/gravacoes", Gravacao(14, 1, "44", "30"));
    EXPECT_EQ(aceita.status, 200) << aceita.Texto();
    EXPECT_EQ(Valor(b, 14, 1), "44");

    // A fleet dry run needs no right; applying it needs tarvik_frota.
    const Resposta plano =
        c.Post("/api/v1/lotes", {{"selecao", QJsonObject{{"veiculos", "100000"}}},
                                 {"fonte", QJsonObject{{"perfil", -1}}},
                                 {"campos", QJsonArray{"14.1"}}});
    ASSERT_EQ(plano.status, 201) << plano.Texto();
    const Resposta aplicado = c.Post("/api/v1/lotes/" + plano.corpo["id"].toString().toStdString() + "/aplicacao", {});
    EXPECT_EQ(aplicado.status, 403) << aplicado.Texto();
    EXPECT_EQ(aplicado.Tipo(), "sem-permissao");
    EXPECT_EQ(Valor(b, 14, 1), "44");
}

// A login that may only read cannot even hold a vehicle's rows to compare
// them: its save is refused for its rights (403), not as a database
// failure to try again, and nothing is written.
TEST(DireitosServidor, LeitorNaoGrava) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "logins: só no PostgreSQL";
    const Banco b = NovoBanco(Conteudo::Demo);
    InstalaPermissoes(b);
    const Operador leitor = NovoOperador(b, "leitor", {"tarvik_leitura"});
    ServidorEmTeste servidor(b);
    Cliente c(servidor);
    ASSERT_EQ(c.EntraComo(QString::fromStdString(leitor.nome), "senha-leitor").status, 201);
    const Resposta recusada = c.Post("/api/v1/gravacoes", Gravacao(14, 1, "44", "30"));
    EXPECT_EQ(recusada.status, 403) << recusada.Texto();
    EXPECT_EQ(recusada.Tipo(), "sem-permissao");
    EXPECT_EQ(Valor(b, 14, 1), "30");
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000").status, 200); // the session goes on
}
