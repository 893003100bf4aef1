// What tarvik-cli reads from a script: repeated options, name patterns,
// dates, models, negative numbers, configuration files and settings. Input
// it cannot honour is refused with status 2 (3 for a setting), never
// silently dropped or half-read.
#include "Execucao.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace teste;

namespace {

struct Caso {
    QStringList argumentos;
    int status;
    const char *erro;  // in stderr
    const char *saida; // in stdout; none: not looked at
};

void Confere(const Banco &b, const Caso &c) {
    SCOPED_TRACE(c.argumentos.join(' ').toStdString());
    const Execucao e = RodaCli(b, c.argumentos);
    EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(U(c.erro))) << e.erro.toStdString();
    if (c.saida) EXPECT_TRUE(e.saida.contains(U(c.saida))) << e.saida.toStdString();
    EXPECT_FALSE(e.erro.contains("QRegularExpression")) << e.erro.toStdString();
}

const QByteArray Cabeca = "{\"formato\": \"tarvik-configuracao\", \"versao\": 1, ";

} // namespace

// A list option adds up; a single value given twice is refused, not replaced.
TEST(OpcoesCli, OpcaoRepetida) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const auto antes = Estado(b);
    const QStringList perfil{"aplicar", "--perfil", "-1", "--simular"};
    for (const Caso &c : {
             Caso{perfil + QStringList{"--veiculos", "100000", "--veiculos", "100022"}, 0,
                  "2 veículos selecionados", "100022"},
             Caso{{"aplicar", "--perfil", "-1", "--perfil", "-2", "--veiculos", "100000"},
                  2,
                  "a opção --perfil foi dada mais de uma vez",
                  nullptr},
             Caso{{"veiculos", "--modelo", "1310", "--modelo", "454"},
                  2,
                  "--modelo foi dada mais de uma vez",
                  ""},
             Caso{{"historico", "100000", "--campo", "14.1", "--campo", "14.9"}, 2, "--campo foi dada", ""},
         })
        Confere(b, c);
    // --campos 14.1 --campos 14.9: both fields of the profile, not the last alone.
    const Execucao duas =
        RodaCli(b, perfil + QStringList{"--veiculos", "100000", "--campos", "14.1", "--campos", "14.9"});
    const Execucao uma = RodaCli(b, perfil + QStringList{"--veiculos", "100000", "--campos", "14.1,14.9"});
    EXPECT_TRUE(uma.saida.contains("14.1") && uma.saida.contains("14.9")) << uma.saida.toStdString();
    EXPECT_EQ(duas.saida, uma.saida);
    EXPECT_EQ(Estado(b), antes);
}

// A name pattern is matched over the whole name, "/" included; a text that
// is not a pattern is refused, in veiculos as in aplicar.
TEST(OpcoesCli, PadraoDeNome) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ExecutaCli(b, "update tVeiculo set Veiculo = 'Van Sul/Norte 07' where IdTerminal = 100041");
    for (const Caso &c : {
             Caso{{"veiculos", "--nome", "sul*norte"}, 0, "", "Van Sul/Norte 07"},
             Caso{{"veiculos", "--nome", "sul?norte"}, 0, "", "Van Sul/Norte 07"},
             Caso{{"veiculos", "--nome", "ducato 0[13]", "--formato", "csv"}, 0, "", "100012,"},
             Caso{{"veiculos", "--nome", "["}, 2, "--nome: \"[\" não é um padrão", nullptr},
             Caso{{"veiculos", "--nome", "a[z-b]"}, 2, "não é um padrão", nullptr},
             Caso{{"aplicar", "--perfil", "-1", "--nome", "sul*norte", "--simular"},
                  0,
                  "1 veículo selecionado",
                  "100041"},
             Caso{{"aplicar", "--perfil", "-1", "--nome", "[", "--simular"}, 2, "não é um padrão", nullptr},
         })
        Confere(b, c);
    const Execucao e = RodaCli(b, {"veiculos", "--nome", "ducato 0[13]", "--formato", "csv"});
    EXPECT_EQ(e.saida.count('\n'), 3) << e.saida.toStdString(); // header, 01 and 03
}

// historico takes the documented and the ISO date, refuses anything else,
// and refuses a vehicle, profile or field that does not exist.
TEST(OpcoesCli, HistoricoConfereOQueRecebe) {
    const Banco b = NovoBanco(Conteudo::Demo);
    ASSERT_EQ(
        RodaCli(b, {"gravar", "100000", "--arquivo", EscreveArquivo("f.json", Configuracao({{14, 9, "95"}}))})
            .status,
        0);
    // The day of that save by the server's clock: the boundary where a
    // "T" compared as text lost it.
    const QString dia =
        QString::fromStdString(Linhas(b, "select min(DataHora) from tConfHistorico")[0][0]).left(10);
    for (const Caso &c : {
             Caso{{"historico", "100000", "--desde", dia + "T00:00:00"}, 0, "", "95"},
             Caso{{"historico", "100000", "--desde", dia}, 0, "", "95"},
             Caso{{"historico", "100000", "--desde", dia + " 00:00"}, 0, "", "95"},
             Caso{{"historico", "100000", "--desde", "ontem"}, 2, "--desde: \"ontem\" não é uma data", ""},
             Caso{{"historico", "100000", "--desde", "01/01/2099"}, 2, "não é uma data", ""},
             Caso{{"historico", "100000", "--desde", "2026-02-30"}, 2, "não é uma data", ""},
             Caso{{"historico", "999"}, 2, "Veículo 999 não encontrado", ""},
             Caso{{"historico", "perfil:-9"}, 2, "Perfil -9 não encontrado", ""},
             Caso{{"historico", "100000", "--campo", "99.1"}, 2, "o campo 99.1 não existe", ""},
             // There, and simply never saved: an empty table is the answer.
             Caso{{"historico", "100012"}, 0, "", ""},
         })
        Confere(b, c);
}

