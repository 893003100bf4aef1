// The core on its own, with no QApplication and no window: lookups, the
// gate's reasons, every failure of a check, and saves read back.
#include "Banco.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/historico/Historico.h"
#include "nucleo/Ligacao.h"
#include "nucleo/edicao/Validacao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

// Checks the core against a demo database that each test opens for itself in SetUp. Tests call the
// core's functions with the open session, then compare either what came back or what the tables
// hold, which the fixture reads through Linhas and not through the core. Field values travel as a
// list parallel to the catalogue, so a section and token pair must first be turned into a
// position. A save is given the values loaded earlier, so the tests load before they save.
class NucleoTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        banco = NovoBanco(Conteudo::Demo);
        const nucleo::Resultado r = ligacao.Abre(banco.textoConexao, "");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // session that did not open.
        ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
        ASSERT_EQ(s().catalogo.size(), 68u);
    }
    nucleo::Sessao &s() { return ligacao.Sessao(); }
    // The result is dereferenced unchecked, so pass only pairs the catalogue has. The number
    // returned indexes both the catalogue and a Valores list.
    size_t Pos(int secao, int token) { return *nucleo::PosicaoDe(s().catalogo, secao, token); }
    std::string Valor(int id, int secao, int token, const char *status) {
        auto l = Linhas(banco, "select Valor from tConfVeiculo where IdVeiculo = " + std::to_string(id) + " and Secao = " +
                                   std::to_string(secao) + " and Token = " + std::to_string(token) + " and Status = '" +
                                   status + "'");
        // The marker keeps a missing row apart from a row that stores an empty text; emptied
        // fields are expected to leave no row at all.
        return l.empty() ? "<sem linha>" : l[0][0];
    }
    // Value rows come first, then control rows, each query in a fixed order, so two snapshots are
    // equal only when both tables hold the same data in these columns. Profile names are in
    // tPadrao and are not covered here.
    std::vector<std::vector<std::string>> Tudo() {
        auto v = Linhas(banco, "select IdVeiculo, Secao, Token, Status, Valor from tConfVeiculo order by 1, 2, 3, 4");
        auto c = Linhas(banco, "select IdVeiculo, Secao, Status, Data from tConfigCtrl order by 1, 2, 3");
        v.insert(v.end(), c.begin(), c.end());
        return v;
    }

    // Members are destroyed in reverse order, so the connection goes before the database it was
    // opened on. Keep this declaration order.
    Banco banco;
    nucleo::Ligacao ligacao;
};

} // namespace

TEST_F(NucleoTeste, BuscaEORazaoDoPortao) {
    struct Caso {
        const char *sentido;
        int32_t numero;
        // Zero means that nothing should be found; the fields after it are then not compared.
        int32_t achado;
        int32_t modelo;
        bool editavel;
        const char *motivo;
    };
    // A vehicle can be found and still not be editable. Firmware 2.2 counts as older than 2.10
    // because 2 is less than 10 in the second part, whereas a plain text comparison would say the
    // opposite. With ">" the search skips ahead: from 100023 it lands on 100031.
    for (Caso c : {Caso{"=", 100000, 100000, 1310, true, ""}, Caso{"=", 100022, 100022, 1310, true, ""},
                   Caso{"=", 100010, 100010, 1310, false, "firmware 2.2 anterior a 2.10"},
                   Caso{"=", 100070, 100070, 0, false, "modelo 0 não é configurável"},
                   Caso{">", 100023, 100031, 2000, true, ""}, Caso{"=", 100090, 0, 0, false, ""}}) {
        SCOPED_TRACE(c.numero);
        std::optional<nucleo::Veiculo> v;
        // Finding no vehicle is not an error: the call still succeeds and leaves v empty.
        ASSERT_TRUE(nucleo::BuscaVeiculo(s(), c.sentido, c.numero, v).Ok());
        if (c.achado == 0) {
            EXPECT_FALSE(v); // refused by the tracker filter
            continue;
        }
        ASSERT_TRUE(v);
        EXPECT_EQ(v->numero, c.achado);
        EXPECT_EQ(v->modelo, c.modelo);
        EXPECT_EQ(v->editavel, c.editavel);
        EXPECT_EQ(v->motivo.toStdString(), c.motivo);
    }
    std::vector<nucleo::Veiculo> todos;
    ASSERT_TRUE(nucleo::ListaVeiculos(s(), todos).Ok());
    // The full list also carries the vehicles that the search refuses, with the reason.
    // "<ausente>" differs from "", which stands for a vehicle with no reason against it.
    auto motivo = [&](int32_t n) {
        for (const auto &v : todos)
            if (v.numero == n) return v.motivo.toStdString();
        return std::string("<ausente>");
    };
    EXPECT_EQ(motivo(100090), "recusado pelo filtro de rastreadores");
    EXPECT_EQ(motivo(100095), "recusado pelo filtro de rastreadores");
    EXPECT_EQ(motivo(100000), "");
}

