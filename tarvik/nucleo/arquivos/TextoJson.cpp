/*
 * Builds a quoted JSON literal at the end of the caller's string, copying the text whole when
 * nothing in it needs an escape.
 */
#include "TextoJson.h"

#include <algorithm>

namespace nucleo {

namespace {

// Must cover each character the switch in AcrescentaJson escapes, or the whole copy would let it
// through raw.
bool EscapadoEmJson(QChar c) { return c == '"' || c == '\\' || c.unicode() < 0x20; }

} // namespace

void AcrescentaJson(QString &s, QStringView texto) {
    s += '"';
    if (std::none_of(texto.begin(), texto.end(), EscapadoEmJson)) {
        s += texto;
        s += '"';
        return;
    }
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '"': s += QLatin1StringView("\\\""); break;
        case '\\': s += QLatin1StringView("\\\\"); break;
        case '\n': s += QLatin1StringView("\\n"); break;
        case '\r': s += QLatin1StringView("\\r"); break;
        case '\t': s += QLatin1StringView("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                s += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                s += c;
        }
    }
    s += '"';
}

QString Json(const QString &texto) {
    QString s;
    AcrescentaJson(s, texto);
    return s;
}

} // namespace nucleo
