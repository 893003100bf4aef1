// The plain functions: integer text rule, command line, scanner, formatter,
// IPv4 and value classes, new profile number, statement texts, hand-off,
// settings file.
#include "texto/EscritaIni.h"
#include "nucleo/valores/ClasseValor.h"
#include "nucleo/sql/Comandos.h"
#include "nucleo/sql/Formato.h"
#include "nucleo/valores/IpParaInteiro.h"
#include "nucleo/sql/LeitorSql.h"
#include "texto/Erros.h"
#include "nucleo/valores/NovoNumeroPerfil.h"
#include "nucleo/banco/BancoDemo.h"
#include "nucleo/ajustes/Configuracao.h"
#include "texto/Cp1252.h"
#include "shell/InstanciaUnica.h"
#include "texto/InteiroTexto.h"
#include "texto/LeituraIni.h"
#include "texto/UScanf.h"
#include "nucleo/ajustes/uConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using texto::ErroConversao;
using texto::ErroFormato;

// Checks the functions that need neither a window nor a database, mostly by tables of input and
// expected result. They form the path from typed text to stored value: text is read as an integer
// or an address, prepared for its field, and placed by the formatter into a statement chosen by
// dialect. Further tests cover the command line, the message between program instances, the code
// page and the settings file. Tables use an empty optional or a null pointer for refused or absent
// results, to keep them apart from 0 and "".
TEST(InteiroTexto, Tabela) {
    struct Caso {
        const char *texto;
        std::optional<int32_t> esperado;
    };
    // Leading blanks are accepted, but a tab or a trailing blank is not. Hexadecimal takes no sign
    // and covers 32 bits read as signed, so $FFFFFFFF is -1. Leading zeros do not count:
    // $000000001 is 1, while $100000000 needs a 33rd bit and is refused.
    const Caso casos[] = {
        {"12", 12}, {"  12", 12}, {"+7", 7}, {"-7", -7}, {"007", 7}, {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", {}}, {"-2147483649", {}},
        {"$1F", 31}, {"x1f", 31}, {"X1F", 31}, {"0x1f", 31}, {"0X1F", 31}, {"$FFFFFFFF", -1},
        {"$000000001", 1}, {"$100000000", {}}, {"-$10", {}}, {"+0x10", {}}, {"$", {}}, {"0x", {}},
        {"", {}}, {"   ", {}}, {"\t12", {}}, {"12 ", {}}, {"1e3", {}}, {"1.5", {}}, {"+", {}}, {"--1", {}},
        {"12a", {}}, {"$G", {}},
    };
    for (const Caso &c : casos) EXPECT_EQ(TextoParaInteiro(std::string_view(c.texto)), c.esperado) << '"' << c.texto << '"';
    // Full-width digits count as digits in Unicode but not here.
    EXPECT_EQ(TextoParaInteiro(QString::fromUtf8("１２")), std::nullopt) << "dígitos fora do ASCII";
}

// The result is 0 when the arguments are usable, 1 when there are too many and 3 when a value is
// refused.
TEST(LeParametros, Tabela) {
    struct Caso {
        QStringList args;
        int resultado;
        int32_t veiculo, aba;
    };
    // The second argument is a section and becomes a tab index: 14 to 18 give 0 to 4 and 25 gives
    // 5, while 19 has no tab. The vehicle number follows the integer rule, so $10 means 16. A
    // section with a leading blank is refused, although that rule alone would accept it.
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
        // The numbers are compared only on success, so the values listed in the refused rows are
        // not checked.
        if (c.resultado == 0) {
            EXPECT_EQ(p.VeiculoInicial, c.veiculo);
            EXPECT_EQ(p.AbaInicial, c.aba);
        }
    }
}

