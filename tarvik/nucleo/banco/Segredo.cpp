#include "Segredo.h"

#include <cstring>

void Segredo::Apaga(std::string &s) {
    // resize within the capacity neither moves the buffer nor leaves its tail unwritten.
    const size_t usados = s.size();
    s.resize(s.capacity());
    explicit_bzero(s.data(), usados);
    s.clear();
}

Segredo &Segredo::operator=(const Segredo &outro) {
    if (this != &outro) {
        Esquece();
        bytes = outro.bytes;
    }
    return *this;
}

Segredo::Segredo(Segredo &&outro) noexcept : bytes(outro.bytes) { outro.Esquece(); }

Segredo &Segredo::operator=(Segredo &&outro) noexcept {
    if (this != &outro) {
        Esquece();
        bytes = outro.bytes;
        outro.Esquece();
    }
    return *this;
}
