// JSON read strictly: a parser keeps only the last of two equal keys in one
// object, so a second "campos" would silently replace the first.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>

namespace nucleo {

// The first key given twice in one object, and its byte offset; bytes must
// already be valid JSON.
std::optional<std::pair<QString, qsizetype>> ChaveRepetida(const QByteArray &bytes);

} // namespace nucleo