TEST_F(NucleoTeste, ValidaDevolveTodasAsFalhas) {
    // Three of the five values break a rule of model 1310: 300 in 14/1, 200 against the limit of
    // 120, and 4000 against the maximum of 3600. The failures are expected in the order the values
    // were given, and the first does not stop the rest.
    const nucleo::ValoresAChecar valores{{Pos(14, 1), "300"}, {Pos(14, 2), "1"}, {Pos(14, 9), "200"},
                                         {Pos(16, 1), "4000"}, {Pos(17, 2), "   "}};
    const auto falhas = nucleo::ValidaRegras(s(), "1310", valores);
    ASSERT_EQ(falhas.size(), 3u);
    EXPECT_EQ(falhas[0].secao * 100 + falhas[0].token, 1401);
    EXPECT_EQ(falhas[1].mensagem, QString::fromUtf8("Limite acima de 120 km/h não é permitido"));
    EXPECT_EQ(falhas[2].mensagem, QString::fromUtf8("Intervalo máximo: 3600 s"));
    EXPECT_TRUE(nucleo::ValidaRegras(s(), "454", valores).empty()) << "the rules are the model's";

    const auto tipos = nucleo::ValidaTipos(s().catalogo, {{Pos(14, 2), "x"}, {Pos(14, 3), "0x1f"},
                                                          {Pos(25, 4), "0.0.0.0"}, {Pos(25, 3), "livre'"}});
    ASSERT_EQ(tipos.size(), 2u);
    EXPECT_EQ(tipos[0].posicao, Pos(14, 2));
    EXPECT_EQ(tipos[1].posicao, Pos(25, 4));
}

TEST_F(NucleoTeste, GravaComControlesETudoOuNada) {
    nucleo::Valores lidos;
    ASSERT_TRUE(nucleo::CarregaValores(s(), {'P', 100000}, lidos).Ok());
    EXPECT_EQ(lidos[Pos(16, 1)], "60");
    // Taken after the load and before the refused save, so the later comparison shows that even
    // the good value for 14/2 was not kept.
    const auto antes = Tudo();
    // A type failure after a good value: nothing stays.
    nucleo::Resultado r = nucleo::Grava(s(), {'P', 100000}, {{Pos(14, 2), "0"}, {Pos(16, 3), "x"}}, lidos);
    EXPECT_EQ(r.falha, nucleo::Falha::Regra);
    EXPECT_EQ(r.posicao, static_cast<int>(Pos(16, 3)));
    EXPECT_EQ(Tudo(), antes);
    // Stored, emptied, and a quote kept as typed; one control row per section written.
    r = nucleo::Grava(s(), {'P', 100000}, {{Pos(14, 2), "0x1f"}, {Pos(16, 1), ""}, {Pos(25, 2), "a'b"}}, lidos);
    ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
    EXPECT_EQ(Valor(100000, 14, 2, "P"), "31");
    EXPECT_EQ(Valor(100000, 16, 1, "P"), "<sem linha>");
    EXPECT_EQ(Valor(100000, 25, 2, "P"), "a'b");
    // Section 16 was touched only by emptying 16/1, so it ends with no control row, while 14 and
    // 25 have one each.
    for (auto [secao, n] : {std::pair{14, "1"}, {16, "0"}, {25, "1"}})
        EXPECT_EQ(Linhas(banco, "select count(*) from tConfigCtrl where IdVeiculo = 100000 and Status = 'P' and Secao = " +
                                    std::to_string(secao))[0][0],
                  n)
            << secao;
}

