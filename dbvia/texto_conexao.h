// The connection text that Conectar composes from its arguments and the INI.
#pragma once

#include <string>

namespace dbvia {

struct ArgumentosConexao {
    const char *driver, *aplicacao, *banco, *servidor, *usuario, *senha;
};

std::string ComporTextoConexao(const ArgumentosConexao &a, const std::string &caminhoIni);

} // namespace dbvia
