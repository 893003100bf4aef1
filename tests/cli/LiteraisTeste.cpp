// PostgreSQL with standard_conforming_strings off reads a backslash in a plain
// literal as an escape: every session of tarvik-cli sets it on, so a typed
// value stays a value, and a server that keeps it off is refused.
#include "Corte.h"
#include "Execucao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// A demo database whose sessions start with the setting off, with a table
// that an injected statement would empty.
Banco BancoComLiteraisAntigos(bool comRegra) {
    Banco b = NovoBanco(Conteudo::Demo);
    ExecutaCli(b, "create table canario (x int); insert into canario values (1)");
    if (comRegra)
        ExecutaCli(b, "insert into tDEf_VeiculoConfig (Secao, Token, Rastreador, Regra) values (25, 3, 454, "
                      "'select case when length(''%3:s'') > 20 then ''Texto longo demais'' else '''' end')");
    ExecutaCli(b, "alter database \"" + b.nome + "\" set standard_conforming_strings = off");
    return b;
}

} // namespace

TEST(Cli, BarraInvertidaComLiteraisAntigosContinuaValor) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "só o PostgreSQL tem standard_conforming_strings";
    struct Caso {
        const char *nome;
        bool regra;
        const char *valor;
        int status; // of validar and of gravar
    };
    const Caso casos[] = {
        {"regra, ataque", true, R"(\') > 20 then null end; delete from canario; --)", 1},
        {"regra, legitimo", true, R"(dom\user)", 0},
        {"sem regra, ataque", false, R"(\'); commit; delete from canario; commit; --)", 0},
        {"sem regra, legitimo", false, R"(dom\user)", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Banco b = BancoComLiteraisAntigos(c.regra);
        const QString arquivo = EscreveArquivo("f.json", Configuracao({{25, 3, U(c.valor)}}));
        const Execucao v = RodaCli(b, {"validar", "--arquivo", arquivo, "--modelo", "454"});
        EXPECT_EQ(v.status, c.status) << v.saida.toStdString() << v.erro.toStdString();
        EXPECT_EQ(Conta(b, "select count(*) from canario"), 1);
        const auto antes = Estado(b);
        const Execucao g = RodaCli(b, {"gravar", "100060", "--arquivo", arquivo});
        EXPECT_EQ(g.status, c.status) << g.erro.toStdString();
        EXPECT_EQ(Conta(b, "select count(*) from canario"), 1);
        if (c.status == 0)
            EXPECT_EQ(Linhas(b, "select Valor from tConfVeiculo where IdVeiculo = 100060 and Secao = 25 and "
                                "Token = 3 and Status = 'P'"),
                      (std::vector<std::vector<std::string>>{{c.valor}}));
        else
            EXPECT_EQ(Estado(b), antes);
    }
}

// A session that keeps the setting off whatever the program asks (here a proxy
// turns its "on" into "off") is refused with its message; nothing is written.
TEST(Cli, SessaoQueMantemLiteraisAntigosERecusada) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "só o PostgreSQL tem standard_conforming_strings";
    const Banco b = NovoBanco(Conteudo::Demo);
    Corte proxy(Corte::Quando::Nunca, false);
    proxy.Troca("standard_conforming_strings = on", "standard_conforming_strings =off");
    const QString arquivo = EscreveArquivo("f.json", Configuracao({{25, 3, "simples"}}));
    const auto antes = Estado(b);
    const Execucao g = RodaCli(proxy.Texto(b.textoConexao), {"gravar", "100060", "--arquivo", arquivo});
    EXPECT_EQ(g.status, 3);
    EXPECT_TRUE(g.erro.contains(U("não aceitou standard_conforming_strings = on"))) << g.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
}
