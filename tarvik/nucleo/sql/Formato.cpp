/*
 * Renders a template into a statement in one pass, copying plain text and replacing each directive
 * with its argument. Both leave through Escreve, which feeds the dialect readers before it appends
 * to the output, so at a directive the readers know whether the value will stand inside a literal.
 * A Formatador serves one run: it moves one cursor over the format and one over the arguments. A
 * mismatch between them raises ErroFormato, so no partly filled statement is returned.
 */
#include "Formato.h"

#include "LeitorSql.h"
#include "texto/Erros.h"

#include <cstdio>

namespace {

// Negative numbers mean "not given". For the precision this differs from 0: "%s" keeps the whole
// text, while "%.s" has precision 0 and cuts it to nothing.
struct Diretiva {
    int indice = -1; // -1: the next argument
    bool esquerda = false;
    int largura = -1;
    int precisao = -1;
    char tipo = 0;
};

[[noreturn]] void Invalido(const std::string &formato) {
    throw texto::ErroFormato("Format '" + formato + "' invalid or incompatible with argument");
}

// Every quote doubled, and every backslash too where they escape.
std::string Escapa(const std::string &valor, bool barras) {
    std::string saida;
    saida.reserve(valor.size());
    for (char c : valor) {
        saida += c;
        if (c == '\'' || (barras && c == '\\')) saida += c;
    }
    return saida;
}

[[noreturn]] void SemArgumento(const std::string &formato) {
    throw texto::ErroFormato("No argument for format '" + formato + "'");
}

class Formatador {
  public:
    // Keeps references only, so the format and the arguments must outlive the object.
    Formatador(const std::string &f, const std::vector<ArgumentoFormato> &a) : fmt(f), args(a) {}

    std::string Executa() {
        while (pos < fmt.size()) {
            const char c = fmt[pos++];
            if (c != '%') {
                Escreve(std::string(1, c));
                continue;
            }
            if (pos < fmt.size() && fmt[pos] == '%') {
                Escreve("%");
                ++pos;
                continue;
            }
            // A "%" that ends the format also gets here, and LeDiretiva refuses it for lack of a
            // type.
            Aplica(LeDiretiva());
        }
        return saida;
    }

  private:
    // Everything written goes through the readers, so they see the statement as the database will.
    void Escreve(const std::string &texto) {
        leitores.Avanca(texto);
        saida += texto;
    }

    // Inside a literal every dialect agrees on, or as a literal of its own
    // where a quote would open one for all of them; nowhere else.
    std::string Protege(const std::string &valor) {
        if (const std::optional<bool> barras = leitores.Dentro()) return Escapa(valor, *barras);
        // The opening quote is tried on a copy, because Escreve will feed the real one when the
        // protected text is written. Outside quotes, O'Neil becomes 'O''Neil' with its own quotes;
        // inside, only the inner quote is doubled.
        LeitoresSql aberto = leitores;
        aberto.Avanca("'");
        if (const std::optional<bool> barras = aberto.Dentro()) return "'" + Escapa(valor, *barras) + "'";
        Invalido(fmt);
    }

    // Digits or "*" (taken from the arguments); -1 when absent.
    int LeNumero() {
        if (pos < fmt.size() && fmt[pos] == '*') {
            ++pos;
            const int32_t v = Inteiro(Proximo());
            if (v > 4096) Invalido(fmt);
            // A negative "*" counts as absent; it does not turn on left alignment.
            return v < 0 ? -1 : static_cast<int>(v);
        }
        if (pos >= fmt.size() || fmt[pos] < '0' || fmt[pos] > '9') return -1;
        long n = 0;
        while (pos < fmt.size() && fmt[pos] >= '0' && fmt[pos] <= '9') {
            n = n * 10 + (fmt[pos++] - '0');
            if (n > 4096) Invalido(fmt); // no rule needs wider fields
        }
        return static_cast<int>(n);
    }

