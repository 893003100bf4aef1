#include "nucleo/sql/Formato.h"
#include "nucleo/sql/LeitorSql.h"
#include "texto/Erros.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

std::optional<std::string> Formatado(const std::string &regra, const std::string &valor) {
    try {
        return Formata(regra, {14, 1, Trecho{"1310"}, Dado{valor}});
    } catch (const texto::ErroFormato &) {
        return std::nullopt;
    }
}

// The statement as one dialect reads it, with every literal's content left out.
std::string Esqueleto(Lexico lexico, const std::string &sql) {
    LeitorSql leitor(lexico);
    std::string esqueleto;
    for (char c : sql) {
        const bool antes = leitor.EmLiteral();
        leitor.Avanca(c);
        if (!antes || !leitor.EmLiteral()) esqueleto += c;
    }
    return leitor.Onde() == LeitorSql::Lugar::Erro ? "(recusado)" : esqueleto;
}

} // namespace

// A rule text and a typed value separated by the first zero byte. A typed
// value only ever fills literals, so in every dialect the statement outside
// them is the same as with a harmless value of the same length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const std::string tudo(reinterpret_cast<const char *>(d), n);
    const size_t corte = tudo.find('\0');
    const std::string regra = tudo.substr(0, corte);
    const std::string valor = corte == std::string::npos ? "x'y" : tudo.substr(corte + 1);
    const std::optional<std::string> s = Formatado(regra, valor);
    const std::optional<std::string> inocente = Formatado(regra, std::string(valor.size(), 'x'));
    if (s.has_value() != inocente.has_value()) abort();
    if (!s) return 0;
    // A rule without quotes and with one value directive holds the value as one quoted literal.
    if (regra == "%3:s" && *s != "'" + DobraAspas(valor) + "'") abort();
    for (Lexico l : {Lexico::TsqlLf, Lexico::TsqlCr, Lexico::Postgres, Lexico::Sqlite})
        if (Esqueleto(l, *s) != Esqueleto(l, *inocente)) abort();
    return 0;
}
