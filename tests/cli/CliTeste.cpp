// tarvik-cli as a user runs it: the real process on a fresh database per
// test (SQLite or PostgreSQL, by TARVIK_BANCO), no display; the rows read
// back over a connection of the test's own.
#include "Execucao.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using namespace teste;

namespace {

// Fields that the window never lets a model other than 454 edit.
bool Fixo(int secao, int token) { return (secao == 18 && (token == 4 || token == 5)) || secao == 25; }

// Without --saida the JSON comes on standard output, which is what this returns. The check on the
// status is an EXPECT because an ASSERT can't be used in a function that returns a value; after a
// failure the caller still gets whatever was printed.
QString Exporta(const Banco &b, const QString &alvo) {
    const Execucao e = RodaCli(b, {"exportar", alvo});
    EXPECT_EQ(e.status, 0) << e.erro.toStdString();
    return e.saida;
}

// A file that any editable vehicle of the demo accepts.
const QByteArray Valido = Configuracao({{14, 1, "33"}});

} // namespace

// Export, write the file onto another owner, export that: the same values,
// but for the fields its model keeps fixed, which stay as they were.
TEST(Cli, ExportarGravarExportar) {
    // veiculo must agree with destino: it decides whether the fixed fields are left out and
    // whether the rows are looked up with status "P" (vehicle) or "F" (profile).
    struct Caso {
        const char *origem, *destino;
        bool veiculo;
    };
    // Vehicle to vehicle, vehicle to profile and profile to vehicle. A profile takes every field,
    // so fields may stay behind in the first and third cases only.
    for (const Caso &c : {Caso{"100000", "100022", true}, Caso{"100000", "perfil:-4", false},
                          Caso{"perfil:-2", "100023", true}}) {
        SCOPED_TRACE(std::string(c.origem) + " -> " + c.destino);
        // A new database for each case, so that what one case writes never becomes the starting
        // state of the next.
        const Banco b = NovoBanco(Conteudo::Demo);
        // Must be read before gravar runs: the fixed fields are later compared with these values,
        // not with the file's.
        const auto antes = CamposDe(Exporta(b, c.destino));
        // Called for the path; exportar --saida then fills the file with the origin's fields.
        const QString arquivo = EscreveArquivo("origem.json", {});
        ASSERT_EQ(RodaCli(b, {"exportar", c.origem, "--saida", arquivo}).status, 0);
        const Execucao g = RodaCli(b, {"gravar", c.destino, "--arquivo", arquivo});
        ASSERT_EQ(g.status, 0) << g.erro.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The expected values come from the file itself, so the comparison is with exactly what
        // gravar was given.
        const auto origem = CamposDe(QString::fromUtf8(f.readAll()));
        const auto depois = CamposDe(Exporta(b, c.destino));
        // An export carries the whole catalogue, empty fields included. Both sizes are checked
        // first because the loop looks up each field of the file in the other two exports.
        ASSERT_EQ(origem.size(), 68u);
        ASSERT_EQ(depois.size(), 68u);
        // Becomes true when the file asks for another value in a field the vehicle keeps fixed.
        // That is the one situation in which gravar has something to warn about.
        bool fixoPedido = false;
        for (const auto &[campo, valor] : origem) {
            const auto [secao, token] = campo;
            const bool fixo = c.veiculo && Fixo(secao, token);
            EXPECT_EQ(depois.at(campo), fixo ? antes.at(campo) : valor) << secao << "/" << token;
            fixoPedido = fixoPedido || (fixo && valor != antes.at(campo));
            // One control row per section written with a value, as the window leaves it.
            if (!fixo && !valor.isEmpty() && valor != antes.at(campo)) {
                // Profiles share the vehicles' id column under their negative number: "perfil:-4"
                // becomes "-4", and a plain vehicle number passes through unchanged.
                const std::string id = QString(c.destino).remove("perfil:").toStdString();
                // The count stays 1 however many fields of the section changed. The query simply
                // runs again for each of them. Fields that were only cleared don't lead here,
                // since the condition asks for a value that isn't empty.
                EXPECT_EQ(Conta(b, "select count(*) from tConfigCtrl where IdVeiculo = " + id +
                                       " and Secao = " + std::to_string(secao) + " and Status = '" +
                                       (c.veiculo ? "P" : "F") + "'"),
                          1)
                    << secao;
            }
        }
        // Comparing the two booleans checks both directions: the warning must appear when a fixed
        // field was asked to change, and must be absent when none was.
        EXPECT_EQ(g.erro.contains(U("Campo fixo no rastreador 1310, deixado como está")), fixoPedido)
            << g.erro.toStdString();
        // A second time there is nothing left to change.
        const Execucao outra = RodaCli(b, {"gravar", c.destino, "--arquivo", arquivo});
        // Fixed fields may still differ from the file at this point, yet they count neither as
        // changes nor as errors: the status is 0 and standard output stays empty.
        EXPECT_EQ(outra.status, 0);
        EXPECT_EQ(outra.saida, "");
        EXPECT_TRUE(outra.erro.contains(U("Nada a alterar"))) << outra.erro.toStdString();
    }
}

