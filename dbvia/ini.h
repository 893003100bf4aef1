// A small reader for "Dbvia.ini" in the style of the private-profile API.
#pragma once

#include <string>

namespace dbvia {

// The file that Conectar reads: $DBVIA_INI when set, else /etc/Dbvia.ini.
std::string CaminhoIni();

// Value of [secao] chave in the INI text, or padrao when the section or key
// is missing. Names compare without regard to case; the value is trimmed of
// blanks and of one pair of surrounding quotes, then cut to limite bytes.
std::string LeValorIni(const std::string &conteudo, const std::string &secao,
                       const std::string &chave, const std::string &padrao, size_t limite);

// The same on a file; a file that cannot be read gives padrao.
std::string LeValorArquivoIni(const std::string &caminho, const std::string &secao,
                              const std::string &chave, const std::string &padrao, size_t limite);

} // namespace dbvia
