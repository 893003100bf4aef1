// A fleet run's report, one row per vehicle: what the command line prints
// and writes, and what the server hands out, in the same columns.
#pragma once

#include "Plano.h"

namespace nucleo {

struct LinhaDoLote {
    int32_t numero = 0;
    // None for a number that no vehicle has.
    std::optional<QString> nome;
    std::optional<qint64> rastreador;
    std::optional<QString> versao;
    QString resultado;
    qint64 alteracoes = 0;
    QString detalhe;
};

LinhaDoLote LinhaDe(const Catalogo &catalogo, const PlanoDoVeiculo &v);
LinhaDoLote LinhaInexistente(int32_t numero);

// The report's CSV: its header, and a row's cells in the same order.
const QStringList &ColunasDoRelatorio();
QStringList CelulasDoRelatorio(const LinhaDoLote &l);

} // namespace nucleo
