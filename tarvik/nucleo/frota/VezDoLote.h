// Fleet runs on an embedded SQLite database take it in turns: two runs at
// once would each wait, vehicle after vehicle, on the other's transactions.
// A run waits for another run as a whole instead. Other databases lock row
// by row and need no turn.
#pragma once

#include "nucleo/Sessao.h"

#include <atomic>
#include <functional>

namespace nucleo {

// Called about once a second while another run holds the database, with the
// seconds waited so far.
using Esperando = std::function<void(int segundos)>;

class VezDoLote {
  public:
    VezDoLote() = default;
    VezDoLote(const VezDoLote &) = delete;
    VezDoLote &operator=(const VezDoLote &) = delete;
    // The turn is given back here, or by the system when the process ends.
    ~VezDoLote();

    // Waits for the turn on a SQLite database (at once elsewhere). Fails when
    // the lock file beside the database cannot be opened, or on cancelar.
    Resultado Toma(Sessao &sessao, const Esperando &esperando = {},
                   const std::atomic<bool> *cancelar = nullptr);

  private:
    int arquivo = -1;
};

// The lock file of a SQLite database file: beside it, where SQLite keeps its journal.
QString ArquivoDaVez(const QString &arquivoDoBanco);

} // namespace nucleo
