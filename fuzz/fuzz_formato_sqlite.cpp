// The rule formatter judged by SQLite's own parser rather than by ours: a
// typed value only ever fills literals, so SQLite compiles the statement to
// the same program as with a harmless value of the same length.
#include "nucleo/sql/Formato.h"
#include "texto/Erros.h"

#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::optional<std::string> Formatado(const std::string &regra, const std::string &valor) {
    try {
        return Formata(regra, {14, 1, Trecho{"1310"}, Dado{valor}});
    } catch (const texto::ErroFormato &) {
        return std::nullopt;
    }
}

sqlite3 *Banco() {
    static sqlite3 *bd = [] {
        sqlite3 *b = nullptr;
        if (sqlite3_open(":memory:", &b) != SQLITE_OK) abort();
        sqlite3_exec(b, "create table t(a, b); create table tVeiculo(Veiculo integer, Modelo integer)", nullptr,
                     nullptr, nullptr);
        return b;
    }();
    return bd;
}

// One statement's program, opcodes and registers; the literals' contents
// (p4) and comments are left out, since they are where the value belongs.
std::string Programa(const std::string &declaracao) {
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(Banco(), ("explain " + declaracao).c_str(), -1, &st, nullptr) != SQLITE_OK)
        return "(explain recusado)";
    std::string programa;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int coluna : {1, 2, 3, 4, 6}) {
            const unsigned char *t = sqlite3_column_text(st, coluna);
            programa += t ? reinterpret_cast<const char *>(t) : "";
            programa += ' ';
        }
        programa += '\n';
    }
    sqlite3_finalize(st);
    return programa;
}

// Statement by statement: whether SQLite compiles each, and its program.
std::vector<std::string> Forma(const std::string &sql) {
    std::vector<std::string> forma;
    const char *inicio = sql.c_str();
    const char *fim = inicio + sql.size();
    while (inicio < fim) {
        sqlite3_stmt *st = nullptr;
        const char *resto = nullptr;
        const int rc = sqlite3_prepare_v2(Banco(), inicio, static_cast<int>(fim - inicio), &st, &resto);
        const std::string declaracao(inicio, resto ? resto : fim);
        forma.push_back(std::to_string(rc)); // the length differs by the doubled quotes alone
        if (rc != SQLITE_OK || resto == nullptr || resto == inicio) {
            sqlite3_finalize(st);
            break;
        }
        if (st != nullptr) forma.push_back(Programa(declaracao));
        sqlite3_finalize(st);
        inicio = resto;
    }
    return forma;
}

} // namespace

// A rule text and a typed value separated by the first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *d, size_t n) {
    const std::string tudo(reinterpret_cast<const char *>(d), n);
    const size_t corte = tudo.find('\0');
    const std::string regra = tudo.substr(0, corte);
    const std::string valor = corte == std::string::npos ? "x'y" : tudo.substr(corte + 1);
    if (valor.find('\0') != std::string::npos) return 0; // a C string ends there for the server too
    const std::optional<std::string> s = Formatado(regra, valor);
    const std::optional<std::string> inocente = Formatado(regra, std::string(valor.size(), 'x'));
    if (s.has_value() != inocente.has_value()) abort();
    if (!s) return 0;
    if (Forma(*s) != Forma(*inocente)) abort();
    return 0;
}
