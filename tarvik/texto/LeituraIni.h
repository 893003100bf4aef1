// One value of the settings file, read whole: QSettings would cut an unquoted
// value at ';' (a comment to it) and split it at ',' (a list), and connection
// texts hold both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The value of "chave" in "[secao]" of an INI text; names match in any case.
// Lines starting with ';' or '#' are comments. An unquoted value runs to the
// end of its line, blanks around it trimmed; a value in double quotes loses
// the quotes and keeps the rest. Where a key repeats, the last one counts.
std::optional<std::string> ValorIni(std::string_view texto, std::string_view secao, std::string_view chave);
