// Secrets of the server (session and CSRF tokens, the demo's entry token):
// drawn from the kernel's random source, never from a seeded generator.
#pragma once

#include <string>

namespace servidor {

// 32 random bytes as 64 hex digits. Aborts when the kernel gives none: a
// server without secrets must not start or go on.
std::string TokenAleatorio();

// Whether two secrets are equal, in a time that does not tell how much of them matched.
bool IguaisEmTempoConstante(const std::string &a, const std::string &b);

} // namespace servidor
