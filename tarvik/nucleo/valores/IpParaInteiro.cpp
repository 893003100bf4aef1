/*
 * Builds the word by cutting the parts off the front of the text and adding each one shifted 8
 * bits further than the last.
 */
#include "IpParaInteiro.h"

#include "texto/InteiroTexto.h"

namespace {

bool Branco(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The text before the first ".", which is removed with it; all of the
// text when it holds no ".".
std::string TiraParte(std::string &resto) {
    const size_t ponto = resto.find('.');
    std::string parte = resto.substr(0, ponto);
    resto = ponto == std::string::npos ? "" : resto.substr(ponto + 1);
    return parte;
}

} // namespace

std::string Apara(const std::string &texto) {
    size_t i = 0, f = texto.size();
    while (i < f && Branco(texto[i])) ++i;
    while (f > i && Branco(texto[f - 1])) --f;
    return texto.substr(i, f - i);
}

int32_t IpParaInteiro(const std::string &texto) {
    if (Apara(texto).empty()) return 0;
    std::string resto = texto;
    const std::string p1 = TiraParte(resto);
    const std::string p2 = TiraParte(resto);
    const std::string p3 = TiraParte(resto);
    // Takes all that is left, so "1.2.3.4.5" passes "4.5" on as its last part.
    const std::string p4 = Apara(resto);
    const uint32_t soma = static_cast<uint32_t>(InteiroOuErro(p1)) + (static_cast<uint32_t>(InteiroOuErro(p2)) << 8) +
                          (static_cast<uint32_t>(InteiroOuErro(p3)) << 16) +
                          (static_cast<uint32_t>(InteiroOuErro(p4)) << 24);
    return static_cast<int32_t>(soma);
}
