/*
 * Builds an HTTP or HTTPS server from the settings, registers its routes and puts one common gate
 * before those that need a session. The constructor wires everything up, Liga binds the port, and
 * Serve then blocks until Para is called from another thread. Le and Muda wrap an action in
 * Atende, which finds the session, takes its turn on the connection and only then runs the action;
 * Livre runs its action with no session lookup. A Recusa thrown on either path becomes the answer
 * to the request. While serving, a second thread sweeps idle sessions and the batches tied to
 * them.
 */
#include "Servidor.h"

#include "Aleatorio.h"
#include "Respostas.h"

#include <QDateTime>
#include <condition_variable>
#include <thread>

namespace servidor {

namespace {

// Tls() tests the same setting, so the kind of server, the scheme in base and the cookie's Secure
// attribute agree.
std::unique_ptr<httplib::Server> NovoHttp(const AjustesServidor &a) {
    if (a.certificado.isEmpty()) return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(a.certificado.toLocal8Bit().constData(),
                                                a.chave.toLocal8Bit().constData());
}

// One line per request on stderr: never its query, headers or body, where
// tokens and passwords travel.
void Registro(const httplib::Request &req, const httplib::Response &res) {
    fprintf(stderr, "%s %s %s %d\n",
            QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8().constData(), req.method.c_str(),
            req.path.c_str(), res.status);
}

// The page's own files: types that a module script and a strict browser
// accept, and a policy that runs no script but the page's own files (no
// inline script, no other site), so a stored name can never run as code.
void ServePagina(httplib::Server &http, const QString &pasta) {
    // With no folder set, no page is mounted and the registered routes still work.
    if (pasta.isEmpty()) return;
    if (!http.set_mount_point("/", pasta.toLocal8Bit().constData())) {
        fprintf(stderr, "tarvik-servidor: a pasta da página (Pagina) não existe: %s; a página não é servida.\n",
                pasta.toLocal8Bit().constData());
        return;
    }
    http.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    http.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
    http.set_file_extension_and_mimetype_mapping("css", "text/css; charset=utf-8");
    http.set_file_extension_and_mimetype_mapping("svg", "image/svg+xml");
    // Runs only for files served from the mounted folder, so answers from the routes do not get
    // these headers.
    http.set_file_request_handler([](const httplib::Request &, httplib::Response &res) {
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                       "connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "same-origin");
        // Checked again on each load: an updated page is used at once.
        res.set_header("Cache-Control", "no-cache");
    });
}

} // namespace

Servidor::Servidor(const AjustesServidor &a, Conexoes &c)
    : ajustes(a), conexoes(c), sessoes(std::chrono::seconds(a.expiraSegundos)), http(NovoHttp(a)) {
    const int linhas = a.linhas;
    // The library takes ownership of the pool. Its size is fixed, so a request that waits for its
    // session's turn occupies one of these threads.
    http->new_task_queue = [linhas] { return new httplib::ThreadPool(static_cast<size_t>(linhas)); };
    http->set_payload_max_length(a.limiteCorpo);
    // Headers and body go out as separate writes: with Nagle's wait on them
    // and the client's delayed ACK, every answer would sit 40 ms.
    http->set_tcp_nodelay(true);
    http->set_logger(Registro);
    // Called for error statuses. A refusal already written by a route has a body and is left as it
    // is.
    http->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        // The library's own refusals (413 for a body over the limit, 404 for no route) as JSON too.
        if (!res.body.empty()) return;
        const int status = res.status;
        if (status == 413)
            RespondeRecusa(res,
                           {413, "entrada", QString::fromUtf8("O corpo do pedido passa do limite."), {}});
        else if (status == 404)
            RespondeRecusa(res, {404, "nao-encontrado", QString::fromUtf8("Caminho desconhecido."), {}});
        else
            RespondeRecusa(res, {status, "entrada", QString::fromUtf8("Pedido recusado."), {}});
    });
    // Atende and Livre catch only Recusa; any other exception from a route ends here, and its text
    // is not sent to the client.
    http->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        RespondeRecusa(
            res, {500, "interno", QString::fromUtf8("Erro interno do servidor; nada foi gravado."), {}});
    });
    ServePagina(*http, a.pastaPagina);
    // These functions register through Le, Muda and Livre, so http must already exist when they
    // run.
    RotasDaSessao(*this);
    RotasDeConsulta(*this);
    RotasDeGravacao(*this);
    RotasDePerfis(*this);
    RotasDoHistorico(*this);
    RotasDeArquivos(*this);
    RotasDoLote(*this);
}