// A dry run prints exactly what the real run then does, and writes nothing.
TEST(Cli, SimularNaoGrava) {
    const Banco b = NovoBanco(Conteudo::Demo);
    // The file is a full export, so it also holds empty values and fields on which the two
    // vehicles already agree.
    const QString arquivo = EscreveArquivo("100000.json", Exporta(b, "100000").toUtf8());
    // Taken before either run: the dry run must leave the state equal to it, and the real one must
    // not.
    const auto antes = Estado(b);
    const Execucao simulado = RodaCli(b, {"gravar", "100022", "--arquivo", arquivo, "--simular"});
    EXPECT_EQ(simulado.status, 0) << simulado.erro.toStdString();
    EXPECT_EQ(Estado(b), antes);
    // One line per change, ordered by section and token, with the old value before the new. An
    // empty value in the file is a change too: section 15, token 3 goes from "1234" to "". The
    // eight lines are the 8 that the message on standard error counts.
    EXPECT_EQ(simulado.saida,
              U("seção 14, token 1 (Tempo de Ignição Ligada): \"45\" → \"30\"\n"
                "seção 14, token 2 (Sensor de Porta do Motorista): \"\" → \"1\"\n"
                "seção 14, token 9 (Limite de Velocidade): \"\" → \"90\"\n"
                "seção 14, token 16 (Saída Auxiliar 1 (Trava Elétrica do Baú)): \"\" → \"2\"\n"
                "seção 15, token 3 (Senha do Console): \"1234\" → \"\"\n"
                "seção 16, token 1 (Intervalo de Transmissão): \"120\" → \"60\"\n"
                "seção 16, token 3 (Roaming Permitido): \"\" → \"0\"\n"
                "seção 17, token 2 (Distância entre Posições): \"\" → \"250\"\n"));
    EXPECT_TRUE(simulado.erro.contains(U("Simulação: 8 alterações no veículo 100022; nada foi gravado.")))
        << simulado.erro.toStdString();

    // The same file and vehicle without --simular. This works as a comparison only because the dry
    // run left the old values in place; otherwise there would be nothing left to list.
    const Execucao real = RodaCli(b, {"gravar", "100022", "--arquivo", arquivo});
    EXPECT_EQ(real.status, 0);
    EXPECT_EQ(real.saida, simulado.saida);
    // Also shows that Estado notices these writes, so its equality after the dry run means
    // something.
    EXPECT_NE(Estado(b), antes);
}

