// The open sessions by their token, closed when idle too long; and, on a
// database without logins, the one-time entry token printed at start.
#pragma once

#include "SessaoWeb.h"

#include <map>
#include <memory>

namespace servidor {

// Each session holds a database connection: one login, or all of them
// together, must not take every connection the server allows.
constexpr int SessoesPorLogin = 16;
constexpr int SessoesAbertas = 256;

class Sessoes {
  public:
    explicit Sessoes(std::chrono::seconds segundos) : ociosa(segundos) {}

    // False, and nothing kept, when its login or the server has as many
    // sessions as allowed.
    bool Guarda(const std::shared_ptr<SessaoWeb> &sessao);
    // The session of the token, marked used; none when there is none or it
    // was idle too long (then it is closed).
    std::shared_ptr<SessaoWeb> Acha(const std::string &token);
    void Fecha(const std::string &token);
    // Whether the token's session is still kept, without marking it used.
    bool Aberta(const std::string &token);
    // Closes every session idle too long.
    void Varre();
    std::chrono::seconds Ociosa() const { return ociosa; }

    // The demo's entry token: a new one after each use.
    std::string NovaEntrada();
    bool UsaEntrada(const std::string &token);

  private:
    const std::chrono::seconds ociosa;
    std::mutex trava;
    std::map<std::string, std::shared_ptr<SessaoWeb>> abertas;
    std::string entrada;
};

} // namespace servidor
