/*
 * Parses the JSON body of a request and hands out its members by type, refusing the request at the
 * first thing that does not fit. Construction checks the keys against the list the caller gives,
 * and for a whole body also the syntax, the object at the top and repeated keys. The getters then
 * check one key at a time for presence and type. A nested object gets a Corpo of its own, whose
 * onde tells the messages where it sits.
 */
#include "Corpo.h"

#include "Respostas.h"
#include "nucleo/arquivos/JsonEstrito.h"
#include "texto/InteiroTexto.h"

#include <QJsonDocument>
#include <cmath>

namespace servidor {

namespace {

QJsonObject ObjetoDoCorpo(const httplib::Request &req) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(req.body), &erro);
    if (erro.error != QJsonParseError::NoError)
        EntradaInvalida(QString::fromUtf8("O corpo não é JSON válido (posição %1: %2).")
                            .arg(erro.offset)
                            .arg(erro.errorString()));
    if (!doc.isObject()) EntradaInvalida(QString::fromUtf8("O corpo deve ser um objeto JSON."));
    // What a proxy or a log reads first must be what runs.
    if (const auto repetida = nucleo::ChaveRepetida(QByteArray::fromStdString(req.body)))
        EntradaInvalida(QString::fromUtf8("A chave \"%1\" aparece duas vezes no mesmo objeto (posição %2).")
                            .arg(repetida->first)
                            .arg(repetida->second));
    // A QJsonObject holds one value per key, so doc could not have shown a repeated one; that is
    // why the raw body is searched above.
    return doc.object();
}

// "no corpo", "em campos[2]": where a message points.
QString Em(const QString &onde) { return onde == QString::fromUtf8("o corpo") ? "no corpo" : "em " + onde; }

void RecusaDesconhecidas(const QJsonObject &objeto, const QString &onde,
                         std::initializer_list<const char *> chaves) {
    for (const QString &k : objeto.keys()) {
        bool conhecida = false;
        // The allowed names are read as Latin-1, so they must be plain ASCII: an accented one
        // written in UTF-8 would not match its own key.
        for (const char *c : chaves)
            conhecida = conhecida || k == QLatin1String(c);
        if (!conhecida) EntradaInvalida(QString::fromUtf8("Chave desconhecida %1: \"%2\".").arg(Em(onde), k));
    }
}

} // namespace

Corpo::Corpo(const httplib::Request &req, std::initializer_list<const char *> chaves)
    : Corpo(ObjetoDoCorpo(req), QString::fromUtf8("o corpo"), chaves) {}

Corpo::Corpo(const QJsonObject &o, const QString &onde, std::initializer_list<const char *> chaves)
    : objeto(o), onde(onde) {
    RecusaDesconhecidas(objeto, onde, chaves);
}

// Only presence is checked: a key set to null passes here and is refused by the type check of the
// getter.
QJsonValue Corpo::Exige(const char *chave) const {
    if (!objeto.contains(chave)) EntradaInvalida(QString::fromUtf8("Falta \"%1\" %2.").arg(chave, Em(onde)));
    return objeto.value(chave);
}

void Corpo::TipoErrado(const char *chave, const char *esperado) const {
    EntradaInvalida(
        QString::fromUtf8("\"%1\" %2 deve ser %3.").arg(chave, Em(onde), QString::fromUtf8(esperado)));
}

QString Corpo::Texto(const char *chave) const {
    const QJsonValue v = Exige(chave);
    if (!v.isString()) TipoErrado(chave, "um texto");
    return v.toString();
}

// Only an absent key gives nothing. One that is present with the wrong type, null included, is
// refused, and the same holds for InteiroOpcional and Logico.
std::optional<QString> Corpo::TextoOpcional(const char *chave) const {
    if (!objeto.contains(chave)) return std::nullopt;
    return Texto(chave);
}

int32_t Corpo::Inteiro(const char *chave) const {
    const QJsonValue v = Exige(chave);
    const double d = v.toDouble();
    if (!v.isDouble() || std::trunc(d) != d || d < INT32_MIN || d > INT32_MAX)
        TipoErrado(chave, "um número inteiro");
    return static_cast<int32_t>(d);
}

std::optional<int32_t> Corpo::InteiroOpcional(const char *chave) const {
    if (!objeto.contains(chave)) return std::nullopt;
    return Inteiro(chave);
}

bool Corpo::Logico(const char *chave, bool padrao) const {
    if (!objeto.contains(chave)) return padrao;
    const QJsonValue v = objeto.value(chave);
    if (!v.isBool()) TipoErrado(chave, "true ou false");
    return v.toBool();
}

QJsonArray Corpo::Lista(const char *chave) const {
    const QJsonValue v = Exige(chave);
    if (!v.isArray()) TipoErrado(chave, "uma lista");
    return v.toArray();
}

QJsonObject Corpo::Objeto(const char *chave) const {
    const QJsonValue v = Exige(chave);
    if (!v.isObject()) TipoErrado(chave, "um objeto");
    return v.toObject();
}

// A query parameter is always text, so it is converted here. Absent gives nothing; present but not
// a whole number is bad input.
std::optional<int32_t> InteiroDaConsulta(const httplib::Request &req, const char *nome) {
    if (!req.has_param(nome)) return std::nullopt;
    const QString texto = QString::fromStdString(req.get_param_value(nome));
    const std::optional<int32_t> n = TextoParaInteiro(texto);
    if (!n)
        EntradaInvalida(QString::fromUtf8("\"%1\" não é um número inteiro (parâmetro %2).").arg(texto, nome));
    return n;
}

} // namespace servidor
