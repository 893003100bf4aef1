// tarvik-servidor: the HTTP routes over the core, the sessions, and what
// every request passes through (its session, its CSRF token, its turn on
// the session's connection).
#pragma once

#include "Conexoes.h"
#include "Lotes.h"
#include "Sessoes.h"
#include "Tentativas.h"
#include "nucleo/ajustes/AjustesServidor.h"

#include <functional>
#include <httplib.h>

namespace servidor {

// A request of an open session, holding its turn on the connection.
struct Pedido {
    const httplib::Request &req;
    httplib::Response &res;
    SessaoWeb &sessao;
    nucleo::Sessao &nucleo;
};

class Servidor {
  public:
    Servidor(const AjustesServidor &ajustes, Conexoes &conexoes);

    // Binds the address; the port bound (the setting's, or a free one for 0), or -1.
    int Liga();
    // Serves until Para; the sweeper of idle sessions runs meanwhile.
    bool Serve();
    void Para();

    using Acao = std::function<void(Pedido &)>;
    using Aberta = std::function<void(const httplib::Request &, httplib::Response &)>;
    // Routes of an open session. Those that change something require the
    // session's CSRF token in the header X-CSRF-Token.
    void Le(const std::string &padrao, Acao acao);
    void Muda(const std::string &metodo, const std::string &padrao, Acao acao);
    // Routes that need no session (logging in).
    void Livre(const std::string &metodo, const std::string &padrao, Aberta acao);

    const AjustesServidor ajustes;
    Conexoes &conexoes;
    Sessoes sessoes;
    Tentativas tentativas;
    Lotes lotes;
    bool Tls() const { return !ajustes.certificado.isEmpty(); }

    // The cookie that carries a session's token, and the one that ends it.
    std::string Cookie(const std::string &token) const;
    std::string CookieApagado() const;
    // The session token of a request's cookie; empty when none.
    static std::string TokenDoCookie(const httplib::Request &req);

    static constexpr const char *NomeCookie = "tarvik_sessao";

    // "http://127.0.0.1:8088", once bound.
    std::string Base() const { return base; }
    // On a database without logins: a new entry link on stdout.
    void ImprimeEntrada();

  private:
    void Registra(const std::string &metodo, const std::string &padrao, httplib::Server::Handler h);
    void Atende(const httplib::Request &req, httplib::Response &res, bool muda, const Acao &acao);

    std::unique_ptr<httplib::Server> http;
    std::string base;
};

// The routes, one file each.
void RotasDaSessao(Servidor &s);
void RotasDeConsulta(Servidor &s);
void RotasDeGravacao(Servidor &s);
void RotasDePerfis(Servidor &s);
void RotasDoHistorico(Servidor &s);
void RotasDeArquivos(Servidor &s);
void RotasDoLote(Servidor &s);

} // namespace servidor
