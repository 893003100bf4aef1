// A dotted IPv4 text as the 32-bit word whose least significant byte is
// the first part. No range check of the parts; the sum wraps. A part that
// is not an integer text raises texto::ErroConversao.
#pragma once

#include <cstdint>
#include <string>

int32_t IpParaInteiro(const std::string &texto);

// Blanks and control characters removed at both ends.
std::string Apara(const std::string &texto);
