/*
 * Runs the core's checks over a set of fields and shapes the failures as a table. Two kinds of
 * trouble are kept apart: values that fail are returned for the caller to show, while a query that
 * failed ends the command with BancoFalhou, because the list could then lack failures.
 */
#include "Checagem.h"

#include "Status.h"
#include "nucleo/edicao/Checagem.h"

namespace cli {

std::vector<nucleo::FalhaDeCampo> Checa(Conexao &conexao, const Campos &campos,
                                        std::optional<int32_t> modelo) {
    nucleo::Resultado consulta;
    std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ChecaValores(
        conexao.Sessao(), nucleo::ValoresAChecar(campos.begin(), campos.end()), modelo, consulta);
    if (!consulta.Ok()) Recusa(BancoFalhou, consulta.mensagem);
    return falhas;
}

Tabela TabelaDeFalhas(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas) {
    Tabela t{{{"secao", QString::fromUtf8("Seção"), Tipo::Numero},
              {"token", "Token", Tipo::Numero},
              {"legenda", "Legenda"},
              {"mensagem", "Mensagem"}},
             {}};
    // The catalogue must be the one that the failures' positions index. Line breaks in a message
    // become spaces, so that a failure stays on one row.
    for (const auto &f : falhas)
        t.linhas.push_back({QString::number(f.secao), QString::number(f.token), catalogo[f.posicao].descricao,
                            nucleo::MensagemDaFalha(f).replace('\n', ' ')});
    return t;
}

} // namespace cli
