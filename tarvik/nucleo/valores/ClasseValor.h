// What a value of a parameter must look like, by its section and token,
// and the text that is stored for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class ClasseValor { Ipv4, TextoLivre, Inteiro };

ClasseValor ClasseDe(int32_t secao, int32_t token);

// The text to store (Windows-1252), or nothing when the value does not pass:
// an IPv4 address as typed when it converts to a non-zero word, free text as
// typed, an integer in its canonical decimal form.
std::optional<std::string> PreparaValor(int32_t secao, int32_t token, const std::string &digitado);
