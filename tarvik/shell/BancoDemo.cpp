/*
 * Runs the demo database script when the connection string names the dbCentral data source, and
 * passes its output on to stderr. Failure is reported but not returned, so the caller goes on
 * either way.
 */
#include "BancoDemo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

bool UsaDbCentral(const QString &textoConexao) {
    // Keys and data source names without case, as the driver manager reads them.
    for (const QString &par : textoConexao.split(';')) {
        const qsizetype igual = par.indexOf('=');
        if (igual < 0 || par.left(igual).trimmed().compare("DSN", Qt::CaseInsensitive) != 0) continue;
        // The first DSN key decides, and later ones are not looked at. For example, " dsn =
        // DBCENTRAL " matches, since key and value are trimmed and compared without case.
        return par.mid(igual + 1).trimmed().compare("dbCentral", Qt::CaseInsensitive) == 0;
    }
    return false;
}

void PreparaBancoDemo(const QString &textoConexao) {
    if (!UsaDbCentral(textoConexao)) return;
    // In the source tree ./scripts/run.sh has already run it.
    const QString script = QCoreApplication::applicationDirPath() + "/../share/tarvik/scripts/demo-db.sh";
    // A missing or non-executable script is skipped silently.
    if (!QFileInfo(script).isExecutable()) return;
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(script, {});
    // Blocks the caller for up to two minutes; a script that fails to start also returns false
    // here.
    const bool terminou = processo.waitForFinished(120000);
    const QByteArray dito = processo.readAll();
    if (!dito.isEmpty()) fputs(dito.constData(), stderr);
    if (!terminou || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        fprintf(stderr, "%s\n",
                QString::fromUtf8("O banco de demonstração não pôde ser criado (%1).")
                    .arg(QFileInfo(script).canonicalFilePath())
                    .toLocal8Bit()
                    .constData());
}
