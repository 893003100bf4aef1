/*
 * Relays bytes between test clients and the real PostgreSQL on the loopback, and breaks one
 * connection at its commit. Aceita pairs each client with a server connection of its own and
 * starts two threads for it, DoCliente for what the client sends and DoServidor for the answers.
 * They share the pair's descartando flag and the proxy's armado and cortou, all atomic; the lists
 * of pairs and threads are guarded by the mutex while connections are being accepted. Troca has to
 * be called before a client connects, since its texts are read without a lock.
 */
#include "Corte.h"

#include "Soquete.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <regex>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace teste {

// Fecha only shuts the sockets down, which wakes both threads from recv. The descriptors stay open
// until the destructor has joined the threads; closing them earlier would let their numbers be
// reused while a thread still holds them.
struct Corte::Par {
    int cliente = -1, servidor = -1;
    std::atomic<bool> descartando = false; // the commit went on: its answer is held back
    void Fecha() {
        shutdown(cliente, SHUT_RDWR);
        shutdown(servidor, SHUT_RDWR);
    }
};

namespace {

// Finds the word in any letter case. The cast to unsigned char matters because tolower is
// undefined for negative values, which bytes above 127 can be.
bool TemCommit(const char *dados, ssize_t n) {
    std::string texto(dados, size_t(n));
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return texto.find("commit") != std::string::npos;
}

// send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has gone
// into a false return; without it, SIGPIPE would end the whole test process.
bool EnviaTudo(int s, const char *dados, ssize_t n) {
    while (n > 0) {
        const ssize_t m = send(s, dados, size_t(n), MSG_NOSIGNAL);
        if (m <= 0) return false;
        dados += m;
        n -= m;
    }
    return true;
}

int Conecta(int porta) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

int PortaDoServidor() {
    const char *p = getenv("TARVIK_PG_PORT");
    if (!p) throw std::runtime_error("TARVIK_PG_PORT não definido");
    return atoi(p);
}

} // namespace

// The listening socket and its port must be ready before the thread starts, because Aceita uses
// escuta at once.
Corte::Corte(Quando q, bool recusa) : quando(q), recusaDepois(recusa) {
    escuta = EscutaNoLoopback(porta);
    aceitador = std::thread([this] { Aceita(); });
}

// The order matters. Shutting down escuta wakes accept, and joining aceitador first ensures that
// no pair or thread is added afterwards. Then the pairs are shut down so that their threads end,
// and descriptors are closed only after the last join.
Corte::~Corte() {
    parando = true;
    shutdown(escuta, SHUT_RDWR);
    aceitador.join();
    {
        std::lock_guard<std::mutex> l(mutex);
        for (auto &par : pares)
            par->Fecha();
    }
    for (std::thread &t : linhas)
        t.join();
    for (auto &par : pares) {
        close(par->cliente);
        close(par->servidor);
    }
    close(escuta);
}

std::string Corte::Texto(const std::string &textoConexao) const {
    return std::regex_replace(textoConexao, std::regex("Port=[0-9]+"), "Port=" + std::to_string(porta));
}

void Corte::Aceita() {
    const int servidor = PortaDoServidor();
    for (;;) {
        const int cliente = accept(escuta, nullptr, nullptr);
        if (cliente < 0 || parando) {
            if (cliente >= 0) close(cliente);
            return;
        }
        if (cortou && recusaDepois) {
            close(cliente);
            continue;
        }
        // Held by pointer so that its address stays the same when the vector grows; both threads
        // keep a reference to it.
        auto par = std::make_unique<Par>();
        par->cliente = cliente;
        par->servidor = Conecta(servidor);
        std::lock_guard<std::mutex> l(mutex);
        Par &p = *par;
        pares.push_back(std::move(par));
        linhas.emplace_back([this, &p] { DoCliente(p); });
        linhas.emplace_back([this, &p] { DoServidor(p); });
    }
}

// Messages of the PostgreSQL protocol carry their length, so a replacement of another size would
// make the server misread the stream. While trocaDe is empty nothing is replaced.
void Corte::Troca(const std::string &de, const std::string &para) {
    if (de.size() != para.size()) throw std::logic_error("a troca muda o tamanho da mensagem");
    trocaDe = de;
    trocaPara = para;
}

void Corte::DoCliente(Par &par) {
    char dados[65536];
    for (;;) {
        const ssize_t n = recv(par.cliente, dados, sizeof dados, 0);
        if (n <= 0) break;
        if (!trocaDe.empty()) {
            std::string texto(dados, size_t(n));
            for (size_t i = texto.find(trocaDe); i != std::string::npos; i = texto.find(trocaDe, i + 1))
                texto.replace(i, trocaDe.size(), trocaPara);
            memcpy(dados, texto.data(), texto.size());
        }
        // The exchange lets one thread win if two connections send a commit at the same moment, so
        // there is a single cut.
        if (quando != Quando::Nunca && armado && TemCommit(dados, n) && armado.exchange(false)) {
            if (quando == Quando::AntesDoCommit) {
                cortou = true; // before the client can see the cut and come back
                par.Fecha();
                return;
            }
            // Set before the commit is forwarded, so DoServidor already holds back the answer when
            // it arrives.
            par.descartando = true;
        }
        if (!EnviaTudo(par.servidor, dados, n)) break;
    }
    par.Fecha();
}

void Corte::DoServidor(Par &par) {
    char dados[65536];
    // Gathers the answer across reads, so the six closing bytes are recognised even when they
    // arrive in pieces.
    std::string retido;
    // ReadyForQuery, idle: the server finished the commit's call.
    static const std::string pronto("Z\0\0\0\x05I", 6);
    for (;;) {
        const ssize_t n = recv(par.servidor, dados, sizeof dados, 0);
        if (n <= 0) break;
        if (par.descartando) {
            retido.append(dados, size_t(n));
            if (retido.size() >= pronto.size() &&
                retido.compare(retido.size() - pronto.size(), pronto.size(), pronto) == 0) {
                cortou = true; // before the client can see the cut and come back
                par.Fecha();
                return;
            }
            continue;
        }
        if (!EnviaTudo(par.cliente, dados, n)) break;
    }
    par.Fecha();
}

} // namespace teste
