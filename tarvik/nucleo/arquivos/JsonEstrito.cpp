/*
 * Finds a repeated key by walking the raw bytes with a stack holding one level per open object or
 * array. Each object level collects its own keys, so the same key in two different objects is no
 * repeat.
 */
#include "JsonEstrito.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <vector>

namespace nucleo {

namespace {

// The text of a JSON string literal that starts at inicio (its quotes
// included); the document is already known to be valid.
qsizetype FimDoTexto(const QByteArray &bytes, qsizetype inicio) {
    qsizetype i = inicio + 1;
    // A backslash skips the character after it, so an escaped quote does not end the text. The
    // result is the index of the closing quote.
    while (i < bytes.size() && bytes[i] != '"')
        i += bytes[i] == '\\' ? 2 : 1;
    return i;
}

QString TextoJson(const QByteArray &literal) {
    return QJsonDocument::fromJson("[" + literal + "]").array().at(0).toString();
}

} // namespace

std::optional<std::pair<QString, qsizetype>> ChaveRepetida(const QByteArray &bytes) {
    struct Nivel {
        bool objeto = false;
        // Tells a key from a text value: true after "{" or a comma, false once the key is read.
        bool esperaChave = false;
        QSet<QString> chaves;
    };
    std::vector<Nivel> pilha;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"') {
            const qsizetype fim = FimDoTexto(bytes, i);
            if (!pilha.empty() && pilha.back().objeto && pilha.back().esperaChave) {
                const QString chave = TextoJson(bytes.mid(i, fim - i + 1));
                if (pilha.back().chaves.contains(chave)) return std::pair{chave, i};
                pilha.back().chaves.insert(chave);
                pilha.back().esperaChave = false;
            }
            // Jumps over the whole text, so braces and commas inside it are not taken as
            // structure.
            i = fim;
        } else if (c == '{' || c == '[') {
            pilha.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !pilha.empty()) {
            pilha.pop_back();
        } else if (c == ',' && !pilha.empty() && pilha.back().objeto) {
            pilha.back().esperaChave = true;
        }
    }
    return std::nullopt;
}

} // namespace nucleo
