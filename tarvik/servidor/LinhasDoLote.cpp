/*
 * Turns a fleet plan into rows, as a JSON array or as CSV text. Both forms build each row from the
 * same LinhaDe and LinhaInexistente, so they agree on its common columns; the JSON adds the fields
 * changed and refused. Vehicles come first in plan order, then the numbers that were not found.
 * The plan is read without a lock, so the caller must keep it from changing meanwhile.
 */
#include "LinhasDoLote.h"

#include "nucleo/edicao/Checagem.h"
#include "nucleo/arquivos/Csv.h"
#include "nucleo/frota/LinhaDoLote.h"

#include <QJsonObject>

namespace servidor {

namespace {

// A section and token that the catalogue does not hold give an empty legend, and the row is still
// written.
QString Legenda(const nucleo::Catalogo &catalogo, int32_t secao, int32_t token) {
    const std::optional<size_t> posicao = nucleo::PosicaoDe(catalogo, secao, token);
    return posicao ? catalogo[*posicao].descricao : QString();
}

QJsonObject LinhaJson(const nucleo::LinhaDoLote &l) {
    QJsonObject o{{"numero", l.numero},
                  {"resultado", l.resultado},
                  {"alteracoes", l.alteracoes},
                  {"detalhe", l.detalhe}};
    // An absent value goes out as JSON null, so the key is present in every row.
    o["nome"] = l.nome ? QJsonValue(*l.nome) : QJsonValue();
    o["rastreador"] = l.rastreador ? QJsonValue(*l.rastreador) : QJsonValue();
    o["versao"] = l.versao ? QJsonValue(*l.versao) : QJsonValue();
    return o;
}

QJsonObject VeiculoJson(const nucleo::Catalogo &catalogo, const nucleo::PlanoDoVeiculo &v) {
    QJsonObject o = LinhaJson(nucleo::LinhaDe(catalogo, v));
    QJsonArray campos, falhas;
    for (const nucleo::CampoMudado &c : v.campos)
        campos.append(QJsonObject{{"secao", c.campo.secao},
                                  {"token", c.campo.token},
                                  {"legenda", Legenda(catalogo, c.campo.secao, c.campo.token)},
                                  {"anterior", c.antes},
                                  {"novo", c.depois}});
    for (const nucleo::FalhaDeCampo &f : v.falhas)
        falhas.append(QJsonObject{{"secao", f.secao},
                                  {"token", f.token},
                                  {"legenda", Legenda(catalogo, f.secao, f.token)},
                                  {"mensagem", nucleo::MensagemDaFalha(f)},
                                  {"sem_permissao", f.semPermissao}});
    o["campos"] = campos;
    o["falhas"] = falhas;
    // Unlike the keys above, motivo is left out when there is nothing to say.
    if (!v.motivo.isEmpty()) o["motivo"] = v.motivo;
    return o;
}

} // namespace

QJsonArray LinhasJson(const nucleo::Plano &plano) {
    QJsonArray linhas;
    for (const nucleo::PlanoDoVeiculo &v : plano.veiculos)
        linhas.append(VeiculoJson(plano.catalogo, v));
    for (int32_t n : plano.inexistentes) {
        QJsonObject o = LinhaJson(nucleo::LinhaInexistente(n));
        // Empty arrays give these rows the same shape as a vehicle's, so a reader can walk campos
        // and falhas without testing for them.
        o["campos"] = QJsonArray();
        o["falhas"] = QJsonArray();
        linhas.append(o);
    }
    return linhas;
}

std::string RelatorioCsv(const nucleo::Plano &plano) {
    // The heading comes first: 3 vehicles and 2 unknown numbers make 6 calls of LinhaCsv.
    QString csv = nucleo::LinhaCsv(nucleo::ColunasDoRelatorio());
    for (const nucleo::PlanoDoVeiculo &v : plano.veiculos)
        csv += nucleo::LinhaCsv(nucleo::CelulasDoRelatorio(nucleo::LinhaDe(plano.catalogo, v)));
    for (int32_t n : plano.inexistentes)
        csv += nucleo::LinhaCsv(nucleo::CelulasDoRelatorio(nucleo::LinhaInexistente(n)));
    return csv.toStdString();
}

} // namespace servidor
