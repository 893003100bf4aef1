#include "Desfazer.h"

#include "nucleo/historico/Historico.h"
#include "texto/Cp1252.h"

#include <set>

namespace nucleo {

Resultado PedidoParaDesfazer(Sessao &s, const QString &idLote, Pedido &pedido, Escolha &escolha) {
    pedido = {};
    escolha = {};
    if (Resultado r = PedeHistorico(s, Comando::HistoricoDoLote, {Dado{ParaBanco(idLote)}}); !r.Ok()) return r;
    std::set<int32_t> numeros;
    while (s.bd.Proxima()) {
        const int32_t id = s.bd.Inteiro(1);
        const Campo campo{s.bd.Inteiro(2), s.bd.Inteiro(3)};
        const QString antes = s.bd.Texto(4), depois = s.bd.Texto(5);
        numeros.insert(id);
        // The first row of a field holds what the run found; the last what it
        // left. A field gone from the catalogue is said by the dry run.
        pedido.porVeiculo[id].emplace(campo, antes);
        pedido.esperados[id][campo] = depois;
    }
    if (numeros.empty())
        return Falhou(Falha::NaoEncontrado,
                      QString::fromUtf8("O lote %1 não está no histórico.").arg(idLote));
    // Put back as they were, the fields a model keeps fixed included: the run wrote them.
    pedido.escreveFixos = true;
    std::vector<Veiculo> todos;
    if (Resultado r = ListaVeiculos(s, todos); !r.Ok()) return r;
    for (const Veiculo &v : todos)
        if (numeros.erase(v.numero)) escolha.veiculos.push_back(v);
    escolha.inexistentes.assign(numeros.begin(), numeros.end());
    return {};
}

} // namespace nucleo
