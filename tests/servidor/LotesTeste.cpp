// Fleet runs over HTTP on the real server: the dry run kept as a plan, its
// apply followed and cancelled while other requests go on, its report, and
// its undo; each time the rows read back over the test's own connection.
#include "Execucao.h"
#include "Processo.h"
#include "Segura.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

using namespace teste;

namespace {

constexpr int Primeiro = 300000, Quantos = 16;


QJsonObject Faixa(int de, int ate) {
    return {{"veiculos", QString("%1-%2").arg(de).arg(ate)}};
}

// 14.1 = 7 passes everywhere; 14.9 = 130 is over model 1310's limit.
QJsonObject DoArquivo(const QJsonObject &selecao) {
    return {{"selecao", selecao},
            {"fonte", QJsonObject{{"arquivo", QString::fromUtf8(Configuracao({{14, 1, "7"}, {14, 9, "130"}}))}}}};
}

std::map<int, QString> Resultados(const Resposta &r) {
    std::map<int, QString> porNumero;
    for (const QJsonValue &l : r.corpo["linhas"].toArray())
        porNumero[l["numero"].toInt()] = l["resultado"].toString();
    return porNumero;
}

// Polls the plan until its apply ended.
Resposta Espera(Cliente &c, const std::string &plano) {
    QElapsedTimer relogio;
    relogio.start();
    Resposta r;
    do {
        r = c.Get("/api/v1/lotes/" + plano);
        if (r.status != 200 || r.corpo["estado"].toString() != "aplicando") return r;
        QThread::msleep(50);
    } while (relogio.elapsed() < 300000);
    return r;
}

// Field 14.1 of every vehicle, read at once.
std::map<int, std::string> Campos141(const Banco &b) {
    std::map<int, std::string> valores;
    for (const auto &l : Linhas(b, "select IdVeiculo, Valor from tConfVeiculo where Status = 'P' and Secao = 14 "
                                   "and Token = 1"))
        valores[std::stoi(l.at(0))] = l.at(1);
    return valores;
}

class LotesServidor : public testing::Test {
  protected:
    void SetUp() override { GeraFrota(banco, Primeiro, Quantos); }
    const Banco banco = NovoBanco(Conteudo::Demo);
};

} // namespace

