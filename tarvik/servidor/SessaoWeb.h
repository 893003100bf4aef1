// One operator's session: its own database connection, used by one request
// at a time, reopened with the same login when it dropped.
#pragma once

#include "Conexoes.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace servidor {

constexpr int PedidosPorSessao = 4;

class SessaoWeb {
  public:
    using Relogio = std::chrono::steady_clock;

    SessaoWeb(const Conexoes &conexoes, std::optional<::Credenciais> credenciais,
              std::unique_ptr<nucleo::Ligacao> ligacao);
    SessaoWeb(const SessaoWeb &) = delete;
    SessaoWeb &operator=(const SessaoWeb &) = delete;

    // Held by the request that uses the connection.
    std::mutex vez;
    // Requests of this session running or waiting for vez: bounded, so one
    // session's queue cannot hold every worker of the server.
    std::atomic<int> pedidos{0};
    // Under vez: the connection, reopened first when it dropped; the core's
    // failure when it cannot be.
    nucleo::Resultado Pronta();
    nucleo::Sessao &Sessao() { return ligacao->Sessao(); }
    nucleo::Autoria &Autoria() { return ligacao->Autoria(); }
    // Opens more connections as this session's login (a fleet run's own),
    // also after the session has closed.
    AbreLigacao Abridor() const;

    const std::string token;
    const std::string csrf;
    const QString login; // empty on a database without logins
    const std::string nomeSgbd;

    void Usada() { ultimoUso = Relogio::now().time_since_epoch().count(); }
    bool Expirou(std::chrono::seconds ociosa) const {
        return Relogio::now() - Relogio::time_point(Relogio::duration(ultimoUso.load())) > ociosa;
    }

  private:
    const Conexoes &conexoes;
    std::optional<::Credenciais> credenciais; // the password only in memory, for reconnects
    std::unique_ptr<nucleo::Ligacao> ligacao;
    std::atomic<Relogio::rep> ultimoUso{0};
};

} // namespace servidor
