// The statement index run through Dbvia against the demo database.
#include "Banco.h"
#include "dbvia.h"
#include "nucleo/sql/Comandos.h"
#include "texto/InteiroTexto.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// GoogleTest builds a new object for each test, so each has its own NovoBanco call and its own
// connection. A failed ASSERT in SetUp skips the test's body, but TearDown still runs.
class ComandosBanco : public ::testing::Test {
  protected:
    void SetUp() override {
        banco = NovoBanco(Conteudo::Demo);
        ASSERT_EQ(ConectarSql(&c, banco.textoConexao.c_str()), 0);
        char nome[100];
        ASSERT_EQ(NomeSgbd(&c, nome, sizeof nome), 0);
        dialeto = EscolheDialeto(nome, "");
    }
    void TearDown() override { DesConectar(&c); }

    // Passes on the result of ExecSQL: the number of result columns, 0 for a statement without a
    // result set, below 0 on failure. That is why writes are checked with "at least 0" and queries
    // with a column count.
    int32_t Executa(Comando cmd, const std::vector<ArgumentoFormato> &args = {}) {
        return ExecSQL(&c, MontaComando(cmd, dialeto, args).c_str());
    }
    // The first column of every row, as integers.
    std::vector<int32_t> Inteiros(Comando cmd, const std::vector<ArgumentoFormato> &args) {
        std::vector<int32_t> v;
        // -999 stands for a query that failed or gave no result set, so that it cannot pass for
        // one that ran and found no rows.
        if (Executa(cmd, args) <= 0) return {-999};
        while (Fetch(&c) == 1) {
            int32_t n = 0;
            GetColumn(&c, 1, DBVIA_C_LONG, &n, 4);
            v.push_back(n);
        }
        return v;
    }
    // sentido goes into the statement as raw SQL. "<" needs the descending order so that the one
    // row returned is the nearest below: from 100031 that is 100023, not the lowest number.
    std::vector<int32_t> Veiculo(const char *sentido, int32_t numero) {
        return Inteiros(Comando::Veiculo, {Trecho{sentido}, numero, Trecho{std::string(sentido) == "<" ? "desc" : ""}});
    }

    Banco banco;
    TConexaoSql c{};
    Dialeto dialeto = Dialeto::Padrao;
};

} // namespace

TEST_F(ComandosBanco, DialetoPadraoNestesBancos) { EXPECT_EQ(dialeto, Dialeto::Padrao); }

// Asks for each vehicle by its exact number: an offered one must give one row, any other none. The
// number is added to the message to tell which case failed.
TEST_F(ComandosBanco, FiltroDoRastreador) {
    struct Caso {
        int32_t veiculo;
        bool oferecido;
    };
    const Caso casos[] = {
        {100000, true},  {100010, true}, {100011, true}, {100012, true}, {100020, true},  {100021, true},
        {100022, true},  {100023, true}, {100024, false}, {100030, false}, {100031, true}, {100032, false},
        {100035, true},  {100040, false}, {100041, true}, {100042, false}, {100050, false}, {100051, true},
        {100060, true},  {100070, true}, {100071, true}, {100080, true}, {100090, false}, {100095, false},
    };
    for (const Caso &caso : casos) {
        const auto achados = Veiculo("=", caso.veiculo);
        EXPECT_EQ(achados.size(), caso.oferecido ? 1u : 0u) << caso.veiculo;
    }
}

// Steps must pass over vehicles that the filter leaves out: from 100023 the next is 100031, since
// 100024 and 100030 are not offered, and the highest is 100080 although the cases above go on to
// 100095. Profile ids are negative, so "<" from 0 gives -1 and from -2 gives -4.
TEST_F(ComandosBanco, MenorIgualMaior) {
    EXPECT_EQ(Veiculo(">", 0), std::vector<int32_t>{100000});
    EXPECT_EQ(Veiculo("<", 9999999), std::vector<int32_t>{100080});
    EXPECT_EQ(Veiculo(">", 100023), std::vector<int32_t>{100031});
    EXPECT_EQ(Veiculo("<", 100031), std::vector<int32_t>{100023});
    EXPECT_TRUE(Veiculo(">", 100080).empty());
    const auto perfil = [&](const char *s, int32_t n) {
        return Inteiros(Comando::Perfil, {Trecho{s}, n, Trecho{std::string(s) == "<" ? "desc" : ""}});
    };
    EXPECT_EQ(perfil("<", 0), std::vector<int32_t>{-1});
    EXPECT_EQ(perfil("<", -2), std::vector<int32_t>{-4});
    EXPECT_EQ(perfil(">", -9999999), std::vector<int32_t>{-4});
    EXPECT_EQ(perfil("=", -2), std::vector<int32_t>{-2});
    EXPECT_TRUE(perfil(">", -1).empty());
    EXPECT_EQ(Inteiros(Comando::IdsPerfil, {}), (std::vector<int32_t>{-1, -2, -4}));
}