TEST_F(NucleoTeste, PerfisNovoEApagado) {
    // One blank entry per catalogue field; only the entries filled in become values of the
    // profile.
    nucleo::Valores valores(s().catalogo.size());
    valores[Pos(14, 1)] = "15";
    int32_t numero = 0;
    ASSERT_TRUE(nucleo::GravaComoPerfil(s(), "Novo", valores, numero).Ok());
    // The demo profiles use -1, -2 and -4, so the first free number going down is -3.
    EXPECT_EQ(numero, -3);
    EXPECT_EQ(Valor(-3, 14, 1, "F"), "15");
    // Deleting needs the name the caller last saw. A different name is refused, and the next call
    // succeeds only because this one left the profile in place.
    EXPECT_EQ(nucleo::ApagaPerfil(s(), -3, "Outro nome").falha, nucleo::Falha::PerfilMudou);
    ASSERT_TRUE(nucleo::ApagaPerfil(s(), -3, "Novo").Ok());
    EXPECT_EQ(Valor(-3, 14, 1, "F"), "<sem linha>");
    std::vector<nucleo::Perfil> perfis;
    ASSERT_TRUE(nucleo::ListaPerfis(s(), perfis).Ok());
    ASSERT_EQ(perfis.size(), 3u);
    EXPECT_EQ(perfis[0].numero, -1);
}

