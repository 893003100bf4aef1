// The parameter catalogue changed by another hand while a session holds the
// old one: no value is shown or written under another field.
#include "Banco.h"
#include "nucleo/edicao/Donos.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/Ligacao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

struct Mudanca {
    const char *nome;
    const char *sql;
    size_t entradas; // in the catalogue after it
};

const Mudanca Mudancas[] = {
    {"campo novo antes de todos",
     "insert into tVeiculoConfig (Secao, Token, Tipo, Sufixo, Faixa, Descricao) values (14, 0, 'i', '', '', 'Novo')", 69},
    {"campo retirado", "delete from tVeiculoConfig where Secao = 14 and Token = 1", 67},
    {"faixa mudada", "update tVeiculoConfig set Faixa = '0..9' where Secao = 16 and Token = 1", 68},
};

class CatalogoMudaTeste : public ::testing::TestWithParam<Mudanca> {
  protected:
    void SetUp() override {
        banco = NovoBanco(Conteudo::Demo);
        const nucleo::Resultado r = ligacao.Abre(banco.textoConexao, "");
        ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
        ASSERT_TRUE(nucleo::CarregaValores(s(), Veiculo, lidos).Ok());
        ExecutaCli(banco, GetParam().sql);
    }
    nucleo::Sessao &s() { return ligacao.Sessao(); }
    size_t Pos(int secao, int token) { return *nucleo::PosicaoDe(s().catalogo, secao, token); }
    // Every value given against the value stored under its own entry.
    void PorCampo(const nucleo::Valores &valores) {
        ASSERT_EQ(valores.size(), s().catalogo.size());
        for (size_t i = 0; i < valores.size(); ++i) {
            const nucleo::Entrada &e = s().catalogo[i];
            EXPECT_EQ(valores[i].toStdString(), ValorGuardado(banco, Veiculo.id, e.secao, e.token))
                << e.secao << "." << e.token;
        }
    }
    std::vector<std::vector<std::string>> Valores() {
        return Linhas(banco, "select IdVeiculo, Secao, Token, Status, Valor from tConfVeiculo order by 1, 2, 3, 4");
    }

    const nucleo::Dono Veiculo{'P', 100000};
    Banco banco;
    nucleo::Ligacao ligacao;
    nucleo::Valores lidos;
};

TEST_P(CatalogoMudaTeste, LeituraTomaONovoCatalogoEDiz) {
    nucleo::Valores valores;
    const nucleo::Resultado r = nucleo::CarregaValores(s(), Veiculo, valores);
    EXPECT_EQ(r.falha, nucleo::Falha::CatalogoMudou);
    EXPECT_EQ(r.mensagem.toStdString(), "O catálogo de parâmetros mudou: os campos foram recarregados");
    EXPECT_TRUE(valores.empty());
    EXPECT_EQ(s().catalogo.size(), GetParam().entradas);
    ASSERT_TRUE(nucleo::CarregaValores(s(), Veiculo, valores).Ok());
    PorCampo(valores);
}

// The lookup with its values in one round trip (PostgreSQL), or the lookup
// alone and the values after it (SQLite): the values, when given, are the
// fields' own.
TEST_P(CatalogoMudaTeste, ConsultaNaoDaValorDeOutroCampo) {
    std::optional<nucleo::Veiculo> achado;
    std::optional<nucleo::Valores> valores;
    nucleo::Resultado r = nucleo::ConsultaVeiculo(s(), "=", Veiculo.id, achado, valores);
    ASSERT_TRUE(achado);
    ASSERT_TRUE(r.Ok() || r.falha == nucleo::Falha::CatalogoMudou) << r.mensagem.toStdString();
    if (!valores) {
        nucleo::Valores carregados;
        r = nucleo::CarregaValores(s(), Veiculo, carregados);
        if (r.falha == nucleo::Falha::CatalogoMudou) r = nucleo::CarregaValores(s(), Veiculo, carregados);
        ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
        valores = carregados;
    }
    EXPECT_EQ(s().catalogo.size(), GetParam().entradas);
    PorCampo(*valores);
}

// Edits made on the old catalogue are refused whole, then saved by their
// field once the values are loaded again.
TEST_P(CatalogoMudaTeste, GravacaoNoCatalogoVelhoNaoEscreve) {
    const size_t posicao = Pos(16, 1);
    const auto antes = Valores();
    nucleo::Resultado r = nucleo::Grava(s(), Veiculo, {{posicao, "7"}}, lidos);
    EXPECT_EQ(r.falha, nucleo::Falha::CatalogoMudou);
    EXPECT_EQ(Valores(), antes);

    nucleo::Valores novos;
    ASSERT_TRUE(nucleo::CarregaValores(s(), Veiculo, novos).Ok());
    r = nucleo::Grava(s(), Veiculo, {{Pos(16, 1), "7"}}, novos);
    ASSERT_TRUE(r.Ok()) << r.mensagem.toStdString();
    EXPECT_EQ(ValorGuardado(banco, Veiculo.id, 16, 1), "7");
}

TEST_P(CatalogoMudaTeste, PerfilNoCatalogoVelhoNaoEGravado) {
    int32_t numero = 0;
    const auto perfis = Linhas(banco, "select count(*) from tPadrao");
    const nucleo::Resultado r = nucleo::GravaComoPerfil(s(), "Copia", lidos, numero);
    EXPECT_EQ(r.falha, nucleo::Falha::CatalogoMudou);
    EXPECT_EQ(Linhas(banco, "select count(*) from tPadrao"), perfis);
}

INSTANTIATE_TEST_SUITE_P(Mudancas, CatalogoMudaTeste, ::testing::ValuesIn(Mudancas),
                         [](const auto &info) {
                             std::string nome;
                             for (const char *c = info.param.nome; *c; ++c) nome += isalnum(*c) ? *c : '_';
                             return nome;
                         });

} // namespace