TEST(SScanf, Tabela) {
    struct Caso {
        const char *dados, *formato;
        int resultado;
        int32_t a, b; // 99 = untouched
    };
    // Each part of a version is a whole number, not a decimal fraction: "2.10" gives 2 and 10,
    // "2.1" gives 2 and 1, "2.05" gives 2 and 5. The result counts the values stored, so "2."
    // returns 1 and leaves the second one alone. A literal in the format is searched for, which is
    // how "=%d" finds the 5 in "x=5".
    const Caso casos[] = {
        {"2.10", "%d.%d", 2, 2, 10},  {"2.05", "%d.%d", 2, 2, 5},   {"2.1", "%d.%d", 2, 2, 1},
        {"2", "%d.%d", 1, 2, 99},     {"2.10.3", "%d.%d", 2, 2, 10}, {" 7.01", "%d.%d", 2, 7, 1},
        {"V2.10", "%d.%d", 0, 99, 99}, {"", "%d.%d", 0, 99, 99},    {"x=5", "=%d", 1, 5, 99},
        {"5", "%x", 0, 99, 99},       {"5", "%%", 0, 99, 99},       {"4.", "%d.", 1, 4, 99},
        {"10.0", "%d.%d", 2, 10, 0},  {"2.", "%d.%d", 1, 2, 99},
    };
    for (const Caso &c : casos) {
        // Refilled for every row, so a value left over from the previous one cannot pass for a
        // stored result.
        int32_t a = 99, b = 99;
        EXPECT_EQ(SScanf(c.dados, c.formato, {&a, &b}), c.resultado) << c.dados << " / " << c.formato;
        EXPECT_EQ(a, c.a) << c.dados;
        EXPECT_EQ(b, c.b) << c.dados;
    }
}

// Two kinds of failure are kept apart. Where no number starts, as in "V2.10", the scan ends with a
// short count; where number characters were collected but do not form a number, it throws.
TEST(SScanf, ErrosDeConversao) {
    int32_t a = 99, b = 99;
    try {
        // The minus sign is collected along with the digits, so the whole "2-10" is converted as
        // one piece and fails.
        SScanf("2-10", "%d.%d", {&a, &b});
        FAIL();
    } catch (const ErroConversao &e) {
        EXPECT_STREQ(e.what(), "'2-10' is not a valid integer value");
    }
    EXPECT_THROW(SScanf("+", "%d", {&a}), ErroConversao);
    // A number beyond 32 bits throws and is not cut down to fit.
    EXPECT_THROW(SScanf("99999999999", "%d", {&a}), ErroConversao);
    long double r = 0;
    EXPECT_EQ(SScanf("1.5e2", "%f", {&r}), 1);
    EXPECT_EQ(r, 150.0L);
    // A real number may contain a point, so the second point is collected too and the conversion
    // of the whole text fails.
    EXPECT_THROW(SScanf("1.2.3", "%f", {&r}), ErroConversao);
    // The destination's type is checked against the directive: %d cannot store into a long double.
    EXPECT_THROW(SScanf("12", "%d", {&r}), ErroConversao) << "destino de outro tipo";
}

TEST(SScanf, PalavrasEDestinosAMais) {
    std::string p1, p2;
    EXPECT_EQ(SScanf("ab cd", "%s %s", {&p1, &p2}), 2);
    EXPECT_EQ(p1, "ab");
    EXPECT_EQ(p2, "cd");
    int32_t a = 0, b = 0;
    // The scan stops when the destinations run out, so the count is 2 and nothing is written past
    // the list.
    EXPECT_EQ(SScanf("1.2.3", "%d.%d.%d", {&a, &b}), 2) << "três diretivas, dois destinos";
    EXPECT_EQ(SScanf("1", "%d", {}), 0);
}