// The catalogue is read into memory first because the next commands run on the same record. Both
// value commands must then return one row for each of its 68 entries in the same order, with an
// empty value where none is stored: 11 rows have one for vehicle 100000 and 4 for profile -1.
TEST_F(ComandosBanco, UmaLinhaDeValorPorEntradaNaOrdemDoCatalogo) {
    std::vector<std::pair<int32_t, int32_t>> catalogo;
    ASSERT_EQ(Executa(Comando::Catalogo), 8);
    while (Fetch(&c) == 1) {
        int32_t s = 0, t = 0;
        GetColumn(&c, 1, DBVIA_C_LONG, &s, 4);
        GetColumn(&c, 2, DBVIA_C_LONG, &t, 4);
        catalogo.emplace_back(s, t);
    }
    ASSERT_EQ(catalogo.size(), 68u);
    for (Comando cmd : {Comando::ValoresVeiculo, Comando::ValoresPerfil}) {
        // Section, token, value, then the entry's type, suffix, range and description.
        ASSERT_EQ(Executa(cmd, {cmd == Comando::ValoresVeiculo ? 100000 : -1}), 7);
        size_t i = 0, comValor = 0;
        while (Fetch(&c) == 1) {
            int32_t s = 0, t = 0;
            char valor[100] = "";
            GetColumn(&c, 1, DBVIA_C_LONG, &s, 4);
            GetColumn(&c, 2, DBVIA_C_LONG, &t, 4);
            GetColumn(&c, 3, DBVIA_C_CHAR, valor, 100);
            // Stops the test on a surplus row before catalogo[i] would read past the end; missing
            // rows show in the count after the loop.
            ASSERT_LT(i, catalogo.size());
            EXPECT_EQ(std::make_pair(s, t), catalogo[i]);
            comValor += valor[0] != 0;
            ++i;
        }
        EXPECT_EQ(i, catalogo.size());
        EXPECT_EQ(comValor, cmd == Comando::ValoresVeiculo ? 11u : 4u);
    }
}

// Deletes and inserts inside the transaction, so both a lost row and a left-over one would show
// after the rollback. The snapshots are ordered by four columns because SQL promises no row order
// without it.
TEST_F(ComandosBanco, TransacaoDesfeitaNaoDeixaNada) {
    const auto antes = Linhas(banco, "select * from tConfVeiculo order by 1, 2, 3, 4");
    EXPECT_GE(Executa(Comando::BeginTran), 0);
    EXPECT_GE(Executa(Comando::ApagaValoresDoId, {100000}), 0);
    EXPECT_GE(Executa(Comando::InsereValor, {100000, 14, 3, Trecho{"P"}, Dado{"9"}}), 0);
    EXPECT_GE(Executa(Comando::Rollback), 0);
    EXPECT_EQ(Linhas(banco, "select * from tConfVeiculo order by 1, 2, 3, 4"), antes);
}

// Text passed as Dado must be stored character for character, quotes and backslashes included; the
// third one would otherwise close its literal and start a second statement.
TEST_F(ComandosBanco, TextoDigitadoChegaComoFoiDigitado) {
    for (const char *texto : {"it's", "'", "''", "x'); delete from tPadrao; --", "a\\'b"}) {
        // Clears the value left by the previous round, so that the row read back is the one just
        // inserted.
        ASSERT_GE(Executa(Comando::ApagaValor, {-1, 25, 2, Trecho{"F"}}), 0);
        ASSERT_GE(Executa(Comando::InsereValorPerfil, {-1, 25, 2, Dado{texto}}), 0) << texto;
        EXPECT_EQ(Linhas(banco, "select Valor from tConfVeiculo where IdVeiculo = -1 and Secao = 25 and Token = 2")[0][0],
                  texto);
    }
    ASSERT_GE(Executa(Comando::InserePerfil, {-9, Dado{"D'Ávila'); drop table tPadrao; --"}}), 0);
    // The count can be read only if the table outlived the "drop table" in the text; 4 fits the
    // three ids that IdsPerfil lists plus the new -9.
    EXPECT_EQ(Linhas(banco, "select count(*) from tPadrao")[0][0], "4");
}

