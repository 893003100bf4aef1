#include "texto/InteiroTexto.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char *>(dados), tamanho);
    auto v = TextoParaInteiro(texto);
    // A number that converts converts back from its decimal text to itself.
    if (v && TextoParaInteiro(std::to_string(*v)) != v) abort();
    return 0;
}
