// Running the real tarvik-cli as a process on a test database, and the
// rows that tell whether it wrote anything.
#pragma once

#include "Banco.h"

#include <QString>
#include <QStringList>
#include <map>
#include <utility>

namespace teste {

// A UTF-8 literal as the QString the runs take and give.
inline QString U(const char *utf8) { return QString::fromUtf8(utf8); }

struct Execucao {
    int status = -1;
    QString saida; // stdout, UTF-8
    QString erro;  // stderr, UTF-8
    QString pasta; // its working directory, where Dbvia's log lands
};

// tarvik-cli with these arguments, connected to the database through
// TARVIK_CONEXAO, in a working directory of its own, with no display.
Execucao RodaCli(const std::string &textoConexao, const QStringList &argumentos);
inline Execucao RodaCli(const Banco &banco, const QStringList &argumentos) {
    return RodaCli(banco.textoConexao, argumentos);
}

// What a run may change around tarvik-cli: where its standard output goes
// (a file or a device such as /dev/full; none: read by the test), and
// variables set in its environment.
struct Ambiente {
    QString saidaPadrao;
    std::map<QString, QString> variaveis;
};
Execucao RodaCli(const std::string &textoConexao, const QStringList &argumentos, const Ambiente &ambiente);

// Every row of tConfVeiculo, tConfigCtrl and tPadrao.
std::vector<std::vector<std::string>> Estado(const Banco &banco);

// A file with this UTF-8 content in a fresh directory; its path.
QString EscreveArquivo(const QString &nome, const QByteArray &conteudo);

// A configuration file with the given fields (section, token, value).
QByteArray Configuracao(const std::vector<std::tuple<int, int, QString>> &campos);

// The fields of a configuration file: (section, token) -> value.
std::map<std::pair<int, int>, QString> CamposDe(const QString &json);

// Number of rows of a query's first column read as an integer.
int Conta(const Banco &banco, const std::string &sql);

} // namespace teste