int Servidor::Liga() {
    if (!http->is_valid()) return -1; // TLS: the certificate or key could not be read
    const std::string endereco = ajustes.endereco.toStdString();
    // The two calls report differently: bind_to_any_port returns the port chosen or -1,
    // bind_to_port only success. With 8088 set, the result is 8088 if it binds and -1 if it is
    // taken.
    const int porta = ajustes.porta == 0 ? http->bind_to_any_port(endereco)
                                         : (http->bind_to_port(endereco, ajustes.porta) ? ajustes.porta : -1);
    if (porta > 0)
        base = std::string(Tls() ? "https" : "http") + "://" + endereco + ":" + std::to_string(porta);
    return porta;
}

// Each call replaces the stored entry token, so a link printed earlier stops working. The flush
// matters when stdout is a pipe or a file, where the line could otherwise sit in the buffer.
void Servidor::ImprimeEntrada() {
    printf("Entre em: %s/entrar?token=%s\n", base.c_str(), sessoes.NovaEntrada().c_str());
    fflush(stdout);
}

bool Servidor::Serve() {
    std::mutex m;
    std::condition_variable parou;
    bool fim = false;
    std::thread varredor([&] {
        std::unique_lock<std::mutex> l(m);
        // Sweeps at least every 30 seconds, or sooner for a short idle limit: a limit of 10
        // seconds gives a step of 10, one of 1800 gives 30.
        const auto passo = std::min(std::chrono::seconds(30), sessoes.Ociosa());
        // False means the step ran out with fim still unset, so it is time to sweep; true ends the
        // thread at once, without waiting out the step.
        while (!parou.wait_for(l, passo, [&] { return fim; })) {
            sessoes.Varre();
            // After Varre, so sessions just closed already count as gone. Aberta does not mark a
            // session used, so the sweep keeps none alive.
            lotes.Esquece([this](const std::string &token) { return sessoes.Aberta(token); });
        }
    });
    const bool ok = http->listen_after_bind();
    {
        // Set under m, or the sweeper could test fim, miss the notification and sleep a whole step
        // more.
        std::lock_guard<std::mutex> l(m);
        fim = true;
    }
    parou.notify_all();
    // The thread uses m, parou and fim of this frame, so it must end before they do, also when
    // listening failed.
    varredor.join();
    return ok;
}

void Servidor::Para() { http->stop(); }

// A method other than these four registers nothing.
void Servidor::Registra(const std::string &metodo, const std::string &padrao, httplib::Server::Handler h) {
    if (metodo == "GET")
        http->Get(padrao, std::move(h));
    else if (metodo == "POST")
        http->Post(padrao, std::move(h));
    else if (metodo == "PUT")
        http->Put(padrao, std::move(h));
    else if (metodo == "DELETE")
        http->Delete(padrao, std::move(h));
}

void Servidor::Le(const std::string &padrao, Acao acao) {
    Registra("GET", padrao, [this, acao](const httplib::Request &req, httplib::Response &res) {
        Atende(req, res, false, acao);
    });
}

void Servidor::Muda(const std::string &metodo, const std::string &padrao, Acao acao) {
    Registra(metodo, padrao, [this, acao](const httplib::Request &req, httplib::Response &res) {
        Atende(req, res, true, acao);
    });
}

// Only Recusa is handled here; no session, CSRF token or queue is checked before the action.
void Servidor::Livre(const std::string &metodo, const std::string &padrao, Aberta acao) {
    Registra(metodo, padrao, [acao](const httplib::Request &req, httplib::Response &res) {
        try {
            acao(req, res);
        } catch (const Recusa &r) {
            RespondeRecusa(res, r);
        }
    });
}

