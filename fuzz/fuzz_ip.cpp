/*
 * Feeds arbitrary bytes to IpParaInteiro as text; ErroConversao is an expected refusal, while
 * another exception would end the run.
 */
#include "nucleo/valores/IpParaInteiro.h"
#include "texto/Erros.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    try {
        IpParaInteiro(std::string(reinterpret_cast<const char *>(d), n));
    } catch (const texto::ErroConversao &) {
    }
    return 0;
}
