// Fleet changes through the core on a generated fleet: the dry run writes
// nothing and checks each distinct rule once; the apply writes exactly what
// it said, keeps the guard, and all or nothing writes nothing on a failure;
// an undo puts the values back.
#include "Banco.h"
#include "nucleo/frota/Aplicacao.h"
#include "nucleo/frota/Desfazer.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/Ligacao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

constexpr int Primeiro = 300000, Quantos = 24;

int Conta(const Banco &b, const std::string &sql) { return std::stoi(Linhas(b, sql).at(0).at(0)); }

class FrotaTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        banco = NovoBanco(Conteudo::Demo);
        GeraFrota(banco, Primeiro, Quantos);
        ASSERT_TRUE(ligacao.Abre(banco.textoConexao, "").Ok());
    }
    nucleo::Sessao &s() { return ligacao.Sessao(); }
    size_t Pos(int secao, int token) { return *nucleo::PosicaoDe(s().catalogo, secao, token); }
    std::vector<std::vector<std::string>> Valores() {
        return Linhas(
            banco,
            "select IdVeiculo, Secao, Token, Valor from tConfVeiculo where Status = 'P' order by 1, 2, 3");
    }
    std::vector<std::vector<std::string>> Tudo() {
        auto v = Valores();
        auto c = Linhas(banco, "select IdVeiculo, Secao, Status, Data from tConfigCtrl order by 1, 2, 3");
        auto h = Linhas(banco, "select count(*) from tConfHistorico");
        v.insert(v.end(), c.begin(), c.end());
        v.insert(v.end(), h.begin(), h.end());
        return v;
    }
    nucleo::Escolha Frota() {
        nucleo::Selecao sel;
        sel.de = Primeiro;
        sel.ate = Primeiro + Quantos - 1;
        nucleo::Escolha e;
        EXPECT_TRUE(nucleo::EscolheVeiculos(s(), sel, e).Ok());
        EXPECT_EQ(e.veiculos.size(), size_t(Quantos));
        return e;
    }
    // 14.9 = 130 is over model 1310's limit; 14.1 and 17.2 pass everywhere.
    nucleo::Pedido Pedido() {
        nucleo::Pedido p;
        p.campos = {{{14, 1}, "7"}, {{14, 9}, "130"}, {{17, 2}, "$10"}};
        return p;
    }
    const nucleo::PlanoDoVeiculo &De(const nucleo::Plano &p, int32_t numero) {
        for (const auto &v : p.veiculos)
            if (v.veiculo.numero == numero) return v;
        throw std::runtime_error("sem o veículo");
    }

    Banco banco;
    nucleo::Ligacao ligacao;
};

} // namespace

TEST_F(FrotaTeste, SelecaoCombinada) {
    struct Caso {
        const char *nome;
        nucleo::Selecao sel;
        std::vector<int32_t> esperados, inexistentes;
    };
    nucleo::Selecao modelo;
    modelo.modelo = 454;
    modelo.de = Primeiro;
    nucleo::Selecao lista;
    lista.numeros = {{Primeiro, Primeiro + 2}, {Primeiro + 9, Primeiro + 9}, {999999, 999999}};
    nucleo::Selecao firmware;
    firmware.modelo = 1310;
    firmware.firmwareAbaixo = QVersionNumber(2, 10);
    firmware.nome = "frota 3000?4";
    for (const Caso &c : {Caso{"modelo", modelo, {300002, 300006, 300010, 300014, 300018, 300022}, {}},
                          Caso{"lista", lista, {300000, 300001, 300002, 300009}, {999999}},
                          Caso{"firmware e nome", firmware, {300004}, {}}}) {
        SCOPED_TRACE(c.nome);
        nucleo::Escolha e;
        ASSERT_TRUE(nucleo::EscolheVeiculos(s(), c.sel, e).Ok());
        std::vector<int32_t> numeros;
        for (const auto &v : e.veiculos)
            numeros.push_back(v.numero);
        EXPECT_EQ(numeros, c.esperados);
        EXPECT_EQ(e.inexistentes, c.inexistentes);
    }
}