// A new profile holds only what a save would accept, under a name no other
// profile has; a refused one writes nothing.
TEST_F(NucleoTeste, PerfilNovoRecusado) {
    struct Caso {
        const char *nome;
        int secao, token;
        const char *valor;
        nucleo::Falha falha;
    };
    // Each case has a single cause for refusal. The first two pair an unused name with a bad
    // value; the last pairs a good value with a name already taken.
    for (Caso c : {Caso{"Texto em campo inteiro", 14, 1, "abc", nucleo::Falha::Regra},
                   Caso{"IP sem endereço", 25, 4, "0.0.0.0", nucleo::Falha::Regra},
                   Caso{"Padrão Urbano", 14, 1, "15", nucleo::Falha::NomeRecusado}}) {
        SCOPED_TRACE(c.nome);
        const auto antes = Tudo();
        // Tudo does not read tPadrao, so the profile rows need their own snapshot.
        const auto perfis = Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1");
        nucleo::Valores valores(s().catalogo.size());
        valores[Pos(c.secao, c.token)] = c.valor;
        int32_t numero = 0;
        const nucleo::Resultado r = nucleo::GravaComoPerfil(s(), QString::fromUtf8(c.nome), valores, numero);
        EXPECT_EQ(r.falha, c.falha) << r.mensagem.toStdString();
        EXPECT_FALSE(r.mensagem.isEmpty());
        EXPECT_EQ(Tudo(), antes);
        EXPECT_EQ(Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1"), perfis);
    }
}

// A profile number given again: its history begins at the new profile's
// creation, even when the deleted one had saves and the new one has no value.
TEST_F(NucleoTeste, NumeroDeUmPerfilApagadoNaoVolta) {
    nucleo::Valores valores(s().catalogo.size());
    valores[Pos(14, 1)] = "15";
    int32_t numero = 0;
    ASSERT_TRUE(nucleo::GravaComoPerfil(s(), "Antigo", valores, numero).Ok());
    ASSERT_EQ(numero, -3);
    nucleo::Valores lidos;
    ASSERT_TRUE(nucleo::CarregaValores(s(), {'F', -3}, lidos).Ok());
    ASSERT_TRUE(nucleo::Grava(s(), {'F', -3}, {{Pos(14, 1), "16"}}, lidos, "Antigo").Ok());
    std::vector<nucleo::GravacaoPassada> antigas;
    ASSERT_TRUE(nucleo::LeHistorico(s(), 'F', -3, antigas).Ok());
    // Creating the profile with a value counts as a save, so the history holds the creation with
    // 15 and then the change to 16.
    ASSERT_EQ(antigas.size(), 2u);
    ASSERT_TRUE(nucleo::ApagaPerfil(s(), -3, "Antigo").Ok());

    // -3 is remembered by the history, -4 is in use: the new profile is -5.
    ASSERT_TRUE(nucleo::GravaComoPerfil(s(), "Novo", nucleo::Valores(s().catalogo.size()), numero).Ok());
    ASSERT_EQ(numero, -5);
    std::vector<nucleo::GravacaoPassada> gravacoes;
    ASSERT_TRUE(nucleo::LeHistorico(s(), 'F', numero, gravacoes).Ok());
    EXPECT_TRUE(gravacoes.empty());
    std::optional<nucleo::GravacaoPassada> antiga;
    // The id was read before the deletion. Asking for it under the new number succeeds but finds
    // nothing.
    ASSERT_TRUE(nucleo::LeGravacao(s(), 'F', numero, antigas.front().id, antiga).Ok());
    EXPECT_FALSE(antiga) << "a save of the deleted profile cannot be restored into the new one";

    ASSERT_TRUE(nucleo::CarregaValores(s(), {'F', numero}, lidos).Ok());
    ASSERT_TRUE(nucleo::Grava(s(), {'F', numero}, {{Pos(14, 1), "17"}}, lidos, "Novo").Ok());
    ASSERT_TRUE(nucleo::LeHistorico(s(), 'F', numero, gravacoes).Ok());
    ASSERT_EQ(gravacoes.size(), 1u);
    EXPECT_EQ(gravacoes[0].alteracoes[0].antes, "");
    EXPECT_EQ(gravacoes[0].alteracoes[0].depois, "17");
    // The same lookup does find a save made by this profile, so the empty result above came from
    // the owner and not from the lookup.
    ASSERT_TRUE(nucleo::LeGravacao(s(), 'F', numero, gravacoes[0].id, antiga).Ok());
    EXPECT_TRUE(antiga);
}

// The history read a page at a time, newest first, each save whole.
TEST_F(NucleoTeste, HistoricoEmPaginas) {
    nucleo::Valores lidos;
    for (int i = 0; i < 5; ++i) {
        // Loaded again on each turn, so that every save starts from what the previous one stored.
        ASSERT_TRUE(nucleo::CarregaValores(s(), {'P', 100000}, lidos).Ok());
        const QString v = QString::number(10 + i);
        ASSERT_TRUE(nucleo::Grava(s(), {'P', 100000}, {{Pos(14, 1), v}, {Pos(16, 1), v}}, lidos).Ok());
    }
    std::vector<nucleo::GravacaoPassada> todas, pagina;
    ASSERT_TRUE(nucleo::LeHistorico(s(), 'P', 100000, todas).Ok());
    ASSERT_EQ(todas.size(), 5u);
    std::vector<QString> lidas;
    // The largest int32 as the starting bound leaves out no save. Each further page begins after
    // the last save of the page before, so five saves arrive as 2, 2 and 1.
    for (nucleo::PaginaDoHistorico p{std::numeric_limits<int32_t>::max(), 2};;
         p = nucleo::PaginaDoHistorico::Depois(pagina.back(), 2)) {
        ASSERT_TRUE(nucleo::LeHistorico(s(), 'P', 100000, p, pagina).Ok());
        for (const auto &g : pagina) {
            // The page size counts saves, not changed fields: each save here changed two.
            EXPECT_EQ(g.alteracoes.size(), 2u);
            lidas.push_back(g.id);
        }
        // A short page is the last one. The break comes before the loop's step, so back() is never
        // called on an empty page.
        if (pagina.size() < 2) break;
    }
    ASSERT_EQ(lidas.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(lidas[i], todas[i].id);
    // The newest save comes first, and the last turn of the loop wrote 10 + 4 = 14.
    EXPECT_EQ(todas[0].alteracoes[0].depois, "14");
}
