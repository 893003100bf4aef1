// The core's plain functions, without a database: the command line, the
// formatter and the SQL reader, IPv4 and value classes, the new profile
// number, statement texts, the settings.
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/ajustes/uConfig.h"
#include "nucleo/banco/BancoDemo.h"
#include "nucleo/sql/Comandos.h"
#include "nucleo/sql/Formato.h"
#include "nucleo/sql/LeitorSql.h"
#include "nucleo/valores/ClasseValor.h"
#include "nucleo/valores/IpParaInteiro.h"
#include "nucleo/valores/NovoNumeroPerfil.h"
#include "texto/Erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using texto::ErroConversao;
using texto::ErroFormato;

// Checks the functions that need no database, mostly as tables of cases run through one loop, with
// refusals and exact error texts next to the accepted input. The formatter tests turn on the kind
// of argument: a Trecho enters the SQL text as it is, while a Dado is a typed value that must stay
// inside a literal. The statement texts checked further down are the templates whose %d and %s
// such arguments fill. The settings test is the exception in needing its own application object, a
// temporary folder and changed environment variables.
TEST(LeParametros, Tabela) {
    struct Caso {
        QStringList args;
        int resultado;
        int32_t veiculo, aba;
    };
    // The second argument is a section and comes back as a tab index: 14 gives 0, 16 gives 2, 18
    // gives 4 and 25 gives 5. "$10" is hexadecimal, hence vehicle 16. Result 3 covers text that is
    // no number and a section without a tab, 19 here; result 1 means too many arguments. The space
    // in " 16" is enough for a refusal.
    const Caso casos[] = {
        {{}, 0, 0, 0},
        {{"100000"}, 0, 100000, 0},
        {{"100000", "16"}, 0, 100000, 2},
        {{"100000", "25"}, 0, 100000, 5},
        {{"100000", "14"}, 0, 100000, 0},
        {{"$10", "18"}, 0, 16, 4},
        {{"100000", "19"}, 3, 100000, 0},
        {{"abc"}, 3, 0, 0},
        {{"1", "14", "x"}, 1, 0, 0},
        {{"100000", " 16"}, 3, 100000, 0},
    };
    for (const Caso &c : casos) {
        ParametrosIniciais p;
        EXPECT_EQ(LeParametros(c.args, p), c.resultado) << c.args.join(' ').toStdString();
        // The outputs are compared only on success, so the numbers in the refused rows are not
        // checked.
        if (c.resultado == 0) {
            EXPECT_EQ(p.VeiculoInicial, c.veiculo);
            EXPECT_EQ(p.AbaInicial, c.aba);
        }
    }
}

TEST(Formata, Diretivas) {
    struct Caso {
        const char *formato;
        std::vector<ArgumentoFormato> args;
        const char *esperado;
    };
    // An explicit index also moves the position for the next directive: in "%1:d %0:d %d" the last
    // one follows index 0 and takes argument 1, giving "2 1 2". Width pads on the left, or on the
    // right with a minus sign. Precision fills integers with zeros, 7 becoming 007, but cuts
    // texts, "abcdef" becoming "ab". With %u, -1 is read as 32 unsigned bits, 4294967295.
    const Caso casos[] = {
        {"%d-%d", {1, -2}, "1--2"},
        {"%s=%d", {Trecho{"a"}, 5}, "a=5"},
        {"%1:d %0:d %d", {1, 2}, "2 1 2"},
        {"[%5d][%-5d][%.3d]", {42, 42, 7}, "[   42][42   ][007]"},
        {"[%.2s][%6s][%-4s]", {Trecho{"abcdef"}, Trecho{"ab"}, Trecho{"x"}}, "[ab][    ab][x   ]"},
        {"100%%", {}, "100%"},
        {"%x %u", {255, -1}, "FF 4294967295"},
        {"%D %S", {3, Trecho{"t"}}, "3 t"},
    };
    for (const Caso &c : casos) EXPECT_EQ(Formata(c.formato, c.args), c.esperado) << c.formato;
}

