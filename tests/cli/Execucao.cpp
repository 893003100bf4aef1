/*
 * Runs the command-line program as a child process and gives tests the means to judge the run.
 * Configuracao builds the JSON that EscreveArquivo puts on disk, RodaCli passes its arguments to
 * the program and collects status and output, and Estado and Conta read the database around it.
 * Failures in these helpers surface as exceptions, while the program's own exit status is returned
 * for the test to check.
 */
#include "Execucao.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <stdexcept>

namespace teste {

Execucao RodaCli(const std::string &textoConexao, const QStringList &argumentos) {
    return RodaCli(textoConexao, argumentos, Ambiente{});
}

Execucao RodaCli(const std::string &textoConexao, const QStringList &argumentos, const Ambiente &ambiente) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Inherited values would make a run depend on the shell that started the tests. They go before
    // the caller's variables are added, so a test can still set one of them.
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVIK_DIALETO", "TARVIK_SENHA"})
        env.remove(v);
    env.insert("TARVIK_CONEXAO", QString::fromStdString(textoConexao));
    const QString dir = QString::fromStdString(DiretorioTemporario());
    env.insert("XDG_CONFIG_HOME", dir); // no user's Tarvik.ini
    // Inserted last, so a test's value replaces even the connection or XDG_CONFIG_HOME set above.
    for (const auto &[nome, valor] : ambiente.variaveis)
        env.insert(nome, valor);
    p.setProcessEnvironment(env);
    if (!ambiente.saidaPadrao.isEmpty()) p.setStandardOutputFile(ambiente.saidaPadrao);
    p.setWorkingDirectory(dir); // Dbvia's log lands there
    p.start(TARVIK_CLI, argumentos);
    // Far above the slowest machine (a sanitizer build beside other work):
    // a run that ends late is not a fault; one that never ends is named.
    if (!p.waitForFinished(900000))
        throw std::runtime_error("tarvik-cli " + argumentos.join(' ').toStdString() + " não terminou em 900 s");
    Execucao e;
    // A crash or a killing signal gives -1, which no normal exit code matches.
    e.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.saida = QString::fromUtf8(p.readAllStandardOutput());
    e.erro = QString::fromUtf8(p.readAllStandardError());
    e.pasta = dir;
    return e;
}

std::vector<std::vector<std::string>> Estado(const Banco &banco) {
    // Each query is sorted so that two snapshots can be compared with ==, whatever order the
    // database returns rows in.
    auto v =
        Linhas(banco, "select IdVeiculo, Secao, Token, Status, Valor from tConfVeiculo order by 1, 2, 3, 4");
    auto c = Linhas(banco, "select IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2 from tConfigCtrl "
                           "order by 2, 3, 4, 5");
    auto p = Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1");
    v.insert(v.end(), c.begin(), c.end());
    v.insert(v.end(), p.begin(), p.end());
    return v;
}

QString EscreveArquivo(const QString &nome, const QByteArray &conteudo) {
    const QString caminho = QString::fromStdString(DiretorioTemporario()) + "/" + nome;
    QFile f(caminho);
    // A failed write returns -1 and so also differs from the size. Leaving the function closes f,
    // which flushes the buffered bytes.
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        throw std::runtime_error("escrita");
    return caminho;
}

QByteArray Configuracao(const std::vector<std::tuple<int, int, QString>> &campos) {
    QJsonArray lista;
    for (const auto &[secao, token, valor] : campos)
        lista.append(QJsonObject{{"secao", secao}, {"token", token}, {"valor", valor}});
    return QJsonDocument(QJsonObject{{"formato", "tarvik-configuracao"}, {"versao", 1}, {"campos", lista}})
        .toJson();
}

std::map<std::pair<int, int>, QString> CamposDe(const QString &json) {
    std::map<std::pair<int, int>, QString> campos;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Text that fails to parse gives a null document, so this catches it as well as a top-level
    // array.
    if (!doc.isObject()) throw std::runtime_error("não é um arquivo de configuração");
    // An entry with secao 14, token 9 and valor "130" becomes campos[{14, 9}] = "130"; a repeated
    // pair keeps its last value.
    for (const QJsonValue &c : doc.object().value("campos").toArray())
        campos[{c["secao"].toInt(), c["token"].toInt()}] = c["valor"].toString();
    return campos;
}

// Reads the first cell of the first row, so the query itself must do the counting; a result with
// no rows throws.
int Conta(const Banco &banco, const std::string &sql) { return std::stoi(Linhas(banco, sql).at(0).at(0)); }

} // namespace teste
