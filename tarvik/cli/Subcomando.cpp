/*
 * Gathers the groups of subcommands into one registry, parses a command line against the chosen
 * one, and runs it or prints its help. Roda is the path: it moves the positional arguments behind
 * the options, parses, refuses repeated options, passes on the login, answers --help, checks the
 * argument count and then calls the subcommand's own function. What is wrong with the command line
 * leaves through Recusa as an Erro with status Invalido. The other public functions let the
 * subcommands read shared options by the same rules.
 */
#include "Subcomando.h"

#include "Senha.h"
#include "Status.h"
#include "nucleo/arquivos/PadraoDeNome.h"
#include "nucleo/ajustes/uConfig.h"
#include "texto/InteiroTexto.h"

#include <QRegularExpression>

namespace cli {

namespace {

// Both help texts end with this. The numbers are typed by hand, so a change to the Status enum
// must be repeated here.
const QString TextoStatus =
    QString::fromUtf8("Status de saída:\n"
                      "  0  feito\n"
                      "  1  falhas de validação, ou diferenças encontradas\n"
                      "  2  linha de comando, alvo ou arquivo inválido; nada foi alterado\n"
                      "  3  banco de dados inacessível ou com falha; nada foi gravado (em aplicar, os\n"
                      "     veículos gravados antes da falha ficam gravados: rode de novo para terminar)\n"
                      "     Também: o banco de dados recusou o login ou a senha.\n"
                      "  4  feito, mas a saída padrão ou o arquivo de --saida não pôde ser escrito por\n"
                      "     completo\n"
                      "  5  sem permissão: o login do banco não pode fazer isto; nada foi gravado (em\n"
                      "     aplicar, os veículos recusados por permissão)\n");

// A plain option, not the parser's built-in one, so Roda decides when help is printed. It is
// absent from Opcoes, which is why Ajuda and Roda each add it themselves.
QCommandLineOption OpcaoAjuda() { return {{"h", "help"}, QString::fromUtf8("Mostra esta ajuda.")}; }

QCommandLineOption OpcaoLogin() {
    return {"login",
            QString::fromUtf8("Conecta com este login do banco de dados (no lugar do UID do\n"
                              "texto de conexão). A senha vem de TARVIK_SENHA ou é digitada no\n"
                              "terminal, sem eco; nunca da linha de comando."),
            "LOGIN"};
}

// Every subcommand's options and those all of them take.
std::vector<QCommandLineOption> Opcoes(const Subcomando &s) {
    std::vector<QCommandLineOption> opcoes = s.opcoes;
    opcoes.push_back(OpcaoLogin());
    return opcoes;
}

// Names h and help give "-h, --help"; formato with its value name gives "--formato FORMATO".
QString Nomes(const QCommandLineOption &o) {
    QStringList nomes;
    for (const QString &n : o.names())
        nomes << (n.size() == 1 ? "-" : "--") + n;
    QString s = nomes.join(", ");
    if (!o.valueName().isEmpty()) s += " " + o.valueName();
    return s;
}

QString ListaDeOpcoes(const std::vector<QCommandLineOption> &opcoes) {
    // The first pass finds the widest entry, the second pads to it. If "--formato FORMATO" is the
    // widest, at 17 characters, continuation lines of a description are indented by 21: the width
    // plus the two spaces on either side.
    qsizetype largura = 0;
    for (const QCommandLineOption &o : opcoes)
        largura = std::max(largura, Nomes(o).size());
    QString s;
    for (const QCommandLineOption &o : opcoes)
        s += "  " + Nomes(o).leftJustified(largura) + "  " +
             QString(o.description()).replace("\n", "\n" + QString(largura + 4, ' ')) + "\n";
    return s;
}

QString Ajuda(const Subcomando &s) {
    std::vector<QCommandLineOption> opcoes = Opcoes(s);
    opcoes.push_back(OpcaoAjuda());
    // One arg call with all the strings fills the markers in a single pass, so a "%1" inside a
    // description stays as text; chained calls would replace it.
    return QString::fromUtf8("Uso: tarvik-cli %1%2%3\n\n%4\n\nOpções:\n%5\n%6")
        .arg(s.nome, s.argumentos.isEmpty() ? QString() : " " + s.argumentos, QString::fromUtf8(" [OPÇÕES]"),
             s.descricao, ListaDeOpcoes(opcoes), TextoStatus);
}

// QCommandLineParser words its errors in English; these are ours.
QString ErroDeOpcoes(const QCommandLineParser &p) {
    if (!p.unknownOptionNames().isEmpty()) {
        const QString nome = p.unknownOptionNames().first();
        return QString::fromUtf8("opção desconhecida: %1%2").arg(nome.size() == 1 ? "-" : "--", nome);
    }
    // Qt offers the option's name only inside its error text, between apostrophes, so it is taken
    // from there.
    const QRegularExpressionMatch m = QRegularExpression("'([^']*)'").match(p.errorText());
    return QString::fromUtf8("falta o valor da opção %1").arg(m.hasMatch() ? m.captured(1) : QString());
}

bool TomaValor(const Subcomando &s, const QString &nome) {
    for (const QCommandLineOption &o : Opcoes(s))
        if (o.names().contains(nome)) return !o.valueName().isEmpty();
    // An unknown name takes no value here: the word after it stays an argument and the parser
    // reports the option.
    return false;
}

bool NumeroNegativo(const QString &a) {
    static const QRegularExpression numero("^-[0-9]+$");
    return numero.match(a).hasMatch();
}

// A negative number is an argument, not an option ("mostrar -2" needs no
// "--"): the arguments go after the options, behind a "--", in their order.
QStringList ArgumentosNoFim(const Subcomando &s, const QStringList &argumentos) {
    // "-2 --formato csv" comes out as "--formato csv -- -2".
    QStringList opcoes, posicionais;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString &a = argumentos[i];
        if (a == "--") {
            posicionais += argumentos.mid(i + 1);
            break;
        }
        if (!a.startsWith('-') || a == "-" || NumeroNegativo(a)) {
            posicionais << a;
            continue;
        }
        opcoes << a;
        // The value is taken together with its option, so the -2 of "--modelo -2" is not moved
        // away as an argument. The form "--modelo=-2" already carries its value.
        if (a.startsWith("--") && !a.contains('=') && TomaValor(s, a.mid(2))) {
            // Without this return, the "--" added at the end would be taken as the missing value.
            if (i + 1 == argumentos.size()) return argumentos; // for the parser to say its value is missing
            opcoes << argumentos[++i];
        }
    }
    return opcoes + QStringList{"--"} + posicionais;
}

// An option given twice would silently lose a value: a list adds up, any
// other is refused.
void RecusaRepetidas(const Subcomando &s, const QCommandLineParser &p) {
    // Options without a value are skipped, as repeating them loses nothing. An option not given
    // returns its default, so formato then counts one value and is not refused.
    for (const QCommandLineOption &o : Opcoes(s))
        if (!o.valueName().isEmpty() && o.valueName() != ValorLista && p.values(o.names().first()).size() > 1)
            Recusa(Invalido,
                   QString::fromUtf8("a opção --%1 foi dada mais de uma vez\nUse: tarvik-cli %2 --help")
                       .arg(o.names().first(), s.nome));
}

} // namespace

