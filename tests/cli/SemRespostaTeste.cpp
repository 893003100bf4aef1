// A save whose commit went out when the connection dropped, through a proxy
// that cuts it before the commit reaches the server or after the server
// answered it: tarvik-cli asks on a new connection and tells what the
// server holds (gravar's status, aplicar's report), or that it could not
// be told; never the one for the other.
#include "Corte.h"
#include "Execucao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace teste;

namespace {

// One statement per call, or batches, for one run of tarvik-cli.
class Lotes {
  public:
    explicit Lotes(bool sim) { qputenv("TARVIK_LOTES", sim ? "sim" : "nao"); }
    ~Lotes() { qunsetenv("TARVIK_LOTES"); }
};

class SemResposta : public testing::Test {
  protected:
    void SetUp() override {
        if (SgbdDoTeste() != Sgbd::Postgresql) GTEST_SKIP() << "o proxy fica na frente do PostgreSQL";
    }
    const QString arquivo = EscreveArquivo("f.json", Configuracao({{14, 9, "100"}, {16, 1, "45"}}));
};

} // namespace

TEST_F(SemResposta, Gravar) {
    struct Caso {
        const char *nome;
        Corte::Quando quando;
        bool lotes, historico, recusaDepois;
        int status;
        const char *mensagem;
        bool gravou;
    };
    const Caso casos[] = {
        {"resposta perdida, em lotes", Corte::Quando::DepoisDaResposta, true, true, false, 0,
         "o servidor tem a gravação", true},
        {"resposta perdida, um por chamada", Corte::Quando::DepoisDaResposta, false, true, false, 0,
         "o servidor tem a gravação", true},
        {"resposta perdida, sem histórico", Corte::Quando::DepoisDaResposta, true, false, false, 0,
         "o servidor tem a gravação", true},
        {"commit perdido, em lotes", Corte::Quando::AntesDoCommit, true, true, false, 3,
         "o servidor não a tem.\nAs alterações não foram gravadas.", false},
        {"commit perdido, um por chamada", Corte::Quando::AntesDoCommit, false, true, false, 3,
         "o servidor não a tem.\nAs alterações não foram gravadas.", false},
        {"resposta perdida e servidor inalcançável", Corte::Quando::DepoisDaResposta, true, true, true, 3,
         "não foi possível saber se as alterações foram gravadas", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const Banco banco = NovoBanco(Conteudo::Demo);
        if (!c.historico) ExecutaCli(banco, "DROP TABLE tConfHistorico");
        const auto antes = Estado(banco);
        const std::string intervalo = ValorGuardado(banco, 100022, 16, 1);
        Corte corte(c.quando, c.recusaDepois);
        Execucao e;
        {
            Lotes lotes(c.lotes);
            e = RodaCli(corte.Texto(banco.textoConexao), {"gravar", "100022", "--arquivo", arquivo});
        }
        EXPECT_TRUE(corte.Cortou());
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(U(c.mensagem))) << e.erro.toStdString();
        EXPECT_EQ(ValorGuardado(banco, 100022, 16, 1), c.gravou ? "45" : intervalo);
        if (!c.gravou) EXPECT_EQ(Estado(banco), antes);
        if (c.historico)
            EXPECT_EQ(Linhas(banco, "select count(*) from tConfHistorico where IdVeiculo = 100022")[0][0],
                      c.gravou ? "2" : "0");
    }
}

// The fleet: the vehicle whose commit's answer was lost is "gravado" in the
// report, the run stops there as on any lost connection.
TEST_F(SemResposta, Aplicar) {
    const Banco banco = NovoBanco(Conteudo::Demo);
    const std::string intervalo = ValorGuardado(banco, 100023, 16, 1);
    Corte corte(Corte::Quando::DepoisDaResposta, false);
    const QString relatorio = QString::fromStdString(DiretorioTemporario()) + "/r.json";
    const Execucao e =
        RodaCli(corte.Texto(banco.textoConexao),
                {"aplicar", "--veiculos", "100022,100023", "--arquivo", arquivo, "--relatorio", relatorio});
    EXPECT_TRUE(corte.Cortou());
    EXPECT_EQ(e.status, 3) << e.erro.toStdString();
    std::map<int, QString> r;
    for (const QJsonValue &v :
         QJsonDocument::fromJson(QByteArray::fromStdString(LeArquivo(relatorio.toStdString())))
             .object()["veiculos"]
             .toArray())
        r[v["numero"].toInt()] = v["resultado"].toString();
    EXPECT_EQ(r[100022], "gravado");
    EXPECT_EQ(r[100023], U("não feito"));
    EXPECT_EQ(ValorGuardado(banco, 100022, 16, 1), "45");
    EXPECT_EQ(ValorGuardado(banco, 100023, 16, 1), intervalo);
}
