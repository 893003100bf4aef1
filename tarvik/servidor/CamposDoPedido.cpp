/*
 * Turns the "campos" list of a request into catalogue positions with their texts, in the order
 * sent. The first bad item refuses the whole request, so the caller gets all the fields or none.
 */
#include "CamposDoPedido.h"

#include "Respostas.h"
#include "nucleo/Catalogo.h"

#include <set>

namespace servidor {

std::vector<CampoPedido> LeCampos(const nucleo::Catalogo &catalogo, const Corpo &corpo, bool comCarregado) {
    std::vector<CampoPedido> campos;
    std::set<size_t> vistos;
    const QJsonArray lista = corpo.Lista("campos");
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString onde = QString("campos[%1]").arg(i);
        if (!lista[i].isObject()) EntradaInvalida(QString::fromUtf8("%1 deve ser um objeto.").arg(onde));
        // Without comCarregado, a "carregado" key counts as unknown and is refused, not ignored;
        // with it, the key is required.
        const Corpo campo = comCarregado
                                ? Corpo(lista[i].toObject(), onde, {"secao", "token", "valor", "carregado"})
                                : Corpo(lista[i].toObject(), onde, {"secao", "token", "valor"});
        const int32_t secao = campo.Inteiro("secao"), token = campo.Inteiro("token");
        const std::optional<size_t> posicao = nucleo::PosicaoDe(catalogo, secao, token);
        if (!posicao)
            EntradaInvalida(QString::fromUtf8("%1: seção %2, token %3 não existe no catálogo.")
                                .arg(onde)
                                .arg(secao)
                                .arg(token));
        // insert reports false when the position is already in the set, as when campos[0] and
        // campos[2] name the same section and token.
        if (!vistos.insert(*posicao).second)
            EntradaInvalida(
                QString::fromUtf8("%1: seção %2, token %3 repetido.").arg(onde).arg(secao).arg(token));
        campos.push_back({*posicao, campo.Texto("valor"),
                          comCarregado ? std::optional(campo.Texto("carregado")) : std::nullopt});
    }
    return campos;
}

} // namespace servidor
