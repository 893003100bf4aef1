// One subcommand: its name, what it does, its arguments and options, and
// what it runs. The registry is what the general --help lists.
#pragma once

#include "Saida.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>
#include <functional>

namespace cli {

struct Subcomando {
    QString nome;
    QString resumo;     // one line, for the list of commands
    QString argumentos; // as in the usage line, e.g. "ALVO"
    QString descricao;  // the paragraph of its --help
    int minimo = 0;     // positional arguments
    int maximo = 0;
    std::vector<QCommandLineOption> opcoes;
    std::function<int(const QCommandLineParser &, Terminal &)> executa;
};

const std::vector<Subcomando> &Subcomandos();

// Parses the arguments after the subcommand's name, answers --help, and runs it.
int Roda(const Subcomando &s, const QStringList &argumentos, Terminal &t);

// The general help, with the list of subcommands and the exit statuses.
QString AjudaGeral();

// The value name of an option that may be given again, its values adding
// up (--veiculos 1 --veiculos 2 is --veiculos 1,2); any other option given
// twice is refused.
inline const QString ValorLista = "LISTA";
// Such an option's values, joined by commas.
QString Lista(const QCommandLineParser &p, const QString &opcao);

// Options shared by several subcommands.
QCommandLineOption OpcaoFormato();
// An integer option's value by the program's one integer rule; status 2 when not one.
std::optional<int32_t> Inteiro(const QCommandLineParser &p, const QString &opcao);

// --nome as a pattern (nucleo::PadraoDeNome); status 2 when it is not one.
std::optional<QRegularExpression> PadraoDoNome(const QCommandLineParser &p);
// One of the six section codes; status 2 otherwise.
void ExigeSecao(int32_t secao);

// The groups of subcommands.
std::vector<Subcomando> Consultas();    // veiculos, perfis, mostrar, exportar
std::vector<Subcomando> Verificacoes(); // validar, diferencas
std::vector<Subcomando> Gravacoes();    // gravar
std::vector<Subcomando> Historicos();   // historico, restaurar
std::vector<Subcomando> Frotas();       // aplicar
std::vector<Subcomando> Informacoes();  // conexao
std::vector<Subcomando> Permissoes();   // permissoes

} // namespace cli
