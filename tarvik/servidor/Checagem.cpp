/*
 * Runs the core's checks on values about to be written and turns their failures into an answer.
 * Checa only collects them; RecusaSeFalhou throws when there are some, so it must be called before
 * the write. Failing to read the rules is a separate result, passed to Exige before the list is
 * returned.
 */
#include "Checagem.h"

#include "Respostas.h"
#include "nucleo/edicao/Checagem.h"

#include <QJsonObject>

namespace servidor {

std::vector<nucleo::FalhaDeCampo> Checa(nucleo::Sessao &sessao, nucleo::ValoresAChecar valores,
                                        std::optional<int32_t> modelo) {
    nucleo::Resultado consulta;
    std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ChecaValores(sessao, std::move(valores), modelo, consulta);
    Exige(consulta);
    return falhas;
}

QJsonArray FalhasJson(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas) {
    QJsonArray lista;
    // posicao indexes the catalogue unchecked, so the failures must come from a check on this same
    // catalogue.
    for (const auto &f : falhas)
        lista.append(QJsonObject{{"secao", f.secao},
                                 {"token", f.token},
                                 {"legenda", catalogo[f.posicao].descricao},
                                 {"mensagem", nucleo::MensagemDaFalha(f)}});
    return lista;
}

void RecusaSeFalhou(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas,
                    const Dono &dono) {
    if (falhas.empty()) return;
    Recusa r{422,
             "regra",
             QString::fromUtf8("%1 de validação; nada foi gravado no %2.")
                 .arg(falhas.size() == 1 ? QString::fromUtf8("1 falha")
                                         : QString::fromUtf8("%1 falhas").arg(falhas.size()),
                      dono.Nome()),
             {{"falhas", FalhasJson(catalogo, falhas)}}};
    throw r;
}

// A profile passes: it has no vehicle, and so no tracker filter to refuse it.
void RecusaSeNaoEditavel(const Dono &dono) {
    if (dono.veiculo && !dono.veiculo->editavel)
        Recusar(422, "nao-editavel",
                QString::fromUtf8("O veículo %1 não pode ser editado: %2. Nada foi gravado.")
                    .arg(dono.chave.id)
                    .arg(dono.veiculo->motivo));
}

} // namespace servidor
