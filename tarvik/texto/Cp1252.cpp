#include "Cp1252.h"

#include <QList>
#include <array>
#include <cstring>

namespace {

// Code points of bytes 0x80..0x9F; the five undefined bytes map to
// themselves (as the C1 controls) so that every byte survives a round trip.
constexpr std::array<char16_t, 32> Faixa80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ByteDe(char16_t u) {
    if (u == 0) return '?'; // a NUL would cut the statement short
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (size_t i = 0; i < Faixa80.size(); ++i)
        if (Faixa80[i] == u) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string ParaBanco(const QString &texto) {
    std::string saida;
    saida.reserve(static_cast<size_t>(texto.size()));
    for (QChar c : texto) saida += ByteDe(c.unicode());
    return saida;
}

// Sized once and filled in place: a listing converts every cell it reads.
QString DoBanco(const char *bytes) {
    const size_t n = strlen(bytes);
    QString saida(static_cast<qsizetype>(n), Qt::Uninitialized);
    char16_t *destino = reinterpret_cast<char16_t *>(saida.data());
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes);
    for (size_t i = 0; i < n; ++i)
        destino[i] = p[i] >= 0x80 && p[i] <= 0x9F ? Faixa80[p[i] - 0x80] : char16_t(p[i]);
    return saida;
}

QString DoBanco(const std::string &bytes) { return DoBanco(bytes.c_str()); }

std::optional<char32_t> ForaDoCp1252(const QString &texto) {
    for (const uint c : texto.toUcs4())
        if (c == 0 || c > 0xFFFF || (ByteDe(static_cast<char16_t>(c)) == '?' && c != '?')) return c;
    return std::nullopt;
}
