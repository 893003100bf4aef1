/*
 * Runs the checks on typed values one after another and puts their failures into one list ordered
 * by position. ChecaValores narrows its own copy of the values between steps, so a position
 * refused by the text check skips the type check, and one refused by either skips the stored
 * rules. MensagemDaFalha then turns a failure into the text shown.
 */
#include "Checagem.h"

#include "nucleo/valores/ClasseValor.h"

#include <algorithm>
#include <set>

namespace nucleo {

namespace {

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

std::vector<FalhaDeCampo> ChecaValores(Sessao &sessao, ValoresAChecar valores, std::optional<int32_t> modelo,
                                       Resultado &consulta) {
    consulta = {};
    std::vector<FalhaDeCampo> falhas = ValidaTextos(sessao.catalogo, valores);
    // A value refused by one check is not checked again by the next.
    auto semAsQueFalharam = [&] {
        std::set<size_t> falharam;
        for (const auto &f : falhas)
            falharam.insert(f.posicao);
        // valores came by value, so the caller's list keeps its entries.
        std::erase_if(valores, [&](const auto &v) { return falharam.count(v.first) > 0; });
    };
    semAsQueFalharam();
    for (FalhaDeCampo f : ValidaTipos(sessao.catalogo, valores)) {
        f.mensagem += QString::fromUtf8(": ") + Esperado(f.secao, f.token);
        falhas.push_back(f);
    }
    semAsQueFalharam();
    if (modelo)
        for (const auto &f : ValidaRegras(sessao, QString::number(*modelo), valores, consulta))
            falhas.push_back(f);
    // Stable, so that several failures of one position keep the order they were found in:
    // positions 4, 1, 4 become 1, 4, 4 with the first 4 still first.
    std::stable_sort(falhas.begin(), falhas.end(), [](const auto &a, const auto &b) { return a.posicao < b.posicao; });
    return falhas;
}

QString MensagemDaFalha(const FalhaDeCampo &f) {
    if (f.regraInvalida) return QString::fromUtf8("Regra armazenada inválida: ") + f.mensagem;
    if (f.mensagem.isEmpty()) return QString::fromUtf8("A regra armazenada deste campo falhou no servidor.");
    return f.mensagem;
}

} // namespace nucleo