// A stored rule or a type check refuses a value: status 1, the message
// shown, nothing written (not even the file's valid fields).
TEST(Cli, RegraOuTipoRecusa) {
    struct Caso {
        const char *alvo;
        const char *modelo; // for validar --arquivo; none for a profile
        int secao, token;
        const char *valor, *mensagem;
    };
    // Both kinds of refusal are covered: "Dados Inválidos" comes from the type check, the other
    // two messages from stored rules. For example, 150 is a proper integer but passes the 120 km/h
    // limit, while "1,5" fails as an integer before any limit matters. The IPv4 case uses a 454
    // because other models keep section 25 fixed.
    const Caso casos[] = {
        {"100000", "1310", 14, 9, "150", "Limite acima de 120 km/h não é permitido"},
        {"100000", "1310", 14, 1, "abc", "Dados Inválidos: o campo aceita um número inteiro"},
        {"100031", "2000", 16, 1, "10", "Intervalo mínimo de 30 s no modelo 2000"},
        {"100060", "454", 25, 4, "10.0.x.1", "Dados Inválidos: o campo aceita um endereço IPv4"},
        {"perfil:-1", nullptr, 14, 6, "1,5", "Dados Inválidos: o campo aceita um número inteiro"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.alvo) + " " + c.valor);
        const Banco b = NovoBanco(Conteudo::Demo);
        // Token 2 of section 14 is the valid companion. Vehicle 100000 holds "1" there, as the dry
        // run test shows, so "0" is a real change that would be visible in Estado if gravar wrote
        // the good field and dropped the bad one.
        const QString arquivo =
            EscreveArquivo("f.json", Configuracao({{14, 2, "0"}, {c.secao, c.token, U(c.valor)}}));
        const auto antes = Estado(b);
        const Execucao g = RodaCli(b, {"gravar", c.alvo, "--arquivo", arquivo});
        EXPECT_EQ(g.status, 1);
        EXPECT_TRUE(g.erro.contains(U(c.mensagem))) << g.erro.toStdString();
        EXPECT_TRUE(g.erro.contains(U("nada foi gravado"))) << g.erro.toStdString();
        // Standard output lists changes made, so a refused run leaves it empty and explains itself
        // on standard error.
        EXPECT_EQ(g.saida, "");
        EXPECT_EQ(Estado(b), antes);

        // validar gets the same file but no vehicle, so the model has to be named for rules that
        // depend on it, such as the 30 s minimum of model 2000.
        QStringList validar{"validar", "--arquivo", arquivo};
        if (c.modelo) validar << "--modelo" << c.modelo;
        const Execucao v = RodaCli(b, validar);
        EXPECT_EQ(v.status, 1);
        // Failures are the result that validar was asked for, so they are looked for on standard
        // output, unlike those of gravar.
        EXPECT_TRUE(v.saida.contains(U(c.mensagem))) << v.saida.toStdString();
        // Two line ends also prove that the valid token 2 is not reported.
        EXPECT_EQ(v.saida.count('\n'), 2) << "o cabeçalho e uma falha: " << v.saida.toStdString();
    }
}

