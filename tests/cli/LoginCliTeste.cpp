// tarvik-cli on a server that asks for the operator's own login: the login
// from --login or the connection text, the password from TARVIK_SENHA (or
// the terminal, which the tests have not), and status 3 when refused.
#include "Execucao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The ";", "}" and "{" are characters that delimit values in a connection string, so a password
// pasted in unquoted would be cut short or break the text.
const char *Senha = "s3nha;}{certa";

} // namespace

TEST(Cli, LoginESenhaDoOperador) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o SQLite não tem logins";
    const Banco b = NovoBanco(Conteudo::Demo);
    const Login op = NovoLogin(b, Senha);
    const QString login = QString::fromStdString(op.login);
    std::string semLogin = b.textoConexao;
    // Cuts from ";Username=" up to the next ";", which stays as the separator:
    // "A=1;Username=x;B=2" becomes "A=1;B=2". With Username last, the second find gives npos and
    // the cut runs to the end; with no Username at all, erase throws.
    semLogin.erase(semLogin.find(";Username="),
                   semLogin.find(";", semLogin.find(";Username=") + 1) - semLogin.find(";Username="));
    struct Caso {
        const char *nome;
        std::string texto;
        QStringList opcoes;
        // With nullopt the variable is not added to the run's environment, which differs from
        // setting it to an empty text.
        std::optional<QString> senha; // TARVIK_SENHA
        int status;
        // An empty text matches any stderr, so the rows that succeed do not check it.
        const char *erro; // the start of stderr
        bool grava;
    };
    const Caso casos[] = {
        {"senha errada",
         b.textoConexao,
         {"--login", login},
         U("errada"),
         3,
         "tarvik-cli: Login ou senha recusados pelo banco de dados (login ",
         false},
        {"sem senha, login do texto",
         op.textoConexao,
         {},
         std::nullopt,
         3,
         "tarvik-cli: Login ou senha recusados pelo banco de dados.\nO banco de dados pede login e senha",
         false},
        {"senha certa, --login por cima do texto", b.textoConexao, {"--login", login}, U(Senha), 0, "", true},
        {"senha certa, login do texto", op.textoConexao, {}, U(Senha), 0, "", true},
        {"senha sem login", semLogin, {}, U(Senha), 2, "tarvik-cli: TARVIK_SENHA foi dada sem login", false},
        {"senha na linha de comando",
         op.textoConexao,
         {"--senha", U(Senha)},
         std::nullopt,
         2,
         "tarvik-cli: opção desconhecida: --senha",
         false},
    };
    int rodada = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row saves its own number, 1 to 6, so the third row must find "3" in 14.1 and cannot
        // pass on a value left by another row.
        const QString valor = QString::number(++rodada);
        const QString arquivo = EscreveArquivo("f.json", Configuracao({{14, 1, valor}}));
        Ambiente ambiente;
        if (c.senha) ambiente.variaveis["TARVIK_SENHA"] = *c.senha;
        // Taken anew for each row, because the rows that save change the database for those after
        // them.
        const auto antes = Estado(b);
        const Execucao e =
            RodaCli(c.texto, QStringList{"gravar", "100000", "--arquivo", arquivo} + c.opcoes, ambiente);
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.startsWith(U(c.erro))) << e.erro.toStdString();
        if (c.grava) {
            EXPECT_EQ(
                Linhas(b,
                       "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 1 "
                       "and Status = 'P'"),
                (std::vector<std::vector<std::string>>{{valor.toStdString()}}));
        } else {
            EXPECT_EQ(Estado(b), antes);
        }
        const std::string log = LeArquivo(e.pasta.toStdString() + "/Dbvia1.log");
        if (c.status == 3) EXPECT_NE(log.find("SQL State:"), std::string::npos) << "a recusa vai para o log";
        // Looks for the part before the first ";", so a password that was cut or escaped on its
        // way to the log is still found.
        EXPECT_EQ(log.find("s3nha"), std::string::npos) << log;
        EXPECT_EQ(log.find("errada"), std::string::npos) << log;
        // This matters most for the --senha row, where the password is itself an argument: the
        // message may name the option but not repeat its value.
        EXPECT_EQ(e.erro.indexOf("s3nha"), -1);
    }
}
