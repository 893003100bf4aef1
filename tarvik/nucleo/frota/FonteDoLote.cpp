/*
 * Builds the request of a fleet change from an owner's values or a file's fields, and reads the
 * list of numbers an operator types. Both builders turn catalogue positions into fields and keep
 * the positions in the optional set, which PosicoesDasSecoes can fill from whole sections.
 */
#include "FonteDoLote.h"

#include "nucleo/edicao/Gravacao.h"
#include "texto/InteiroTexto.h"

namespace nucleo {

Pedido PedidoDeValores(const Catalogo &catalogo, const Valores &valores, const Escolhidos &escolhidos) {
    Pedido pedido;
    for (const Mudanca &m : MudancasDaImportacao(catalogo, valores))
        if (!escolhidos || escolhidos->count(m.posicao)) pedido.campos[CampoDe(catalogo[m.posicao])] = m.texto;
    // A set that is present but empty is still a choice: nothing is taken and fixed fields are not
    // written.
    pedido.escreveFixos = !escolhidos;
    return pedido;
}

Pedido PedidoDoArquivo(const Catalogo &catalogo, const CamposDoArquivo &campos, const Escolhidos &escolhidos) {
    Pedido pedido;
    for (const auto &[posicao, texto] : campos)
        if (!escolhidos || escolhidos->count(posicao)) pedido.campos[CampoDe(catalogo[posicao])] = texto;
    return pedido;
}

std::set<size_t> PosicoesDasSecoes(const Catalogo &catalogo, const std::set<int32_t> &secoes) {
    std::set<size_t> posicoes;
    for (size_t i = 0; i < catalogo.size(); ++i)
        if (secoes.count(catalogo[i].secao)) posicoes.insert(i);
    return posicoes;
}

std::optional<std::vector<std::pair<int32_t, int32_t>>> LeNumeros(const QString &texto, QString &erro) {
    std::vector<std::pair<int32_t, int32_t>> numeros;
    for (const QString &item : texto.split(',')) {
        const QString t = item.trimmed();
        // The search skips the first character, so a leading minus stays a sign: "-5" is one
        // number, "10-20" splits at index 2.
        const qsizetype traco = t.indexOf('-', 1);
        const auto primeiro = TextoParaInteiro(traco < 0 ? t : t.left(traco));
        const auto ultimo = traco < 0 ? primeiro : TextoParaInteiro(t.mid(traco + 1));
        if (!primeiro || !ultimo || *ultimo < *primeiro) {
            erro = QString::fromUtf8("\"%1\" não é um número nem uma faixa N-M").arg(t);
            return std::nullopt;
        }
        // A single number is kept as N..N, the form Filtra takes for a number asked for by itself.
        numeros.push_back({*primeiro, *ultimo});
    }
    return numeros;
}

} // namespace nucleo