// Bad targets, files and command lines: a Portuguese message, the
// documented status, nothing written.
TEST(Cli, EntradasRuins) {
    struct Caso {
        QStringList argumentos; // "ARQ" stands for the file's path
        QByteArray arquivo;
        int status;
        const char *mensagem;
    };
    // Longer than the 255 characters that the message gives as the limit, so the value must be
    // refused rather than cut.
    const QByteArray x300 = QByteArray(300, 'x');
    // Status 2 goes with a bad target, file or command line, and status 1 with a well-formed file
    // whose value can't be stored: the "✓" and the 300 characters. Unknown fields are named
    // together, so 14/99 and 30/1 appear in one message, although 14/1 beside them is valid. In
    // the broken JSON the closing brace is the 60th character, and the message gives column 61.
    const Caso casos[] = {
        {{"gravar", "999", "--arquivo", "ARQ"}, Valido, 2, "Veículo 999 não encontrado."},
        {{"gravar", "100095", "--arquivo", "ARQ"}, Valido, 2, "recusado pelo filtro de rastreadores"},
        {{"gravar", "100010", "--arquivo", "ARQ"},
         Valido,
         2,
         "não pode ser editado: firmware 2.2 anterior a 2.10"},
        {{"gravar", "perfil:x", "--arquivo", "ARQ"}, Valido, 2, "\"x\" não é um número de perfil"},
        {{"gravar", "perfil:-3", "--arquivo", "ARQ"}, Valido, 2, "Perfil -3 não encontrado."},
        {{"gravar", "1O0000", "--arquivo", "ARQ"}, Valido, 2, "\"1O0000\" não é um número de veículo"},
        {{"gravar", "100000", "--arquivo", "ARQ"}, Valido.left(Valido.size() / 2), 2, "não é um JSON válido"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         "{\"formato\": \"tarvik-configuracao\", \"versao\": 1, \"campos\": [}",
         2,
         "não é um JSON válido: falta um objeto onde um era esperado (linha 1, coluna 61)"},
        {{"gravar", "100000", "--arquivo", "ARQ"}, "", 2, "está vazio"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         "{\"formato\": \"tarvik-configuracao\", \"versao\": 1, \"campos\": [{\"secao\": 14, \"token\": 1, "
         "\"valr\": \"3\"}]}",
         2,
         "chave desconhecida \"valr\" em campos[0]"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         "{\"formato\": \"tarvik-configuracao\", \"versao\": 1, \"nota\": 1, \"campos\": []}",
         2,
         "chave desconhecida \"nota\""},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         "{\"formato\": \"tarvik-configuracao\", \"versao\": 2, \"campos\": []}",
         2,
         "\"versao\" deve ser 1"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         "{\"formato\": \"tarvik-configuracao\", \"versao\": 1, \"campos\": [{\"secao\": 14, \"token\": 1, "
         "\"valor\": 33}]}",
         2,
         "campos[0].valor deve ser um texto"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         Configuracao({{14, 1, "3"}, {14, 99, "1"}, {30, 1, "1"}}),
         2,
         "campos que o catálogo não tem: seção 14 token 99, seção 30 token 1."},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         Configuracao({{14, 1, "3"}, {14, 1, "4"}}),
         2,
         "campos repetidos: seção 14 token 1"},
        {{"gravar", "100000", "--arquivo", "ARQ"},
         Configuracao({{14, 1, U("3✓")}}),
         1,
         "contém o caractere \"✓\" (U+2713)"},
        {{"gravar", "100060", "--arquivo", "ARQ"},
         Configuracao({{25, 2, QString(x300)}}),
         1,
         "tem 300 caracteres; o banco de dados guarda no máximo 255"},
        {{"gravar", "100000", "--arquivo", "ARQ", "--secoes", "14,19"}, Valido, 2, "Seção 19 desconhecida"},
        {{"gravar", "100000", "--arquivo", "/nao/existe.json"}, Valido, 2, "/nao/existe.json: não existe"},
        {{"gravar", "100000"}, Valido, 2, "Falta --arquivo ARQUIVO"},
        {{"gravar", "100000", "--arquivo", "ARQ", "--force"}, Valido, 2, "opção desconhecida: --force"},
        {{"gravar", "100000", "--arquivo"}, Valido, 2, "falta o valor da opção --arquivo"},
        {{"gravar", "arquivo:ARQ", "--arquivo", "ARQ"}, Valido, 2, "não aceita um arquivo como alvo"},
        {{"apagar", "100000"}, Valido, 2, "comando desconhecido: apagar"},
    };
    // One database serves all the cases because none may write. If one did, the later comparisons
    // with antes would fail as well, so the first failing case is the one to look at.
    const Banco b = NovoBanco(Conteudo::Demo);
    const auto antes = Estado(b);
    for (const Caso &c : casos) {
        const QString arquivo = EscreveArquivo("f.json", c.arquivo);
        QStringList args = c.argumentos;
        // Replaces inside each argument, not just whole ones, so "arquivo:ARQ" becomes a file
        // target too. The match is case-sensitive and leaves "--arquivo" alone.
        args.replaceInStrings("ARQ", arquivo);
        SCOPED_TRACE(args.join(' ').toStdString());
        const Execucao e = RodaCli(b, args);
        EXPECT_EQ(e.status, c.status);
        EXPECT_TRUE(e.erro.contains(U(c.mensagem))) << e.erro.toStdString();
        // Errors in the request carry the program's name in front; refusals of a value (status 1)
        // are free to start otherwise.
        EXPECT_TRUE(e.erro.startsWith("tarvik-cli: ") || c.status == 1) << e.erro.toStdString();
        EXPECT_EQ(e.saida, "");
        EXPECT_EQ(Estado(b), antes);
    }
}

