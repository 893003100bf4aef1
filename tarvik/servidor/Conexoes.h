// How the server opens a session's database connection: the configured
// connection text, dialect, batches and time limit, as tarvik-cli opens
// its own, with the operator's login and password where the database has
// logins.
#pragma once

#include "nucleo/Ligacao.h"

#include <functional>
#include <memory>
#include <string>

namespace servidor {

// Opens one more connection as a session's login.
using AbreLigacao = std::function<nucleo::Resultado(std::unique_ptr<nucleo::Ligacao> &)>;

class Conexoes {
  public:
    // Empty erro: ready; otherwise why the settings cannot be used.
    explicit Conexoes(QString &erro);

    // Opens a connection; as that operator when credenciais are given.
    nucleo::Resultado Abre(const ::Credenciais *credenciais, std::unique_ptr<nucleo::Ligacao> &ligacao) const;

    // Whether the configured database has logins: false on an embedded
    // SQLite database, where no one logs in.
    bool ComLogins() const { return comLogins; }
    // Probes the configured database once, without a login: a database that
    // asks for one has logins; any other failure is told.
    nucleo::Resultado Sonda();

  private:
    std::string texto, dialeto;
    bool lotes = true;
    int32_t tempoLimite = 0;
    bool comLogins = true;
};

} // namespace servidor
