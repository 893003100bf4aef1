// The parameter catalogue as values: one entry per field, in catalogue
// order, which is also the order of every value list of the core.
#pragma once

#include "Resultado.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

struct TLista;

namespace nucleo {

class Sessao;

struct Entrada {
    int32_t secao = 0;
    int32_t token = 0;
    QString tipo;
    QString sufixo;
    QString faixa;
    QString descricao;

    bool operator==(const Entrada &) const = default;
};

using Catalogo = std::vector<Entrada>;
using Valores = std::vector<QString>; // one text per catalogue entry

Catalogo CatalogoDe(const TLista *lista);

// The catalogue read over the session's connection, as the window's thread reads it.
Resultado LeCatalogo(Sessao &sessao, Catalogo &catalogo);

// The entry of the current row: section and token in columns 1 and 2, its
// type, suffix, range and description from the columns given.
Entrada EntradaDaLinha(Sessao &sessao, int32_t colunaTipo, int32_t colunaSufixo);

// A statement read the catalogue as the database holds it now (every value
// read carries its own entry). When that differs from the session's, the
// session takes it and the caller is told: values paired with the old one
// would land under other fields.
Resultado ConfereCatalogo(Sessao &sessao, Catalogo &&lido);
QString AvisoCatalogoMudou();

// The text shown beside a field: its range, "[0..1]" for a flag, else its unit.
QString Unidade(const Entrada &e);

std::optional<size_t> PosicaoDe(const Catalogo &catalogo, int32_t secao, int32_t token);

// Fields that models other than 454 never edit.
bool CampoFixo(int32_t modelo, int32_t secao, int32_t token);

} // namespace nucleo
