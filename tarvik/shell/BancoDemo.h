// First run of an installed Tarvik: an operator with no "dbCentral" gets the
// demo database, made by the same script that ./scripts/run.sh runs.
#pragma once

#include <QString>

// Whether the connection text goes through the data source "dbCentral".
bool UsaDbCentral(const QString &textoConexao);

// When it does and the program is installed (the script in
// ../share/tarvik/scripts beside it), runs the script, which makes the demo
// database and data source only where no other "dbCentral" exists. What the
// script says goes to stderr; a failure is said there and the program goes
// on, to meet the connection's own error.
void PreparaBancoDemo(const QString &textoConexao);
