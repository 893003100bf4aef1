/*
 * Gathers SQL texts that each count as exactly one statement, joins them with separators and sends
 * them in one call, giving each result to a callback. A text goes in only if it is one statement
 * under every lexical reading that the constructor picked for the session. One refused Acrescenta
 * marks the object, and Envia then returns false before it reaches the server.
 */
#include "Lote.h"

namespace nucleo {

namespace {

std::vector<Lexico> LexicosDe(Sessao &s) {
    if (s.dialeto == Dialeto::Tsql) return {Lexico::TsqlLf, Lexico::TsqlCr};
    if (s.bd.NomeSgbd().find("SQLite") != std::string::npos) return {Lexico::Sqlite};
    return {Lexico::Postgres};
}

} // namespace

Lote::Lote(Sessao &s) : sessao(s), lexicos(LexicosDe(s)) {}

bool Lote::UmaSo(const std::string &sql) const {
    for (Lexico l : lexicos)
        if (!UmaDeclaracao(l, sql)) return false;
    return true;
}

size_t Lote::Acrescenta(Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    std::string sql = MontaComando(comando, sessao.dialeto, argumentos);
    if (auto i = AcrescentaTexto(std::move(sql))) return *i;
    estragado = true;
    return textos.size();
}

std::optional<size_t> Lote::AcrescentaTexto(std::string sql) {
    if (!UmaSo(sql)) return std::nullopt;
    textos.push_back(std::move(sql));
    return textos.size() - 1;
}

// le has already run for the earlier statements when a later result comes back negative, so on
// false the caller must drop what le gathered.
bool Lote::Envia(const std::function<void(size_t, int32_t)> &le, int32_t linhas) {
    if (estragado) return false;
    if (textos.empty()) return true;
    std::string junto;
    for (const std::string &t : textos) {
        // A line break ends a trailing "--" comment before the separator.
        junto += t;
        junto += "\n;\n";
    }
    int32_t r = sessao.bd.ExecutaLote(junto, textos.size(), linhas);
    for (size_t i = 0; i < textos.size(); ++i) {
        if (i > 0) r = sessao.bd.ProximoResultado();
        if (r < 0) return false;
        le(i, r);
    }
    return sessao.bd.ProximoResultado() == -4;
}

} // namespace nucleo
