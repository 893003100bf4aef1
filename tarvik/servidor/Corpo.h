// A request's JSON body, read strictly: one object, no key that the route
// does not know (a typo must not pass silently), every value of its type.
// Each failure is a 400 naming the key.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <httplib.h>
#include <initializer_list>
#include <optional>

namespace servidor {

class Corpo {
  public:
    Corpo(const httplib::Request &req, std::initializer_list<const char *> chaves);
    explicit Corpo(const QJsonObject &objeto, const QString &onde,
                   std::initializer_list<const char *> chaves);

    QString Texto(const char *chave) const; // required
    std::optional<QString> TextoOpcional(const char *chave) const;
    int32_t Inteiro(const char *chave) const; // required, a whole number that fits
    std::optional<int32_t> InteiroOpcional(const char *chave) const;
    bool Tem(const char *chave) const { return objeto.contains(chave); }
    bool Logico(const char *chave, bool padrao) const;
    QJsonArray Lista(const char *chave) const;   // required
    QJsonObject Objeto(const char *chave) const; // required

  private:
    QJsonValue Exige(const char *chave) const;
    [[noreturn]] void TipoErrado(const char *chave, const char *esperado) const;

    QJsonObject objeto;
    QString onde; // "o corpo", "campos[2]": where a message points
};

// The text of a query parameter that must be a whole number, if given.
std::optional<int32_t> InteiroDaConsulta(const httplib::Request &req, const char *nome);

} // namespace servidor
