#include "NovoNumeroPerfil.h"

int32_t NovoNumeroPerfil(const std::function<std::optional<int32_t>()> &proximoEmUso) {
    int32_t candidato = -1;
    while (auto emUso = proximoEmUso()) {
        if (*emUso != candidato) break;
        --candidato;
    }
    return candidato;
}
