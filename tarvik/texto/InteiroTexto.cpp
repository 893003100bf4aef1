/*
 * Turns a text into a signed 32-bit integer, or into nullopt when it is not one as a whole.
 * TextoParaInteiro drops leading spaces and lets the prefix choose between LeHex and LeDecimal;
 * the QString form narrows to bytes and takes the same path, and InteiroOuErro turns nullopt into
 * an exception.
 */
#include "InteiroTexto.h"

#include "Erros.h"

#include <QString>

namespace {

int ValorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

size_t TamanhoPrefixoHex(std::string_view t) {
    if (!t.empty() && (t[0] == '$' || t[0] == 'x' || t[0] == 'X')) return 1;
    if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) return 2;
    return 0;
}

std::optional<int32_t> LeHex(std::string_view digitos) {
    if (digitos.empty()) return std::nullopt;
    uint64_t valor = 0;
    for (char c : digitos) {
        int v = ValorHex(c);
        if (v < 0) return std::nullopt;
        valor = (valor << 4) | static_cast<uint64_t>(v);
        // Checked after each digit, so valor cannot overflow its 64 bits; leading zeros cost
        // nothing, and "0x00000000000FF" gives 255.
        if (valor > 0xFFFFFFFFu) return std::nullopt; // more than eight significant digits
    }
    // The bit pattern is kept: FFFFFFFF becomes -1 and 80000000 becomes -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(valor));
}

std::optional<int32_t> LeDecimal(std::string_view t) {
    bool negativo = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        negativo = t[0] == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    int64_t valor = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        valor = valor * 10 + (c - '0');
        // The limit is one above the largest int32_t because the sign is applied later: 2147483648
        // must pass here for "-2147483648" and is refused below without the minus.
        if (valor > 2147483648LL) return std::nullopt;
    }
    if (negativo) valor = -valor;
    if (valor > 2147483647LL) return std::nullopt;
    return static_cast<int32_t>(valor);
}

} // namespace

std::optional<int32_t> TextoParaInteiro(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
    if (texto.empty()) return std::nullopt;
    // A sign hides the prefix: "-0x100" goes to LeDecimal and fails at the "x".
    if (size_t p = TamanhoPrefixoHex(texto)) return LeHex(texto.substr(p));
    return LeDecimal(texto);
}

std::optional<int32_t> TextoParaInteiro(const QString &texto) {
    // Characters outside ASCII can never belong to a number.
    for (QChar c : texto)
        if (c.unicode() > 0x7F) return std::nullopt;
    const QByteArray ascii = texto.toLatin1();
    return TextoParaInteiro(std::string_view(ascii.constData(), static_cast<size_t>(ascii.size())));
}

int32_t InteiroOuErro(std::string_view texto) {
    if (auto v = TextoParaInteiro(texto)) return *v;
    throw texto::ErroConversao("'" + std::string(texto) + "' is not a valid integer value");
}