QString Lista(const QCommandLineParser &p, const QString &opcao) { return p.values(opcao).join(','); }

const std::vector<Subcomando> &Subcomandos() {
    // Built on the first call and kept for the whole run, so the reference stays valid. The order
    // of the groups is the order in the general help.
    static const std::vector<Subcomando> todos = [] {
        std::vector<Subcomando> v;
        for (auto grupo : {Consultas, Verificacoes, Gravacoes, Historicos, Frotas, Informacoes, Permissoes})
            for (Subcomando &s : grupo())
                v.push_back(std::move(s));
        return v;
    }();
    return todos;
}

QCommandLineOption OpcaoFormato() {
    // The default "texto" lets callers read the value without asking whether the option was given.
    return {
        "formato",
        QString::fromUtf8("texto (padrão), csv (a 1ª linha tem as chaves)\nou json (uma lista de objetos)."),
        "FORMATO", "texto"};
}

std::optional<int32_t> Inteiro(const QCommandLineParser &p, const QString &opcao) {
    // An absent option gives nullopt, which callers can tell from a given 0; text that is not an
    // integer never returns.
    if (!p.isSet(opcao)) return std::nullopt;
    const std::optional<int32_t> n = TextoParaInteiro(p.value(opcao));
    if (!n)
        Recusa(Invalido,
               QString::fromUtf8("--%1: \"%2\" não é um número inteiro.").arg(opcao, p.value(opcao)));
    return n;
}

