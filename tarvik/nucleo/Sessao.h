// One connection of the core: its statements in their dialect, and the
// catalogue that the values are matched to.
#pragma once

#include "Catalogo.h"
#include "editor/Comandos.h"
#include "shell/uBDados.h"

namespace nucleo {

class Sessao {
  public:
    Sessao(TBDados &bd, Dialeto dialeto, const Catalogo &catalogo) : bd(bd), dialeto(dialeto), catalogo(catalogo) {}

    int32_t Executa(Comando comando, const std::vector<ArgumentoFormato> &argumentos = {});
    // Rolls back; a connection that cannot even roll back is dropped.
    void Desfaz(Comando rollback = Comando::Rollback);
    bool Livre() const { return bd.Livre(); }

    TBDados &bd;
    const Dialeto dialeto;
    const Catalogo &catalogo;
};

Resultado SemConexao();

} // namespace nucleo
