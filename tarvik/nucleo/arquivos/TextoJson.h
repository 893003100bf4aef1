// A text as a JSON string literal, escaped as every face writes it.
#pragma once

#include <QString>

namespace nucleo {

// The literal, quotes included, appended to s.
void AcrescentaJson(QString &s, QStringView texto);
QString Json(const QString &texto);

} // namespace nucleo