// A dry run writes nothing and says, per vehicle, what would happen; its
// apply writes the vehicles it found changing under one run id; the undo of
// that run puts back what they held.
TEST_F(LotesServidor, SimulaAplicaRelataEDesfaz) {
    ServidorEmTeste servidor(banco);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const auto valoresAntes = Linhas(banco, "select IdVeiculo, Secao, Token, Valor from tConfVeiculo order by 1, 2, 3");

    const Resposta simulado = c.Post("/api/v1/lotes", DoArquivo(Faixa(Primeiro, Primeiro + Quantos - 1)));
    ASSERT_EQ(simulado.status, 201) << simulado.Texto();
    EXPECT_EQ(simulado.corpo["estado"].toString(), "simulado");
    const std::string plano = simulado.corpo["id"].toString().toStdString();
    const std::map<int, QString> antes = Resultados(simulado);
    ASSERT_EQ(antes.size(), size_t(Quantos)) << simulado.Texto();
    EXPECT_EQ(antes.at(Primeiro), "recusado"); // 1310: 14.9 over its limit
    EXPECT_EQ(antes.at(Primeiro + 1), "mudaria");
    EXPECT_EQ(Linhas(banco, "select IdVeiculo, Secao, Token, Valor from tConfVeiculo order by 1, 2, 3"),
              valoresAntes);
    // A refused vehicle names its field and the rule's message.
    const QJsonObject recusado = simulado.corpo["linhas"].toArray().at(0).toObject();
    ASSERT_EQ(recusado["falhas"].toArray().size(), 1) << simulado.Texto();
    EXPECT_EQ(recusado["falhas"].toArray().at(0)["secao"].toInt(), 14);
    EXPECT_EQ(recusado["falhas"].toArray().at(0)["token"].toInt(), 9);
    const QJsonObject mudaria = simulado.corpo["linhas"].toArray().at(1).toObject();
    ASSERT_FALSE(mudaria["campos"].toArray().isEmpty()) << simulado.Texto();
    EXPECT_EQ(mudaria["campos"].toArray().at(0)["novo"].toString(), "7");

    // Another session does not see this one's plan.
    Cliente outro(servidor);
    ASSERT_EQ(outro.Entra().status, 201);
    EXPECT_EQ(outro.Get("/api/v1/lotes/" + plano).status, 404);
    EXPECT_EQ(outro.Post("/api/v1/lotes/" + plano + "/aplicacao", {}).status, 404);

    const Resposta iniciado = c.Post("/api/v1/lotes/" + plano + "/aplicacao", {});
    ASSERT_EQ(iniciado.status, 202) << iniciado.Texto();
    const QString lote = iniciado.corpo["lote"].toString();
    ASSERT_FALSE(lote.isEmpty());
    const Resposta fim = Espera(c, plano);
    ASSERT_EQ(fim.corpo["estado"].toString(), "terminado") << fim.Texto();
    const std::map<int, QString> depois = Resultados(fim);
    int gravados = 0;
    const std::map<int, std::string> valores = Campos141(banco);
    for (const auto &[numero, resultado] : depois) {
        SCOPED_TRACE(numero);
        if (antes.at(numero) == "mudaria") {
            EXPECT_EQ(resultado, "gravado");
            EXPECT_EQ(valores.at(numero), "7");
            ++gravados;
        } else {
            EXPECT_EQ(resultado, antes.at(numero));
            EXPECT_NE(valores.at(numero), "7");
        }
    }
    ASSERT_GT(gravados, 0);
    EXPECT_EQ(Conta(banco, "select count(distinct IdVeiculo) from tConfHistorico where IdLote = '" +
                               lote.toStdString() + "'"),
              gravados);
    EXPECT_EQ(c.Post("/api/v1/lotes/" + plano + "/aplicacao", {}).Tipo(), "ja-aplicado");

    // The report: the command line's CSV columns, one row per vehicle.
    httplib::Client http("127.0.0.1", servidor.Porta());
    const httplib::Result csv = http.Get("/api/v1/lotes/" + plano + "/relatorio", {{"Cookie", c.cookie}});
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->status, 200);
    EXPECT_EQ(csv->get_header_value("Content-Type").rfind("text/csv", 0), 0u);
    EXPECT_EQ(csv->body.rfind("numero,nome,rastreador,versao,resultado,alteracoes,detalhe\n", 0), 0u)
        << csv->body.substr(0, 200);
    EXPECT_EQ(QString::fromStdString(csv->body).count(U(",gravado,")), gravados);

    const Resposta desfazer = c.Post("/api/v1/lotes", {{"fonte", QJsonObject{{"desfazer", lote}}}});
    ASSERT_EQ(desfazer.status, 201) << desfazer.Texto();
    const std::string planoDoDesfazer = desfazer.corpo["id"].toString().toStdString();
    ASSERT_EQ(c.Post("/api/v1/lotes/" + planoDoDesfazer + "/aplicacao", {}).status, 202);
    EXPECT_EQ(Espera(c, planoDoDesfazer).corpo["estado"].toString(), "terminado");
    EXPECT_EQ(Linhas(banco, "select IdVeiculo, Secao, Token, Valor from tConfVeiculo order by 1, 2, 3"),
              valoresAntes);
}

