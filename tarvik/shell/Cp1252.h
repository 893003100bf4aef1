// The one boundary between the window's Unicode and the database's
// Windows-1252 bytes.
#pragma once

#include <QString>
#include <string>

// Characters that Windows-1252 cannot hold become "?".
std::string ParaBanco(const QString &texto);
QString DoBanco(const char *bytes);
QString DoBanco(const std::string &bytes);
