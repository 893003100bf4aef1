/*
 * Scans an ini text once from top to bottom, remembering whether the current section is the wanted
 * one, and keeps the latest value seen for the key. A key that does not appear gives nullopt,
 * while "chave=" gives an empty string, so a caller can tell the two apart.
 */
#include "LeituraIni.h"

#include "NomesIni.h"

namespace {

using texto::ini::Apara;
using texto::ini::MesmoNome;

std::string SemAspas(std::string_view valor) {
    if (valor.size() >= 2 && valor.front() == '"' && valor.back() == '"') valor = valor.substr(1, valor.size() - 2);
    return std::string(valor);
}

} // namespace

std::optional<std::string> ValorIni(std::string_view texto, std::string_view secao, std::string_view chave) {
    // A UTF-8 byte order mark would hide the "[" of a header on the first line.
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
        // The first "=" divides, so "TextoConexao=DSN=dbCentral" gives "DSN=dbCentral".
        const size_t igual = linha.find('=');
        if (naSecao && igual != std::string_view::npos && MesmoNome(Apara(linha.substr(0, igual)), chave))
            valor = SemAspas(Apara(linha.substr(igual + 1)));
    }
    return valor;
}
