/*
 * Runs the server as a child process on a test database and talks to it over HTTP. The constructor
 * blocks until the child prints its first line, which gives the port and scheme a Cliente needs to
 * connect. Each reply to a Cliente passes through Guarda, which keeps the cookie and CSRF token
 * from which Cabecalhos builds the next request's headers.
 */
#include "Processo.h"

#include <QJsonDocument>
#include <stdexcept>

namespace teste {

ServidorEmTeste::ServidorEmTeste(const Banco &banco, const std::map<QString, QString> &variaveis) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TARVIK_DIALETO"})
        env.remove(v);
    const QString dir = QString::fromStdString(DiretorioTemporario());
    env.insert("XDG_CONFIG_HOME", dir); // no user's Tarvik.ini
    env.insert("TARVIK_CONEXAO", QString::fromStdString(banco.textoConexao));
    env.insert("TARVIK_SERVIDOR_PORTA", "0");
    // Inserted last, so a caller's value replaces an inherited one or one set above.
    for (const auto &[nome, valor] : variaveis)
        env.insert(nome, valor);
    processo.setProcessEnvironment(env);
    processo.setWorkingDirectory(dir);
    processo.start(TARVIK_SERVIDOR, {});
    // "tarvik-servidor em http://127.0.0.1:PORTA", then the entry link on the demo.
    const QString primeira = LinhaDaSaida();
    // A line ending in ":40123" gives 40123; an ending that is no number gives 0, which the check
    // below rejects.
    porta = primeira.section(':', -1).toInt();
    if (!primeira.startsWith("tarvik-servidor em ") || porta <= 0)
        throw std::runtime_error("tarvik-servidor não começou: " + primeira.toStdString() +
                                 Erros().toStdString());
    comLogins = banco.sgbd != Sgbd::Sqlite;
    // Cut before "://", then after the last space: "tarvik-servidor em http" leaves "http".
    esquema = primeira.section("://", 0, 0).section(' ', -1).toStdString();
}

ServidorEmTeste::~ServidorEmTeste() {
    processo.terminate();
    // The child has 30 seconds to end by itself before it is killed; the second wait collects a
    // killed child.
    if (!processo.waitForFinished(30000)) processo.kill();
    processo.waitForFinished(30000);
}

QString ServidorEmTeste::LinhaDaSaida() {
    while (!processo.canReadLine())
        if (!processo.waitForReadyRead(30000))
            throw std::runtime_error("tarvik-servidor não escreveu: " + Erros().toStdString());
    return QString::fromUtf8(processo.readLine()).trimmed();
}

std::string ServidorEmTeste::Entrada() {
    if (entrada.empty()) {
        const QString linha = LinhaDaSaida();
        if (!linha.startsWith("Entre em: "))
            throw std::runtime_error("sem link de entrada: " + linha.toStdString());
        entrada = linha.section("token=", 1).toStdString();
    }
    // Hands the token over and empties the field, so the next call waits for another link line.
    return std::exchange(entrada, {});
}

// Reading drains the buffer, so each call returns only what arrived since the last one.
QString ServidorEmTeste::Erros() { return QString::fromUtf8(processo.readAllStandardError()); }

std::string Resposta::Texto() const {
    return std::to_string(status) + " " + QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString();
}

Cliente::Cliente(ServidorEmTeste &s)
    : servidor(s), http(s.Esquema() + "://127.0.0.1:" + std::to_string(s.Porta())) {
    http.set_read_timeout(120, 0);
    http.enable_server_certificate_verification(false); // the test's own certificate
}

QString LoginDoTeste() { return qEnvironmentVariable("TARVIK_PG_USER"); }

Resposta Cliente::Entra() {
    if (servidor.ComLogins()) return EntraComo(LoginDoTeste(), "qualquer");
    return Post("/api/v1/sessao", {{"token", QString::fromStdString(servidor.Entrada())}});
}

Resposta Cliente::EntraComo(const QString &login, const QString &senha) {
    return Post("/api/v1/sessao", {{"login", login}, {"senha", senha}});
}

httplib::Headers Cliente::Cabecalhos() const {
    httplib::Headers h;
    if (!cookie.empty()) h.emplace("Cookie", cookie);
    if (mandaCsrf && !csrf.empty()) h.emplace("X-CSRF-Token", csrf);
    return h;
}

Resposta Cliente::Guarda(const httplib::Result &r) {
    Resposta resposta;
    // With no answer, status stays 0 and the cookie and token held so far are kept.
    if (!r) return resposta;
    resposta.status = r->status;
    resposta.cabecalhos = r->headers;
    resposta.corpo = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
    const std::string novo = r->get_header_value("Set-Cookie");
    // Drops the attributes: "a=b; Path=/" is kept as "a=b", and text without a semicolon is kept
    // whole.
    if (!novo.empty()) cookie = novo.substr(0, novo.find(';'));
    if (resposta.corpo.contains("csrf")) csrf = resposta.corpo.value("csrf").toString().toStdString();
    return resposta;
}

Resposta Cliente::Get(const std::string &caminho) { return Guarda(http.Get(caminho, Cabecalhos())); }

Resposta Cliente::Post(const std::string &caminho, const QJsonObject &corpo) {
    return Envia("POST", caminho, QJsonDocument(corpo).toJson(QJsonDocument::Compact).toStdString());
}

Resposta Cliente::Delete(const std::string &caminho) { return Guarda(http.Delete(caminho, Cabecalhos())); }

Resposta Cliente::Envia(const std::string &metodo, const std::string &caminho, const std::string &corpo) {
    // A method other than PUT is sent as POST.
    if (metodo == "PUT") return Guarda(http.Put(caminho, Cabecalhos(), corpo, "application/json"));
    return Guarda(http.Post(caminho, Cabecalhos(), corpo, "application/json"));
}

} // namespace teste