// Rules that cannot be read are not rules that passed: nothing is written.
TEST(Cli, RegrasIlegiveisNaoPassam) {
    const Banco b = NovoBanco(Conteudo::Demo);
    // Renaming makes the query for the rules fail. Emptying the table would not do, since that
    // could pass for a database that has no rules.
    ExecutaCli(b, "ALTER TABLE tDEf_VeiculoConfig RENAME TO tRegrasGuardadas");
    // Taken after the rename, so that the only thing compared is what the two runs do.
    const auto antes = Estado(b);
    const Execucao v = RodaCli(b, {"validar", "100000"});
    EXPECT_EQ(v.status, 3);
    EXPECT_TRUE(v.erro.contains(U("Falha ao consultar as regras no servidor."))) << v.erro.toStdString();
    // 150 in token 9 is the value that the speed rule refuses with status 1 in RegraOuTipoRecusa.
    // Here the rule can't be asked, so the status must be 3, neither a refusal nor a success.
    const Execucao g = RodaCli(
        b, {"gravar", "100000", "--arquivo", EscreveArquivo("f.json", Configuracao({{14, 9, "150"}}))});
    EXPECT_EQ(g.status, 3);
    EXPECT_EQ(Estado(b), antes);
}

// Unreachable database, or one without a catalogue: status 3.
TEST(Cli, BancoInacessivel) {
    const Banco vazio = NovoBanco(Conteudo::Vazio);
    const std::string porta = std::to_string(1);
    // The first two texts fail to connect: a file in a folder that doesn't exist, and a port where
    // no server is expected. The third connects but finds no catalogue, which is why either
    // message is accepted below. The PostgreSQL text is tried whichever database the tests run on.
    for (const std::string &texto :
         {std::string("Driver=SQLite3;Database=/nao/existe/banco.db"),
          "Driver={PostgreSQL ANSI};Servername=127.0.0.1;Port=" + porta + ";Database=x;Username=x",
          vazio.textoConexao}) {
        SCOPED_TRACE(texto);
        const Execucao e = RodaCli(texto, {"mostrar", "100000"});
        EXPECT_EQ(e.status, 3);
        EXPECT_TRUE(e.erro.contains(U("Não foi possível conectar")) ||
                    e.erro.contains(U("catálogo de parâmetros")))
            << e.erro.toStdString();
        EXPECT_EQ(e.saida, "");
    }
}

