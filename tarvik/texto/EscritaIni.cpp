/*
 * Rebuilds an ini text line by line, putting the key's new line directly under the first header of
 * its section and dropping the key's old lines wherever that section appears. Names are trimmed
 * and compared by the helpers that reading uses too, but copied lines keep their own blanks and
 * quotes.
 */
#include "EscritaIni.h"

#include <vector>

#include "NomesIni.h"

namespace {

using texto::ini::Apara;
using texto::ini::MesmoNome;

// A "\r" before the break stays in the line, so copied CRLF lines keep it; a break at the end of
// the text yields no extra empty line.
std::vector<std::string_view> Linhas(std::string_view texto) {
    std::vector<std::string_view> linhas;
    while (!texto.empty()) {
        const size_t fim = texto.find('\n');
        linhas.push_back(texto.substr(0, fim));
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
    }
    return linhas;
}

} // namespace

std::string ComValorIni(std::string_view texto, std::string_view secao, std::string_view chave,
                        std::string_view valor) {
    const std::string nova = std::string(chave) + "=" + std::string(valor);
    std::string saida;
    bool naSecao = false, escrita = false;
    for (std::string_view linha : Linhas(texto)) {
        const std::string_view limpa = Apara(linha);
        const size_t igual = limpa.find('=');
        const bool comentario = !limpa.empty() && (limpa.front() == ';' || limpa.front() == '#');
        if (!comentario && !limpa.empty() && limpa.front() == '[') {
            const size_t fecha = limpa.find(']');
            // For "[BDados]" fecha is 7 and the name is the 6 characters from position 1; a header
            // without "]" counts as another section.
            naSecao = fecha != std::string_view::npos && MesmoNome(Apara(limpa.substr(1, fecha - 1)), secao);
            saida.append(linha).append("\n");
            if (naSecao && !escrita) {
                saida.append(nova).append("\n");
                escrita = true;
            }
            continue;
        }
        // Every line of the key in the section goes; the one written under the header stands for them.
        if (naSecao && !comentario && igual != std::string_view::npos &&
            MesmoNome(Apara(limpa.substr(0, igual)), chave))
            continue;
        saida.append(linha).append("\n");
    }
    if (!escrita) saida.append("[").append(secao).append("]\n").append(nova).append("\n");
    return saida;
}