TEST(Formata, Diretivas) {
    struct Caso {
        const char *formato;
        std::vector<ArgumentoFormato> args;
        const char *esperado;
    };
    // An index such as %1:d counts from zero and also moves the position: after %0:d, a plain %d
    // takes argument 1, hence "2 1 2". Precision pads a number with zeros but cuts a text, and a
    // minus sign aligns to the left. %u reads -1 as an unsigned 32-bit number.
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

// Two argument types separate program text from typed text: Trecho is inserted as it is, Dado
// always ends up inside a string literal. A caller that wraps typed text in Trecho would lose that
// protection.
TEST(Formata, ValorDigitadoNuncaMudaOComando) {
    const std::vector<ArgumentoFormato> args{14, 1, Trecho{"1310"}, Dado{"a'b"}};
    // Between quotes already present in the rule only the inner quote is doubled; where the rule
    // has none, as in the next check, the formatter adds them. Both spellings give the same
    // statement.
    EXPECT_EQ(Formata("select '%3:s'", args), "select 'a''b'");
    EXPECT_EQ(Formata("select %3:s", args), "select 'a''b'");
    EXPECT_EQ(Formata("select %d, %d, %s, '%s'", args), "select 14, 1, 1310, 'a''b'");
    // A value that tries to close the literal and start another command must remain plain text
    // inside it.
    const std::vector<ArgumentoFormato> ataque{14, 1, Trecho{"1310"}, Dado{"1'); drop table tVeiculo; --"}};
    EXPECT_EQ(Formata("select case when '%3:s' = '' then 1 end", ataque),
              "select case when '1''); drop table tVeiculo; --' = '' then 1 end");
    EXPECT_EQ(Formata("select %3:s + 1", ataque), "select '1''); drop table tVeiculo; --' + 1");
    // The doubled quote in it''s does not end the literal, so the value is still recognised as
    // being inside quotes.
    EXPECT_EQ(Formata("select 'it''s %3:s'", args), "select 'it''s a''b'") << "aspas dobradas no literal";
}

TEST(Formata, RegrasHostis) {
    // nullptr: refused, the value has no safe place there.
    struct Caso {
        const char *regra, *valor, *esperado;
    };
    // The formatter has to know where in the SQL a value lands. A quote in a comment or a quoted
    // identifier opens nothing. A backslash is ordinary in a plain literal but is doubled in an
    // E'' one, even when that literal continues on the next line. Values inside comments,
    // identifiers and dollar quotes are refused, and so are rules that databases read differently:
    // [it's] is a name for some and an open quote for others.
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
        // The rule gets section, token, tracker and typed value in that order, so %3:s is the only
        // place where the tested value enters.
        const std::vector<ArgumentoFormato> args{14, 1, Trecho{"1310"}, Dado{c.valor}};
        if (c.esperado == nullptr) {
            try {
                Formata(c.regra, args);
                // ADD_FAILURE records the failure and goes on, so one wrong row does not hide the
                // rest. The same applies to the error table further down.
                ADD_FAILURE() << "aceita";
            } catch (const ErroFormato &e) {
                EXPECT_EQ(e.what(), "Format '" + std::string(c.regra) + "' invalid or incompatible with argument");
            }
        } else {
            // In the row X'ab''%3:s' the bit string ends right after ab. The next quote opens an
            // ordinary literal whose value, a single quote, is doubled, which gives five quotes in
            // a row.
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
    // With four arguments the valid indexes are 0 to 3, so %4:s has none, and neither has the
    // fifth plain directive. A plain %s takes argument 0, the number 14, and fails on its type;
    // %2:d fails because argument 2 is text. An unknown letter and a lone % at the end are errors
    // too, not literal text.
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
    // A semicolon counts only outside literals, comments and dollar quotes. Even a final one makes
    // the text unfit, as does a text with no statement in it or with an unclosed literal or
    // comment. The lexicon decides the rest: [a;b] is one name in SQLite but not in PostgreSQL,
    // and a lone carriage return ends a line comment under TsqlCr but not under TsqlLf.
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
    // The first number goes into the lowest byte: 1 + 2*256 + 3*65536 + 4*16777216 is 0x04030201.
    EXPECT_EQ(IpParaInteiro("1.2.3.4"), 0x04030201);
    EXPECT_EQ(IpParaInteiro("  "), 0);
    // The parts are not limited to 255. Here 256 is shifted by 24 bits, falls outside the 32 bits
    // and leaves 0, the same result as for a blank text.
    EXPECT_EQ(IpParaInteiro("0.0.0.256"), 0);
    EXPECT_THROW(IpParaInteiro("1.2.3"), ErroConversao);
    EXPECT_THROW(IpParaInteiro("1 .2.3.4"), ErroConversao);
}

// An empty result means that there is no value to store for what was typed.
TEST(IpEClasses, ValoresGravados) {
    struct Caso {
        int32_t secao, token;
        const char *digitado;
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
    // The numbers in use arrive in descending order and are compared with -1, -2, -3 and so on.
    // For -1, -2, -4 the first two match, the third comes where -3 was expected, and so -3 is
    // free. With no gap, the end of the list gives the next number down.
    const Caso casos[] = {
        {{}, -1}, {{-1, -2, -4}, -3}, {{-2, -3}, -1}, {{-1}, -2}, {{0, -1}, -1}, {{5, -1, -2}, -1}, {{-1, -2, -3}, -4},
    };
    for (const Caso &c : casos) {
        size_t i = 0;
        // The numbers are handed over one at a time and an empty optional marks the end, which is
        // how rows fetched from a query can be fed in without building a list.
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
    // The queries for vehicle and profile values differ only in the status, P or F. Both start
    // from the catalogue with an outer join, so a field without a stored value still yields a row,
    // with a null Valor. That is how the window knows every field, filled or not.
    const Caso casos[] = {
        {Comando::Catalogo, "select * from tVeiculoConfig where Secao in ( 14, 15, 16, 17, 18, 25 ) order by Secao, Token"},
        {Comando::Veiculo,
         "select top 1 IdTerminal, Veiculo, Rastreador, Versao from tVeiculo where NOT (Rastreador BETWEEN 5400 AND 5499) "
         "AND (IdTerminal %s %d) and ((Rastreador = 1410 and Versao >= '2.10') or (Rastreador in (2000, 3000) and Versao "
         ">= '7') or (Rastreador = 310 and Versao >= '2') or (Rastreador in (select Rastreador from tRastreador where "
         "Tarvik = 1))) order by idTerminal %s"},
        {Comando::ValoresVeiculo,
         "select vc.Secao, vc.Token, cv.Valor from tVeiculoConfig as vc left outer join tConfVeiculo as cv on vc.Secao = "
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
         "select vc.Secao, vc.Token, cv.Valor from tVeiculoConfig as vc left outer join tConfVeiculo as cv on vc.Secao = "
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
    // The comparison is character by character, so even a doubled or trailing blank counts, as in
    // the text for ApagaPerfil.
    for (const Caso &c : casos) EXPECT_STREQ(TextoComando(c.comando, Dialeto::Tsql), c.texto);
}

// The second text is the configured dialect and wins over the database's own name; when it is
// empty, the name decides.
TEST(Comandos, EscolhaDoDialeto) {
    EXPECT_EQ(EscolheDialeto("Microsoft SQL Server", ""), Dialeto::Tsql);
    EXPECT_EQ(EscolheDialeto("PostgreSQL", ""), Dialeto::Padrao);
    EXPECT_EQ(EscolheDialeto("SQLite", ""), Dialeto::Padrao);
    EXPECT_EQ(EscolheDialeto("SQLite", "tsql"), Dialeto::Tsql);
    EXPECT_EQ(EscolheDialeto("Microsoft SQL Server", "padrao"), Dialeto::Padrao);
    // The first 40 characters are enough to show that the standard dialect has no "top 1" after
    // select, which T-SQL uses to limit the rows.
    EXPECT_EQ(MontaComando(Comando::Veiculo, Dialeto::Padrao, {Trecho{"<"}, 9999999, Trecho{"desc"}}).substr(0, 40),
              "select IdTerminal, Veiculo, Rastreador, ");
    // The standard dialect needs "delete from", where the T-SQL text has only "delete".
    EXPECT_EQ(MontaComando(Comando::ApagaPerfil, Dialeto::Padrao, {-3}), "delete from tPadrao where idPadrao = -3 ");
}

// The message is the vehicle number, one blank, the tab index and a line feed. The reader accepts
// only that exact form.
TEST(Entrega, MensagemVerificada) {
    EXPECT_EQ(MontaEntrega({100000, 2}), QByteArray("100000 2\n"));
    auto e = LeEntrega("100000 2\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->veiculo, 100000);
    EXPECT_EQ(e->aba, 2);
    // Tabs run from 0 to 5, so 6 and -1 are refused. A missing line feed could mean a message cut
    // short, and a doubled blank is not what the writer produces.
    for (const char *ruim : {"100000 6\n", "100000 -1\n", "1 2 3\n", "abc 1\n", "100000 2", "1  2\n", "", "\n"})
        EXPECT_FALSE(LeEntrega(ruim)) << ruim;
    // A number far too long for 32 bits has to be refused without overflowing.
    EXPECT_FALSE(LeEntrega(QByteArray(100, '1') + " 2\n"));
}

TEST(Cp1252, IdaEVolta) {
    const QString texto = QString::fromUtf8("Hodômetro ção € “aspas” 漢");
    const std::string bytes = ParaBanco(texto);
    // The literal is split after \x93 because the a that follows would be read as another
    // hexadecimal digit. The Chinese character has no place in this code page and becomes a
    // question mark, so for such characters the trip back does not restore the original.
    EXPECT_EQ(bytes, "Hod\xF4metro \xE7\xE3o \x80 \x93" "aspas\x94 ?");
    EXPECT_EQ(DoBanco(bytes), QString::fromUtf8("Hodômetro ção € “aspas” ?"));
    std::string todos;
    // Every byte except zero must survive both conversions, including the few to which
    // Windows-1252 assigns no character; otherwise merely reading and saving a text could alter
    // it.
    for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(ParaBanco(DoBanco(todos)), todos);
}

TEST(LeituraIni, ValorInteiro) {
    struct Caso {
        const char *ini, *secao, *chave;
        std::optional<std::string> esperado;
    };
    // A value runs to the end of its line, so the semicolons, commas and equals signs of a
    // connection string belong to it. Outer blanks are dropped unless a pair of quotes holds them.
    // Section and key ignore case, and when a key is repeated the last one wins: novo over velho.
    // A key with nothing after the equals sign gives "", while a key without the sign counts as
    // absent.
    const Caso casos[] = {
        {"[BDados]\nTextoConexao=DSN=prod;Database=test\n", "BDados", "TextoConexao", "DSN=prod;Database=test"},
        {"[BDados]\nTextoConexao = DRIVER={SQLite3};Database=/a,b.db  \t\n", "BDados", "TextoConexao",
         "DRIVER={SQLite3};Database=/a,b.db"},
        {"[BDados]\r\nTextoConexao=\"DSN=a;UID=b\"\r\n", "BDados", "TextoConexao", "DSN=a;UID=b"},
        {"[BDados]\nTextoConexao= \" DSN=a; \" \n", "BDados", "TextoConexao", " DSN=a; "},
        {"[bdados]\ntextoconexao=A=1;B=2", "BDados", "TextoConexao", "A=1;B=2"},
        {"TextoConexao=fora\n; [BDados]\n[BDados]\n; TextoConexao=x\n# TextoConexao=y\nTextoConexao=certo\n", "BDados",
         "TextoConexao", "certo"},
        {"[BDados]\nTextoConexao=velho\n[Outra]\nTextoConexao=outra\n[ BDados ]\nTextoConexao=novo\n", "BDados",
         "TextoConexao", "novo"},
        {"[Outra]\nTextoConexao=x\n[BDados]\nDialeto=tsql\n", "BDados", "TextoConexao", std::nullopt},
        {"[BDados]\nDialeto=tsql\nTextoConexaoX=1\nTextoConexao\n", "BDados", "Dialeto", "tsql"},
        {"[BDados]\nDialeto=tsql\nTextoConexaoX=1\nTextoConexao\n", "BDados", "TextoConexao", std::nullopt},
        {"[BDados]\nTextoConexao=\n", "BDados", "TextoConexao", ""},
        {"\xEF\xBB\xBF[BDados]\nDialeto=padrao ; comentário?\n", "BDados", "Dialeto", "padrao ; comentário?"},
        {"", "BDados", "TextoConexao", std::nullopt},
    };
    for (const Caso &c : casos) EXPECT_EQ(ValorIni(c.ini, c.secao, c.chave), c.esperado) << c.ini;
}

TEST(LeituraIni, ConfiguracaoDoUsuarioInteira) {
    int argc = 1;
    char nome[] = "teste_logica", *argv[] = {nome, nullptr};
    const QCoreApplication app(argc, argv); // the defaults file is looked for next to the program
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Tarvik"));
    QFile ini(dir.path() + "/Tarvik/Tarvik.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[BDados]\nTextoConexao=DSN=prod;Database=test,x\nDialeto=tsql\n");
    // Closed before the settings are read, so that the buffered text has reached the disk.
    ini.close();
    // Points the configuration directory at the temporary one, and the two variables that could
    // supply a connection or dialect are removed, so the result can come only from the file
    // written above.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qunsetenv("TARVIK_CONEXAO");
    qunsetenv("TARVIK_DIALETO");
    const Configuracao c = LeConfiguracao();
    // Undone right after the read, before the checks, so later tests in the same process do not
    // see the temporary directory.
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
    // Only the DSN key counts, whatever its case, position or surrounding blanks. The name must
    // match whole, so dbCentral2 fails, and so does dbCentral when it is the value of Database or
    // FILEDSN.
    for (Caso c : {Caso{"DSN=dbCentral;APP=Quillon", true}, Caso{"dsn = DBCENTRAL ; UID=x", true},
                   Caso{"APP=a;DSN=dbCentral", true}, Caso{"DSN=dbCentral2", false},
                   Caso{"DSN=producao;Database=dbCentral", false},
                   Caso{"Driver=SQLite3;Database=/x/dbCentral.db", false}, Caso{"FILEDSN=dbCentral", false},
                   Caso{"", false}})
        EXPECT_EQ(UsaDbCentral(c.texto), c.usa) << c.texto;
}

// The login remembered in the user's Tarvik.ini: one key written, the rest
// of the file (its connection text, comments, quotes) as it was.
TEST(EscritaIni, UmValorNoLugarORestoComoEstava) {
    struct Caso {
        const char *antes, *depois;
    };
    // A missing section is added at the end. An existing line is replaced where it stands, while a
    // commented Login and one in another section stay. The replaced line ends in a plain line feed
    // even in a file that uses carriage returns. When the key is repeated, the first is rewritten
    // and the later one removed: a reader that takes the last value would otherwise still find b.
    for (Caso c : {
             Caso{"", "[Operador]\nLogin=ana\n"},
             Caso{"[BDados]\nTextoConexao=\"DSN=x;PWD={a;b}\"\n; nota\n",
                  "[BDados]\nTextoConexao=\"DSN=x;PWD={a;b}\"\n; nota\n[Operador]\nLogin=ana\n"},
             Caso{"[operador]\r\nlogin = velho\r\n; Login=comentado\r\nOutra=1\r\n[BDados]\r\nLogin=de outra secao\r\n",
                  "[operador]\r\nLogin=ana\n; Login=comentado\r\nOutra=1\r\n[BDados]\r\nLogin=de outra secao\r\n"},
             Caso{"[Operador]\nLogin=a\n[Operador]\nLogin=b\n", "[Operador]\nLogin=ana\n[Operador]\n"},
         }) {
        SCOPED_TRACE(c.antes);
        const std::string depois = ComValorIni(c.antes, "Operador", "Login", "ana");
        EXPECT_EQ(depois, c.depois);
        // Reads the result back through the reader tested above, so that writer and reader agree
        // on which line holds the value.
        EXPECT_EQ(ValorIni(depois, "Operador", "Login"), std::optional<std::string>("ana"));
    }
}
