/*
 * Looks a setting up through a chain of sources, where the first that has it wins: environment,
 * user's file, defaults file. LeAjuste opens the files anew on each call, so nothing is cached and
 * an edit takes effect at the next read. Values stay raw text here, and SegundosLimite interprets
 * its own when asked.
 */
#include "Configuracao.h"

#include "nucleo/banco/uBDados.h"
#include "texto/LeituraIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef TARVIK_DIR_CONFIG
#define TARVIK_DIR_CONFIG "/etc/tarvik"
#endif

QString ArquivoUsuario() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvik/Tarvik.ini";
}

namespace {

// The defaults file lies next to the program in the build tree; installed, it
// is a configuration file of the system (/etc/tarvik), where an administrator
// points every operator at the production database.
QString ArquivoPadrao() {
    for (const QString &c : {QCoreApplication::applicationDirPath() + "/Tarvik.padrao.ini",
                             QString(TARVIK_DIR_CONFIG "/Tarvik.padrao.ini")})
        if (QFileInfo::exists(c)) return c;
    // LeAjuste skips an empty path.
    return {};
}

QString Le(const char *variavel, const char *chave) { return LeAjuste(variavel, "BDados", chave); }

} // namespace

QString LeAjuste(const char *variavel, const char *secao, const char *chave) {
    const QByteArray env = qgetenv(variavel);
    // A variable set to nothing counts as unset, so it cannot blank out a value from the files.
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    for (const QString &arquivo : {ArquivoUsuario(), ArquivoPadrao()}) {
        QFile ini(arquivo);
        if (arquivo.isEmpty() || !ini.open(QIODevice::ReadOnly)) continue;
        const std::optional<std::string> v = ValorIni(ini.readAll().toStdString(), secao, chave);
        // A file without the key passes the search on to the next one.
        if (v) return QString::fromStdString(*v);
    }
    return {};
}

Configuracao LeConfiguracao() {
    return {Le("TARVIK_CONEXAO", "TextoConexao"), Le("TARVIK_DIALETO", "Dialeto"), Le("TARVIK_LOTES", "Lotes"),
            Le("TARVIK_TEMPO_LIMITE", "TempoLimite")};
}

int32_t Configuracao::SegundosLimite() const {
    bool ok = false;
    const int segundos = TempoLimite.trimmed().toInt(&ok);
    // "0" is kept as 0, while "90000", "-1" and "abc" all give the default.
    return ok && segundos >= 0 && segundos <= 86400 ? segundos : TempoLimitePadrao;
}
