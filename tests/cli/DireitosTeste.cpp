// Rights enforced by the database, with real PostgreSQL logins: an operator
// granted section 14 only, a reading-only login, an administrator. What the
// program refuses the database refuses too, to plain SQL as well.
#include "Execucao.h"
#include "Logins.h"
#include "dbvia.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/Ligacao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// A new demo database for each test, with the permissions installed and two logins: op14 may
// change section 14 of vehicles, leitor may only read. On SQLite, GTEST_SKIP in SetUp keeps the
// test body from running at all.
class Direitos : public testing::Test {
  protected:
    void SetUp() override {
        if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "logins: só no PostgreSQL";
        b = NovoBanco(Conteudo::Demo);
        InstalaPermissoes(b);
        op14 = NovoOperador(b, "op14", {"tarvik_operacao"}, {14});
        leitor = NovoOperador(b, "leitor", {"tarvik_leitura"});
    }

    // A file that changes one field of vehicle 100000.
    QString Arquivo(int secao, int token, const QString &valor) {
        return EscreveArquivo("campos.json", Configuracao({{secao, token, valor}}));
    }
    // Compared before and after a refused write, to show that the attempt left no row in the
    // history either.
    int Historico() { return Conta(b, "select count(*) from tConfHistorico"); }

    Banco b;
    Operador op14, leitor;
};

// One statement as the login, over Dbvia: its SQLSTATE when the database refused it.
std::string RecusaComoLogin(const Operador &l, const std::string &sql) {
    // Gives "aceito" when the statement ran, the five-character SQLSTATE when it was refused, and
    // "sem conexão" when the login never got in, so that a failed connection can't be mistaken for
    // a refusal. An accepted statement really changes the database.
    TConexaoSql c{};
    if (ConectarSql(&c, l.textoConexao.c_str()) != 0) return "sem conexão";
    std::string estado = "aceito";
    if (ExecSQL(&c, sql.c_str()) < 0) {
        // Five characters of SQLSTATE and the closing zero.
        char e[6] = {0};
        int32_t nativo = 0;
        // Has to come before DesConectar, as the diagnostic belongs to this connection.
        UltimoDiagnostico(&c, e, sizeof e, &nativo);
        estado = e;
    }
    DesConectar(&c);
    return estado;
}

TEST_F(Direitos, OperadorDaSecao14GravaSo14) {
    const Execucao feito =
        RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(14, 1, "33")});
    ASSERT_EQ(feito.status, 0) << feito.erro.toStdString();
    // Read over the test's own connection, not the operator's, so the result doesn't depend on
    // what op14 may see.
    EXPECT_EQ(Linhas(b,
                     "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 1 "
                     "and Status = 'P'")[0][0],
              "33");
    // The history names the database login, and the operating-system one as before.
    const auto quem = Linhas(b, "select UsuarioBanco, Usuario from tConfHistorico where IdVeiculo = 100000");
    // One changed field makes one history row; the size is asserted before the row is indexed.
    ASSERT_EQ(quem.size(), 1u);
    EXPECT_EQ(quem[0][0], op14.nome);
    EXPECT_FALSE(quem[0][1].empty());

    // Taken after the accepted write, so only the refused one is measured.
    const auto antes = Estado(b);
    const int historico = Historico();
    const Execucao recusado =
        RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(15, 3, "1234")});
    EXPECT_EQ(recusado.status, 5);
    EXPECT_TRUE(recusado.erro.contains(U("Sem permissão"))) << recusado.erro.toStdString();
    EXPECT_TRUE(recusado.erro.contains(U("seção 15"))) << recusado.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
    EXPECT_EQ(Historico(), historico);
}

