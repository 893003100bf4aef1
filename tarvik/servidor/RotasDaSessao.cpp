// Logging in and out: POST, GET and DELETE /api/v1/sessao; on a database
// without logins, the entry link printed at start (GET /entrar?token=...).
#include "Corpo.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/edicao/Guarda.h"

namespace servidor {

namespace {

QJsonObject Descricao(const Servidor &s, const SessaoWeb &sessao) {
    return {{"login", sessao.login},
            {"csrf", QString::fromStdString(sessao.csrf)},
            {"banco", QString::fromStdString(sessao.nomeSgbd)},
            {"logins", s.conexoes.ComLogins()},
            {"expira_segundos", static_cast<qint64>(s.sessoes.Ociosa().count())}};
}

void RecusaSeEspera(Servidor &s, const httplib::Request &req, httplib::Response &res) {
    const int espera = s.tentativas.Espera(req.remote_addr);
    if (espera == 0) return;
    res.set_header("Retry-After", std::to_string(espera));
    Recusar(
        429, "tentativas",
        QString::fromUtf8("Muitas tentativas de entrada deste endereço; tente de novo em %1 s.").arg(espera));
}

// Opens the session's connection; a refused login counts against the
// address, any other failure is the database's (503).
std::shared_ptr<SessaoWeb> Abre(Servidor &s, const httplib::Request &req,
                                std::optional<::Credenciais> credenciais) {
    std::unique_ptr<nucleo::Ligacao> ligacao;
    const nucleo::Resultado r = s.conexoes.Abre(credenciais ? &*credenciais : nullptr, ligacao);
    if (r.falha == nucleo::Falha::LoginRecusado) s.tentativas.Falhou(req.remote_addr);
    Exige(r);
    // A login on a database without logins would let anyone in by any name.
    if (credenciais && nucleo::Sqlite(ligacao->Sessao()))
        Recusar(400, "entrada", QString::fromUtf8("O banco embutido não tem logins: entre pelo token impresso."));
    auto sessao = std::make_shared<SessaoWeb>(s.conexoes, std::move(credenciais), std::move(ligacao));
    if (!s.sessoes.Guarda(sessao))
        Recusar(429, "sessoes",
                QString::fromUtf8("Sessões demais abertas (no máximo %1 por login): saia de uma ou espere que expire.")
                    .arg(SessoesPorLogin));
    return sessao;
}

// The demo's entry token, once; the next one is printed for the next browser.
void UsaEntrada(Servidor &s, const httplib::Request &req, const std::string &token) {
    if (s.conexoes.ComLogins())
        Recusar(400, "entrada", QString::fromUtf8("Este banco tem logins: entre com login e senha."));
    if (!s.sessoes.UsaEntrada(token)) {
        s.tentativas.Falhou(req.remote_addr);
        Recusar(401, "login-recusado", QString::fromUtf8("Token de entrada inválido ou já usado."));
    }
    s.ImprimeEntrada();
}

void Entra(Servidor &s, const httplib::Request &req, httplib::Response &res) {
    RecusaSeEspera(s, req, res);
    // A form of another site can post text, not JSON: it cannot log this
    // browser in under a login of its choosing.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
        Recusar(415, "entrada", QString::fromUtf8("O corpo deve ser JSON (Content-Type: application/json)."));
    std::optional<::Credenciais> credenciais;
    if (s.conexoes.ComLogins()) {
        const Corpo corpo(req, {"login", "senha"});
        const QString login = corpo.Texto("login"), senha = corpo.Texto("senha");
        if (const std::optional<QString> problema = ProblemaNoLogin(login)) EntradaInvalida(*problema);
        if (const std::optional<QString> problema = ProblemaNaSenha(senha)) EntradaInvalida(*problema);
        credenciais = ::Credenciais::De(login, senha);
    } else {
        const Corpo corpo(req, {"token"});
        UsaEntrada(s, req, corpo.Texto("token").toStdString());
    }
    const std::shared_ptr<SessaoWeb> sessao = Abre(s, req, std::move(credenciais));
    res.set_header("Set-Cookie", s.Cookie(sessao->token));
    Responde(res, 201, Descricao(s, *sessao));
}

// The printed link: the session's cookie, then the page.
void EntraPeloLink(Servidor &s, const httplib::Request &req, httplib::Response &res) {
    RecusaSeEspera(s, req, res);
    UsaEntrada(s, req, req.get_param_value("token"));
    const std::shared_ptr<SessaoWeb> sessao = Abre(s, req, std::nullopt);
    res.set_header("Set-Cookie", s.Cookie(sessao->token));
    res.set_redirect("/", 303);
}

} // namespace

void RotasDaSessao(Servidor &s) {
    s.Livre("POST", "/api/v1/sessao",
            [&s](const httplib::Request &req, httplib::Response &res) { Entra(s, req, res); });
    s.Livre("GET", "/entrar",
            [&s](const httplib::Request &req, httplib::Response &res) { EntraPeloLink(s, req, res); });
    s.Le("/api/v1/sessao", [&s](Pedido &p) { Responde(p.res, 200, Descricao(s, p.sessao)); });
    s.Muda("DELETE", "/api/v1/sessao", [&s](Pedido &p) {
        s.sessoes.Fecha(p.sessao.token);
        p.res.set_header("Set-Cookie", s.CookieApagado());
        Responde(p.res, 200, {{"mensagem", QString::fromUtf8("Sessão encerrada.")}});
    });
}

} // namespace servidor
