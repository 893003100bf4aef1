#include "Lote.h"

namespace nucleo {

size_t Lote::Acrescenta(Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    return AcrescentaTexto(MontaComando(comando, sessao.dialeto, argumentos));
}

size_t Lote::AcrescentaTexto(std::string sql) {
    textos.push_back(std::move(sql));
    return textos.size() - 1;
}

bool Lote::Envia(const std::function<void(size_t, int32_t)> &le) {
    if (textos.empty()) return true;
    std::string junto;
    for (const std::string &t : textos) {
        // A line break ends a trailing "--" comment before the separator.
        junto += t;
        junto += "\n;\n";
    }
    int32_t r = sessao.bd.ExecutaLote(junto, textos.size());
    for (size_t i = 0; i < textos.size(); ++i) {
        if (i > 0) r = sessao.bd.ProximoResultado();
        if (r < 0) return false;
        le(i, r);
    }
    return sessao.bd.ProximoResultado() == -4;
}

} // namespace nucleo
