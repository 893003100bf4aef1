/*
 * Turns the command line into a starting vehicle and tab, stopping at the first bad parameter.
 */
#include "uConfig.h"

#include "texto/InteiroTexto.h"

int LeParametros(const QStringList &parametros, ParametrosIniciais &saida) {
    if (parametros.size() > 2) return 1;
    saida.VeiculoInicial = 0;
    if (!parametros.isEmpty()) {
        auto veiculo = TextoParaInteiro(parametros[0]);
        if (!veiculo) return 3;
        saida.VeiculoInicial = *veiculo;
    }
    if (parametros.size() == 2) {
        for (size_t i = 0; i < uConfig::CodigosSecao.size(); ++i) {
            if (parametros[1] == uConfig::CodigosSecao[i]) {
                // The tab is the code's position in CodigosSecao: "16" gives 2. Without a second
                // parameter AbaInicial keeps the caller's value.
                saida.AbaInicial = static_cast<int32_t>(i);
                return 0;
            }
        }
        return 3;
    }
    return 0;
}
