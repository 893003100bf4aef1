// The driver manager echoes parts of a malformed connection text in its
// messages, so any log line may carry a password.
#include "mascara.h"

#include <cstring>
#include <strings.h>

namespace dbvia {
namespace {

bool Espaco(char c) { return c == ' ' || c == '\t'; }

// Length of the keyword at i, or 0 when none starts there.
size_t ChaveSenha(const std::string &t, size_t i) {
    for (const char *chave : {"PASSWORD", "PWD"}) {
        const size_t n = strlen(chave);
        if (t.size() - i >= n && strncasecmp(t.c_str() + i, chave, n) == 0) return n;
    }
    return 0;
}

// Position just past the '=' that follows the keyword, or npos.
size_t DepoisDoIgual(const std::string &t, size_t i) {
    while (i < t.size() && Espaco(t[i])) ++i;
    return i < t.size() && t[i] == '=' ? i + 1 : std::string::npos;
}

// End of the value that starts at i: braces may hide ';', and "}}" is a
// brace inside them.
size_t FimDoValor(const std::string &t, size_t i) {
    size_t j = i;
    while (j < t.size() && Espaco(t[j])) ++j;
    if (j < t.size() && t[j] == '{') {
        for (++j; j < t.size(); ++j) {
            if (t[j] != '}') continue;
            if (j + 1 < t.size() && t[j + 1] == '}') {
                ++j;
                continue;
            }
            break;
        }
        if (j >= t.size()) return t.size();
    }
    const size_t ponto = t.find(';', j);
    return ponto == std::string::npos ? t.size() : ponto;
}

} // namespace

std::string MascaraSenhas(const std::string &texto) {
    std::string saida;
    saida.reserve(texto.size());
    size_t i = 0;
    while (i < texto.size()) {
        const size_t chave = ChaveSenha(texto, i);
        const size_t valor = chave > 0 ? DepoisDoIgual(texto, i + chave) : std::string::npos;
        if (valor == std::string::npos) {
            saida += texto[i++];
            continue;
        }
        saida.append(texto, i, valor - i);
        saida += "***";
        i = FimDoValor(texto, valor);
    }
    return saida;
}

} // namespace dbvia
