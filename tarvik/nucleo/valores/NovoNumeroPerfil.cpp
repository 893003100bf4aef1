#include "NovoNumeroPerfil.h"

int32_t NovoNumeroPerfil(const std::function<std::optional<int32_t>()> &proximoEmUso) {
    int32_t candidato = -1;
    while (auto emUso = proximoEmUso()) {
        // Profiles are numbered below zero: a row at 0 or above, written by
        // hand, is no reason to offer -1 while it is taken.
        if (*emUso >= 0) continue;
        if (*emUso != candidato) break;
        --candidato;
    }
    return candidato;
}