TEST_F(FrotaTeste, SimulacaoNaoGravaEAplicacaoFazOQueEla) {
    const auto antes = Tudo();
    const auto valoresAntes = Valores();
    nucleo::Plano plano;
    ASSERT_TRUE(nucleo::Planeja(s(), Frota(), Pedido(), plano).Ok());
    EXPECT_EQ(Tudo(), antes);
    // Three values, four models: the rules are asked at most 12 times, not once per vehicle.
    EXPECT_LE(plano.checagensDeRegra, 12u);
    EXPECT_EQ(De(plano, 300000).desfecho, nucleo::Desfecho::Recusado); // 1310: 14.9 over 120
    ASSERT_EQ(De(plano, 300000).falhas.size(), 1u);
    EXPECT_EQ(De(plano, 300000).falhas[0].posicao, Pos(14, 9));
    EXPECT_EQ(De(plano, 300004).desfecho, nucleo::Desfecho::Pulado); // 1310 on 2.2
    EXPECT_EQ(De(plano, 300004).motivo, QString::fromUtf8("firmware 2.2 anterior a 2.10"));
    EXPECT_EQ(De(plano, 300001).desfecho, nucleo::Desfecho::Mudaria);
    EXPECT_EQ(De(plano, 300001).campos.back().depois, "16"); // as stored

    QString lote;
    ASSERT_TRUE(nucleo::Aplica(s(), plano, {}, lote).Ok());
    EXPECT_FALSE(lote.isEmpty());
    // Exactly the fields of the vehicles that the dry run said, nothing else.
    std::map<std::pair<std::string, std::string>, std::string> esperado;
    for (const auto &l : valoresAntes)
        esperado[{l[0], l[1] + "." + l[2]}] = l[3];
    size_t gravados = 0;
    for (const auto &v : plano.veiculos) {
        if (v.desfecho != nucleo::Desfecho::Gravado) continue;
        ++gravados;
        for (const auto &m : v.campos) {
            esperado[{std::to_string(v.veiculo.numero),
                      std::to_string(m.campo.secao) + "." + std::to_string(m.campo.token)}] =
                m.depois.toStdString();
        }
    }
    EXPECT_EQ(gravados, 18u); // the 2000, 454 and 310 vehicles
    std::map<std::pair<std::string, std::string>, std::string> depois;
    for (const auto &l : Valores())
        depois[{l[0], l[1] + "." + l[2]}] = l[3];
    EXPECT_EQ(depois, esperado);
    // One save per vehicle, all under the run's id, origin lote.
    EXPECT_EQ(Conta(banco, "select count(distinct IdGravacao) from tConfHistorico where IdLote = '" +
                               lote.toStdString() + "' and Origem = 'lote'"),
              int(gravados));

    // The undo puts every value back, as a run of its own.
    nucleo::Pedido desfazer;
    nucleo::Escolha escolha;
    ASSERT_TRUE(nucleo::PedidoParaDesfazer(s(), lote, desfazer, escolha).Ok());
    EXPECT_EQ(escolha.veiculos.size(), gravados);
    nucleo::Plano volta;
    ASSERT_TRUE(nucleo::Planeja(s(), escolha, desfazer, volta).Ok());
    QString outro;
    ASSERT_TRUE(nucleo::Aplica(s(), volta, {}, outro).Ok());
    EXPECT_NE(outro, lote);
    EXPECT_EQ(Valores(), valoresAntes);
    EXPECT_TRUE(nucleo::ComoPlanejado(volta));
}

TEST_F(FrotaTeste, OutroOperadorGravouEntreSimulacaoEAplicacao) {
    for (bool sobrescrever : {false, true}) {
        SCOPED_TRACE(sobrescrever);
        nucleo::Plano plano;
        nucleo::Pedido pedido;
        pedido.campos = {{{14, 1}, sobrescrever ? "8" : "7"}};
        ASSERT_TRUE(nucleo::Planeja(s(), Frota(), pedido, plano).Ok());
        // Another operator's save of 300001's 14.1 after the dry run.
        nucleo::Ligacao outra;
        ASSERT_TRUE(outra.Abre(banco.textoConexao, "").Ok());
        nucleo::Valores lidos;
        ASSERT_TRUE(nucleo::CarregaValores(outra.Sessao(), {'P', 300001}, lidos).Ok());
        ASSERT_TRUE(nucleo::Grava(outra.Sessao(), {'P', 300001}, {{Pos(14, 1), "99"}}, lidos).Ok());
        QString lote;
        nucleo::OpcoesDeAplicacao o;
        o.sobrescrever = sobrescrever;
        ASSERT_TRUE(nucleo::Aplica(s(), plano, o, lote).Ok());
        EXPECT_EQ(De(plano, 300001).desfecho,
                  sobrescrever ? nucleo::Desfecho::Gravado : nucleo::Desfecho::Divergente);
        EXPECT_EQ(
            Linhas(
                banco,
                "select Valor from tConfVeiculo where IdVeiculo = 300001 and Secao = 14 and Token = 1")[0][0],
            sobrescrever ? "8" : "99");
        EXPECT_EQ(De(plano, 300002).desfecho, nucleo::Desfecho::Gravado); // the run went on
        EXPECT_EQ(nucleo::ComoPlanejado(plano), sobrescrever);
    }
}

