/*
 * Walks a format and a text side by side and stores one value for each destination, in order.
 * SScanf asks Varredura for the next conversion, has it cut the matching run of characters out of
 * the data, and hands the run to the Grava function of that kind. The scan ends quietly when
 * format, data or destinations run out, but a run that does not convert raises an error; values
 * stored before it stay stored.
 */
#include "UScanf.h"

#include "Erros.h"
#include "InteiroTexto.h"

#include <charconv>
#include <string_view>

namespace {

constexpr int FimConversao = -1;
constexpr int KindInteiro = 0, KindReal = 3, KindPalavra = 4;

// Positions are 0-based here; "before the last character" is pos < size - 1.
struct Varredura {
    const std::string &dados;
    const std::string &formato;
    size_t pd = 0, pf = 0;

    bool AntesDoUltimo(size_t pos, const std::string &s) const { return pos + 1 < s.size(); }

    // Skips data up to and past c, whatever lies between. False when c is missing or is the last
    // character, since no data is left to convert.
    bool PulaAte(char c) {
        while (pd < dados.size() && dados[pd] != c && AntesDoUltimo(pd, dados)) ++pd;
        ++pd;
        return pd < dados.size();
    }

    // With "12/5" and "%d/%d", the first %d takes 12, the "/" moves pd to 3 and the second %d
    // takes 5. A letter other than d, f or s ends the scan.
    int ProximaConversao() {
        for (;;) {
            while (pf < formato.size() && formato[pf] == ' ' && AntesDoUltimo(pf, formato)) ++pf;
            if (!AntesDoUltimo(pf, formato)) return FimConversao;
            if (formato[pf] == '%') {
                const char letra = formato[pf + 1];
                pf += 2;
                return letra == 'd' ? KindInteiro : letra == 'f' ? KindReal : letra == 's' ? KindPalavra : FimConversao;
            }
            if (!PulaAte(formato[pf])) return FimConversao;
            ++pf;
        }
    }

    std::string Le(std::string_view conjunto, bool todosMenosBranco) {
        while (pd < dados.size() && dados[pd] == ' ' && AntesDoUltimo(pd, dados)) ++pd;
        std::string run;
        while (pd < dados.size()) {
            const char c = dados[pd];
            const bool aceita = todosMenosBranco ? c != ' ' : conjunto.find(c) != std::string_view::npos;
            if (!aceita) break;
            run += c;
            ++pd;
        }
        return run;
    }
};

void ExigeTipo(const DestinoScanf &d, DestinoScanf::Tipo tipo, const char *diretiva) {
    // ponteiro() is untyped, so this check must come before the cast that writes.
    if (d.tipo() != tipo)
        throw texto::ErroConversao(std::string("Destino incompat\xEDvel com a convers\xE3o ") + diretiva);
}

// run must not be empty, which SScanf ensures. Le accepts signs anywhere, so "12-5" arrives whole
// and is refused here.
bool SoSinalEDigitos(const std::string &run) {
    size_t i = (run[0] == '+' || run[0] == '-') ? 1 : 0;
    if (i == run.size()) return false;
    for (; i < run.size(); ++i)
        if (run[i] < '0' || run[i] > '9') return false;
    return true;
}

void GravaInteiro(const std::string &run, const DestinoScanf &d) {
    ExigeTipo(d, DestinoScanf::Tipo::Inteiro, "%d");
    auto v = SoSinalEDigitos(run) ? TextoParaInteiro(run) : std::nullopt;
    if (!v) throw texto::ErroConversao("'" + run + "' is not a valid integer value");
    *static_cast<int32_t *>(d.ponteiro()) = *v;
}

void GravaReal(const std::string &run, const DestinoScanf &d) {
    ExigeTipo(d, DestinoScanf::Tipo::Real, "%f");
    // Always the point, whatever the user's locale.
    std::string_view t = run;
    // std::from_chars takes no leading "+", so it is dropped; "+-5" keeps it and fails, instead of
    // being read as -5.
    if (t.size() > 1 && t[0] == '+' && t[1] != '-') t.remove_prefix(1);
    long double v = 0;
    auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (erro != std::errc() || fim != t.data() + t.size())
        throw texto::ErroConversao("'" + run + "' is not a valid floating point value");
    *static_cast<long double *>(d.ponteiro()) = v;
}

void GravaPalavra(const std::string &run, const DestinoScanf &d) {
    ExigeTipo(d, DestinoScanf::Tipo::Palavra, "%s");
    *static_cast<std::string *>(d.ponteiro()) = run;
}

} // namespace

int SScanf(const std::string &dados, const std::string &formato, std::initializer_list<DestinoScanf> destinos) {
    Varredura v{dados, formato};
    int contagem = 0;
    for (const DestinoScanf &destino : destinos) {
        const int kind = v.ProximaConversao();
        if (kind == FimConversao) break;
        std::string run;
        if (kind == KindInteiro) run = v.Le("+-0123456789", false);
        else if (kind == KindReal) run = v.Le("+-.0123456789Ee", false);
        else run = v.Le("", true);
        if (run.empty()) break;
        if (kind == KindInteiro) GravaInteiro(run, destino);
        else if (kind == KindReal) GravaReal(run, destino);
        else GravaPalavra(run, destino);
        ++contagem;
    }
    return contagem;
}
