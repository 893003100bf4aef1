/*
 * Translates a wildcard text to a regular expression in one pass. Plain characters gather in a
 * literal, escaped as a whole before each wildcard and at the end; a bracket set goes to Conjunto,
 * which also advances the index.
 */
#include "PadraoDeNome.h"

namespace nucleo {

namespace {

// The set that starts at inicio ("[..."), as a regular expression; none without its "]".
std::optional<QString> Conjunto(const QString &padrao, qsizetype &i) {
    qsizetype j = i + 1;
    QString re = "[";
    if (j < padrao.size() && (padrao[j] == '!' || padrao[j] == '^')) {
        re += '^';
        ++j;
    }
    const qsizetype primeiro = j;
    for (; j < padrao.size(); ++j) {
        const QChar c = padrao[j];
        // A ] in first place is a member, not the end: "[]a]" gives "[\]a]", while "[]" alone
        // gives none.
        if (c == ']' && j > primeiro) {
            // Leaves i on the ], so the caller's ++i resumes just after it.
            i = j;
            return re + ']';
        }
        re += (c == '\\' || c == '[' || c == ']' || c == '^') ? QString('\\') + c : QString(c);
    }
    return std::nullopt;
}

} // namespace

std::optional<QRegularExpression> PadraoDeNome(const QString &padrao) {
    QString re, literal;
    auto fechaLiteral = [&] {
        re += QRegularExpression::escape(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const QChar c = padrao[i];
        if (c != '*' && c != '?' && c != '[') {
            literal += c;
            continue;
        }
        fechaLiteral();
        if (c == '*') {
            re += ".*";
        } else if (c == '?') {
            re += '.';
        } else {
            const std::optional<QString> conjunto = Conjunto(padrao, i);
            if (!conjunto) return std::nullopt;
            re += *conjunto;
        }
    }
    fechaLiteral();
    const QRegularExpression expressao(re, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    // Conjunto copies ranges unchecked, so [z-a] is turned down only here.
    if (!expressao.isValid()) return std::nullopt;
    return expressao;
}

} // namespace nucleo
