// Printing: tables as aligned text, CSV or JSON (stable, documented in
// --help), and the two streams of a run.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace cli {

// Data go to saida, messages for a person to erro; both UTF-8.
struct Terminal {
    QTextStream &saida;
    QTextStream &erro;

    // A message, after the data written so far, so that a terminal shows both in order.
    void Aviso(const QString &texto) {
        saida.flush();
        erro << texto;
        erro.flush();
    }
};

enum class Formato { Texto, Csv, Json };

// "texto", "csv" or "json"; anything else is refused (status 2).
Formato LeFormato(const QString &texto);

enum class Tipo { Texto, Numero, Logico };

struct Coluna {
    QString chave;  // CSV header and JSON key
    QString titulo; // text header
    Tipo tipo = Tipo::Texto;
};

// Cells are texts; a Logico cell is "true" or "false". As text: aligned
// columns under a header row, nothing at all when there are no rows.
struct Tabela {
    std::vector<Coluna> colunas;
    std::vector<QStringList> linhas;
};

void Imprime(QTextStream &s, const Tabela &t, Formato f);

// A table handed over row by row, for a listing too long to hold as texts:
// celulas(i, linha) puts the cells of row i into linha (as text, each row
// is asked for twice: once for the column widths, once to print it).
struct Linhas {
    std::vector<Coluna> colunas;
    qsizetype quantas = 0;
    std::function<void(qsizetype, QStringList &)> celulas;
};

// Prints as Imprime(Tabela) does, writing each row as it is read.
void Imprime(QTextStream &s, const Linhas &l, Formato f);

// The table as a JSON array of objects, each on its own line, indented by recuo.
QString TabelaJson(const Tabela &t, const QString &recuo = {});
// "1 campo", "2 campos".
QString Quantos(qsizetype n, const char *umUtf8, const char *variosUtf8);

// A text with its control characters escaped as in JSON, for a terminal:
// a value read from the database keeps its line and sends no escape sequence.
QString Visivel(const QString &v);

// A JSON string literal.
QString Json(const QString &texto);
// One object on one line: {"k": v, ...}, values already JSON.
QString ObjetoJson(const std::vector<std::pair<QString, QString>> &membros);

} // namespace cli
