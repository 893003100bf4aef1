// The embedded demo database: opened only when nothing else is configured,
// through a data source of its own name, so that it never stands in front
// of a production "dbCentral".
#pragma once

#include <QString>

// The demo's data source, registered by scripts/demo-db.sh.
inline const QString FonteDemo = QStringLiteral("TarvikDemo");

// Whether the connection text goes through the data source "dbCentral".
bool UsaDbCentral(const QString &textoConexao);
// Whether it goes through the demo's data source.
bool UsaFonteDemo(const QString &textoConexao);
// The text with its data source replaced; the other keys kept.
QString TrocaFonte(const QString &textoConexao, const QString &fonte);

// The connection text to open. A text through "dbCentral" where no data
// source of that name exists goes to the demo instead; a registration of
// "dbCentral" that an older Tarvik made for the demo is renamed first. When
// the demo is to be opened and is not there, the installed script (in
// ../share/tarvik/scripts beside the program) makes it; what it says goes
// to stderr, and the program goes on either way, to meet the connection's
// own error.
QString TextoDoBanco(const QString &textoConexao);

// What the window's status line says while the demo is open.
QString AvisoBancoDemo();
