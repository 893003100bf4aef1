/*
 * Turns a planned vehicle, or a number that no vehicle has, into a report row, and a row into the
 * text cells of the CSV.
 */
#include "LinhaDoLote.h"

namespace nucleo {

LinhaDoLote LinhaDe(const Catalogo &catalogo, const PlanoDoVeiculo &v) {
    // Filled by position, so the order here must stay that of the struct's fields.
    return {v.veiculo.numero,
            v.veiculo.nome,
            v.veiculo.modelo,
            v.veiculo.versao,
            NomeDoDesfecho(v.desfecho),
            qint64(v.campos.size()),
            Detalhe(catalogo, v)};
}

LinhaDoLote LinhaInexistente(int32_t numero) {
    return {numero, {}, {}, {}, "inexistente", 0, QString::fromUtf8("não há veículo com este número")};
}

const QStringList &ColunasDoRelatorio() {
    static const QStringList colunas = {"numero",    "nome",       "rastreador", "versao",
                                        "resultado", "alteracoes", "detalhe"};
    return colunas;
}

// Cells and column names pair up by position only, seven of each: a new column needs the same
// place in both lists.
QStringList CelulasDoRelatorio(const LinhaDoLote &l) {
    return {QString::number(l.numero),
            l.nome.value_or(QString()),
            l.rastreador ? QString::number(*l.rastreador) : QString(),
            l.versao.value_or(QString()),
            l.resultado,
            QString::number(l.alteracoes),
            l.detalhe};
}

} // namespace nucleo