TEST(Formata, ValorDigitadoNuncaMudaOComando) {
    // The Dado sits at index 3, which is why the rules name it as %3:s.
    const std::vector<ArgumentoFormato> args{14, 1, Trecho{"1310"}, Dado{"a'b"}};
    // Inside a literal only the quotes in the value are doubled; outside one, as in the next
    // check, the formatter adds the surrounding quotes too. Both ways a'b ends up as 'a''b'.
    EXPECT_EQ(Formata("select '%3:s'", args), "select 'a''b'");
    EXPECT_EQ(Formata("select %3:s", args), "select 'a''b'");
    EXPECT_EQ(Formata("select %d, %d, %s, '%s'", args), "select 14, 1, 1310, 'a''b'");
    const std::vector<ArgumentoFormato> ataque{14, 1, Trecho{"1310"}, Dado{"1'); drop table tVeiculo; --"}};
    // The quote after the 1 is doubled, so the literal stays open and the rest of the value
    // remains text within it.
    EXPECT_EQ(Formata("select case when '%3:s' = '' then 1 end", ataque),
              "select case when '1''); drop table tVeiculo; --' = '' then 1 end");
    EXPECT_EQ(Formata("select %3:s + 1", ataque), "select '1''); drop table tVeiculo; --' + 1");
    // A doubled quote does not end the literal, so %3:s still counts as inside and gets no quotes
    // of its own.
    EXPECT_EQ(Formata("select 'it''s %3:s'", args), "select 'it''s a''b'") << "aspas dobradas no literal";
}

TEST(Formata, RegrasHostis) {
    // nullptr: refused, the value has no safe place there.
    struct Caso {
        const char *regra, *valor, *esperado;
    };
    // The formatter must know whether %3:s stands in a literal, so quotes within comments, quoted
    // names and dollar quotes must not count. In an E'' literal the backslash is doubled as well,
    // turning \' into \\''. Rules that databases read differently are refused: [it's] is a name in
    // SQLite but opens a literal in PostgreSQL, and nested comments end at different places. In
    // X'ab''%3:s' the bit string closes after ab and a plain literal begins, so a value can go
    // there; ex is a word of its own, not the E prefix.
    const Caso casos[] = {
        {"-- it's\nselect %3:s", "x'; drop table t; --", "-- it's\nselect 'x''; drop table t; --'"},
        {"/* it's */ select %3:s", "x'--", "/* it's */ select 'x''--'"},
        {"select \"it's\", %3:s", "x'--", "select \"it's\", 'x''--'"},
        {"select 'a' -- it's\n, %3:s", "x", "select 'a' -- it's\n, 'x'"},
        {"select '%3:s'", "\\'", "select '\\'''"},
        {"select E'%3:s'", "\\'; drop table t; --", "select E'\\\\''; drop table t; --'"},
        {"select E%3:s", "\\'--", "select E'\\\\''--'"},
        {"select E'a'\n'%3:s'", "\\'", "select E'a'\n'\\\\'''"},
        {"select $$x$$, %3:s", "$$", "select $$x$$, '$$'"},
        {"/* a /* b */ c */ select %3:s", "x", "/* a /* b */ c */ select 'x'"},
        {"select 1 -- %3:s", "x\ndrop table t", nullptr},
        {"select 1 /* %3:s */", "*/ drop table t /*", nullptr},
        {"select \"%3:s\"", "x", nullptr},
        {"select [it's], %3:s", "x", nullptr},
        {"select [%3:s]", "x", nullptr},
        {"select $$ %3:s $$", "$$; drop table t; --", nullptr},
        {"select $a$it's$a$, %3:s", "x", nullptr},
        {"select E'\\' %3:s '", "x", nullptr},
        {"select E'\\%3:s'", "'", nullptr},
        {"/* /* */ ' */ %3:s '", "x", nullptr},
        {"-- a\r' , %3:s '", "x", nullptr},
        {"select $a(it's), %3:s", "x", nullptr},
        // A bit string ends at its first quote in SQLite and PostgreSQL: no value goes in one.
        {"select x'%3:s'", "ab", nullptr},
        {"select X'ab''%3:s'", "'", "select X'ab'''''"},
        {"select b'%3:s'", "1", nullptr},
        {"select x'0'\n'%3:s'", "x", nullptr},
        {"select x'00', %3:s", "x'--", "select x'00', 'x''--'"},
        {"select ex'%3:s'", "'", "select ex''''"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.regra);
        const std::vector<ArgumentoFormato> args{14, 1, Trecho{"1310"}, Dado{c.valor}};
        // A null expected text selects the refusal path; it must not reach the comparison below.
        if (c.esperado == nullptr) {
            try {
                Formata(c.regra, args);
                // Reached only when Formata returned without throwing, so an accepted rule fails
                // the test.
                ADD_FAILURE() << "aceita";
            } catch (const ErroFormato &e) {
                // The message quotes the rule and not the value that was typed.
                EXPECT_EQ(e.what(), "Format '" + std::string(c.regra) + "' invalid or incompatible with argument");
            }
        } else {
            EXPECT_EQ(Formata(c.regra, args), c.esperado);
        }
    }
}