std::optional<QRegularExpression> PadraoDoNome(const QCommandLineParser &p) {
    if (!p.isSet("nome")) return std::nullopt;
    const std::optional<QRegularExpression> padrao = nucleo::PadraoDeNome(p.value("nome"));
    if (!padrao)
        Recusa(Invalido,
               QString::fromUtf8("--nome: \"%1\" não é um padrão (um [ sem o seu ]?).").arg(p.value("nome")));
    return padrao;
}

void ExigeSecao(int32_t secao) {
    // The codes are compared as decimal text. The message below lists them by hand and must follow
    // CodigosSecao.
    const auto &codigos = uConfig::CodigosSecao;
    if (std::find(codigos.begin(), codigos.end(), QString::number(secao)) == codigos.end())
        Recusa(Invalido,
               QString::fromUtf8("Seção %1 desconhecida (use 14, 15, 16, 17, 18 ou 25).").arg(secao));
}

int Roda(const Subcomando &s, const QStringList &argumentos, Terminal &t) {
    QCommandLineParser p;
    const QCommandLineOption ajuda = OpcaoAjuda();
    p.addOption(ajuda);
    for (const QCommandLineOption &o : Opcoes(s))
        p.addOption(o);
    // parse() only reports failure, where process() would print its own message and end the
    // program. The first string stands in the program name's place and is not read as an argument.
    if (!p.parse(QStringList{"tarvik-cli " + s.nome} + ArgumentosNoFim(s, argumentos)))
        Recusa(Invalido, ErroDeOpcoes(p) + QString::fromUtf8("\nUse: tarvik-cli %1 --help").arg(s.nome));
    RecusaRepetidas(s, p);
    // Set before executa, because subcommands such as validar open their Conexao there.
    DefineLoginDaOpcao(p.isSet("login") ? std::optional<QString>(p.value("login")) : std::nullopt);
    // Help comes before the count check, so "diferencas --help" works without its two arguments,
    // but after parsing, so an unknown option beside it is still refused.
    if (p.isSet(ajuda)) {
        t.saida << Ajuda(s);
        return Feito;
    }
    const qsizetype n = p.positionalArguments().size();
    if (n < s.minimo || n > s.maximo)
        Recusa(
            Invalido,
            QString::fromUtf8("Uso: tarvik-cli %1 %2\nUse: tarvik-cli %1 --help").arg(s.nome, s.argumentos));
    return s.executa(p, t);
}

QString AjudaGeral() {
    QString lista;
    // The name is padded to 12 columns: "diferencas", with 10 letters, leaves two spaces, and a
    // name of 12 or more would touch its summary.
    for (const Subcomando &s : Subcomandos())
        lista += "  " + s.nome.leftJustified(12) + s.resumo + "\n";
    return QString::fromUtf8(
               "Uso: tarvik-cli COMANDO [OPÇÕES] [ARGUMENTOS]\n\n"
               "Consulta e altera os parâmetros dos rastreadores no banco de dados do Tarvik, com as\n"
               "mesmas configurações da janela (TARVIK_CONEXAO e TARVIK_DIALETO, ou [BDados] em\n"
               "~/.config/Tarvik/Tarvik.ini). Não precisa de tela.\n\n"
               "Comandos:\n%1\n"
               "Alvos: um número de veículo (100000, ou -5 sem precisar de --) ou um perfil\n"
               "(perfil:-2); em diferencas, também um arquivo de configuração (arquivo:CAMINHO).\n"
               "Uma opção de LISTA pode ser repetida, e os valores se somam; outra opção repetida é\n"
               "recusada. --saida e --relatorio escrevem um arquivo comum inteiro ou nada, legível só\n"
               "pelo dono (modo 0600); um FIFO ou dispositivo que já existe é escrito no lugar.\n"
               "Em csv, um valor que uma planilha tomaria por fórmula (=, +, -, @, tabulação) vem\n"
               "precedido de ' (apóstrofo); um número como -30 fica como está.\n"
               "Num banco que pede login: --login LOGIN (ou UID no texto de conexão), e a senha em\n"
               "TARVIK_SENHA ou digitada no terminal, sem eco; nunca na linha de comando.\n\n"
               "Opções:\n"
               "  -h, --help  Mostra esta ajuda; \"tarvik-cli COMANDO --help\" mostra a de um comando.\n"
               "  --versao    Mostra a versão.\n\n%2")
        .arg(lista, TextoStatus);
}

} // namespace cli