// Not the program's manners: the database itself refuses the login, in plain SQL.
TEST_F(Direitos, BancoRecusaSqlDireto) {
    // Gives vehicle 100010 a row in section 15. Without it the update and delete statements below
    // would find nothing to touch, and a check made row by row would have nothing to refuse.
    ExecutaCli(b, "insert into tConfVeiculo values (100010, 15, 3, 'P', '7')");
    const auto antes = Estado(b);
    const int historico = Historico();
    // Each statement breaks one right. Some use section 14, which op14 holds, so that something
    // else must cause the refusal: the profile row fails for being a profile, the batch row for
    // its origin "lote", and the history row for naming another login. Moving a row from section
    // 15 to 14 is refused although the target section is allowed.
    struct Caso {
        const char *nome;
        std::string sql;
    } casos[] = {
        {"insere seção 15", "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values "
                            "(100000, 15, 3, 'P', '1234')"},
        {"controle da seção 15",
         "insert into tConfigCtrl (IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, "
         "Ref2) values (0, 100000, 15, 'P', 'x', '', '')"},
        {"apaga seção 15", "delete from tConfVeiculo where IdVeiculo = 100010 and Secao = 15"},
        {"altera seção 15", "update tConfVeiculo set Valor = '9' where IdVeiculo = 100010 and Secao = 15"},
        {"muda a seção de uma linha",
         "update tConfVeiculo set Secao = 14 where IdVeiculo = 100010 and Secao = 15"},
        {"perfil sem o papel", "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values "
                               "(-1, 14, 99, 'F', '1')"},
        {"altera histórico", "update tConfHistorico set Usuario = 'outro'"},
        {"apaga histórico", "delete from tConfHistorico"},
        {"histórico em nome de outro",
         "insert into tConfHistorico (IdGravacao, IdVeiculo, Status, Secao, Token, Usuario, Estacao, Origem, "
         "UsuarioBanco) values ('g', 100000, 'P', 14, 1, 'u', 'h', 'janela', 'postgres')"},
        {"lote sem o papel",
         "insert into tConfHistorico (IdGravacao, IdLote, IdVeiculo, Status, Secao, Token, "
         "Usuario, Estacao, Origem) values ('g', 'l', 100000, 'P', 14, 1, 'u', 'h', 'lote')"},
        {"regras", "update tDEf_VeiculoConfig set Regra = ''"},
        {"concede a si", "insert into tPermissaoSecao values ('" + op14.nome + "', 15)"},
    };
    // 42501 is PostgreSQL's code for insufficient privilege. Asking for exactly this code keeps a
    // syntax error or a missing table from counting as a refusal.
    for (const Caso &c : casos)
        EXPECT_EQ(RecusaComoLogin(op14, c.sql), "42501") << c.nome;
    // One comparison covers all the statements above, since none of them may leave a change
    // behind.
    EXPECT_EQ(Estado(b), antes);
    EXPECT_EQ(Historico(), historico);
    // What it holds it may write, in plain SQL as well.
    EXPECT_EQ(RecusaComoLogin(op14,
                              "update tConfVeiculo set Valor = '31' where IdVeiculo = 100000 and Secao = 14 "
                              "and Token = 1 and Status = 'P'"),
              "aceito");
}

// The reader sees values in sections it can't change, and every way of writing is closed to it:
// vehicle, profile and plain SQL.
TEST_F(Direitos, LeituraVeTudoEGravaNada) {
    const Execucao mostrar = RodaCli(leitor.textoConexao, {"mostrar", "100000"});
    EXPECT_EQ(mostrar.status, 0) << mostrar.erro.toStdString();
    EXPECT_TRUE(mostrar.saida.contains("zap.vivo.com.br"));
    const auto antes = Estado(b);
    // All three values differ from what vehicle 100000 holds in the demo, for example "77" against
    // "30" in 14/1. Equal values could end in "Nada a alterar" and never reach the question of
    // rights.
    struct Campo {
        int secao, token;
        const char *valor;
    } campos[] = {{14, 1, "77"}, {15, 3, "1234"}, {16, 1, "120"}};
    for (const Campo &c : campos) {
        const Execucao r = RodaCli(leitor.textoConexao,
                                   {"gravar", "100000", "--arquivo", Arquivo(c.secao, c.token, c.valor)});
        EXPECT_EQ(r.status, 5) << c.secao << r.erro.toStdString();
    }
    const Execucao perfil =
        RodaCli(leitor.textoConexao, {"gravar", "perfil:-1", "--arquivo", Arquivo(14, 1, "9")});
    EXPECT_EQ(perfil.status, 5) << perfil.erro.toStdString();
    EXPECT_EQ(RecusaComoLogin(leitor, "insert into tConfVeiculo values (100000, 14, 3, 'P', '1')"), "42501");
    EXPECT_EQ(Estado(b), antes);
    // Listing the rights is itself only reading, so it works for this login and reports that no
    // section may be changed.
    const Execucao lista = RodaCli(leitor.textoConexao, {"permissoes"});
    EXPECT_EQ(lista.status, 0);
    EXPECT_TRUE(lista.saida.contains(U("pode alterar nos veículos: nenhuma"))) << lista.saida.toStdString();
}

