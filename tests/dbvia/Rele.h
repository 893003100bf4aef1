// A TCP relay in front of a database server whose answers the test can hold:
// while held, what the server sends waits in the relay.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace teste {

class Rele {
  public:
    explicit Rele(int portaDoServidor);
    ~Rele();
    Rele(const Rele &) = delete;
    Rele &operator=(const Rele &) = delete;

    int Porta() const { return porta; }
    void Segura();
    void Solta();

  private:
    void Aceita();
    void Encaminha(int de, int para, bool doServidor);

    int destino, escuta = -1, porta = 0;
    std::mutex m;
    std::condition_variable mudou;
    bool segurando = false, parando = false;
    std::vector<int> soquetes;
    std::vector<std::thread> fios;
    std::thread aceitador;
};

} // namespace teste