// Bad requests are refused before anything is read or written.
TEST_F(LotesServidor, PedidosRecusados) {
    ServidorEmTeste servidor(banco);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const QJsonObject perfil{{"perfil", -1}};
    struct Caso {
        const char *nome;
        QJsonObject corpo;
        int status;
        const char *tipo;
    };
    for (const Caso &caso : {
             Caso{"duas fontes", {{"selecao", Faixa(1, 2)}, {"fonte", QJsonObject{{"perfil", -1}, {"veiculo", 100000}}}}, 400, "entrada"},
             Caso{"sem fonte", {{"selecao", Faixa(1, 2)}}, 400, "entrada"},
             Caso{"sem selecao", {{"selecao", QJsonObject()}, {"fonte", perfil}}, 400, "entrada"},
             Caso{"faixa ao contrário", {{"selecao", Faixa(9, 2)}, {"fonte", perfil}}, 400, "entrada"},
             Caso{"firmware", {{"selecao", QJsonObject{{"firmware_min", "dois"}}}, {"fonte", perfil}}, 400, "entrada"},
             Caso{"seção", {{"selecao", QJsonObject{{"todos", true}}}, {"fonte", perfil}, {"secoes", QJsonArray{13}}}, 400, "entrada"},
             Caso{"campo", {{"selecao", QJsonObject{{"todos", true}}}, {"fonte", perfil}, {"campos", QJsonArray{"14.999"}}}, 400, "entrada"},
             Caso{"chave desconhecida", {{"selecao", QJsonObject{{"todos", true}}}, {"fonte", perfil}, {"simular", true}}, 400, "entrada"},
             Caso{"perfil inexistente", {{"selecao", QJsonObject{{"todos", true}}}, {"fonte", QJsonObject{{"perfil", -999}}}}, 404, "nao-encontrado"},
             Caso{"nenhum veículo", {{"selecao", Faixa(1, 2)}, {"fonte", perfil}}, 422, "nenhum-veiculo"},
             Caso{"lote inexistente", {{"fonte", QJsonObject{{"desfazer", "nenhum"}}}}, 404, "nao-encontrado"},
             Caso{"desfazer com seleção", {{"selecao", Faixa(1, 2)}, {"fonte", QJsonObject{{"desfazer", "x"}}}}, 400, "entrada"},
         }) {
        SCOPED_TRACE(caso.nome);
        const Resposta r = c.Post("/api/v1/lotes", caso.corpo);
        EXPECT_EQ(r.status, caso.status) << r.Texto();
        EXPECT_EQ(r.Tipo(), caso.tipo) << r.Texto();
    }
    EXPECT_EQ(c.Get("/api/v1/lotes/" + std::string(32, 'a')).status, 404);
    EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico"), 0);

    // All or nothing with a refused vehicle: the plan is kept, but not applied.
    QJsonObject tudo = DoArquivo(Faixa(Primeiro, Primeiro + Quantos - 1));
    tudo["tudo_ou_nada"] = true;
    const Resposta plano = c.Post("/api/v1/lotes", tudo);
    ASSERT_EQ(plano.status, 201) << plano.Texto();
    const Resposta aplicado = c.Post("/api/v1/lotes/" + plano.corpo["id"].toString().toStdString() + "/aplicacao", {});
    EXPECT_EQ(aplicado.status, 422) << aplicado.Texto();
    EXPECT_EQ(aplicado.Tipo(), "tudo-ou-nada");
    EXPECT_EQ(Conta(banco, "select count(*) from tConfHistorico"), 0);
}

