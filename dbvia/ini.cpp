/*
 * Looks up one value in INI text by scanning it line by line, remembering only whether the current
 * section is the wanted one. The file variant loads the whole file into memory and hands it to the
 * text variant, so both follow the same rules. Nothing is cached: each file lookup reads the file
 * again.
 */
#include "ini.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <strings.h>

namespace dbvia {
namespace {

// Also drops '\r', since the file is opened in binary mode and getline leaves it at the end of
// CRLF lines.
std::string Apara(const std::string &s) {
    size_t i = 0, f = s.size();
    while (i < f && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
    while (f > i && (s[f - 1] == ' ' || s[f - 1] == '\t' || s[f - 1] == '\r')) --f;
    return s.substr(i, f - i);
}

bool MesmoNome(const std::string &a, const std::string &b) {
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Runs after trimming, so blanks inside the quotes survive. The length check keeps a lone quote
// character as it is.
std::string SemAspas(const std::string &v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

} // namespace

std::string CaminhoIni() {
    const char *env = getenv("DBVIA_INI");
    if (env != nullptr && *env != '\0') return env;
    return "/etc/Dbvia.ini";
}

std::string LeValorIni(const std::string &conteudo, const std::string &secao,
                       const std::string &chave, const std::string &padrao, size_t limite) {
    std::istringstream in(conteudo);
    std::string linha;
    bool naSecao = false;
    while (std::getline(in, linha)) {
        std::string t = Apara(linha);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t[0] == '[') {
            size_t fim = t.find(']');
            // A header without ']' matches nothing and so ends the current section. A section that
            // appears twice is searched in both places.
            naSecao = fim != std::string::npos && MesmoNome(Apara(t.substr(1, fim - 1)), secao);
            continue;
        }
        if (!naSecao) continue;
        // Splits at the first '=', so a value may contain more of them: "a=b=c" gives "b=c".
        size_t igual = t.find('=');
        if (igual == std::string::npos) continue;
        if (!MesmoNome(Apara(t.substr(0, igual)), chave)) continue;
        std::string valor = SemAspas(Apara(t.substr(igual + 1)));
        // The first match wins, and a key with nothing after '=' gives an empty string, not
        // padrao.
        return valor.substr(0, limite);
    }
    return padrao.substr(0, limite);
}

std::string LeValorArquivoIni(const std::string &caminho, const std::string &secao,
                              const std::string &chave, const std::string &padrao, size_t limite) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) return padrao.substr(0, limite);
    std::ostringstream ss;
    ss << f.rdbuf();
    return LeValorIni(ss.str(), secao, chave, padrao, limite);
}

} // namespace dbvia
