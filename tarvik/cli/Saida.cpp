#include "Saida.h"

#include "Status.h"
#include "nucleo/Csv.h"

#include <QRegularExpression>
#include <algorithm>

namespace cli {

// Control characters shown escaped, as in JSON: a value keeps its line.
QString Visivel(const QString &v) {
    QString s;
    for (QChar c : v) {
        if (c == '\n')
            s += "\\n";
        else if (c == '\t')
            s += "\\t";
        else if (c == '\r')
            s += "\\r";
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            s += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
        else
            s += c;
    }
    return s;
}

namespace {

QString Celula(const Coluna &c, const QString &v) {
    if (c.tipo == Tipo::Logico) return v == "true" ? QString::fromUtf8("sim") : QString::fromUtf8("não");
    return Visivel(v);
}

QString ValorJson(const Coluna &c, const QString &v) {
    if (c.tipo == Tipo::Texto) return Json(v);
    return v;
}

void ImprimeTexto(QTextStream &s, const Tabela &t) {
    std::vector<qsizetype> larguras;
    for (const Coluna &c : t.colunas)
        larguras.push_back(c.titulo.size());
    for (const QStringList &l : t.linhas)
        for (size_t i = 0; i < t.colunas.size(); ++i)
            larguras[i] =
                std::max(larguras[i], Celula(t.colunas[i], l.value(static_cast<qsizetype>(i))).size());
    auto linha = [&](auto texto) {
        QString saida;
        for (size_t i = 0; i < t.colunas.size(); ++i) {
            const QString v = texto(i);
            saida += i + 1 < t.colunas.size() ? v.leftJustified(larguras[i]) + "  " : v;
        }
        // No trailing blanks where the last columns are empty.
        while (saida.endsWith(' '))
            saida.chop(1);
        s << saida << '\n';
    };
    linha([&](size_t i) { return t.colunas[i].titulo; });
    for (const QStringList &l : t.linhas)
        linha([&](size_t i) { return Celula(t.colunas[i], l.value(static_cast<qsizetype>(i))); });
}

} // namespace

Formato LeFormato(const QString &texto) {
    if (texto == "texto") return Formato::Texto;
    if (texto == "csv") return Formato::Csv;
    if (texto == "json") return Formato::Json;
    Recusa(Invalido, QString::fromUtf8("formato desconhecido: \"%1\" (use texto, csv ou json)").arg(texto));
}

QString Json(const QString &texto) {
    QString s = "\"";
    for (QChar c : texto) {
        switch (c.unicode()) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        default:
            if (c.unicode() < 0x20)
                s += QString("\\u%1").arg(c.unicode(), 4, 16, QChar('0'));
            else
                s += c;
        }
    }
    return s + "\"";
}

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
    if (t.linhas.empty()) return "[]";
    QStringList objetos;
    for (const QStringList &l : t.linhas) {
        std::vector<std::pair<QString, QString>> membros;
        for (size_t i = 0; i < t.colunas.size(); ++i)
            membros.emplace_back(t.colunas[i].chave,
                                 ValorJson(t.colunas[i], l.value(static_cast<qsizetype>(i))));
        objetos << recuo + "  " + ObjetoJson(membros);
    }
    return "[\n" + objetos.join(",\n") + "\n" + recuo + "]";
}

void Imprime(QTextStream &s, const Tabela &t, Formato f) {
    switch (f) {
    case Formato::Texto:
        if (!t.linhas.empty()) ImprimeTexto(s, t); // a header alone tells a person nothing
        break;
    case Formato::Json: s << TabelaJson(t) << '\n'; break;
    case Formato::Csv: {
        QStringList cabecalho;
        for (const Coluna &c : t.colunas)
            cabecalho << c.chave;
        s << nucleo::LinhaCsv(cabecalho);
        for (const QStringList &l : t.linhas)
            s << nucleo::LinhaCsv(l);
        break;
    }
    }
}

} // namespace cli
