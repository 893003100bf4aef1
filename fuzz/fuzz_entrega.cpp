/*
 * Feeds arbitrary bytes to LeEntrega and aborts if an accepted message has aba outside 0 to 5, or
 * if veiculo or aba changes after a round trip through MontaEntrega.
 */
#include "janela/inicio/Entrega.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const QByteArray mensagem(reinterpret_cast<const char *>(d), static_cast<qsizetype>(n));
    if (auto e = LeEntrega(mensagem)) {
        if (e->aba < 0 || e->aba > 5) abort();
        auto de_novo = LeEntrega(MontaEntrega(*e));
        if (!de_novo || de_novo->veiculo != e->veiculo || de_novo->aba != e->aba) abort();
    }
    return 0;
}
