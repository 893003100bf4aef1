// The name pattern of a vehicle selection (--nome, the fleet dialog).
#pragma once

#include <QRegularExpression>
#include <optional>

namespace nucleo {

// * is any run of characters, ? any one, [abc] one of those ([!abc] none of
// them), anything else itself, in any case; it may match anywhere in the
// name. A name is not a path: "/" is a character like any other. None when
// the text is not a pattern (a [ without its ], a range backwards).
std::optional<QRegularExpression> PadraoDeNome(const QString &padrao);

} // namespace nucleo
