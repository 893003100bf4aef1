// Reading: veiculos, perfis, mostrar, exportar.
#include "Alvo.h"
#include "Destino.h"
#include "Status.h"
#include "Subcomando.h"
#include "texto/InteiroTexto.h"

#include <QDateTime>
#include <QRegularExpression>

namespace cli {

namespace {

QString Logico(bool v) { return v ? "true" : "false"; }

// The options are read before the connection is opened, so a bad one is refused without waiting
// for the database.
int Veiculos(const QCommandLineParser &p, Terminal &t) {
    const Formato formato = LeFormato(p.value("formato"));
    const std::optional<int32_t> modelo = Inteiro(p, "modelo"), de = Inteiro(p, "de"),
                                 ate = Inteiro(p, "ate");
    const std::optional<QRegularExpression> nome = PadraoDoNome(p);
    Conexao conexao;
    std::vector<nucleo::Veiculo> veiculos;
    Exige(nucleo::ListaVeiculos(conexao.Sessao(), veiculos));
    // Holds pointers into veiculos, which must not grow or be reordered from here until Imprime
    // has returned.
    std::vector<const nucleo::Veiculo *> listados;
    for (const nucleo::Veiculo &v : veiculos) {
        // An absent option filters nothing, and both bounds are inclusive: --de 100 --ate 200
        // keeps 100 and 200. The criteria add up, so a vehicle must meet all those given.
        if ((modelo && v.modelo != *modelo) || (de && v.numero < *de) || (ate && v.numero > *ate)) continue;
        if (nome && !nome->match(v.nome).hasMatch()) continue;
        listados.push_back(&v);
    }
    // Read from the vehicles as printed: a fleet of 200,000 is never held twice.
    const Linhas linhas{{{"numero", QString::fromUtf8("Número"), Tipo::Numero},
                         {"nome", "Nome"},
                         {"rastreador", "Rastreador", Tipo::Numero},
                         {"versao", QString::fromUtf8("Versão")},
                         {"editavel", QString::fromUtf8("Editável"), Tipo::Logico},
                         {"motivo", "Motivo"}},
                        static_cast<qsizetype>(listados.size()),
                        [&](qsizetype i, QStringList &celulas) {
                            // Made once and shared by the rows: copying a QString shares its data,
                            // so a large fleet does not allocate a new text per cell.
                            static const QString sim = Logico(true), nao = Logico(false);
                            const nucleo::Veiculo &v = *listados[static_cast<size_t>(i)];
                            // The cells must follow the order and the number of the columns
                            // declared above; a new column needs its cell here as well.
                            celulas.resize(6);
                            celulas[0] = QString::number(v.numero);
                            celulas[1] = v.nome;
                            celulas[2] = QString::number(v.modelo);
                            celulas[3] = v.versao;
                            celulas[4] = v.editavel ? sim : nao;
                            celulas[5] = v.motivo;
                        }};
    // The row function refers to the local vectors, so the printing has to happen before this
    // function returns.
    Imprime(t.saida, linhas, formato);
    return Feito;
}

// Unlike Veiculos, this builds the whole table before printing it, with no filter.
int Perfis(const QCommandLineParser &p, Terminal &t) {
    const Formato formato = LeFormato(p.value("formato"));
    Conexao conexao;
    std::vector<nucleo::Perfil> perfis;
    Exige(nucleo::ListaPerfis(conexao.Sessao(), perfis));
    Tabela tabela{{{"numero", QString::fromUtf8("Número"), Tipo::Numero}, {"nome", "Nome"}}, {}};
    for (const nucleo::Perfil &perfil : perfis)
        tabela.linhas.push_back({QString::number(perfil.numero), perfil.nome});
    Imprime(t.saida, tabela, formato);
    return Feito;
}

// --secao: one of the six section codes, or none.
std::optional<int32_t> Secao(const QCommandLineParser &p) {
    const std::optional<int32_t> secao = Inteiro(p, "secao");
    // Checked before the caller connects, so that a wrong section is told as such and does not
    // come out as an empty table.
    if (secao) ExigeSecao(*secao);
    return secao;
}

// CarregaDono leaves either perfil or veiculo set, so once there is no profile the vehicle can be
// dereferenced. Texts from the database go through Visivel here, while the JSON header passes them
// through Json instead.
QString CabecalhoTexto(const Dono &d) {
    if (d.perfil)
        return QString::fromUtf8("Perfil %1: %2\n").arg(d.perfil->numero).arg(Visivel(d.perfil->nome));
    const nucleo::Veiculo &v = *d.veiculo;
    return QString::fromUtf8("Veículo %1: %2\nRastreador %3, versão %4, %5\n")
        .arg(v.numero)
        .arg(Visivel(v.nome))
        .arg(v.modelo)
        .arg(Visivel(v.versao), v.editavel ? QString::fromUtf8("editável")
                                           : QString::fromUtf8("não editável: ") + Visivel(v.motivo));
}

// Numbers and true/false are put in as bare literals; texts must go through Json, which adds the
// quotes and escapes. A value pasted without it would break the document.
QString CabecalhoJson(const Dono &d) {
    if (d.perfil)
        return ObjetoJson({{"tipo", Json("perfil")},
                           {"numero", QString::number(d.perfil->numero)},
                           {"nome", Json(d.perfil->nome)}});
    const nucleo::Veiculo &v = *d.veiculo;
    return ObjetoJson({{"tipo", Json("veiculo")},
                       {"numero", QString::number(v.numero)},
                       {"nome", Json(v.nome)},
                       {"rastreador", QString::number(v.modelo)},
                       {"versao", Json(v.versao)},
                       {"editavel", Logico(v.editavel)},
                       {"motivo", Json(v.motivo)}});
}

// Refuses bad options and targets before connecting. LeAlvo is told not to accept a file, so what
// reaches CarregaDono is a vehicle or a profile.
int Mostrar(const QCommandLineParser &p, Terminal &t) {
    const Formato formato = LeFormato(p.value("formato"));
    const std::optional<int32_t> secao = Secao(p);
    const Alvo alvo = LeAlvo(p.positionalArguments().at(0), false);
    Conexao conexao;
    const Dono dono = CarregaDono(conexao, alvo);
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    Tabela tabela{{{"secao", QString::fromUtf8("Seção"), Tipo::Numero},
                   {"token", "Token", Tipo::Numero},
                   {"legenda", "Legenda"},
                   {"unidade", "Unidade"},
                   {"valor", "Valor"}},
                  {}};
    // The catalogue and the values run side by side by position, so i must index both; the loop
    // ends with the shorter of the two.
    for (size_t i = 0; i < catalogo.size() && i < dono.valores.size(); ++i) {
        const nucleo::Entrada &e = catalogo[i];
        // Skips the row but not the position: the value of a later field is still found under its
        // own index.
        if (secao && e.secao != *secao) continue;
        tabela.linhas.push_back({QString::number(e.secao), QString::number(e.token), e.descricao,
                                 nucleo::Unidade(e), dono.valores[i]});
    }
    // JSON is composed here because header and fields must form one object, with the keys alvo and
    // campos; printing the table alone would lose the header.
    if (formato == Formato::Json) {
        t.saida << "{\n  \"alvo\": " << CabecalhoJson(dono) << ",\n  \"campos\": " << TabelaJson(tabela, "  ")
                << "\n}\n";
        return Feito;
    }
    // Only the text format gets the header lines. CSV stays a pure table, so that its column names
    // come first for whoever parses it.
    if (formato == Formato::Texto) t.saida << CabecalhoTexto(dono) << '\n';
    Imprime(t.saida, tabela, formato);
    return Feito;
}

// Without --saida, or with "-", the document goes to standard output and no file is opened.
int Exportar(const QCommandLineParser &p, Terminal &t) {
    const Alvo alvo = LeAlvo(p.positionalArguments().at(0), false);
    const bool paraArquivo = p.isSet("saida") && p.value("saida") != "-";
    nucleo::ArquivoDeSaida arquivo;
    // Opened before the connection, so that a path that cannot be written is refused before any
    // database work.
    if (paraArquivo) AbreDestino(arquivo, p.value("saida"));
    Conexao conexao;
    const Dono dono = CarregaDono(conexao, alvo);
    // The origin carries the moment of the export in UTC, so that it reads the same whatever the
    // machine's time zone.
    const Origem origem = nucleo::OrigemDe(dono.veiculo, dono.perfil, alvo.numero,
                                           QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    const QByteArray texto = TextoDoArquivo(origem, conexao.Catalogo(), dono.valores).toUtf8();
    if (!paraArquivo) {
        // The stream takes text, so the UTF-8 bytes prepared for a file are decoded again here.
        t.saida << QString::fromUtf8(texto);
        return Feito;
    }
    // A regular file is written whole or not at all: an interrupted export leaves no truncated file.
    if (!arquivo.Escreve(texto) || !arquivo.Conclui()) {
        t.Aviso(QString::fromUtf8("tarvik-cli: o arquivo %1 não pôde ser escrito por completo (%2).\n")
                    .arg(p.value("saida"), arquivo.Erro()));
        return SaidaFalhou;
    }
    // Goes through Aviso and not t.saida, like the failure message above it: the configuration
    // itself went to the file.
    t.Aviso(QString::fromUtf8("Configuração do %1 exportada para %2 (%3 campos).\n")
                .arg(dono.Nome(), p.value("saida"))
                .arg(dono.valores.size()));
    return Feito;
}

} // namespace

// Describes the reading commands, each entry ending in the function that runs it. The option names
// must match the strings that these functions look up ("modelo", "secao", "saida"). The commands
// that read positional argument 0 declare 1 and 1 after their help text, those that take no target
// declare 0 and 0.
std::vector<Subcomando> Consultas() {
    return {
        {"veiculos",
         QString::fromUtf8("Lista os veículos, se podem ser editados e por quê."),
         "",
         QString::fromUtf8("Lista os veículos: número, nome, rastreador, versão do firmware, se o Tarvik\n"
                           "permite editá-los e, quando não, por quê. O rastreador 1410 aparece como 1310."),
         0,
         0,
         {{"modelo", QString::fromUtf8("Só os veículos deste rastreador."), "M"},
          {"nome",
           QString::fromUtf8("Só os nomes que contêm PADRÃO, sem distinguir maiúsculas: * é qualquer\n"
                             "sequência, ? um caractere qualquer (\"/\" também), [abc] um destes."),
           QString::fromUtf8("PADRÃO")},
          {"de", QString::fromUtf8("Só os números a partir de N."), "N"},
          {"ate", QString::fromUtf8("Só os números até N."), "N"},
          OpcaoFormato()},
         Veiculos},
        {"perfis",
         QString::fromUtf8("Lista os perfis."),
         "",
         QString::fromUtf8("Lista o número e o nome de cada perfil."),
         0,
         0,
         {OpcaoFormato()},
         Perfis},
        {"mostrar",
         QString::fromUtf8("Mostra o cabeçalho e os campos de um veículo ou perfil."),
         "ALVO",
         QString::fromUtf8(
             "Mostra o cabeçalho de ALVO (um veículo: 100000; um perfil: perfil:-2) e cada campo:\n"
             "seção, token, legenda, unidade e valor. Em csv, só os campos."),
         1,
         1,
         {{"secao", QString::fromUtf8("Só os campos da seção S (14, 15, 16, 17, 18 ou 25)."), "S"},
          OpcaoFormato()},
         Mostrar},
        {"exportar",
         QString::fromUtf8("Escreve o arquivo de configuração de um veículo ou perfil."),
         "ALVO",
         QString::fromUtf8(
             "Escreve a configuração de ALVO (100000 ou perfil:-2) como arquivo JSON em UTF-8:\n"
             "formato, versao, origem e todos os campos (os vazios com \"\")."),
         1,
         1,
         {{"saida", QString::fromUtf8("Escreve em ARQUIVO em vez da saída padrão."), "ARQUIVO"}},
         Exportar},
    };
}

} // namespace cli
