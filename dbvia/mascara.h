// Passwords kept out of the log.
#pragma once

#include <string>

namespace dbvia {

// The text with the value of every PWD= and Password= (any case) replaced by
// "***". A value runs to the first ';' outside braces; an unclosed brace runs
// to the end of the text.
std::string MascaraSenhas(const std::string &texto);

} // namespace dbvia