// One rule for what may be read: a 1410 is checked as the 1310 it is read as,
// a model without rules is said, and aplicar copies only from a vehicle that
// the lookup admits and the window would let an operator edit.
TEST(OpcoesCli, ModelosEVeiculosLidos) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const QString rapido = EscreveArquivo("v.json", Configuracao({{14, 9, "150"}}));
    const auto antes = Estado(b);
    for (const Caso &c : {
             Caso{{"validar", "--arquivo", rapido, "--modelo", "1410"},
                  1,
                  "1 falha",
                  "Limite acima de 120 km/h"},
             Caso{{"validar", "--arquivo", rapido, "--modelo", "9999"},
                  0,
                  "O rastreador 9999 não tem regras armazenadas",
                  ""},
             Caso{{"aplicar", "--de-veiculo", "100024", "--veiculos", "100000"},
                  2,
                  "o Tarvik não o consulta",
                  ""},
             Caso{{"aplicar", "--de-veiculo", "100070", "--veiculos", "100000"},
                  2,
                  "modelo 0 não é configurável; não serve de origem",
                  ""},
             Caso{
                 {"aplicar", "--de-veiculo", "100010", "--veiculos", "100000"}, 2, "não serve de origem", ""},
             Caso{{"mostrar", "100024"}, 2, "o Tarvik não o consulta", ""},
         })
        Confere(b, c);
    EXPECT_EQ(Estado(b), antes);
}

// A key given twice would silently lose the first: refused at every level.
TEST(OpcoesCli, ChaveRepetidaNoArquivo) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const QByteArray campo = "{\"secao\": 14, \"token\": 9, \"valor\": \"150\"}";
    for (const auto &[conteudo, chave] : {
             std::pair{Cabeca + "\"campos\": [" + campo + "], \"campos\": []}", "campos"},
             std::pair{
                 Cabeca +
                     "\"campos\": [{\"secao\": 14, \"token\": 9, \"valor\": \"150\", \"valor\": \"90\"}]}",
                 "valor"},
             std::pair{Cabeca + "\"origem\": {\"nome\": \"a\", \"n\\u006fme\": \"b\"}, \"campos\": [" +
                           campo + "]}",
                       "nome"},
             std::pair{Cabeca + "\"versao\": 1, \"campos\": [" + campo + "]}", "versao"},
         }) {
        const QString arquivo = EscreveArquivo("f.json", conteudo);
        Confere(b, {{"validar", "--arquivo", arquivo, "--modelo", "1310"},
                    2,
                    QString("a chave \"%1\" aparece duas vezes").arg(chave).toUtf8().constData(),
                    nullptr});
    }
    // The same key in two objects is no repetition.
    Confere(b, {{"validar", "--arquivo",
                 EscreveArquivo("f.json", Cabeca + "\"campos\": [" + campo + ", " +
                                              "{\"secao\": 14, \"token\": 1, \"valor\": \"30\"}]}"),
                 "--modelo", "1310"},
                1,
                "1 falha em 2 campos",
                nullptr});
}

// The small things a script trips on.
TEST(OpcoesCli, MiudezasDeScript) {
    const Banco b = NovoBanco(Conteudo::Demo);
    const auto antes = Estado(b);
    const QByteArray grande = Cabeca + "\"campos\": [{\"secao\": 14, \"token\": 1, \"legenda\": \"" +
                              QByteArray(2 * 1024 * 1024, 'x') + "\", \"valor\": \"30\"}]}";
    const QByteArray chaveLonga = Cabeca + "\"" + QByteArray(100000, 'k') + "\": 1, \"campos\": []}";
    for (const Caso &c : {
             // A negative number is an argument, not an option.
             Caso{{"mostrar", "-2147483648"}, 2, "Veículo -2147483648 não encontrado", ""},
             Caso{{"diferencas", "perfil:-1", "-5"}, 2, "Veículo -5 não encontrado", ""},
             Caso{{"validar", "--arquivo", EscreveArquivo("g.json", grande)}, 2, "grande demais", ""},
             Caso{
                 {"gravar", "100000", "--arquivo", EscreveArquivo("g.json", grande)}, 2, "grande demais", ""},
             Caso{{"aplicar", "--help"}, 0, "", "veículos gravados antes da falha ficam gravados"},
         })
        Confere(b, c);
    // A message that quotes a file stays readable.
    const Execucao longa = RodaCli(b, {"validar", "--arquivo", EscreveArquivo("k.json", chaveLonga)});
    EXPECT_EQ(longa.status, 2);
    EXPECT_TRUE(longa.erro.contains(U("chave desconhecida"))) << longa.erro.left(300).toStdString();
    EXPECT_LT(longa.erro.size(), 3000);
    // A dialect the program does not know is said, not ignored.
    const Execucao dialeto = RodaCli(b.textoConexao, {"perfis"}, Ambiente{{}, {{"TARVIK_DIALETO", "xyz"}}});
    EXPECT_EQ(dialeto.status, 3);
    EXPECT_TRUE(dialeto.erro.contains(U("Dialeto \"xyz\" desconhecido"))) << dialeto.erro.toStdString();
    EXPECT_EQ(dialeto.saida, "");
    // A run with nothing to write announces no batch.
    const Execucao nada = RodaCli(b, {"aplicar", "--perfil", "-1", "--veiculos", "100010,100070"});
    EXPECT_TRUE(nada.erro.contains(U("nada a mudar")) || nada.erro.contains(U("pulado")))
        << nada.erro.toStdString();
    EXPECT_FALSE(nada.erro.contains(U("Gravando o lote"))) << nada.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
}
