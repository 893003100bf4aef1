#include "Checagem.h"

#include "Respostas.h"
#include "nucleo/valores/ClasseValor.h"

#include <QJsonObject>
#include <algorithm>
#include <set>

namespace servidor {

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

std::vector<nucleo::FalhaDeCampo> Checa(nucleo::Sessao &sessao, nucleo::ValoresAChecar valores,
                                        std::optional<int32_t> modelo) {
    std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaTextos(sessao.catalogo, valores);
    // A value refused by one check is not checked again by the next.
    auto semAsQueFalharam = [&] {
        std::set<size_t> falharam;
        for (const auto &f : falhas)
            falharam.insert(f.posicao);
        std::erase_if(valores, [&](const auto &v) { return falharam.count(v.first) > 0; });
    };
    semAsQueFalharam();
    for (nucleo::FalhaDeCampo f : nucleo::ValidaTipos(sessao.catalogo, valores)) {
        f.mensagem += QString::fromUtf8(": ") + Esperado(f.secao, f.token);
        falhas.push_back(f);
    }
    semAsQueFalharam();
    if (modelo) {
        nucleo::Resultado consulta;
        for (const auto &f : nucleo::ValidaRegras(sessao, QString::number(*modelo), valores, consulta))
            falhas.push_back(f);
        Exige(consulta);
    }
    std::stable_sort(falhas.begin(), falhas.end(),
                     [](const auto &a, const auto &b) { return a.posicao < b.posicao; });
    return falhas;
}

QJsonArray FalhasJson(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas) {
    QJsonArray lista;
    for (const auto &f : falhas)
        lista.append(QJsonObject{{"secao", f.secao},
                                 {"token", f.token},
                                 {"legenda", catalogo[f.posicao].descricao},
                                 {"mensagem", Mensagem(f)}});
    return lista;
}

} // namespace servidor
