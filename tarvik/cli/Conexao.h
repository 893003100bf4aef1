// The database of a run: connected with the window's settings, its dialect
// chosen as the window chooses it, its catalogue read.
#pragma once

#include "nucleo/Ligacao.h"

#include <optional>

namespace cli {

class Conexao {
  public:
    // Gives up with status 3 when the database cannot be reached, refuses the
    // login or has no catalogue. A server that asks for a login not given
    // has it typed at the terminal, when there is one, and is tried once more.
    Conexao();

    nucleo::Sessao &Sessao() { return ligacao.Sessao(); }
    const nucleo::Catalogo &Catalogo() { return ligacao.Sessao().catalogo; }
    // Another connection with the same settings, for when this one dropped;
    // none when it cannot be opened.
    std::unique_ptr<nucleo::Ligacao> Outra() const;

  private:
    nucleo::Ligacao ligacao;
    std::string texto, dialeto;
    std::optional<Credenciais> credenciais; // reused by Outra
    bool lotes = true;
    int32_t tempoLimite = TempoLimitePadrao;
};

} // namespace cli
