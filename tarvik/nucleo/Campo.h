// A field named by its section and token, as the database names it: a plan
// made on one reading of the catalogue stays right on another.
#pragma once

#include "Catalogo.h"

#include <compare>

namespace nucleo {

struct Campo {
    int32_t secao = 0;
    int32_t token = 0;

    auto operator<=>(const Campo &) const = default;
    QString Nome() const { return QString("%1.%2").arg(secao).arg(token); }
};

inline Campo CampoDe(const Entrada &e) { return {e.secao, e.token}; }

// One field that a save changes: what it held, what it will hold (as stored).
struct CampoMudado {
    Campo campo;
    QString antes;
    QString depois;
};

} // namespace nucleo