// Rights read at connect can be taken away meanwhile: the database's own
// refusal is told as "sem permissão" with the section, nothing written, and
// the connection goes on.
TEST_F(Direitos, RecusaDoBancoDepoisDaConexao) {
    const Operador op = NovoOperador(b, "op1415", {"tarvik_operacao"}, {14, 15});
    nucleo::Ligacao ligacao;
    ASSERT_TRUE(ligacao.Abre(op.textoConexao, "").Ok());
    nucleo::Sessao &s = ligacao.Sessao();
    // Confirms that the session holds the right in memory; without this the test could pass
    // through the program's own check instead of the database's.
    ASSERT_TRUE(s.autoria.direitos.PodeAlterar('P', 15));
    // Done over the test's connection while the session stays open, so the session goes on
    // believing that it may change section 15.
    ExecutaCli(b, "delete from tPermissaoSecao where Secao = 15");
    nucleo::Valores lidos;
    ASSERT_TRUE(nucleo::CarregaValores(s, {'P', 100000}, lidos).Ok());
    const auto antes = Estado(b);
    const auto pos15 = *nucleo::PosicaoDe(s.catalogo, 15, 3), pos14 = *nucleo::PosicaoDe(s.catalogo, 14, 1);
    // Both fields go in one call. Section 14 is still allowed, but its "40" must not stay when
    // section 15 is refused, which the comparison of Estado confirms.
    const nucleo::Resultado r = nucleo::Grava(s, {'P', 100000}, {{pos14, "40"}, {pos15, "1234"}}, lidos);
    EXPECT_EQ(r.falha, nucleo::Falha::SemPermissao);
    EXPECT_TRUE(r.mensagem.contains(U("seção 15"))) << r.mensagem.toStdString();
    EXPECT_EQ(Estado(b), antes);
    // The same session and the same lidos are used again: the refused call wrote nothing, so the
    // values read earlier still hold, and the connection must not be stuck in a failed
    // transaction.
    EXPECT_TRUE(nucleo::Grava(s, {'P', 100000}, {{pos14, "40"}}, lidos).Ok());
}

// aplicar needs two things at once: the role tarvik_frota and the right to each section in the
// file. frota has the role but only section 14; op14 has the section but not the role.
TEST_F(Direitos, AplicarMarcaOsRecusadosAntesDeGravar) {
    const Operador frota = NovoOperador(b, "frota14", {"tarvik_operacao", "tarvik_frota"}, {14});
    const QString arquivo = EscreveArquivo("lote.json", Configuracao({{14, 1, "44"}, {15, 3, "1234"}}));
    const QString so14 = EscreveArquivo("so14.json", Configuracao({{14, 1, "44"}}));
    const auto antes = Estado(b);
    // The dry run already gives status 5 and marks the vehicle as refused, so the operator learns
    // of it before anything is tried.
    const Execucao simulado =
        RodaCli(frota.textoConexao, {"aplicar", "--veiculos", "100000", "--arquivo", arquivo, "--simular"});
    EXPECT_EQ(simulado.status, 5) << simulado.erro.toStdString();
    EXPECT_TRUE(simulado.saida.contains("recusado")) << simulado.saida.toStdString();
    EXPECT_TRUE(simulado.saida.contains(U("sem permissão: este login não pode alterar a seção 15")))
        << simulado.saida.toStdString();
    const Execucao aplicado =
        RodaCli(frota.textoConexao, {"aplicar", "--veiculos", "100000", "--arquivo", arquivo});
    EXPECT_EQ(aplicado.status, 5) << aplicado.erro.toStdString();
    // The vehicle is refused whole: its 14/1 was allowed but is not written either.
    EXPECT_EQ(Estado(b), antes);
    // Without the fleet's role, no run writes, not even of section 14.
    const Execucao semFrota =
        RodaCli(op14.textoConexao, {"aplicar", "--veiculos", "100000", "--arquivo", so14});
    EXPECT_EQ(semFrota.status, 5) << semFrota.erro.toStdString();
    EXPECT_TRUE(semFrota.erro.contains("tarvik_frota"));
    EXPECT_EQ(Estado(b), antes);
    // With role and section both held, the same login succeeds once section 15 is out of the file.
    const Execucao feito =
        RodaCli(frota.textoConexao, {"aplicar", "--veiculos", "100000", "--arquivo", so14});
    EXPECT_EQ(feito.status, 0) << feito.erro.toStdString();
    // One vehicle and one field give one row, marked as a batch and carrying the database login's
    // name.
    EXPECT_EQ(Conta(b, "select count(*) from tConfHistorico where Origem = 'lote' and UsuarioBanco = '" +
                           frota.nome + "'"),
              1);
}

