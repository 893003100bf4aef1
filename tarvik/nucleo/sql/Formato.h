// The formatting routine of statement templates and stored rule texts:
// "%" [index ":"] ["-"] [width] ["." precision] type, with "%%" for "%".
// "d", "u" and "x" take an integer, "s" a text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A text that the operator typed: it can never change the statement. Where
// its directive stands inside a quoted literal every quote is doubled (and
// every backslash, in a PostgreSQL E'' literal); where it stands outside
// quotes it goes in as one whole quoted literal. In a comment, a quoted name
// or a dollar quote, or where the dialects read the rule differently, the
// format is refused.
struct Dado {
    std::string texto;
};

// A text that the program itself made (a direction, an order, a model
// number): inserted as it is.
struct Trecho {
    std::string texto;
};

using ArgumentoFormato = std::variant<int32_t, Dado, Trecho>;

// Raises texto::ErroFormato with "Format '%s' invalid or incompatible
// with argument" or "No argument for format '%s'".
std::string Formata(const std::string &formato, const std::vector<ArgumentoFormato> &argumentos);

// Every single quote doubled.
std::string DobraAspas(const std::string &texto);
