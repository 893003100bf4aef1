/*
 * Runs SScanf on data and format both cut from the input, first into two integers, then into a
 * string, a long double and an integer. ErroConversao is an accepted outcome of either call.
 */
#include "texto/Erros.h"
#include "texto/UScanf.h"

#include <string>

// Data and format separated by the first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const std::string tudo(reinterpret_cast<const char *>(d), n);
    const size_t corte = tudo.find('\0');
    const std::string dados = tudo.substr(0, corte);
    // Without a zero byte corte is npos, so the whole input is data and the format is a fixed one.
    const std::string formato = corte == std::string::npos ? "%d.%d" : tudo.substr(corte + 1);
    int32_t a = 0, b = 0;
    std::string p;
    long double r = 0;
    try {
        SScanf(dados, formato, {&a, &b});
    } catch (const texto::ErroConversao &) {
    }
    try {
        SScanf(dados, formato, {&p, &r, &a});
    } catch (const texto::ErroConversao &) {
    }
    return 0;
}
