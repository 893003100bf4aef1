/*
 * Prints rows as aligned text, CSV or JSON, all read through the Linhas callback. A Tabela is
 * wrapped by LinhasDa, so both kinds of input reach the same three printers. The text form makes
 * two passes, so the callback must give the same cells for a row both times; CSV and JSON read
 * each row once. The functions that measure a cell and those that append it must agree on its
 * length, or the columns drift apart.
 */
#include "Saida.h"

#include "Status.h"
#include "nucleo/arquivos/Csv.h"
#include "nucleo/arquivos/TextoJson.h"

#include <QRegularExpression>
#include <algorithm>

namespace cli {

using nucleo::AcrescentaJson;

namespace {

// Covers the C0 range, DEL and the C1 range. C1 matters because some terminals take 0x9B alone as
// the start of an escape sequence.
bool Controle(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }

QString EscapeU(QChar c) { return QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0')); }

// Visivel's text, appended to s: a long listing builds no text per cell.
void AcrescentaVisivel(QString &s, QStringView v) {
    if (std::none_of(v.begin(), v.end(), Controle)) {
        s += v; // the usual name, copied whole
        return;
    }
    for (QChar c : v) {
        if (c == '\n')
            s += QLatin1StringView("\\n");
        else if (c == '\t')
            s += QLatin1StringView("\\t");
        else if (c == '\r')
            s += QLatin1StringView("\\r");
        else if (Controle(c))
            s += EscapeU(c);
        else
            s += c;
    }
}

// Visivel(v).size(), without building it.
qsizetype LarguraVisivel(QStringView v) {
    // Must mirror the branches of AcrescentaVisivel: a letter, a tab and an ESC count 1 + 2 + 6 =
    // 9. A new short escape there needs its width here.
    qsizetype largura = 0;
    for (QChar c : v)
        largura += c == '\n' || c == '\t' || c == '\r' ? 2 : Controle(c) ? 6 : 1;
    return largura;
}

// Converted once and returned by reference, so a long listing does not decode the word again for
// each logical cell.
const QString &Sim() {
    static const QString sim = QString::fromUtf8("sim");
    return sim;
}

const QString &Nao() {
    static const QString nao = QString::fromUtf8("não");
    return nao;
}

qsizetype LarguraDaCelula(const Coluna &c, const QString &v) {
    // Only the exact text "true" counts as yes; anything else, including a cell missing from a
    // short row, shows as "não". AcrescentaCelula applies the same test, and the two must change
    // together.
    if (c.tipo == Tipo::Logico) return (v == QLatin1StringView("true") ? Sim() : Nao()).size();
    return LarguraVisivel(v);
}

void AcrescentaCelula(QString &s, const Coluna &c, const QString &v) {
    if (c.tipo == Tipo::Logico)
        s += v == QLatin1StringView("true") ? Sim() : Nao();
    else
        AcrescentaVisivel(s, v);
}

// One line of the text table: cells padded to their column's width, two
// blanks between columns, and no trailing blanks where the last columns are empty.
template <typename Acrescenta>
void LinhaDeTexto(QTextStream &s, QString &linha, const std::vector<qsizetype> &larguras,
                  Acrescenta acrescenta) {
    linha.resize(0);
    for (size_t i = 0; i < larguras.size(); ++i) {
        const qsizetype inicio = linha.size();
        // The callback must append to the very string passed as linha, because the padding below
        // is computed from that string's new length.
        acrescenta(i);
        if (i + 1 == larguras.size()) break;
        // With a width of 6, a cell "ab" starting at 0 gives max(2, 6) + 2 = 8, where the next
        // column begins. The max keeps a cell longer than its width from being cut.
        linha.resize(std::max(linha.size(), inicio + larguras[i]) + 2, QChar(' '));
    }
    qsizetype fim = linha.size();
    while (fim > 0 && linha[fim - 1] == ' ')
        --fim;
    linha.resize(fim);
    linha += '\n';
    s << linha;
}

void ImprimeTexto(QTextStream &s, const Linhas &t) {
    // Widths start from the titles and only grow, so a column is never narrower than its header.
    // The first pass over the rows must finish before anything is printed.
    std::vector<qsizetype> larguras;
    for (const Coluna &c : t.colunas)
        larguras.push_back(c.titulo.size());
    QStringList celulas;
    for (qsizetype l = 0; l < t.quantas; ++l) {
        t.celulas(l, celulas);
        // value() gives an empty string past the end of the list, so a row shorter than the
        // columns prints blanks instead of failing.
        for (size_t i = 0; i < t.colunas.size(); ++i)
            larguras[i] = std::max(larguras[i],
                                   LarguraDaCelula(t.colunas[i], celulas.value(static_cast<qsizetype>(i))));
    }
    QString linha;
    LinhaDeTexto(s, linha, larguras, [&](size_t i) { linha += t.colunas[i].titulo; });
    for (qsizetype l = 0; l < t.quantas; ++l) {
        t.celulas(l, celulas);
        LinhaDeTexto(s, linha, larguras, [&](size_t i) {
            AcrescentaCelula(linha, t.colunas[i], celulas.value(static_cast<qsizetype>(i)));
        });
    }
}

// {"chave": valor, ...}: texts as JSON strings, numbers and logicals as they are.
void AcrescentaObjeto(QString &s, const std::vector<Coluna> &colunas, const QStringList &celulas) {
    s += '{';
    for (size_t i = 0; i < colunas.size(); ++i) {
        if (i > 0) s += QLatin1StringView(", ");
        AcrescentaJson(s, colunas[i].chave);
        s += QLatin1StringView(": ");
        const QString v = celulas.value(static_cast<qsizetype>(i));
        // Only Texto cells are quoted and escaped. A Numero or Logico cell is copied unchanged, so
        // the caller must supply text that is already valid JSON, such as 12 or true.
        if (colunas[i].tipo == Tipo::Texto)
            AcrescentaJson(s, v);
        else
            s += v;
    }
    s += '}';
}

// The opening bracket is not indented, since it may follow a key the caller has written. With a
// recuo of two blanks, the objects get four and the closing bracket two. No final line end is
// written; Imprime adds it.
void ImprimeJson(QTextStream &s, const Linhas &t, const QString &recuo) {
    if (t.quantas == 0) {
        s << "[]";
        return;
    }
    s << "[\n";
    QStringList celulas;
    QString linha;
    for (qsizetype l = 0; l < t.quantas; ++l) {
        t.celulas(l, celulas);
        linha.resize(0);
        // The comma precedes every row but the first, so none is left after the last one.
        if (l > 0) linha += QLatin1StringView(",\n");
        linha += recuo;
        linha += QLatin1StringView("  ");
        AcrescentaObjeto(linha, t.colunas, celulas);
        s << linha;
    }
    s << "\n" << recuo << "]";
}

// The header uses the keys, not the titles, and is written even when there are no rows. Logical
// cells stay "true" or "false" here, not "sim" or "não".
void ImprimeCsv(QTextStream &s, const Linhas &t) {
    QStringList cabecalho;
    for (const Coluna &c : t.colunas)
        cabecalho << c.chave;
    s << nucleo::LinhaCsv(cabecalho);
    QStringList celulas;
    for (qsizetype l = 0; l < t.quantas; ++l) {
        t.celulas(l, celulas);
        s << nucleo::LinhaCsv(celulas);
    }
}

// The rows of a table, each handed over as it is (short rows included).
Linhas LinhasDa(const Tabela &t) {
    // The columns are copied but the lambda refers to t, so the result must not outlive the table.
    // Both callers use it within a single call.
    return {t.colunas, static_cast<qsizetype>(t.linhas.size()),
            [&t](qsizetype l, QStringList &celulas) { celulas = t.linhas[static_cast<size_t>(l)]; }};
}

} // namespace

// Control characters shown escaped, as in JSON: a value keeps its line.
QString Visivel(const QString &v) {
    QString s;
    AcrescentaVisivel(s, v);
    return s;
}

// The comparison is exact, so "CSV" in capitals is refused. No return follows Recusa because it
// does not come back.
Formato LeFormato(const QString &texto) {
    if (texto == "texto") return Formato::Texto;
    if (texto == "csv") return Formato::Csv;
    if (texto == "json") return Formato::Json;
    Recusa(Invalido, QString::fromUtf8("formato desconhecido: \"%1\" (use texto, csv ou json)").arg(texto));
}

QString Json(const QString &texto) { return nucleo::Json(texto); }

// Only 1 takes the singular, so zero reads "0 campos".
QString Quantos(qsizetype n, const char *umUtf8, const char *variosUtf8) {
    return QString::number(n) + " " + QString::fromUtf8(n == 1 ? umUtf8 : variosUtf8);
}

QString ObjetoJson(const std::vector<std::pair<QString, QString>> &membros) {
    QStringList partes;
    for (const auto &[chave, valor] : membros)
        partes << Json(chave) + ": " + valor;
    return "{" + partes.join(", ") + "}";
}

QString TabelaJson(const Tabela &t, const QString &recuo) {
    QString texto;
    QTextStream s(&texto);
    ImprimeJson(s, LinhasDa(t), recuo);
    s.flush();
    return texto;
}

void Imprime(QTextStream &s, const Linhas &l, Formato f) {
    // With no rows the three forms differ: text prints nothing, JSON prints "[]" and CSV prints
    // its header line.
    switch (f) {
    case Formato::Texto:
        if (l.quantas > 0) ImprimeTexto(s, l); // a header alone tells a person nothing
        break;
    case Formato::Json:
        ImprimeJson(s, l, {});
        s << '\n';
        break;
    case Formato::Csv: ImprimeCsv(s, l); break;
    }
}

void Imprime(QTextStream &s, const Tabela &t, Formato f) { Imprime(s, LinhasDa(t), f); }

} // namespace cli
