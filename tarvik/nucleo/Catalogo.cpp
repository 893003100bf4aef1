/*
 * Builds the parameter catalogue from a linked list or from the database, and checks a fresh
 * reading against the session's. Both database paths refuse an empty catalogue, except that
 * ConfereCatalogo accepts one equal to what the session already holds. The other functions answer
 * questions about a single field.
 */
#include "Catalogo.h"

#include "Sessao.h"
#include "TLista.h"

namespace nucleo {

namespace {

Resultado CatalogoVazio() {
    return Falhou(Falha::Banco, QString::fromUtf8("O catálogo de parâmetros (tVeiculoConfig) está vazio."));
}

} // namespace

Catalogo CatalogoDe(const TLista *lista) {
    Catalogo c;
    for (const TLista *e = lista; e != nullptr; e = e->Prox)
        c.push_back({e->Secao, e->Token, e->Tipo, e->Sufixo, e->Faixa, e->Descricao});
    return c;
}

Resultado LeCatalogo(Sessao &sessao, Catalogo &catalogo) {
    catalogo.clear();
    if (!sessao.Livre()) return SemConexao();
    if (sessao.Executa(Comando::Catalogo) <= 0)
        return Falhou(Falha::Banco, QString::fromUtf8("O catálogo de parâmetros (tVeiculoConfig) não pôde ser lido."));
    while (sessao.bd.Proxima()) catalogo.push_back(EntradaDaLinha(sessao, 3, 5));
    if (catalogo.empty()) return CatalogoVazio();
    return {};
}

// Suffix, range and description sit in adjacent columns: LeCatalogo passes 3 and 5, so the type
// comes from 3 and the rest from 5, 6 and 7.
Entrada EntradaDaLinha(Sessao &sessao, int32_t colunaTipo, int32_t colunaSufixo) {
    Entrada e;
    e.secao = sessao.bd.Inteiro(1);
    e.token = sessao.bd.Inteiro(2);
    e.tipo = sessao.bd.Texto(colunaTipo);
    e.sufixo = sessao.bd.Texto(colunaSufixo);
    e.faixa = sessao.bd.Texto(colunaSufixo + 1);
    e.descricao = sessao.bd.Texto(colunaSufixo + 2);
    return e;
}

QString AvisoCatalogoMudou() {
    return QString::fromUtf8("O catálogo de parâmetros mudou: os campos foram recarregados");
}

Resultado ConfereCatalogo(Sessao &sessao, Catalogo &&lido) {
    // The comparison includes order, since values are paired with entries by position.
    if (lido == sessao.catalogo) return {};
    // The session keeps its old catalogue in this case.
    if (lido.empty()) return CatalogoVazio();
    sessao.catalogo = std::move(lido);
    return Falhou(Falha::CatalogoMudou, AvisoCatalogoMudou());
}

QString Unidade(const Entrada &e) {
    if (!e.faixa.isEmpty()) return "[" + e.faixa + "]";
    if (e.tipo == "b") return "[0..1]";
    return e.sufixo;
}

std::optional<size_t> PosicaoDe(const Catalogo &catalogo, int32_t secao, int32_t token) {
    for (size_t i = 0; i < catalogo.size(); ++i)
        if (catalogo[i].secao == secao && catalogo[i].token == token) return i;
    return std::nullopt;
}

bool CampoFixo(int32_t modelo, int32_t secao, int32_t token) {
    // Outside model 454, tokens 4 and 5 of section 18 and the whole of section 25 are fixed.
    return modelo != 454 && ((secao == 18 && (token == 4 || token == 5)) || secao == 25);
}

} // namespace nucleo