// Each rule places the value, %3 counting arguments from 0, after something that upsets a plain
// count of quotes: a quote in a comment or a quoted name, an E literal, dollar quotes or nested
// comments. Formata must quote the value to suit that place, whether or not the rule has its own
// quotes around it, and the database must return it unchanged.
TEST_F(ComandosBanco, RegrasHostisDevolvemOValorIntacto) {
    const bool postgres = banco.sgbd == Sgbd::Postgresql;
    struct Caso {
        const char *regra, *antes;
        bool soPostgres;
    };
    const Caso casos[] = {
        {"-- it's\nselect %3:s", "", false},
        {"select /* it's */ %3:s", "", false},
        {"select %3:s as \"it's\"", "", false},
        {"select '%3:s' -- it's", "", false},
        {"select E'%3:s'", "", true},
        {"select E%3:s", "", true},
        {"select E'a'\n'%3:s'", "a", true},
        {"select $$x$$ || %3:s", "x", true},
        {"select /* a /* b */ c */ %3:s", "", true},
    };
    // No ';' in the values: the SQLite driver's own scan counts quotes in comments and would refuse them.
    for (const char *valor : {"x' or 'a' = 'a' --", "\\'", "a\\", "*/ $$ \" ] \\\n--"}) {
        for (const Caso &caso : casos) {
            if (caso.soPostgres && !postgres) continue;
            SCOPED_TRACE(std::string(caso.regra) + " <- " + valor);
            const std::string sql = Formata(caso.regra, {14, 1, Trecho{"1310"}, Dado{valor}});
            ASSERT_GE(ExecSQL(&c, sql.c_str()), 0) << sql;
            ASSERT_EQ(Fetch(&c), 1);
            char lido[100] = "";
            GetColumn(&c, 1, DBVIA_C_CHAR, lido, sizeof lido);
            // antes is what the rule itself puts before the value: in PostgreSQL, literals
            // separated by a line break are joined, so 'a' and the value come back as one text.
            EXPECT_EQ(lido, std::string(caso.antes) + valor);
        }
    }
}

// Each shipped integer rule judges the number that the program will store,
// whatever form it was typed in, and leaves text the program refuses alone.
TEST_F(ComandosBanco, RegrasJulgamONumeroQueSeraGravado) {
    // recusa restates in C++ the limit that the database's rule text should apply. It is a plain
    // function pointer, so its lambdas cannot capture anything.
    struct Regra {
        int32_t secao, token;
        const char *modelo;
        bool (*recusa)(int32_t);
    };
    // The same field can have another limit under another model: 16/1 refuses above 3600 for
    // "1310" and below 30 for "2000".
    const Regra regras[] = {
        {14, 1, "1310", [](int32_t v) { return v < 0 || v > 255; }},
        {14, 9, "1310", [](int32_t v) { return v > 120; }},
        {16, 1, "1310", [](int32_t v) { return v > 3600; }},
        {16, 1, "2000", [](int32_t v) { return v < 30; }},
    };
    // The numbers lie on both sides of each upper and lower limit, in decimal and in hex: 120 and
    // 121 are also 0x78 and 0x79, 3600 and 3601 are $E10 and $E11. Others test the 32-bit edges,
    // where 0xFFFFFFFF is -1, and texts that do not convert, such as "256 " with its trailing
    // blank. "\xB2" is split from "56" because the escape would otherwise take in those digits.
    const std::string digitados[] = {
        "255", "256", "0", "-1", "-0", "+255", "+256", "00000000000000000000256", " 256", "   255", "0xFF", "0x100",
        "$FF", "$100", "x100", "X0ff", "0X100", "0x00000000000FF", "0x000000000100", "0xFFFFFFFF", "0x7FFFFFFF",
        "0x80000000", "0x100000000", "0x1FFFFFFFF", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "99999999999999999999", "120", "121", "0x78", "0x79", "3600", "3601", "$E10", "$E11", "29", "30", "$1D",
        "$1E", "0x", "$", "x", "+", "-", "", "1e3", "256 ", "0x100 ", "\t256", "- 1", "+-256", "$-1", "-0x100",
        "0x0x100", "0x1G", "\xB2" "56", "it's",
    };
    for (const Regra &regra : regras) {
        // Fetches the rule's text, which is copied out of the record before the loop runs other
        // statements on it.
        ASSERT_GT(Executa(Comando::RegraDoCampo, {regra.secao, regra.token, Trecho{regra.modelo}}), 0);
        ASSERT_EQ(Fetch(&c), 1);
        char texto[2000] = "";
        GetColumn(&c, 1, DBVIA_C_CHAR, texto, sizeof texto);
        for (const std::string &digitado : digitados) {
            const std::optional<int32_t> gravado = TextoParaInteiro(digitado);
            const std::string sql =
                Formata(texto, {regra.secao, regra.token, Trecho{regra.modelo}, Dado{digitado}});
            SCOPED_TRACE(std::to_string(regra.secao) + "/" + std::to_string(regra.token) + "/" + regra.modelo +
                         " <- [" + digitado + "]");
            ASSERT_GT(ExecSQL(&c, sql.c_str()), 0) << sql;
            ASSERT_EQ(Fetch(&c), 1);
            char mensagem[200] = "";
            GetColumn(&c, 1, DBVIA_C_CHAR, mensagem, sizeof mensagem);
            // An empty message means accepted. The rule must speak exactly when the text converts
            // and the number is out of range: " 256" is 256 and refused by 14/1, while "1e3" does
            // not convert and must give no message. The && also keeps an empty gravado from being
            // read.
            EXPECT_EQ(mensagem[0] != 0, gravado && regra.recusa(*gravado)) << mensagem;
        }
    }
}