// A vehicle whose write the database refuses: alone, it stays as it was and
// the others are written; all or nothing, no vehicle is written.
TEST_F(FrotaTeste, VeiculoQueFalha) {
    ExecutaCli(
        banco,
        banco.sgbd == Sgbd::Sqlite
            ? "CREATE TRIGGER recusa BEFORE INSERT ON tConfVeiculo WHEN NEW.IdVeiculo = 300005 BEGIN "
              "SELECT RAISE(ABORT, 'recusado'); END;"
            : "CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN IF NEW.IdVeiculo = 300005 THEN RAISE "
              "EXCEPTION 'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql; CREATE TRIGGER recusa "
              "BEFORE INSERT ON tConfVeiculo FOR EACH ROW EXECUTE FUNCTION recusa();");
    for (bool tudoOuNada : {true, false}) {
        SCOPED_TRACE(tudoOuNada);
        const auto antes = Valores();
        nucleo::Plano plano;
        nucleo::Pedido pedido;
        pedido.campos = {{{14, 1}, "7"}, {{15, 1}, "1"}};
        ASSERT_TRUE(nucleo::Planeja(s(), Frota(), pedido, plano).Ok());
        QString lote;
        nucleo::OpcoesDeAplicacao o;
        o.tudoOuNada = tudoOuNada;
        const nucleo::Resultado r = nucleo::Aplica(s(), plano, o, lote);
        EXPECT_EQ(r.Ok(), !tudoOuNada);
        EXPECT_EQ(De(plano, 300005).desfecho, nucleo::Desfecho::Falhou);
        EXPECT_FALSE(nucleo::ComoPlanejado(plano));
        EXPECT_EQ(
            Linhas(banco,
                   "select Valor from tConfVeiculo where IdVeiculo = 300005 and Secao = 14 and Token = 1"),
            Linhas(banco,
                   "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 1"));
        if (tudoOuNada) {
            EXPECT_EQ(Valores(), antes);
            EXPECT_EQ(De(plano, 300001).desfecho, nucleo::Desfecho::NaoFeito);
            EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico"), 0);
        } else {
            EXPECT_EQ(De(plano, 300001).desfecho, nucleo::Desfecho::Gravado);
            EXPECT_EQ(
                Linhas(banco,
                       "select Valor from tConfVeiculo where IdVeiculo = 300007 and Secao = 14 and Token = 1")
                    [0][0],
                "7");
        }
        EXPECT_TRUE(s().Livre());
    }
}

TEST_F(FrotaTeste, CancelarEntreVeiculos) {
    nucleo::Plano plano;
    nucleo::Pedido pedido;
    pedido.campos = {{{14, 1}, "7"}};
    ASSERT_TRUE(nucleo::Planeja(s(), Frota(), pedido, plano).Ok());
    std::atomic<bool> cancelar = false;
    QString lote;
    const nucleo::Resultado r = nucleo::Aplica(
        s(), plano, {}, lote, [&](size_t feitos, size_t) { cancelar = feitos == 3; }, &cancelar);
    EXPECT_FALSE(r.Ok());
    size_t gravados = 0, naoFeitos = 0;
    for (const auto &v : plano.veiculos) {
        gravados += v.desfecho == nucleo::Desfecho::Gravado;
        naoFeitos += v.desfecho == nucleo::Desfecho::NaoFeito;
    }
    EXPECT_EQ(gravados, 3u);
    EXPECT_GT(naoFeitos, 0u);
    EXPECT_EQ(Conta(banco, "select count(distinct IdVeiculo) from tConfHistorico where IdLote = '" +
                               lote.toStdString() + "'"),
              3);
}

