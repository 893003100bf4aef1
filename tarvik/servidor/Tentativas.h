// Failed logins from one address: after a few, that address waits longer
// and longer (up to a minute) before it may try again. A login that
// succeeds does not clear the count, or a guesser with an account of his own
// would clear it between guesses: the count is forgotten a while after the
// last failure. The wait is told, not slept: a thread of the server is never
// held by someone guessing passwords.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace servidor {

class Tentativas {
  public:
    using Relogio = std::chrono::steady_clock;

    // Seconds this address must still wait; 0: it may try now.
    int Espera(const std::string &endereco);
    void Falhou(const std::string &endereco);

    static constexpr int Livres = 3;        // failures before the first wait
    static constexpr int EsperaMaxima = 60; // seconds
    static constexpr std::chrono::minutes Esquece{15};

  private:
    struct Conta {
        int falhas = 0;
        Relogio::time_point liberaEm;
        Relogio::time_point ultima;
    };
    std::mutex trava;
    std::map<std::string, Conta> contas;
};

} // namespace servidor