TEST(Cli, Consultas) {
    const Banco b = NovoBanco(Conteudo::Demo);
    // Both ends of the range are included: 100011 and 100022 themselves are in the expected rows.
    Execucao e =
        RodaCli(b, {"veiculos", "--modelo", "1310", "--de", "100011", "--ate", "100022", "--formato", "csv"});
    EXPECT_EQ(e.status, 0);
    // Versions are compared part by part, not as decimals: 2.9 comes before 2.10 because 9 < 10,
    // so 100021 can't be edited and 100022 can. An editable vehicle leaves the reason empty but
    // keeps its comma.
    EXPECT_EQ(e.saida, U("numero,nome,rastreador,versao,editavel,motivo\n"
                         "100011,Furgão Ducato 02,1310,2.9,false,firmware 2.9 anterior a 2.10\n"
                         "100012,Furgão Ducato 03,1310,3.0,true,\n"
                         "100020,Carreta Randon 11,1310,2.2,false,firmware 2.2 anterior a 2.10\n"
                         "100021,Carreta Randon 12,1310,2.9,false,firmware 2.9 anterior a 2.10\n"
                         "100022,Carreta Randon 13,1310,2.10,true,\n"));
    // The name matches without regard to case, accented letters included, and * stands for any
    // text between. Four line ends are the header and three vehicles.
    e = RodaCli(b, {"veiculos", "--nome", U("FURGÃO*0")});
    EXPECT_EQ(e.saida.count('\n'), 4) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.startsWith(U("Número  Nome"))) << e.saida.toStdString();

    e = RodaCli(b, {"perfis", "--formato", "json"});
    const QJsonArray perfis = QJsonDocument::fromJson(e.saida.toUtf8()).array();
    // An ASSERT, since the next check reads the element at index 1.
    ASSERT_EQ(perfis.size(), 3);
    // Comparing whole objects also rules out extra keys, and requires numero to be a JSON number
    // rather than a text.
    EXPECT_EQ(perfis[1].toObject(), (QJsonObject{{"numero", -2}, {"nome", U("Rodoviário Econômico")}}));

    e = RodaCli(b, {"mostrar", "100000", "--secao", "25", "--formato", "csv"});
    // Fields without a value are listed too, with nothing after the last comma. Only the start is
    // compared, so further fields of the section don't matter.
    EXPECT_TRUE(e.saida.startsWith(U("secao,token,legenda,unidade,valor\n25,1,Protocolo,[0..2],\n"
                                     "25,2,APN da Operadora,,zap.vivo.com.br\n25,3,Usuário da APN,,\n"
                                     "25,4,IP da Central Principal,IPv4,200.155.10.1\n")))
        << e.saida.toStdString();
    e = RodaCli(b, {"mostrar", "perfil:-2"});
    EXPECT_TRUE(e.saida.startsWith(U("Perfil -2: Rodoviário Econômico\n\nSeção  Token  Legenda")))
        << e.saida.toStdString();
    // Title and blank line (2), the column header (1) and one line for each of the 68 fields: 71.
    EXPECT_EQ(e.saida.count('\n'), 2 + 1 + 68);

    e = RodaCli(b, {"diferencas", "100000", "100000"});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida, "");
    // "0x1E" is stored as 30: the same value, as gravar sees it.
    const QString igual = EscreveArquivo("a.json", Configuracao({{14, 1, "0x1E"}}));
    // Vehicle 100000 already has "60" in 16/1, as the dry run test shows, so of these two fields
    // just 14/1 differs.
    const QString outro = EscreveArquivo("b.json", Configuracao({{14, 1, "31"}, {16, 1, "60"}}));
    // The comparison covers the fields that the file has, here one, and not the other 67 of the
    // vehicle.
    e = RodaCli(b, {"diferencas", "100000", "arquivo:" + igual});
    EXPECT_EQ(e.status, 0);
    EXPECT_TRUE(e.erro.contains(U("Nenhuma diferença em 1 campo comparado."))) << e.erro.toStdString();
    e = RodaCli(b, {"diferencas", "arquivo:" + outro, "100000", "--formato", "csv"});
    // Status 1 says that differences were found; it is not an error. valor_a and valor_b follow
    // the order of the arguments, so the file's 31 comes first.
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.saida, U("secao,token,legenda,valor_a,valor_b\n14,1,Tempo de Ignição Ligada,31,30\n"));
}

// Qt Core only: no widget or GUI library, and no display needed.
TEST(Cli, SemTela) {
    QProcess ldd;
    // ldd also lists the libraries that other libraries pull in, so an indirect dependency on the
    // GUI would show up.
    ldd.start("ldd", {TARVIK_CLI});
    ASSERT_TRUE(ldd.waitForFinished(30000));
    const QString bibliotecas = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    // This positive check comes first for a reason: if ldd printed nothing, the two negative ones
    // below would pass on empty text.
    EXPECT_TRUE(bibliotecas.contains("libQt6Core")) << bibliotecas.toStdString();
    EXPECT_FALSE(bibliotecas.contains("libQt6Widgets")) << bibliotecas.toStdString();
    EXPECT_FALSE(bibliotecas.contains("libQt6Gui")) << bibliotecas.toStdString();

    // The connection text is empty here and in the help runs, so these answers must come without
    // opening a database.
    Execucao e = RodaCli("", {"--versao"});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida, "tarvik-cli 3.08\n");
    e = RodaCli("", {"--help"});
    EXPECT_EQ(e.status, 0);
    for (const char *c : {"veiculos", "perfis", "mostrar", "exportar", "validar", "diferencas", "gravar",
                          "3  banco de dados inacessível"})
        EXPECT_TRUE(e.saida.contains(U(c))) << c;
    e = RodaCli("", {"gravar", "--help"});
    EXPECT_EQ(e.status, 0);
    EXPECT_TRUE(e.saida.startsWith(U("Uso: tarvik-cli gravar ALVO [OPÇÕES]"))) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("--simular"));
}