// A catalogue row that sorts before every other, added between the dry run
// and the apply: the apply refuses before writing, on the session that made
// the plan (which still has the old catalogue, as the command line) and on
// a new one (which has the new catalogue, as the dialog); a plan made on the
// new catalogue writes the fields it names.
TEST_F(FrotaTeste, CatalogoMudaEntreSimulacaoEAplicacao) {
    nucleo::Pedido pedido;
    pedido.campos = {{{14, 1}, "7"}, {{16, 1}, "45"}};
    const auto antes = Tudo();
    nucleo::Plano plano;
    ASSERT_TRUE(nucleo::Planeja(s(), Frota(), pedido, plano).Ok());
    ExecutaCli(banco,
               "INSERT INTO tVeiculoConfig (Secao, Token, Tipo, Numero, Sufixo, Faixa, Descricao, Extra) "
               "VALUES (14, 0, '', 0, '', '', 'Campo Novo', '')");
    nucleo::Ligacao nova;
    ASSERT_TRUE(nova.Abre(banco.textoConexao, "").Ok());
    for (nucleo::Sessao *sessao : {&s(), &nova.Sessao()}) {
        SCOPED_TRACE(sessao == &s() ? "a mesma sessão" : "uma sessão nova");
        nucleo::Plano copia = plano;
        QString lote;
        const nucleo::Resultado r = nucleo::Aplica(*sessao, copia, {}, lote);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(
            r.mensagem.contains(QString::fromUtf8("O catálogo de parâmetros mudou desde a simulação (14.0 "
                                                  "acrescentado)")))
            << r.mensagem.toStdString();
        EXPECT_EQ(De(copia, 300001).desfecho, nucleo::Desfecho::NaoFeito);
        EXPECT_EQ(Tudo(), antes);
    }
    ASSERT_TRUE(nucleo::Planeja(nova.Sessao(), Frota(), pedido, plano).Ok());
    QString lote;
    ASSERT_TRUE(nucleo::Aplica(nova.Sessao(), plano, {}, lote).Ok());
    EXPECT_EQ(De(plano, 300001).desfecho, nucleo::Desfecho::Gravado);
    auto valor = [&](int veiculo, int secao, int token) {
        const auto l = Linhas(banco, "select Valor from tConfVeiculo where Status = 'P' and IdVeiculo = " +
                                         std::to_string(veiculo) + " and Secao = " + std::to_string(secao) +
                                         " and Token = " + std::to_string(token));
        return l.empty() ? std::string() : l[0][0];
    };
    EXPECT_EQ(valor(300001, 14, 0), "");
    EXPECT_EQ(valor(300001, 14, 1), "7");
    EXPECT_EQ(valor(300001, 15, 10), valor(100000, 15, 10));
    EXPECT_EQ(valor(300001, 16, 1), "45");
}

// The dry run reads a few hundred vehicles at a time and hands each on as it
// is decided: the later vehicles are read after the first ones are out, so a
// large fleet is never held whole. Every vehicle comes out once, in order.
TEST_F(FrotaTeste, SimulacaoLeAMedidaQueDecide) {
    constexpr int Inicio = 500000, Total = 1200;
    GeraFrota(banco, Inicio, Total);
    nucleo::Selecao sel;
    sel.de = Inicio;
    nucleo::Escolha escolha;
    ASSERT_TRUE(nucleo::EscolheVeiculos(s(), sel, escolha).Ok());
    ASSERT_EQ(escolha.veiculos.size(), size_t(Total));
    uint64_t noPrimeiro = 0, noUltimo = 0;
    nucleo::Plano plano;
    ASSERT_TRUE(nucleo::Planeja(s(), escolha, Pedido(), plano, [&](size_t feitos, size_t total) {
                    if (feitos == 1) noPrimeiro = TBDados::ComandosEnviados();
                    if (feitos == total) noUltimo = TBDados::ComandosEnviados();
                }).Ok());
    EXPECT_GE(noUltimo - noPrimeiro, 2u); // the second and third few hundred
    ASSERT_EQ(plano.veiculos.size(), size_t(Total));
    for (int i = 0; i < Total; ++i)
        ASSERT_EQ(plano.veiculos[i].veiculo.numero, Inicio + i);
    // Each distinct value still asked once per model for the whole fleet.
    EXPECT_LE(plano.checagensDeRegra, 12u);
    EXPECT_EQ(De(plano, Inicio).desfecho, nucleo::Desfecho::Recusado);
    EXPECT_EQ(De(plano, Inicio + Total - 3).desfecho, nucleo::Desfecho::Mudaria);
}
