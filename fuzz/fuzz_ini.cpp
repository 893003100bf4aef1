/*
 * Looks up five fixed keys in a section of INI text made from arbitrary bytes, and aborts when a
 * value comes back longer than the 49 passed as its limit.
 */
#include "ini.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const std::string conteudo(reinterpret_cast<const char *>(d), n);
    for (const char *chave : {"Server", "DataBase", "Usuario", "Senha", "Driver"})
        if (dbvia::LeValorIni(conteudo, "BDados", chave, "padrao", 49).size() > 49) abort();
    return 0;
}
