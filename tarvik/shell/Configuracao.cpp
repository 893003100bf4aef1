/*
 * Fills each field of Configuracao by its own call to Le, so the three may come from different
 * sources. Le stops at the first source that has the setting, and with no source the field is
 * empty.
 */
#include "Configuracao.h"

#include "LeituraIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString ArquivoUsuario() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvik/Tarvik.ini";
}

// The defaults file ships next to the program (or in its share folder).
QString ArquivoPadrao() {
    const QString dir = QCoreApplication::applicationDirPath();
    // The file beside the program wins over the one in the share folder; the empty result for
    // neither is skipped in Le.
    for (const QString &c : {dir + "/Tarvik.padrao.ini", dir + "/../share/tarvik/Tarvik.padrao.ini"})
        if (QFileInfo::exists(c)) return c;
    return {};
}

QString Le(const char *variavel, const char *chave) {
    const QByteArray env = qgetenv(variavel);
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    // A key that is present but empty still ends the search: with a bare "Dialeto=" in the user's
    // file, the defaults file is not asked.
    for (const QString &arquivo : {ArquivoUsuario(), ArquivoPadrao()}) {
        QFile ini(arquivo);
        if (arquivo.isEmpty() || !ini.open(QIODevice::ReadOnly)) continue;
        const std::optional<std::string> v = ValorIni(ini.readAll().toStdString(), "BDados", chave);
        if (v) return QString::fromStdString(*v);
    }
    return {};
}

} // namespace

Configuracao LeConfiguracao() {
    return {Le("TARVIK_CONEXAO", "TextoConexao"), Le("TARVIK_DIALETO", "Dialeto"), Le("TARVIK_LOTES", "Lotes")};
}
