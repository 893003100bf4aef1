#include "LeituraIni.h"

namespace {

std::string_view Apara(std::string_view s) {
    const size_t inicio = s.find_first_not_of(" \t");
    if (inicio == std::string_view::npos) return {};
    return s.substr(inicio, s.find_last_not_of(" \t") - inicio + 1);
}

bool MesmoNome(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto minuscula = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    }
    return true;
}

std::string SemAspas(std::string_view valor) {
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"') valor = valor.substr(1, valor.size() - 2);
    return std::string(valor);
}

} // namespace

std::optional<std::string> ValorIni(std::string_view texto, std::string_view secao, std::string_view chave) {
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    std::optional<std::string> valor;
    bool naSecao = false;
    while (!texto.empty()) {
        const size_t fim = texto.find('\n');
        std::string_view linha = texto.substr(0, fim);
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        linha = Apara(linha);
        if (linha.empty() || linha.front() == ';' || linha.front() == '#') continue;
        if (linha.front() == '[') {
            const size_t fecha = linha.find(']');
            naSecao = fecha != std::string_view::npos && MesmoNome(Apara(linha.substr(1, fecha - 1)), secao);
            continue;
        }
        const size_t igual = linha.find('=');
        if (naSecao && igual != std::string_view::npos && MesmoNome(Apara(linha.substr(0, igual)), chave))
            valor = SemAspas(Apara(linha.substr(igual + 1)));
    }
    return valor;
}
