/*
 * Draws secrets from the kernel and compares them without stopping at the first difference.
 */
#include "Aleatorio.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

namespace servidor {

std::string TokenAleatorio() {
    unsigned char bytes[32];
    size_t lidos = 0;
    while (lidos < sizeof bytes) {
        // A call may give fewer bytes than asked, so the next one fills in from where it stopped.
        const ssize_t n = getrandom(bytes + lidos, sizeof bytes - lidos, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fprintf(stderr, "tarvik-servidor: sem fonte de números aleatórios (getrandom).\n");
            abort();
        }
        lidos += static_cast<size_t>(n);
    }
    static const char hex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += hex[b >> 4];
        token += hex[b & 15];
    }
    return token;
}

bool IguaisEmTempoConstante(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    unsigned char diferenca = 0;
    // Differences pile up in one byte: a single unequal pair leaves a bit set that no later pair
    // can clear.
    for (size_t i = 0; i < a.size(); ++i)
        diferenca |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diferenca == 0;
}

} // namespace servidor
