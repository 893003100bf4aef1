/*
 * Reads and rewrites a single key in the user's settings file. Saving loads the whole text,
 * changes the key in memory and replaces the file in one step, then sets its permissions.
 */
#include "LoginLembrado.h"

#include "Configuracao.h"
#include "texto/EscritaIni.h"
#include "texto/LeituraIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const char *SecaoDoLogin = "Operador";
const char *ChaveDoLogin = "Login";
} // namespace

QString LoginLembrado() {
    QFile ini(ArquivoUsuario());
    if (!ini.open(QIODevice::ReadOnly)) return {};
    const std::optional<std::string> v = ValorIni(ini.readAll().toStdString(), SecaoDoLogin, ChaveDoLogin);
    return v ? QString::fromUtf8(*v) : QString();
}

bool LembraLogin(const QString &login) {
    const QString caminho = ArquivoUsuario();
    QByteArray antes;
    QFile::Permissions permissoes =
        QFile::ReadOwner | QFile::WriteOwner; // it may come to hold a connection text
    if (QFileInfo::exists(caminho)) {
        QFile ini(caminho);
        // Giving up here matters: going on with antes empty would replace the user's other
        // settings with the login alone.
        if (!ini.open(QIODevice::ReadOnly)) return false;
        antes = ini.readAll();
        permissoes = ini.permissions();
    }
    const std::string depois = ComValorIni(antes.toStdString(), SecaoDoLogin, ChaveDoLogin, login.toStdString());
    if (!QDir().mkpath(QFileInfo(caminho).path())) return false;
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) return false;
    // A failed write is not tested here because QSaveFile remembers it and commit then returns
    // false.
    arquivo.write(depois.data(), static_cast<qint64>(depois.size()));
    if (!arquivo.commit()) return false;
    return QFile::setPermissions(caminho, permissoes);
}
