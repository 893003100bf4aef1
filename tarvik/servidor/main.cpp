// tarvik-servidor: the core behind an HTTP API, one database connection per
// operator's session.
#include "Conexoes.h"
#include "Servidor.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <thread>

namespace {

// SIGTERM and SIGINT are taken by a thread of their own (sigwait), blocked
// everywhere else: stopping the server is then ordinary code, not a handler.
sigset_t SinaisDeParada() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGINT);
    return sinais;
}

int Falha(const QString &mensagem) {
    fprintf(stderr, "tarvik-servidor: %s\n", mensagem.toUtf8().constData());
    return 3;
}

} // namespace

int main(int argc, char **argv) {
    const sigset_t sinais = SinaisDeParada();
    pthread_sigmask(SIG_BLOCK, &sinais, nullptr); // before any thread, so every thread inherits it
    // Passwords live in this process's memory: no core file may carry them.
    prctl(PR_SET_DUMPABLE, 0);
    const rlimit semNucleo{0, 0};
    setrlimit(RLIMIT_CORE, &semNucleo);
    QCoreApplication app(argc, argv);
    QString erro;
    const AjustesServidor ajustes = LeAjustesServidor(erro);
    if (!erro.isEmpty()) return Falha(erro);
    servidor::Conexoes conexoes(erro);
    if (!erro.isEmpty()) return Falha(erro);
    if (const nucleo::Resultado r = conexoes.Sonda(); !r.Ok())
        return Falha(QString::fromUtf8("o banco configurado não respondeu: %1").arg(r.mensagem));
    // Without logins, anyone who reaches the port would be the operator: this machine only.
    if (!conexoes.ComLogins() && ajustes.endereco != "127.0.0.1" && ajustes.endereco != "localhost")
        return Falha(QString::fromUtf8("O banco embutido não tem logins: o servidor só escuta em 127.0.0.1 "
                                       "(Endereco em [Servidor] é %1).")
                         .arg(ajustes.endereco));
    servidor::Servidor s(ajustes, conexoes);
    if (s.Liga() < 0)
        return Falha(QString::fromUtf8("não foi possível escutar em %1:%2%3.")
                         .arg(ajustes.endereco)
                         .arg(ajustes.porta)
                         .arg(s.Tls() ? QString::fromUtf8(" (ou ler o certificado e a chave)") : QString()));
    printf("tarvik-servidor em %s\n", s.Base().c_str());
    if (!conexoes.ComLogins()) s.ImprimeEntrada();
    fflush(stdout);
    std::thread parada([&] {
        int sinal = 0;
        sigwait(&sinais, &sinal);
        s.Para();
    });
    const bool ok = s.Serve();
    if (ok) {
        parada.join();
    } else {
        pthread_kill(parada.native_handle(), SIGTERM);
        parada.join();
    }
    return ok ? 0 : 3;
}
