// CSV as every report and listing of the program writes it: RFC 4180
// quoting, and no cell that a spreadsheet would run as a formula.
#pragma once

#include <QString>
#include <QStringList>

namespace nucleo {

// One cell. A text starting with =, +, -, @, a tab or a carriage return
// gets a leading apostrophe, so that a spreadsheet shows it as text; a
// plain number such as -30 stays as it is.
QString CelulaCsv(const QString &valor);

// One line, with its line break.
QString LinhaCsv(const QStringList &celulas);

} // namespace nucleo
