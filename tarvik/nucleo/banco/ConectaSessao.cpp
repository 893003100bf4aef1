#include "ConectaSessao.h"

#include "Credenciais.h"
#include "nucleo/sql/Comandos.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

namespace {

// With standard_conforming_strings off, PostgreSQL reads a backslash in a
// plain literal as an escape: a typed \' would end the literal that the
// quoting of values closed. The setting is read back, since a server may
// refuse it or a pooler may hand over a session set otherwise.
// backslash_quote needs nothing: the reader never writes \' and, with the
// setting on, a plain literal has no escapes at all.
bool LeLiteraisComoEscritos(TConexaoSql *c) {
    char nome[256] = {0};
    if (NomeSgbd(c, nome, sizeof nome) != 0) return false;
    if (strstr(nome, "PostgreSQL") == nullptr) return true;
    if (ExecSQL(c, TextoComando(Comando::LiteraisConformes, Dialeto::Padrao)) < 0) return false;
    if (ExecSQL(c, TextoComando(Comando::LeLiteraisConformes, Dialeto::Padrao)) <= 0 || Fetch(c) <= 0)
        return false;
    char valor[16] = {0};
    GetColumn(c, 1, DBVIA_C_CHAR, valor, sizeof valor - 1);
    return strcmp(valor, "on") == 0;
}

bool Sqlite(TConexaoSql *c) {
    char nome[256] = {0};
    return NomeSgbd(c, nome, sizeof nome) == 0 && strstr(nome, "SQLite") != nullptr;
}

// The SQLite driver waits up to its Timeout (100 s unless set) for another
// connection's write, retrying on its own; a save that waits that long looks
// hung. The text's own Timeout wins; a data source's is replaced.
std::optional<std::string> ComEsperaCurta(const std::string &texto) {
    std::string minusculo(texto.size(), ' ');
    std::transform(texto.begin(), texto.end(), minusculo.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (minusculo.find("timeout=") != std::string::npos) return std::nullopt;
    std::string comEspera = texto;
    while (!comEspera.empty() && comEspera.back() == ';')
        comEspera.pop_back();
    return comEspera + ";Timeout=" + std::to_string(EsperaNoSqliteSegundos * 1000);
}

} // namespace

int32_t ConectaSessao(TConexaoSql *conexao, const std::string &textoConexao) {
    int32_t r = ConectarSql(conexao, textoConexao.c_str());
    if (r != 0) {
        const std::optional<DiagnosticoDeConexao> d = DiagnosticoDaFalha(conexao);
        return d && LoginRecusado(*d) ? CredenciaisRecusadas : r;
    }
    if (Sqlite(conexao))
        if (const std::optional<std::string> outro = ComEsperaCurta(textoConexao)) {
            DesConectar(conexao);
            if ((r = ConectarSql(conexao, outro->c_str())) != 0) return r;
        }
    if (LeLiteraisComoEscritos(conexao)) return 0;
    DesConectar(conexao);
    return LiteraisRecusados;
}

QString MensagemLiteraisRecusados() {
    return QString::fromUtf8(
        "O servidor PostgreSQL não aceitou standard_conforming_strings = on: sem essa "
        "configuração um valor digitado poderia ser lido como comando SQL. Conexão recusada; "
        "peça ao administrador do banco que permita essa configuração.");
}

QString MensagemCredenciaisRecusadas() {
    return QString::fromUtf8("Login ou senha recusados pelo banco de dados.");
}
