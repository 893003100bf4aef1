#include "DiagnosticoDbvia.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

QString OndeEstaODiagnostico(const QDateTime &inicio) {
    const QFileInfo log(QDir::current().absoluteFilePath("Dbvia1.log"));
    // Dbvia writes only a regular file of the user's own; a file's times count whole seconds on some systems.
    if (log.isFile() && !log.isSymLink() && log.ownerId() == geteuid() &&
        log.lastModified() >= inicio.addSecs(-1))
        return QString::fromUtf8("o diagnóstico está em %1").arg(log.filePath());
    return QString::fromUtf8(
               "o diagnóstico do driver não foi registrado, porque a pasta atual (%1) não aceita o "
               "arquivo Dbvia1.log; rode o programa numa pasta sua para tê-lo")
        .arg(QDir::currentPath());
}
