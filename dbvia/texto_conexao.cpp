/*
 * Builds the ODBC connection text from six settings, each taken from the caller's argument, else
 * from the INI, else from a built-in default. Every setting goes through Resolve, which applies
 * that precedence and the length limit.
 */
#include "texto_conexao.h"

#include "ini.h"

#include <cstring>

namespace dbvia {
namespace {

// In bytes; applied alike to arguments, INI values and defaults.
constexpr size_t LimiteValor = 49;

// Null and "" both count as not given. A key present but empty in the INI yields an empty value,
// since padrao covers only a missing key, section or file.
std::string Resolve(const char *argumento, const std::string &ini, const char *secao,
                    const char *chave, const char *padrao) {
    if (argumento != nullptr && strlen(argumento) > 0)
        return std::string(argumento).substr(0, LimiteValor);
    return LeValorArquivoIni(ini, secao, chave, padrao, LimiteValor);
}

} // namespace

std::string ComporTextoConexao(const ArgumentosConexao &a, const std::string &ini) {
    // Resolved in this order; the INI is read only for empty arguments.
    const std::string servidor = Resolve(a.servidor, ini, "BDados", "Server", "127.0.0.1");
    const std::string banco = Resolve(a.banco, ini, "BDados", "DataBase", "");
    const std::string aplicacao = Resolve(a.aplicacao, ini, "Aplicacao", "Nome", "Dbvia.dll");
    const std::string usuario = Resolve(a.usuario, ini, "BDados", "Usuario", "sa");
    const std::string senha = Resolve(a.senha, ini, "BDados", "Senha", "");
    const std::string driver = Resolve(a.driver, ini, "BDados", "Driver", "SQL Server");
    // "\xEA" is the Windows-1252 byte of the accented letter.
    return "DRIVER={" + driver + "};SERVER=" + servidor + ";UID=" + usuario + ";PWD=" + senha +
           ";APP=" + aplicacao + ";DATABASE=" + banco + ";LANGUAGE=Portugu\xEAs";
}

} // namespace dbvia
