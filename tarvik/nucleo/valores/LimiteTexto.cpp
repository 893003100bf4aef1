/*
 * Checks a field's text against what the database can hold and returns the message for the first
 * problem, or nothing. Characters are checked before length, and a text of exactly maximo passes.
 */
#include "LimiteTexto.h"

#include "texto/Cp1252.h"

std::optional<QString> ProblemaDeTexto(const QString &campo, const QString &texto, int maximo) {
    if (const std::optional<char32_t> c = ForaDoCp1252(texto)) {
        // Pads to four hex digits: 0x3B1 shows as U+03B1.
        const QString codigo = QString("U+%1").arg(static_cast<uint>(*c), 4, 16, QChar('0')).toUpper();
        return QString::fromUtf8("O campo \"%1\" contém o caractere \"%2\" (%3), que o banco de dados não guarda.")
            .arg(campo, QString::fromUcs4(&*c, 1), codigo);
    }
    if (texto.size() > maximo)
        return QString::fromUtf8("O campo \"%1\" tem %2 caracteres; o banco de dados guarda no máximo %3.")
            .arg(campo)
            .arg(texto.size())
            .arg(maximo);
    return std::nullopt;
}
