/*
 * Streams a JSON document to a device, keeping a stack with one entry for each object or list
 * still open. Values pass through AntesDoValor, which checks that they are allowed there and
 * writes the separator; in an object, Chave has to come first and has already written it. Calls
 * out of place throw std::logic_error, while a failed write only clears escreveu, so the caller
 * must ask Ok after closing the last level.
 */
#include "EscritorJson.h"

#include "Saida.h"

#include <stdexcept>

namespace cli {

QByteArray TextoJson(const QString &texto) { return Json(texto).toUtf8(); }

EscritorJson::EscritorJson(QIODevice &d, int emLinhas) : destino(d), niveisEmLinhas(emLinhas) {}

// Once a write falls short, escreveu stays false and the && skips the later writes, so nothing is
// appended after a gap.
void EscritorJson::Escreve(const QByteArray &bytes) {
    escreveu = escreveu && destino.write(bytes) == bytes.size();
}

// A misplaced value is the program's own fault: it must never yield a
// document that only looks like JSON.
void EscritorJson::AntesDoValor() {
    // A value at the root has no parent, so there is no comma or key to settle.
    if (niveis.empty()) return;
    Nivel &n = niveis.back();
    // In an object a key must be pending, in a list none may be: the two flags have to agree, and
    // one comparison catches both mistakes.
    if (n.objeto != depoisDaChave) throw std::logic_error(n.objeto ? "valor sem chave" : "chave numa lista");
    if (depoisDaChave) {
        depoisDaChave = false;
        return;
    }
    Separa(n);
}

// The comma and the line break or space before a member or an element.
void EscritorJson::Separa(Nivel &n) {
    const bool primeiro = n.vazio;
    n.vazio = false;
    if (!primeiro) Escreve(",");
    if (int(niveis.size()) <= niveisEmLinhas)
        Escreve("\n" + QByteArray(2 * niveis.size(), ' '));
    else if (!primeiro)
        Escreve(" ");
}

// Refuses a key in a list, at the root, or right after another key that still waits for its value.
// The separator is written here, before the key, so the value that follows adds none.
void EscritorJson::Chave(const QString &chave) {
    if (niveis.empty() || !niveis.back().objeto || depoisDaChave)
        throw std::logic_error("chave fora de objeto");
    Separa(niveis.back());
    Escreve(TextoJson(chave) + ": ");
    depoisDaChave = true;
}

void EscritorJson::AbreObjeto() {
    AntesDoValor();
    Escreve("{");
    niveis.push_back({true});
}

void EscritorJson::AbreLista() {
    AntesDoValor();
    Escreve("[");
    niveis.push_back({false});
}

// The caller says which kind it is closing, so that a "]" cannot end an object. A key still
// without a value is refused too.
void EscritorJson::Fecha(bool objeto, char fim) {
    if (niveis.empty() || niveis.back().objeto != objeto || depoisDaChave)
        throw std::logic_error("fecho fora de lugar");
    const bool vazio = niveis.back().vazio;
    niveis.pop_back();
    // The level is already popped, so size() is the parent's depth and gives the indentation of
    // the closing mark. An empty level closes at once, as "{}" or "[]".
    if (!vazio && int(niveis.size()) < niveisEmLinhas) Escreve("\n" + QByteArray(2 * niveis.size(), ' '));
    Escreve(QByteArray(1, fim));
    // Closing the outermost level ends the document, and with it the last line.
    if (niveis.empty()) Escreve("\n");
}

void EscritorJson::FechaObjeto() { Fecha(true, '}'); }
void EscritorJson::FechaLista() { Fecha(false, ']'); }

void EscritorJson::Texto(const QString &texto) {
    AntesDoValor();
    Escreve(TextoJson(texto));
}

void EscritorJson::Texto(const std::optional<QString> &texto) {
    if (texto)
        Texto(*texto);
    else
        Nulo();
}

void EscritorJson::Inteiro(qint64 numero) {
    AntesDoValor();
    Escreve(QByteArray::number(numero));
}

void EscritorJson::Inteiro(const std::optional<qint64> &numero) {
    if (numero)
        Inteiro(*numero);
    else
        Nulo();
}

void EscritorJson::Logico(bool valor) {
    AntesDoValor();
    Escreve(valor ? "true" : "false");
}

void EscritorJson::Nulo() {
    AntesDoValor();
    Escreve("null");
}

} // namespace cli
