// One value written into a settings file's text, the rest of it (comments,
// other keys, their quotes) left as it was.
#pragma once

#include <string>
#include <string_view>

// The INI text with "chave" of "[secao]" set to valor, read as ValorIni
// reads it: every line of that key in that section takes the value; with
// none, the key goes just under the section's first header; with no such
// section, both go at the end. valor is written bare: it holds no line
// break and no blanks at its ends.
std::string ComValorIni(std::string_view texto, std::string_view secao, std::string_view chave,
                        std::string_view valor);
