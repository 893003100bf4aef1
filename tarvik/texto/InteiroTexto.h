// The one rule by which a text becomes a signed 32-bit integer: leading
// spaces; then an optional sign and decimal digits within range, or a
// hexadecimal prefix ($, x, X, 0x, 0X) and at most eight significant hex
// digits taken as two's complement; nothing after.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class QString;

std::optional<int32_t> TextoParaInteiro(std::string_view texto);
std::optional<int32_t> TextoParaInteiro(const QString &texto);

// Like TextoParaInteiro, but a text that does not convert raises
// texto::ErroConversao "'<texto>' is not a valid integer value".
int32_t InteiroOuErro(std::string_view texto);