// An apply runs on its own connection: its session and others load and save
// meanwhile; cancelled, it stops between vehicles, and what the report says
// was written is exactly what the database holds. On PostgreSQL the run is
// held at known vehicles by the lock their saves take, and cancelled there;
// the embedded database has no such lock, so there the cancel may come after
// the end, and the report must still be what the database holds.
TEST(LotesServidorGrande, CancelaEnquantoOutrosTrabalham) {
    constexpr int Inicio = 400000, Total = 400;
    const Banco banco = NovoBanco(Conteudo::Demo);
    const bool segura = banco.sgbd == Sgbd::Postgresql;
    GeraFrota(banco, Inicio, Total);
    std::optional<ClienteSegurado> trava;
    if (segura) {
        trava.emplace(banco);
        trava->Envia("select pg_advisory_lock(v, ascii('P')) from generate_series(400200, 400203) v;");
        EsperaQue(banco, TravasConsultivas(banco), 4,
                  "as travas dos veículos 400200 a 400203");
    }
    ServidorEmTeste servidor(banco);
    Cliente c(servidor), outro(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    ASSERT_EQ(outro.Entra().status, 201);
    const QJsonObject corpo{{"selecao", Faixa(Inicio, Inicio + Total - 1)},
                            {"fonte", QJsonObject{{"arquivo", QString::fromUtf8(Configuracao({{14, 1, "7"}}))}}}};
    const Resposta simulado = c.Post("/api/v1/lotes", corpo);
    ASSERT_EQ(simulado.status, 201) << simulado.Texto();
    const std::string plano = simulado.corpo["id"].toString().toStdString();
    ASSERT_EQ(c.Post("/api/v1/lotes/" + plano + "/aplicacao", {}).status, 202);
    if (segura) EsperaQue(banco, EsperandoTrava(banco), 1, "a aplicação parada num veículo travado");

    // Meanwhile: the same session reads, another one saves.
    EXPECT_EQ(c.Get("/api/v1/veiculos/100000").status, 200);
    const QJsonObject gravacao{{"alvo", QJsonObject{{"tipo", "veiculo"}, {"numero", 100000}}},
                               {"campos", QJsonArray{QJsonObject{{"secao", 14}, {"token", 1}, {"valor", "44"}, {"carregado", "30"}}}}};
    // The embedded database has one writer at a time: there the run's
    // back-to-back transactions may keep another save waiting past its limit.
    if (segura) {
        const Resposta salvo = outro.Post("/api/v1/gravacoes", gravacao);
        EXPECT_EQ(salvo.status, 200) << salvo.Texto();
    } else {
        EXPECT_EQ(outro.Get("/api/v1/veiculos/100000").status, 200);
    }
    const Resposta andando = c.Get("/api/v1/lotes/" + plano);
    if (segura) {
        EXPECT_EQ(andando.corpo["estado"].toString(), "aplicando");
        EXPECT_FALSE(andando.corpo.contains("linhas"));
        // Undone while it still writes, the rest of the run would stay in place.
        const Resposta cedo =
            c.Post("/api/v1/lotes", {{"fonte", QJsonObject{{"desfazer", andando.corpo["lote"].toString()}}}});
        EXPECT_EQ(cedo.status, 409) << cedo.Texto();
        EXPECT_EQ(cedo.Tipo(), "aplicando");
    }

    const Resposta cancelado = c.Post("/api/v1/lotes/" + plano + "/cancelamento", {});
    if (segura) {
        ASSERT_EQ(cancelado.status, 202) << cancelado.Texto();
        trava.reset();
    }
    const Resposta fim = Espera(c, plano);
    ASSERT_EQ(fim.corpo["estado"].toString(), "terminado") << fim.Texto();
    const bool foiCancelado = cancelado.status == 202;
    EXPECT_EQ(fim.corpo["cancelado"].toBool(), foiCancelado);
    EXPECT_EQ(fim.corpo["ok"].toBool(), !foiCancelado);
    int gravados = 0, naoFeitos = 0;
    const std::map<int, std::string> valores = Campos141(banco);
    for (const auto &[numero, resultado] : Resultados(fim)) {
        if (resultado == "gravado") {
            ++gravados;
            EXPECT_EQ(valores.at(numero), "7") << numero;
        } else if (resultado == U("não feito")) {
            ++naoFeitos;
            EXPECT_NE(valores.at(numero), "7") << numero;
        }
    }
    if (foiCancelado) EXPECT_GT(naoFeitos, 0);
    EXPECT_EQ(Conta(banco, "select count(*) from tConfVeiculo where Status = 'P' and Secao = 14 and Token = 1 "
                           "and Valor = '7'"),
              gravados);
    EXPECT_EQ(ValorGuardado(banco, 100000, 14, 1), segura ? "44" : "30");
    EXPECT_EQ(c.Post("/api/v1/lotes/" + plano + "/cancelamento", {}).Tipo(), "nao-aplicando");
}

// A plan waits on the server until it is applied: a vehicle whose tracker
// or firmware changed meanwhile, or that is gone, was checked as it was and
// is not written; all or nothing, nothing is.
TEST_F(LotesServidor, VeiculoQueMudouDepoisDaSimulacaoNaoEGravado) {
    ServidorEmTeste servidor(banco);
    Cliente c(servidor);
    ASSERT_EQ(c.Entra().status, 201);
    const int modelo = Primeiro + 1, firmware = Primeiro + 2, sumido = Primeiro + 3;
    for (const bool tudoOuNada : {false, true}) {
        SCOPED_TRACE(tudoOuNada ? "tudo ou nada" : "um por um");
        const QJsonObject corpo{{"selecao", Faixa(Primeiro + 1, Primeiro + 3)},
                                {"fonte", QJsonObject{{"arquivo", QString::fromUtf8(Configuracao({{14, 1, tudoOuNada ? "8" : "7"}}))}}},
                                {"tudo_ou_nada", tudoOuNada}};
        const Resposta simulado = c.Post("/api/v1/lotes", corpo);
        ASSERT_EQ(simulado.status, 201) << simulado.Texto();
        if (!tudoOuNada) {
            for (const auto &[numero, resultado] : Resultados(simulado))
                ASSERT_EQ(resultado, "mudaria") << numero;
            ExecutaCli(banco, "update tVeiculo set Rastreador = 1310 where IdTerminal = " + std::to_string(modelo) +
                                  "; update tVeiculo set Versao = '2.20' where IdTerminal = " + std::to_string(firmware) +
                                  "; delete from tVeiculo where IdTerminal = " + std::to_string(sumido));
        } else {
            ExecutaCli(banco, "update tVeiculo set Versao = '2.30' where IdTerminal = " + std::to_string(firmware));
        }
        const auto antes = Campos141(banco);
        const std::string plano = simulado.corpo["id"].toString().toStdString();
        ASSERT_EQ(c.Post("/api/v1/lotes/" + plano + "/aplicacao", {}).status, 202);
        const Resposta fim = Espera(c, plano);
        ASSERT_EQ(fim.corpo["estado"].toString(), "terminado") << fim.Texto();
        for (const auto &[numero, resultado] : Resultados(fim))
            EXPECT_NE(resultado, "gravado") << numero << " " << fim.Texto();
        EXPECT_EQ(Campos141(banco), antes);
        EXPECT_FALSE(fim.corpo["ok"].toBool() && tudoOuNada) << fim.Texto();
    }
}
