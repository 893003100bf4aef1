// A TCP proxy in front of the test's PostgreSQL that cuts the first
// connection whose client sends "commit": before the server gets it, or
// after the server has answered it (the answer never reaches the client).
// After the cut it may refuse every new connection, as a server gone.
// It may also rewrite a text in what clients send, as a pooler or server
// that changes a session's settings behind the client's back would.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace teste {

class Corte {
  public:
    enum class Quando { AntesDoCommit, DepoisDaResposta, Nunca };
    Corte(Quando quando, bool recusaDepois);
    ~Corte();
    Corte(const Corte &) = delete;
    Corte &operator=(const Corte &) = delete;

    // The connection text with the proxy's port in place of the server's.
    std::string Texto(const std::string &textoConexao) const;
    bool Cortou() const { return cortou; }
    // From now on, every "de" that a client sends reaches the server as "para" (same length).
    void Troca(const std::string &de, const std::string &para);

  private:
    struct Par;
    void Aceita();
    void DoCliente(Par &par);
    void DoServidor(Par &par);

    const Quando quando;
    const bool recusaDepois;
    int escuta = -1;
    int porta = 0;
    std::atomic<bool> parando = false, armado = true, cortou = false;
    std::mutex mutex;
    std::string trocaDe, trocaPara; // set before any client connects
    std::vector<std::unique_ptr<Par>> pares;
    std::vector<std::thread> linhas;
    std::thread aceitador;
};

} // namespace teste