    Diretiva LeDiretiva() {
        Diretiva d;
        // The first number may be an index or a width, and only a following ":" tells. "%1:-8s"
        // gives index 1, left aligned, width 8; in "%5d" the 5 stays in n and becomes the width.
        int n = LeNumero();
        if (pos < fmt.size() && fmt[pos] == ':') {
            ++pos;
            if (n < 0) Invalido(fmt);
            d.indice = n;
            n = -1;
        }
        if (n < 0) {
            if (pos < fmt.size() && fmt[pos] == '-') {
                d.esquerda = true;
                ++pos;
            }
            n = LeNumero();
        }
        d.largura = n;
        if (pos < fmt.size() && fmt[pos] == '.') {
            ++pos;
            d.precisao = LeNumero();
            if (d.precisao < 0) d.precisao = 0;
        }
        if (pos >= fmt.size()) Invalido(fmt);
        d.tipo = static_cast<char>(fmt[pos++] | 0x20); // letters in either case
        return d;
    }

    // One cursor serves both "*" and the values: "%*d" takes the width, then the number.
    const ArgumentoFormato &Proximo() {
        if (proximo >= args.size()) SemArgumento(fmt);
        return args[proximo++];
    }

    int32_t Inteiro(const ArgumentoFormato &a) {
        if (!std::holds_alternative<int32_t>(a)) Invalido(fmt);
        return std::get<int32_t>(a);
    }

    void Aplica(const Diretiva &d) {
        // An index counts from 0 and moves the cursor for good: after "%1:s", a plain "%s" takes
        // argument 2. A "*" in the same directive was already read from the old position.
        if (d.indice >= 0) proximo = static_cast<size_t>(d.indice);
        const ArgumentoFormato &a = Proximo();
        std::string texto;
        switch (d.tipo) {
        case 'd': texto = Numero(Inteiro(a), d.precisao, false); break;
        case 'u': texto = Numero(Inteiro(a), d.precisao, true); break;
        case 'x': texto = Hex(Inteiro(a), d.precisao); break;
        case 's': texto = Texto(a, d.precisao); break;
        default: Invalido(fmt);
        }
        if (d.largura > 0 && static_cast<int>(texto.size()) < d.largura) {
            const std::string brancos(static_cast<size_t>(d.largura) - texto.size(), ' ');
            texto = d.esquerda ? texto + brancos : brancos + texto;
        }
        // Protection comes after precision and width, which work on the raw text. Cutting later
        // could split a doubled quote: "%.2s" of a'b is first cut to a' and then escaped to a''.
        // Padding therefore ends up inside the quotes.
        if (std::holds_alternative<Dado>(a)) texto = Protege(texto);
        Escreve(texto);
    }

    static std::string ComZeros(std::string digitos, int precisao) {
        if (precisao > 0 && static_cast<int>(digitos.size()) < precisao)
            digitos.insert(0, static_cast<size_t>(precisao) - digitos.size(), '0');
        return digitos;
    }

    static std::string Numero(int32_t v, int precisao, bool semSinal) {
        const int64_t valor = semSinal ? static_cast<int64_t>(static_cast<uint32_t>(v)) : v;
        const uint64_t absoluto = valor < 0 ? static_cast<uint64_t>(-valor) : static_cast<uint64_t>(valor);
        // The sign is added after the zeros and is not counted in the precision: "%.4d" of -7
        // gives -0007. The 64-bit step lets -2147483648 be negated without overflow.
        return (valor < 0 ? "-" : "") + ComZeros(std::to_string(absoluto), precisao);
    }

    static std::string Hex(int32_t v, int precisao) {
        char buf[16];
        snprintf(buf, sizeof buf, "%X", static_cast<uint32_t>(v));
        return ComZeros(buf, precisao);
    }

    std::string Texto(const ArgumentoFormato &a, int precisao) {
        std::string t;
        if (const Dado *dado = std::get_if<Dado>(&a)) t = dado->texto;
        else if (const Trecho *trecho = std::get_if<Trecho>(&a)) t = trecho->texto;
        else Invalido(fmt);
        if (precisao >= 0 && static_cast<size_t>(precisao) < t.size()) t.resize(static_cast<size_t>(precisao));
        return t;
    }

    const std::string &fmt;
    const std::vector<ArgumentoFormato> &args;
    std::string saida;
    size_t pos = 0;
    size_t proximo = 0;
    // Sees the output, not the template, so values already inserted count too.
    LeitoresSql leitores;
};

} // namespace

std::string Formata(const std::string &formato, const std::vector<ArgumentoFormato> &argumentos) {
    return Formatador(formato, argumentos).Executa();
}

// Backslashes stay as they are, which fits literals where they do not escape.
std::string DobraAspas(const std::string &texto) { return Escapa(texto, false); }
