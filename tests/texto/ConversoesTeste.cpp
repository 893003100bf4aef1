// The text conversions: the integer rule, the scanner, Windows-1252 and
// the settings file's lines.
#include "texto/Cp1252.h"
#include "texto/Erros.h"
#include "texto/EscritaIni.h"
#include "texto/InteiroTexto.h"
#include "texto/LeituraIni.h"
#include "texto/UScanf.h"

#include <gtest/gtest.h>
#include <optional>

using texto::ErroConversao;

TEST(InteiroTexto, Tabela) {
    struct Caso {
        const char *texto;
        std::optional<int32_t> esperado;
    };
    // Leading spaces are skipped, but a tab or a trailing space fails. A $, x or 0x prefix selects
    // hexadecimal and takes no sign. Its digits fill 32 bits, so $FFFFFFFF is -1. Overflow is
    // judged by value, not by length: $000000001 gives 1, $100000000 gives nothing.
    const Caso casos[] = {
        {"12", 12}, {"  12", 12}, {"+7", 7}, {"-7", -7}, {"007", 7}, {"0", 0},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", {}}, {"-2147483649", {}},
        {"$1F", 31}, {"x1f", 31}, {"X1F", 31}, {"0x1f", 31}, {"0X1F", 31}, {"$FFFFFFFF", -1},
        {"$000000001", 1}, {"$100000000", {}}, {"-$10", {}}, {"+0x10", {}}, {"$", {}}, {"0x", {}},
        {"", {}}, {"   ", {}}, {"\t12", {}}, {"12 ", {}}, {"1e3", {}}, {"1.5", {}}, {"+", {}}, {"--1", {}},
        {"12a", {}}, {"$G", {}},
    };
    for (const Caso &c : casos) EXPECT_EQ(TextoParaInteiro(std::string_view(c.texto)), c.esperado) << '"' << c.texto << '"';
    // Unicode classes these fullwidth characters as digits too, yet the QString form must refuse
    // them.
    EXPECT_EQ(TextoParaInteiro(QString::fromUtf8("１２")), std::nullopt) << "dígitos fora do ASCII";
}

TEST(SScanf, Tabela) {
    struct Caso {
        const char *dados, *formato;
        int resultado;
        int32_t a, b; // 99 = untouched
    };
    // The result counts the values stored. Each part is a whole number, so "2.10" gives 10 and
    // "2.1" gives 1. A literal in the format may skip text before it, as "=%d" does on "x=5".
    // Input that ends early keeps what was read: "2." returns 1 and leaves b at 99.
    const Caso casos[] = {
        {"2.10", "%d.%d", 2, 2, 10},  {"2.05", "%d.%d", 2, 2, 5},   {"2.1", "%d.%d", 2, 2, 1},
        {"2", "%d.%d", 1, 2, 99},     {"2.10.3", "%d.%d", 2, 2, 10}, {" 7.01", "%d.%d", 2, 7, 1},
        {"V2.10", "%d.%d", 0, 99, 99}, {"", "%d.%d", 0, 99, 99},    {"x=5", "=%d", 1, 5, 99},
        {"5", "%x", 0, 99, 99},       {"5", "%%", 0, 99, 99},       {"4.", "%d.", 1, 4, 99},
        {"10.0", "%d.%d", 2, 10, 0},  {"2.", "%d.%d", 1, 2, 99},
    };
    for (const Caso &c : casos) {
        // Set afresh for each row, so a value left from the row before can't pass for a stored
        // one.
        int32_t a = 99, b = 99;
        EXPECT_EQ(SScanf(c.dados, c.formato, {&a, &b}), c.resultado) << c.dados << " / " << c.formato;
        EXPECT_EQ(a, c.a) << c.dados;
        EXPECT_EQ(b, c.b) << c.dados;
    }
}

TEST(SScanf, ErrosDeConversao) {
    int32_t a = 99, b = 99;
    try {
        // The minus is gathered into the number with the digits around it, so the whole "2-10"
        // reaches the conversion and throws instead of stopping after 2.
        SScanf("2-10", "%d.%d", {&a, &b});
        FAIL();
    } catch (const ErroConversao &e) {
        EXPECT_STREQ(e.what(), "'2-10' is not a valid integer value");
    }
    // A lone sign starts a number and then fails to convert, whereas text with no number at all
    // just returns a lower count.
    EXPECT_THROW(SScanf("+", "%d", {&a}), ErroConversao);
    EXPECT_THROW(SScanf("99999999999", "%d", {&a}), ErroConversao);
    long double r = 0;
    EXPECT_EQ(SScanf("1.5e2", "%f", {&r}), 1);
    // Exact comparison holds here because 150 has an exact binary form.
    EXPECT_EQ(r, 150.0L);
    EXPECT_THROW(SScanf("1.2.3", "%f", {&r}), ErroConversao);
    EXPECT_THROW(SScanf("12", "%d", {&r}), ErroConversao) << "destino de outro tipo";
}

TEST(SScanf, PalavrasEDestinosAMais) {
    std::string p1, p2;
    EXPECT_EQ(SScanf("ab cd", "%s %s", {&p1, &p2}), 2);
    EXPECT_EQ(p1, "ab");
    EXPECT_EQ(p2, "cd");
    int32_t a = 0, b = 0;
    // The scan ends at the first directive without a destination, and that directive isn't
    // counted.
    EXPECT_EQ(SScanf("1.2.3", "%d.%d.%d", {&a, &b}), 2) << "três diretivas, dois destinos";
    EXPECT_EQ(SScanf("1", "%d", {}), 0);
}

TEST(Cp1252, IdaEVolta) {
    const QString texto = QString::fromUtf8("Hodômetro ção € “aspas” 漢");
    const std::string bytes = ParaBanco(texto);
    // The literal is split after \x93 because a hex escape takes every hex digit that follows, and
    // the "a" of "aspas" is one. The last character has no place in Windows-1252 and becomes "?",
    // so the way back can't restore it.
    EXPECT_EQ(bytes, "Hod\xF4metro \xE7\xE3o \x80 \x93" "aspas\x94 ?");
    EXPECT_EQ(DoBanco(bytes), QString::fromUtf8("Hodômetro ção € “aspas” ?"));
    std::string todos;
    // Bytes 1 to 255 include the few that Windows-1252 leaves unassigned; these must survive the
    // round trip too.
    for (int b = 1; b < 256; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(ParaBanco(DoBanco(todos)), todos);
}

TEST(LeituraIni, ValorInteiro) {
    struct Caso {
        const char *ini, *secao, *chave;
        std::optional<std::string> esperado;
    };
    // Section and key match without regard to case, and the value runs from the first "=", so
    // later ones belong to it. Outer blanks go, then one enclosing pair of quotes, whose inner
    // blanks stay. A semicolon opens a comment only at the start of a line. When the section
    // repeats, the later value wins. An empty value is "", while a missing key or a line without
    // "=" gives nullopt.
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

// The login remembered in the user's Tarvik.ini: one key written, the rest
// of the file (its connection text, comments, quotes) as it was.
TEST(EscritaIni, UmValorNoLugarORestoComoEstava) {
    struct Caso {
        const char *antes, *depois;
    };
    // A missing section is added at the end. A replaced line takes the caller's spelling of the
    // key and ends in a plain \n, even among \r\n lines. With a duplicate, the first is rewritten
    // and the later one removed; left in place, "b" would win on the next read.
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
        // Reading back through ValorIni ties the writer to the reader's rules.
        EXPECT_EQ(ValorIni(depois, "Operador", "Login"), std::optional<std::string>("ana"));
    }
}
