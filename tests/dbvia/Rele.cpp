/*
 * Listens on a loopback port and pairs every accepted client with a new connection to the server,
 * using two threads per pair, one for each direction of the copy. Segura and Solta switch a flag
 * that the server-to-client thread waits on, so requests still reach the server while its answers
 * are held. The mutex guards the flags and the socket list, and the destructor wakes every blocked
 * thread before it joins them.
 */
#include "Rele.h"

#include "Soquete.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace teste {

namespace {

int Conecta(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

} // namespace

Rele::Rele(int portaDoServidor) : destino(portaDoServidor) {
    escuta = EscutaNoLoopback(porta);
    aceitador = std::thread([this] { Aceita(); });
}

Rele::~Rele() {
    {
        std::lock_guard<std::mutex> trava(m);
        parando = true;
        // Held answers must be let go here, or their threads would stay in the wait and the joins
        // below would hang.
        segurando = false;
        for (int s : soquetes) shutdown(s, SHUT_RDWR);
    }
    mudou.notify_all();
    shutdown(escuta, SHUT_RDWR);
    close(escuta);
    aceitador.join();
    for (std::thread &f : fios) f.join();
    // Closed after the joins, so no thread can still be using a descriptor number that the system
    // has given to something else.
    for (int s : soquetes) close(s);
}

void Rele::Segura() {
    std::lock_guard<std::mutex> trava(m);
    segurando = true;
}

void Rele::Solta() {
    {
        std::lock_guard<std::mutex> trava(m);
        segurando = false;
    }
    mudou.notify_all();
}

void Rele::Aceita() {
    for (;;) {
        const int cliente = accept(escuta, nullptr, nullptr);
        if (cliente < 0) return;
        const int servidor = Conecta(destino);
        std::lock_guard<std::mutex> trava(m);
        if (parando || servidor < 0) {
            close(cliente);
            if (servidor >= 0) close(servidor);
            return;
        }
        soquetes.insert(soquetes.end(), {cliente, servidor});
        fios.emplace_back([this, cliente, servidor] { Encaminha(cliente, servidor, false); });
        fios.emplace_back([this, cliente, servidor] { Encaminha(servidor, cliente, true); });
    }
}

void Rele::Encaminha(int de, int para, bool doServidor) {
    char buffer[65536];
    for (;;) {
        const ssize_t lidos = read(de, buffer, sizeof buffer);
        if (lidos <= 0) break;
        if (doServidor) {
            std::unique_lock<std::mutex> trava(m);
            mudou.wait(trava, [this] { return !segurando; });
        }
        for (ssize_t enviados = 0; enviados < lidos;) {
            const ssize_t n = write(para, buffer + enviados, static_cast<size_t>(lidos - enviados));
            if (n <= 0) return;
            enviados += n;
        }
    }
    // Passes the end of input on as a half close, leaving the opposite direction open to finish.
    shutdown(para, SHUT_WR);
}

} // namespace teste
