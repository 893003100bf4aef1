// The command line's saves in the history, and historico / restaurar.
#include "Execucao.h"

#include <gtest/gtest.h>

using namespace teste;

namespace {

QString Campo14_9(const QString &valor) { return EscreveArquivo("v.json", Configuracao({{14, 9, valor}})); }

std::vector<std::vector<std::string>> Historico(const Banco &b) {
    return Linhas(b, "select Secao, Token, ValorAnterior, ValorNovo, Origem from tConfHistorico where IdVeiculo = 100000 "
                     "order by IdHistorico");
}

} // namespace

TEST(HistoricoCli, GravarRestaurarEHistorico) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ASSERT_EQ(RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("110")}).status, 0);
    ASSERT_EQ(RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("100")}).status, 0);
    EXPECT_EQ(Historico(b), (std::vector<std::vector<std::string>>{{"14", "9", "90", "110", "linha-de-comando"},
                                                                   {"14", "9", "110", "100", "linha-de-comando"}}));

    const Execucao lista = RodaCli(b, {"historico", "100000", "--campo", "14.9", "--formato", "csv"});
    ASSERT_EQ(lista.status, 0) << lista.erro.toStdString();
    const QStringList linhas = lista.saida.trimmed().split('\n');
    ASSERT_EQ(linhas.size(), 3); // header, newest first
    EXPECT_TRUE(linhas[1].endsWith(",110,100")) << linhas[1].toStdString();
    const QString primeira = linhas[2].section(',', 0, 0);

    // Before the first save: 90. A dry run writes nothing.
    const auto antes = Estado(b);
    const Execucao simulado = RodaCli(b, {"restaurar", "100000", "--gravacao", primeira, "--simular"});
    EXPECT_EQ(simulado.status, 0) << simulado.erro.toStdString();
    EXPECT_TRUE(simulado.saida.contains(QString::fromUtf8("\"100\" → \"90\""))) << simulado.saida.toStdString();
    EXPECT_EQ(Estado(b), antes);
    ASSERT_EQ(RodaCli(b, {"restaurar", "100000", "--gravacao", primeira}).status, 0);
    EXPECT_EQ(Linhas(b, "select Valor from tConfVeiculo where IdVeiculo = 100000 and Secao = 14 and Token = 9")[0][0], "90");
    EXPECT_EQ(Historico(b).back(), (std::vector<std::string>{"14", "9", "100", "90", "restauracao"}));

    const Execucao desconhecida = RodaCli(b, {"restaurar", "100000", "--gravacao", "nada"});
    EXPECT_EQ(desconhecida.status, 2);
    EXPECT_TRUE(desconhecida.erro.contains(QString::fromUtf8("não tem a gravação nada"))) << desconhecida.erro.toStdString();
}

// A history row that cannot be written: the command line writes nothing either.
TEST(HistoricoCli, SemHistoricoNadaEGravado) {
    const Banco b = NovoBanco(Conteudo::Demo);
    if (b.sgbd == Sgbd::Sqlite)
        ExecutaCli(b, "CREATE TRIGGER recusa BEFORE INSERT ON tConfHistorico BEGIN SELECT RAISE(ABORT, 'x'); END;");
    else
        ExecutaCli(b, "REVOKE INSERT ON tConfHistorico FROM PUBLIC; CREATE RULE recusa AS ON INSERT TO tConfHistorico "
                      "DO INSTEAD SELECT 1/0;");
    const auto antes = Estado(b);
    const Execucao r = RodaCli(b, {"gravar", "100000", "--arquivo", Campo14_9("110")});
    EXPECT_EQ(r.status, 3) << r.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
}
