// The database of a run: connected with the window's settings, its dialect
// chosen as the window chooses it, its catalogue read.
#pragma once

#include "nucleo/Ligacao.h"

namespace cli {

class Conexao {
  public:
    // Gives up with status 3 when the database cannot be reached or has no catalogue.
    Conexao();

    nucleo::Sessao &Sessao() { return ligacao.Sessao(); }
    const nucleo::Catalogo &Catalogo() { return ligacao.Sessao().catalogo; }
    // Another connection with the same settings, for when this one dropped;
    // none when it cannot be opened.
    std::unique_ptr<nucleo::Ligacao> Outra() const;

  private:
    nucleo::Ligacao ligacao;
    std::string texto, dialeto;
    bool lotes = true;
    int32_t tempoLimite = TempoLimitePadrao;
};

} // namespace cli
