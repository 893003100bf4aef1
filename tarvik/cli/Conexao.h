// The database of a run: connected with the window's settings, its dialect
// chosen as the window chooses it, its catalogue read.
#pragma once

#include "nucleo/Sessao.h"

#include <optional>

namespace cli {

class Conexao {
  public:
    // Gives up with status 3 when the database cannot be reached or has no catalogue.
    Conexao();
    ~Conexao();
    Conexao(const Conexao &) = delete;
    Conexao &operator=(const Conexao &) = delete;

    nucleo::Sessao &Sessao() { return *sessao; }
    const nucleo::Catalogo &Catalogo() const { return catalogo; }

  private:
    TConexaoSql registro{};
    TBDados bd{registro};
    nucleo::Catalogo catalogo;
    std::optional<nucleo::Sessao> sessao;
};

} // namespace cli
