/*
 * Runs odbcinst for one data source and parses the key=value lines it prints into a map.
 */
#include "FonteDeDados.h"

#include <QProcess>

namespace {

FonteDeDados LeDefinicao(const QString &nome, const QString &texto) {
    FonteDeDados f{nome, {}};
    for (const QString &linha : texto.split('\n')) {
        const qsizetype igual = linha.indexOf('=');
        // Only the first = splits, so a value may hold more; a line starting with = has no key and
        // is dropped.
        if (igual <= 0 || linha.startsWith('[')) continue;
        f.atributos.insert(linha.left(igual).trimmed().toLower(), linha.mid(igual + 1).trimmed());
    }
    return f;
}

} // namespace

ProcuraFonte ProcuraFonteDeDados(const QString &nome) {
    QProcess odbcinst;
    odbcinst.start("odbcinst", {"-q", "-s", "-n", nome});
    // The default registro, SemResposta, keeps a timeout or crash from passing for absence.
    if (!odbcinst.waitForFinished(30000) || odbcinst.exitStatus() != QProcess::NormalExit) return {};
    // Not found is status 1 with a note on stdout.
    if (odbcinst.exitCode() != 0) return {Registro::NaoExiste, {}};
    return {Registro::Existe, LeDefinicao(nome, QString::fromLocal8Bit(odbcinst.readAllStandardOutput()))};
}
