/*
 * Turns texts into CSV cells and lines, neutralising formulas first and quoting afterwards.
 */
#include "Csv.h"

#include <QRegularExpression>

namespace nucleo {

namespace {

bool Formula(const QString &v) {
    static const QRegularExpression numero("^[+-]?[0-9]+([.,][0-9]+)?$");
    static const QString inicios = QString::fromUtf8("=+-@\t\r");
    // "-30" and "+1,5" are plain numbers and pass; "-A1" counts as a formula.
    return !v.isEmpty() && inicios.contains(v.front()) && !numero.match(v).hasMatch();
}

} // namespace

QString CelulaCsv(const QString &valor) {
    // The apostrophe must end up inside the quotes: =A,B becomes "'=A,B".
    const QString v = Formula(valor) ? "'" + valor : valor;
    static const QRegularExpression aspas("[,\"\r\n]");
    if (!v.contains(aspas)) return v;
    return '"' + QString(v).replace("\"", "\"\"") + '"';
}

QString LinhaCsv(const QStringList &celulas) {
    QStringList linha;
    for (const QString &c : celulas)
        linha << CelulaCsv(c);
    return linha.join(',') + '\n';
}

} // namespace nucleo
