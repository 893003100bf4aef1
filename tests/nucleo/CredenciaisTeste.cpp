// An operator's own login: how it goes into the connection text, how a
// refused login is told apart from other failures, and the real server
// asking for and refusing a password.
#include "Banco.h"
#include "nucleo/Ligacao.h"
#include "nucleo/banco/Credenciais.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

std::string Composto(const std::string &texto, const char *login, const char *senha) {
    return ComCredenciais(texto, Credenciais::De(QString::fromUtf8(login), QString::fromUtf8(senha))).Bytes();
}

} // namespace

TEST(Credenciais, EntramNoTextoNoLugarDoLoginEDaSenhaQueEleNomeia) {
    struct Caso {
        const char *texto, *login, *senha, *esperado;
    };
    for (Caso c : {
             Caso{"DSN=dbCentral;APP=Quillon", "ana", "s", "DSN=dbCentral;APP=Quillon;UID=ana;PWD={s}"},
             Caso{"DSN=x;", "ana", "", "DSN=x;UID=ana;PWD={}"},
             // A ';' or '}' in the password stays inside its braces.
             Caso{"DSN=x", "ana", "a;b}c", "DSN=x;UID=ana;PWD={a;b}}c}"},
             Caso{"DSN=x", "ana", "}};DSN=y;{", "DSN=x;UID=ana;PWD={}}}};DSN=y;{}"},
             // Every login and password of the text goes, whatever its case and spelling.
             Caso{"Driver={PostgreSQL ANSI};Username=postgres;Database=d;pwd={velha;x}", "ana", "n",
                  "Driver={PostgreSQL ANSI};Database=d;UID=ana;PWD={n}"},
             Caso{"uid=sa;DSN=x;Password=p; User = u ;PWD=q", "ana", "n", "DSN=x;UID=ana;PWD={n}"},
         }) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Composto(c.texto, c.login, c.senha), c.esperado);
    }
}

TEST(Credenciais, LoginDoTextoELoginsQueNaoCabem) {
    EXPECT_EQ(LoginDoTexto("DSN=x;Username=maria;Database=d").toStdString(), "maria");
    EXPECT_EQ(LoginDoTexto("DSN=x;UID={jo;se}").toStdString(), "jo;se");
    EXPECT_TRUE(LoginDoTexto("DSN=dbCentral;APP=Quillon").isEmpty());
    for (const char *login : {"", " ana", "ana ", "a;b", "a{b", "a}b", "a=b", "a\tb", "日本"})
        EXPECT_TRUE(ProblemaNoLogin(QString::fromUtf8(login))) << login;
    for (const char *login : {"ana", "joão.silva", "op-14_a", "ana€"})
        EXPECT_FALSE(ProblemaNoLogin(QString::fromUtf8(login))) << login;
    EXPECT_FALSE(ProblemaNaSenha(QString::fromUtf8("çã;}{ x€")));
    EXPECT_TRUE(ProblemaNaSenha(QString::fromUtf8("日本")));
    EXPECT_TRUE(ProblemaNaSenha(QString(QChar(0))));
}

// What the drivers say, as they said it here (psqlodbc 13 against
// PostgreSQL 15) and as SQL Server documents it.
TEST(Credenciais, LoginRecusadoSeparadoDasOutrasFalhas) {
    struct Caso {
        DiagnosticoDeConexao d;
        bool recusado;
    };
    const std::string pg = "connection to server at \"127.0.0.1\", port 5432 failed: ";
    for (const Caso &c : {
             Caso{{"08001", 101, pg + "fe_sendauth: no password supplied\n"}, true},
             Caso{{"08001", 101, pg + "FATAL:  password authentication failed for user \"ana\""}, true},
             Caso{{"08001", 101, pg + "FATAL:  role \"ninguem\" does not exist"}, true},
             Caso{{"28000", 18456,
                   "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Login failed for user 'ana'."},
                  true},
             Caso{{"08001", 101, pg + "Connection refused\n\tIs the server running on that host?"}, false},
             Caso{{"08001", 101, pg + "FATAL:  database \"nada\" does not exist"}, false},
             Caso{{"IM002", 0, "[unixODBC][Driver Manager]Data source name not found"}, false},
             Caso{{"08001", 0, "[FreeTDS][SQL Server]Unable to connect to data source"}, false},
         }) {
        SCOPED_TRACE(c.d.mensagem);
        EXPECT_EQ(LoginRecusado(c.d), c.recusado);
    }
}

// The real server: a login of its own whose password holds what could end
// or add attributes.
TEST(Credenciais, ServidorPedeARecusaEAceitaASenha) {
    if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o SQLite não tem logins";
    const Banco banco = NovoBanco(Conteudo::Demo);
    const Login op = NovoLogin(banco, "s;e}n{ha};Username=postgres");
    {
        nucleo::Ligacao semSenha;
        EXPECT_EQ(semSenha.Abre(op.textoConexao, "").falha, nucleo::Falha::LoginRecusado);
    }
    {
        nucleo::Ligacao errada;
        const Credenciais c = Credenciais::De(QString::fromStdString(op.login), "s;e}n{ha}");
        const nucleo::Resultado r = errada.Abre(banco.textoConexao, "", &c);
        EXPECT_EQ(r.falha, nucleo::Falha::LoginRecusado);
        EXPECT_EQ(r.mensagem.toStdString(), "Login ou senha recusados pelo banco de dados.");
    }
    {
        // Over the fixture's own text, which names the server's superuser.
        nucleo::Ligacao certa;
        const Credenciais c =
            Credenciais::De(QString::fromStdString(op.login), QString::fromStdString(op.senha));
        const nucleo::Resultado r = certa.Abre(banco.textoConexao, "", &c);
        ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
        TBDados &bd = certa.Sessao().bd;
        ASSERT_EQ(bd.Executa("select current_user"), 1);
        ASSERT_TRUE(bd.Proxima());
        EXPECT_EQ(bd.Texto(1).toStdString(), op.login);
    }
    {
        nucleo::Ligacao fechada;
        std::string texto = banco.textoConexao;
        texto.replace(texto.find(";Port="), 6, ";Port=1;X=");
        const Credenciais c =
            Credenciais::De(QString::fromStdString(op.login), QString::fromStdString(op.senha));
        EXPECT_EQ(fechada.Abre(texto, "", &c).falha, nucleo::Falha::SemConexao)
            << "servidor fora do ar não é login recusado";
    }
}
