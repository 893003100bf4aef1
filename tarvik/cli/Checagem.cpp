#include "Checagem.h"

#include "Status.h"
#include "nucleo/valores/ClasseValor.h"

#include <algorithm>
#include <set>

namespace cli {

namespace {

QString Mensagem(const nucleo::FalhaDeCampo &f) {
    if (f.regraInvalida) return QString::fromUtf8("Regra armazenada inválida: ") + f.mensagem;
    if (f.mensagem.isEmpty()) return QString::fromUtf8("A regra armazenada deste campo falhou no servidor.");
    return f.mensagem;
}

// What the window's "Dados Inválidos" means for the field.
QString Esperado(int32_t secao, int32_t token) {
    switch (ClasseDe(secao, token)) {
    case ClasseValor::Ipv4: return QString::fromUtf8("o campo aceita um endereço IPv4 (ex.: 200.155.10.1)");
    case ClasseValor::Inteiro: return QString::fromUtf8("o campo aceita um número inteiro");
    case ClasseValor::TextoLivre: break;
    }
    return {};
}

} // namespace

std::vector<nucleo::FalhaDeCampo> Checa(Conexao &conexao, const Campos &campos,
                                        std::optional<int32_t> modelo) {
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    nucleo::ValoresAChecar valores(campos.begin(), campos.end());
    std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaTextos(catalogo, valores);
    // A value refused by one check is not checked again by the next.
    auto semAsQueFalharam = [&] {
        std::set<size_t> falharam;
        for (const auto &f : falhas)
            falharam.insert(f.posicao);
        std::erase_if(valores, [&](const auto &v) { return falharam.count(v.first) > 0; });
    };
    semAsQueFalharam();
    for (nucleo::FalhaDeCampo f : nucleo::ValidaTipos(catalogo, valores)) {
        f.mensagem += QString::fromUtf8(": ") + Esperado(f.secao, f.token);
        falhas.push_back(f);
    }
    semAsQueFalharam();
    if (modelo) {
        nucleo::Resultado consulta;
        for (const auto &f :
             nucleo::ValidaRegras(conexao.Sessao(), QString::number(*modelo), valores, consulta))
            falhas.push_back(f);
        if (!consulta.Ok()) Recusa(BancoFalhou, consulta.mensagem);
    }
    std::stable_sort(falhas.begin(), falhas.end(),
                     [](const auto &a, const auto &b) { return a.posicao < b.posicao; });
    return falhas;
}

Tabela TabelaDeFalhas(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas) {
    Tabela t{{{"secao", QString::fromUtf8("Seção"), Tipo::Numero},
              {"token", "Token", Tipo::Numero},
              {"legenda", "Legenda"},
              {"mensagem", "Mensagem"}},
             {}};
    for (const auto &f : falhas)
        t.linhas.push_back({QString::number(f.secao), QString::number(f.token), catalogo[f.posicao].descricao,
                            QString(Mensagem(f)).replace('\n', ' ')});
    return t;
}

} // namespace cli
