// tarvik-servidor as an operator's browser meets it: the real process on a
// test database, on a free port of 127.0.0.1, and clients that keep a
// session's cookie and CSRF token as a browser and a page would.
#pragma once

#include "Banco.h"

#include <QJsonObject>
#include <QProcess>
#include <httplib.h>
#include <map>
#include <memory>

namespace teste {

class ServidorEmTeste {
  public:
    // Started with TARVIK_CONEXAO of the database and these more variables.
    explicit ServidorEmTeste(const Banco &banco, const std::map<QString, QString> &variaveis = {});
    ~ServidorEmTeste();

    int Porta() const { return porta; }
    bool ComLogins() const { return comLogins; }
    // "http" or "https", as it said when it started.
    const std::string &Esquema() const { return esquema; }
    // The demo's entry token printed last; the next one is printed once it is used.
    std::string Entrada();
    // What the server wrote on stderr so far.
    QString Erros();

  private:
    QString LinhaDaSaida();

    QProcess processo;
    int porta = 0;
    bool comLogins = true;
    std::string esquema;
    std::string entrada;
};

struct Resposta {
    int status = 0; // 0: no answer
    QJsonObject corpo;
    httplib::Headers cabecalhos;

    QString Tipo() const { return corpo.value("tipo").toString(); }
    std::string Texto() const; // for failure messages
};

class Cliente {
  public:
    explicit Cliente(ServidorEmTeste &servidor);

    // Logs in: on the demo with the entry token, else as the test database's login.
    Resposta Entra();
    Resposta EntraComo(const QString &login, const QString &senha);

    Resposta Get(const std::string &caminho);
    Resposta Post(const std::string &caminho, const QJsonObject &corpo);
    Resposta Delete(const std::string &caminho);
    // Any body, as it is sent (bad JSON, too big).
    Resposta Envia(const std::string &metodo, const std::string &caminho, const std::string &corpo);

    std::string cookie; // "tarvik_sessao=..."
    std::string csrf;
    bool mandaCsrf = true;

  private:
    Resposta Guarda(const httplib::Result &r);
    httplib::Headers Cabecalhos() const;

    ServidorEmTeste &servidor;
    httplib::Client http;
};

// The login of the test database (PostgreSQL's user of the test server).
QString LoginDoTeste();

} // namespace teste
