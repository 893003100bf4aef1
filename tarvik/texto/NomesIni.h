#pragma once
// What reading and writing an ini file agree on: blanks around names and
// values do not count, and names are compared without regard to case.

#include <string_view>

namespace texto::ini {

inline std::string_view Apara(std::string_view s) {
    const size_t inicio = s.find_first_not_of(" \t\r");
    if (inicio == std::string_view::npos) return {};
    return s.substr(inicio, s.find_last_not_of(" \t\r") - inicio + 1);
}

inline bool MesmoNome(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    return true;
}

} // namespace texto::ini
