// The one boundary between the window's Unicode and the database's
// Windows-1252 bytes.
#pragma once

#include <QString>
#include <string>

#include <optional>

// Characters that Windows-1252 cannot hold become "?": callers that store
// what an operator typed refuse those first (ForaDoCp1252).
std::string ParaBanco(const QString &texto);
// The first character that Windows-1252 cannot hold (a NUL included).
std::optional<char32_t> ForaDoCp1252(const QString &texto);
QString DoBanco(const char *bytes);
QString DoBanco(const std::string &bytes);
