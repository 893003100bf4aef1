#include "Configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString ArquivoUsuario() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvik/Tarvik.ini";
}

// The defaults file ships next to the program (or in its share folder).
QString ArquivoPadrao() {
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &c : {dir + "/Tarvik.padrao.ini", dir + "/../share/tarvik/Tarvik.padrao.ini"})
        if (QFileInfo::exists(c)) return c;
    return {};
}

QString Le(const char *variavel, const QString &chave) {
    const QByteArray env = qgetenv(variavel);
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    for (const QString &arquivo : {ArquivoUsuario(), ArquivoPadrao()}) {
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) continue;
        QSettings ini(arquivo, QSettings::IniFormat);
        const QVariant v = ini.value("BDados/" + chave);
        if (v.isValid()) return v.toStringList().join(",");
    }
    return {};
}

} // namespace

Configuracao LeConfiguracao() { return {Le("TARVIK_CONEXAO", "TextoConexao"), Le("TARVIK_DIALETO", "Dialeto")}; }
