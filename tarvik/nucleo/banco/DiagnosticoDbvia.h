// Where to look for what the driver said: Dbvia's log in the current
// folder, named only when it was written there.
#pragma once

#include <QDateTime>
#include <QString>

// The end of a message about a failed call that began at inicio: where its
// diagnostic is, or that the folder kept none.
QString OndeEstaODiagnostico(const QDateTime &inicio);