namespace {

// A request counted in its session's queue while it lives; refused when the
// queue is full.
class NaFila {
  public:
    explicit NaFila(SessaoWeb &sessao) : pedidos(sessao.pedidos) {
        // Counts first and tests the result, so two threads cannot both take the last place. With
        // a limit of 4, the fifth request sees 5 and is refused.
        if (++pedidos > PedidosPorSessao) {
            // The destructor does not run when the constructor throws, so the count is undone by
            // hand.
            --pedidos;
            Recusar(429, "sessao-ocupada",
                    QString::fromUtf8("Esta sessão já tem %1 pedidos em andamento: espere que terminem.")
                        .arg(PedidosPorSessao));
        }
    }
    ~NaFila() { --pedidos; }
    NaFila(const NaFila &) = delete;
    NaFila &operator=(const NaFila &) = delete;

  private:
    std::atomic<int> &pedidos;
};

} // namespace

void Servidor::Atende(const httplib::Request &req, httplib::Response &res, bool muda, const Acao &acao) {
    try {
        // The shared pointer keeps the session alive to the end of the request, even if it is
        // closed or swept meanwhile.
        const std::shared_ptr<SessaoWeb> sessao = sessoes.Acha(TokenDoCookie(req));
        if (!sessao)
            Recusar(401, "sem-sessao", QString::fromUtf8("Sessão inexistente ou expirada: entre de novo."));
        // A missing header reads as an empty string and goes through the same comparison.
        if (muda && !IguaisEmTempoConstante(req.get_header_value("X-CSRF-Token"), sessao->csrf))
            Recusar(403, "csrf", QString::fromUtf8("Falta o token CSRF da sessão (cabeçalho X-CSRF-Token)."));
        // Before the lock, so that requests still waiting for their turn count too. On leaving,
        // the lock is released first, then the place in the queue, then the session.
        const NaFila fila(*sessao);
        std::lock_guard<std::mutex> vez(sessao->vez);
        // Pronta may replace the connection, so Autoria and Sessao are taken only after it.
        Exige(sessao->Pronta());
        sessao->Autoria().estacao = QString::fromStdString(req.remote_addr);
        Pedido p{req, res, *sessao, sessao->Sessao()};
        acao(p);
        // Acha marked the session at the start; marking it again means a long action does not
        // count as idle time.
        sessao->Usada();
    } catch (const Recusa &r) {
        RespondeRecusa(res, r);
    }
}

// Secure is added only under TLS, since browsers do not send such a cookie over plain HTTP.
std::string Servidor::Cookie(const std::string &token) const {
    return std::string(NomeCookie) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict" +
           (Tls() ? "; Secure" : "");
}

// The name and path must match those in Cookie, or the browser would keep the original.
std::string Servidor::CookieApagado() const {
    return std::string(NomeCookie) + "=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" +
           (Tls() ? "; Secure" : "");
}

std::string Servidor::TokenDoCookie(const httplib::Request &req) {
    // Cookie: a=b; tarvik_sessao=TOKEN; c=d
    const std::string nome = std::string(NomeCookie) + "=";
    for (size_t i = 0; i < req.get_header_value_count("Cookie"); ++i) {
        const std::string cabecalho = req.get_header_value("Cookie", i);
        size_t inicio = 0;
        while (inicio < cabecalho.size()) {
            // The last pair has no semicolon: find gives npos, min turns it into the end of the
            // header, and the next start falls past it, ending the loop.
            const size_t fim = std::min(cabecalho.find(';', inicio), cabecalho.size());
            std::string par = cabecalho.substr(inicio, fim - inicio);
            par.erase(0, par.find_first_not_of(' '));
            // The name includes the equals sign, so a longer cookie name that merely begins alike
            // does not match. The first match wins.
            if (par.compare(0, nome.size(), nome) == 0) return par.substr(nome.size());
            inicio = fim + 1;
        }
    }
    return {};
}

} // namespace servidor
