/*
 * Picks the check for a typed value from its section and token, and returns the text to store or
 * nothing. Pairs that ClasseDe does not list are taken as integers, so a new address or free text
 * parameter must be added there.
 */
#include "ClasseValor.h"

#include "IpParaInteiro.h"
#include "texto/Erros.h"
#include "texto/InteiroTexto.h"

ClasseValor ClasseDe(int32_t secao, int32_t token) {
    if (secao == 25 && (token == 4 || token == 6 || token == 8 || token == 10)) return ClasseValor::Ipv4;
    if (secao == 25 && (token == 2 || token == 3)) return ClasseValor::TextoLivre;
    return ClasseValor::Inteiro;
}

std::optional<std::string> PreparaValor(int32_t secao, int32_t token, const std::string &digitado) {
    switch (ClasseDe(secao, token)) {
    case ClasseValor::Ipv4:
        try {
            if (IpParaInteiro(digitado) == 0) return std::nullopt;
        } catch (const texto::ErroConversao &) {
            return std::nullopt;
        }
        return digitado;
    case ClasseValor::TextoLivre: return digitado;
    case ClasseValor::Inteiro:
        if (auto v = TextoParaInteiro(digitado)) return std::to_string(*v);
        return std::nullopt;
    }
    return std::nullopt;
}