TEST(Formata, Erros) {
    const std::vector<ArgumentoFormato> args{14, 1, Trecho{"1310"}, Dado{"5"}};
    struct Caso {
        const char *formato;
        const char *mensagem;
    };
    // The argument's type counts, not its look: %s refuses the integer 14 at index 0, and %2:d
    // refuses the text "1310" although it is all digits. Four arguments give the indexes 0 to 3,
    // so %4:s and a fifth directive both run out. An unknown letter or a percent sign at the very
    // end makes the format invalid.
    const Caso casos[] = {
        {"select %s", "Format 'select %s' invalid or incompatible with argument"},
        {"select %2:d", "Format 'select %2:d' invalid or incompatible with argument"},
        {"select %4:s", "No argument for format 'select %4:s'"},
        {"%d %d %s %s %s", "No argument for format '%d %d %s %s %s'"},
        {"select %q", "Format 'select %q' invalid or incompatible with argument"},
        {"select 5%", "Format 'select 5%' invalid or incompatible with argument"},
    };
    for (const Caso &c : casos) {
        try {
            Formata(c.formato, args);
            ADD_FAILURE() << c.formato;
        } catch (const ErroFormato &e) {
            EXPECT_STREQ(e.what(), c.mensagem);
        }
    }
}

// Only a text that is one statement may share a batch: its result is then its own.
TEST(LeitorSql, UmaDeclaracao) {
    struct Caso {
        Lexico lexico;
        const char *texto;
        bool uma;
    };
    // A semicolon counts only outside literals, comments, dollar quotes and, for SQLite, bracketed
    // names. Even a final one, as in "select 1;", makes the answer false, as do blank text,
    // comments alone and anything left open. The two T-SQL readings differ on whether a carriage
    // return ends a -- comment: under TsqlLf "select 2" is still part of the comment, while under
    // TsqlCr the semicolon after it is live.
    const Caso casos[] = {
        {Lexico::Postgres, "select ''", true},
        {Lexico::Postgres, "select ';' -- fim; ", true},
        {Lexico::Postgres, "select 1 /* ; */ - 1", true},
        {Lexico::Postgres, "select $a$;$a$", true},
        {Lexico::Postgres, "select 1 -", true},
        {Lexico::Postgres, "select ''; select ''", false},
        {Lexico::Postgres, "select 1;", false},
        {Lexico::Postgres, "/* nada */", false},
        {Lexico::Postgres, "-- nada", false},
        {Lexico::Postgres, " \t\r\n\v\f", false},
        {Lexico::Postgres, "", false},
        {Lexico::Postgres, ";", false},
        {Lexico::Postgres, "select 'aberto", false},
        {Lexico::Postgres, "select 1 /* aberto", false},
        {Lexico::Postgres, "select 1e'x'", false},
        {Lexico::Sqlite, "select [a;b]", true},
        {Lexico::Postgres, "select [a;b]", false},
        {Lexico::TsqlLf, "select 1 -- x\rselect 2", true},
        {Lexico::TsqlCr, "select 1 -- x\r; select 2", false},
    };
    for (const Caso &c : casos) EXPECT_EQ(UmaDeclaracao(c.lexico, c.texto), c.uma) << c.texto;
}

