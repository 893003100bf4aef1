#include "editor/Formato.h"
#include "plataforma/Erros.h"

#include <cstdlib>
#include <string>

// A rule text and a typed value separated by the first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const std::string tudo(reinterpret_cast<const char *>(d), n);
    const size_t corte = tudo.find('\0');
    const std::string regra = tudo.substr(0, corte);
    const std::string valor = corte == std::string::npos ? "x'y" : tudo.substr(corte + 1);
    try {
        const std::string s = Formata(regra, {14, 1, Trecho{"1310"}, Dado{valor}});
        // A rule without quotes and with one value directive holds the value as one quoted literal.
        if (regra == "%3:s" && s != "'" + DobraAspas(valor) + "'") abort();
    } catch (const plataforma::ErroFormato &) {
    }
    return 0;
}