TEST_F(Direitos, AdministradorConcedeERevoga) {
    const Operador admin = NovoOperador(b, "admin", {"tarvik_admin"});
    // The same arguments are run by op14, who may not grant, and then by the administrator, so the
    // login alone explains the different outcome.
    const QStringList concede = {"permissoes", "--conceder", QString::fromStdString(op14.nome), "--secoes",
                                 "15,25"};
    const Execucao semDireito = RodaCli(op14.textoConexao, concede);
    EXPECT_EQ(semDireito.status, 5) << semDireito.erro.toStdString();
    const Execucao feito = RodaCli(admin.textoConexao, concede);
    ASSERT_EQ(feito.status, 0) << feito.erro.toStdString();
    EXPECT_EQ(RodaCli(admin.textoConexao, concede).status, 0); // granted twice is granted once
    // Each run is a new process that connects again, so op14 sees the new sections at once. The 14
    // granted in SetUp is still there: granting adds to the list and doesn't replace it.
    const Execucao lista = RodaCli(op14.textoConexao, {"permissoes"});
    EXPECT_TRUE(lista.saida.contains(U("pode alterar nos veículos: 14, 15, 25")))
        << lista.saida.toStdString();
    EXPECT_EQ(RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(15, 3, "1234")}).status,
              0);

    const Execucao revoga = RodaCli(
        admin.textoConexao, {"permissoes", "--revogar", QString::fromStdString(op14.nome), "--secoes", "15"});
    ASSERT_EQ(revoga.status, 0) << revoga.erro.toStdString();
    // "4321" differs from the "1234" just stored, so there is a real change to refuse. Status 5
    // shows that revoking took effect.
    EXPECT_EQ(RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(15, 3, "4321")}).status,
              5);
    // A role that doesn't exist is an error in the request, status 2, and must not leave a row
    // that would wait for a login of that name.
    const Execucao ninguem =
        RodaCli(admin.textoConexao, {"permissoes", "--conceder", "ninguem_tal", "--secoes", "14"});
    EXPECT_EQ(ninguem.status, 2) << ninguem.erro.toStdString();
    EXPECT_EQ(Conta(b, "select count(*) from tPermissaoSecao where Papel = 'ninguem_tal'"), 0);
}

// The script runs again on a database in use, and keeps what was granted.
TEST_F(Direitos, PermissoesSqlDuasVezes) {
    // SetUp has already installed the permissions once, so this is the second time. op14 must then
    // still have section 14, and still not have section 15.
    ASSERT_NO_THROW(InstalaPermissoes(b));
    EXPECT_EQ(RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(14, 1, "35")}).status, 0);
    EXPECT_EQ(RodaCli(op14.textoConexao, {"gravar", "100000", "--arquivo", Arquivo(15, 3, "1")}).status, 5);
    // The tables' owner is held by nothing.
    const Execucao dono = RodaCli(b, {"permissoes"});
    EXPECT_TRUE(dono.saida.contains(U("pode alterar nos veículos: 14, 15, 16, 17, 18, 25")))
        << dono.saida.toStdString();
}

// Where nothing is installed, everything stays allowed, as before.
// What the program reads at connect cannot be bent by the login's own
// session: a temporary table named like the rights table stands first in
// its search path.
TEST_F(Direitos, TabelaTemporariaNaoEnganaOsDireitos) {
    // Connects as op14 directly, because the temporary table exists only inside the session that
    // creates it.
    TConexaoSql c{};
    ASSERT_EQ(ConectarSql(&c, op14.textoConexao.c_str()), 0);
    ASSERT_GE(ExecSQL(&c, "create temp table tPermissaoSecao (Papel varchar(100), Secao int)"), 0);
    // op14 is no administrator, so the count must be 0 even with the temporary table in the way.
    ASSERT_GT(ExecSQL(&c, "select count(*) from vDireitos where Direito = 'admin'"), 0);
    ASSERT_GT(Fetch(&c), 0);
    char admin[16] = {0};
    // The buffer starts zeroed and its last byte is withheld from the call, so the text always
    // ends in a zero.
    GetColumn(&c, 1, DBVIA_C_CHAR, admin, sizeof admin - 1);
    DesConectar(&c);
    EXPECT_STREQ(admin, "0");
}

// A plain TEST, so it runs on SQLite as well and without InstalaPermissoes. The wording depends on
// the database, but in both cases a write to section 15 goes through with no right granted.
TEST(DireitosSemLogins, TudoPermitido) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const Execucao r = RodaCli(b, {"permissoes"});
    EXPECT_EQ(r.status, 0) << r.erro.toStdString();
    EXPECT_TRUE(r.saida.contains(SgbdDoTeste() == Sgbd::Sqlite ? U("sem logins; tudo é permitido")
                                                               : U("não tem as permissões do Tarvik")))
        << r.saida.toStdString();
    const Execucao gravar = RodaCli(
        b, {"gravar", "100000", "--arquivo", EscreveArquivo("a.json", Configuracao({{15, 3, "12"}}))});
    EXPECT_EQ(gravar.status, 0) << gravar.erro.toStdString();
}

} // namespace