TEST(IpEClasses, IpParaInteiro) {
    // The first part goes into the lowest byte: 1 is 0x01 at the bottom and 4 is 0x04 at the top.
    EXPECT_EQ(IpParaInteiro("1.2.3.4"), 0x04030201);
    EXPECT_EQ(IpParaInteiro("  "), 0);
    // 256 shifted left by 24 bits is 2 to the 32nd, which leaves 0 in 32 bits, the same result as
    // a blank text.
    EXPECT_EQ(IpParaInteiro("0.0.0.256"), 0);
    // A wrong number of parts or a space inside the address throws instead of giving 0, so callers
    // have two kinds of bad input to handle.
    EXPECT_THROW(IpParaInteiro("1.2.3"), ErroConversao);
    EXPECT_THROW(IpParaInteiro("1 .2.3.4"), ErroConversao);
}

TEST(IpEClasses, ValoresGravados) {
    struct Caso {
        int32_t secao, token;
        const char *digitado;
        // Empty means the value is refused; otherwise this is the exact text to store.
        std::optional<std::string> gravado;
    };
    const Caso casos[] = {
        {14, 1, " 12", "12"}, {14, 1, "+7", "7"}, {14, 1, "007", "7"}, {14, 1, "$1F", "31"}, {14, 1, "0x1f", "31"},
        {14, 1, "$FFFFFFFF", "-1"}, {14, 1, "-5", "-5"}, {14, 1, "12 ", {}}, {14, 1, "1e3", {}}, {14, 1, "-$10", {}},
        {14, 1, "2147483648", {}}, {14, 1, "   ", {}},
        {25, 4, "0.0.0.0", {}}, {25, 6, "1.2.3", {}}, {25, 8, "1.2.3.4.5", {}}, {25, 10, "300.1.1.1", "300.1.1.1"},
        {25, 4, "1.2.3.4 ", "1.2.3.4 "}, {25, 4, "1 .2.3.4", {}}, {25, 4, "0.0.0.256", {}}, {25, 4, "   ", {}},
        {25, 2, "   ", "   "}, {25, 3, "usu'ario", "usu'ario"}, {25, 5, "7070", "7070"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PreparaValor(c.secao, c.token, c.digitado), c.gravado) << c.secao << "/" << c.token << " '" << c.digitado << "'";
}

TEST(NovoNumeroPerfil, Tabela) {
    struct Caso {
        std::vector<int32_t> emUsoDesc;
        int32_t esperado;
    };
    // The result is the first gap going down from -1: with -1, -2 and -4 in use it is -3, and with
    // -2 and -3 it is -1. With no gap it is one below the lowest, so -1, -2, -3 gives -4.
    const Caso casos[] = {
        {{}, -1}, {{-1, -2, -4}, -3}, {{-2, -3}, -1}, {{-1}, -2}, {{-1, -2, -3}, -4},
        // A row at 0 or above does not stop the search: -1 is taken.
        {{0, -1}, -2}, {{5, 0, -1, -2}, -3}, {{7}, -1},
    };
    for (const Caso &c : casos) {
        size_t i = 0;
        // Numbers are handed over one per call, with nullopt at the end, like rows read from a
        // query. They must come in descending order, as the IdsPerfil statement sorts them, or a
        // gap could be misjudged.
        EXPECT_EQ(NovoNumeroPerfil([&]() -> std::optional<int32_t> {
                      if (i >= c.emUsoDesc.size()) return std::nullopt;
                      return c.emUsoDesc[i++];
                  }),
                  c.esperado);
    }
}

TEST(Comandos, TextosTsqlExatos) {
    struct Caso {
        Comando comando;
        const char *texto;
    };
    // These are templates before any argument is put in, so the order of %s and %d is a contract
    // with the callers: Veiculo takes an operator, a number and a sort direction. Letter case and
    // trailing spaces count too, which is all that separates "begin tran" from "Begin Tran". The
    // two value queries differ only in the status, 'P' for vehicles and 'F' for profiles.
    const Caso casos[] = {
        {Comando::Catalogo, "select * from tVeiculoConfig where Secao in ( 14, 15, 16, 17, 18, 25 ) order by Secao, Token"},
        {Comando::Veiculo,
         "select top 1 IdTerminal, Veiculo, Rastreador, Versao from tVeiculo where NOT (Rastreador BETWEEN 5400 AND 5499) "
         "AND (IdTerminal %s %d) and ((Rastreador = 1410 and Versao >= '2.10') or (Rastreador in (2000, 3000) and Versao "
         ">= '7') or (Rastreador = 310 and Versao >= '2') or (Rastreador in (select Rastreador from tRastreador where "
         "Tarvik = 1))) order by idTerminal %s"},
        {Comando::ValoresVeiculo,
         "select vc.Secao, vc.Token, cv.Valor, vc.Tipo, vc.Sufixo, vc.Faixa, vc.Descricao from tVeiculoConfig as vc left "
         "outer join tConfVeiculo as cv on vc.Secao = "
         "cv.Secao and vc.Token = cv.Token and cv.idVeiculo = %d and cv.Status = 'P' where vc.Secao in ( 14, 15, 16, 17, "
         "18, 25 ) order by vc.Secao, vc.Token "},
        {Comando::RegraDoCampo, "SELECT Regra FROM tDEf_VeiculoConfig WHERE (Secao=%d) AND (Token=%d) AND (Rastreador=%s)"},
        {Comando::BeginTran, "begin tran"},
        {Comando::ApagaValor, "delete tConfVeiculo where idVeiculo=%d and Secao=%d and Token =%d and Status = '%s'"},
        {Comando::InsereValor, "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d,'%s','%s')"},
        {Comando::ApagaControle, "delete tConfigCtrl where idVeiculo=%d and Secao=%d and Status= '%s'"},
        {Comando::InsereControle, "insert into tConfigCtrl (IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2) values ( "
                                  "0, %d, %d, '%s', '%s', '', '' )"},
        {Comando::Commit, "commit"},
        {Comando::Rollback, "rollback"},
        {Comando::Perfil, "select top 1 * from tPadrao where IdPadrao %s %d order by IdPadrao %s"},
        {Comando::ValoresPerfil,
         "select vc.Secao, vc.Token, cv.Valor, vc.Tipo, vc.Sufixo, vc.Faixa, vc.Descricao from tVeiculoConfig as vc left "
         "outer join tConfVeiculo as cv on vc.Secao = "
         "cv.Secao and vc.Token = cv.Token and cv.idVeiculo = %d and cv.Status = 'F' where vc.Secao in ( 14, 15, 16, 17, "
         "18, 25 ) order by vc.Secao, vc.Token "},
        {Comando::IdsPerfil, "select IdPadrao from tPadrao order by IdPadrao desc"},
        {Comando::BeginTranPerfil, "Begin Tran"},
        {Comando::InserePerfil, "insert into tPadrao (IdPadrao, Nome) values ( %d, '%s' )"},
        {Comando::InsereValorPerfil, "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d, 'F', '%s' )"},
        {Comando::CommitPerfil, "Commit"},
        {Comando::ApagaPerfil, "delete tPadrao where idPadrao = %d "},
        {Comando::ApagaValoresDoId, "delete tConfVeiculo where idVeiculo = %d"},
        {Comando::ApagaControlesDoId, "delete tConfigCtrl where idVeiculo = %d"},
        {Comando::RollbackPerfil, "Rollback"},
    };
    for (const Caso &c : casos) EXPECT_STREQ(TextoComando(c.comando, Dialeto::Tsql), c.texto);
}

TEST(Comandos, EscolhaDoDialeto) {
    // The product name decides only while the second argument is empty; a dialect named there
    // wins, as the last two choices show.
    EXPECT_EQ(EscolheDialeto("Microsoft SQL Server", ""), Dialeto::Tsql);
    EXPECT_EQ(EscolheDialeto("PostgreSQL", ""), Dialeto::Padrao);
    EXPECT_EQ(EscolheDialeto("SQLite", ""), Dialeto::Padrao);
    EXPECT_EQ(EscolheDialeto("SQLite", "tsql"), Dialeto::Tsql);
    EXPECT_EQ(EscolheDialeto("Microsoft SQL Server", "padrao"), Dialeto::Padrao);
    // The standard dialect has no "top 1" after select. The first 40 characters are just enough to
    // show that the column list follows at once.
    EXPECT_EQ(MontaComando(Comando::Veiculo, Dialeto::Padrao, {Trecho{"<"}, 9999999, Trecho{"desc"}}).substr(0, 40),
              "select IdTerminal, Veiculo, Rastreador, ");
    // Here the standard dialect writes "delete from", where the T-SQL text has "delete" alone.
    EXPECT_EQ(MontaComando(Comando::ApagaPerfil, Dialeto::Padrao, {-3}), "delete from tPadrao where idPadrao = -3 ");
}

TEST(LeituraIni, ConfiguracaoDoUsuarioInteira) {
    int argc = 1;
    // Qt keeps references to argc and argv, so both are locals that outlive the application
    // object. The name is a writable array because argv takes char pointers.
    char nome[] = "teste_sem_banco", *argv[] = {nome, nullptr};
    const QCoreApplication app(argc, argv); // the defaults file is looked for next to the program
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Tarvik"));
    QFile ini(dir.path() + "/Tarvik/Tarvik.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The value holds an equals sign, a semicolon and a comma. Many ini readers take a semicolon
    // as the start of a comment, and QSettings splits on commas, so the connection text must be
    // shown to arrive whole.
    ini.write("[BDados]\nTextoConexao=DSN=prod;Database=test,x\nDialeto=tsql\n");
    // Closing writes out the buffered text, which has to be on disk before the settings are read.
    ini.close();
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    // Both variables are cleared so that the values compared below can come only from the file,
    // whatever the environment of the test run.
    qunsetenv("TARVIK_CONEXAO");
    qunsetenv("TARVIK_DIALETO");
    const Configuracao c = LeConfiguracao();
    // Removed again because the environment belongs to the whole process and the temporary folder
    // is deleted when this test ends.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(c.TextoConexao.toStdString(), "DSN=prod;Database=test,x");
    EXPECT_EQ(c.Dialeto.toStdString(), "tsql");
}

// The first run makes the demo database only for a connection through "dbCentral".
TEST(BancoDemo, SoParaAFonteDbCentral) {
    struct Caso {
        const char *texto;
        bool usa;
    };
    // Key and value are compared without regard to case or surrounding spaces, and the DSN entry
    // may stand anywhere in the text. Both must match whole: dbCentral2 and FILEDSN do not count,
    // nor does the name under Database or inside a file path.
    for (Caso c : {Caso{"DSN=dbCentral;APP=Quillon", true}, Caso{"dsn = DBCENTRAL ; UID=x", true},
                   Caso{"APP=a;DSN=dbCentral", true}, Caso{"DSN=dbCentral2", false},
                   Caso{"DSN=producao;Database=dbCentral", false},
                   Caso{"Driver=SQLite3;Database=/x/dbCentral.db", false}, Caso{"FILEDSN=dbCentral", false},
                   Caso{"", false}})
        EXPECT_EQ(UsaDbCentral(c.texto), c.usa) << c.texto;
}
