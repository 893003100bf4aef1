// The login an operator last entered with, remembered in their own settings
// file ([Operador] Login= of Tarvik.ini), so that the login dialog offers
// it. Never the password.
#pragma once

#include <QString>

QString LoginLembrado(); // empty when none is remembered
// False when the file could not be written; the login is then only not offered next time.
bool LembraLogin(const QString &login);
