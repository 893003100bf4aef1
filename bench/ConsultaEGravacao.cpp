// A vehicle lookup with the full catalogue, and a save that changes every
// field, on the real window and through the core alone: time and
// statements sent for each.
#include "Apoio.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/Ligacao.h"
#include "nucleo/edicao/Validacao.h"
#include "nucleo/banco/uBDados.h"

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Rodadas is both the number of rounds and the divisor in Imprime. The round number also goes to
// ValorAceito, which picks the values to save.
constexpr int Rodadas = 20;

// Takes totals over all rounds and divides them here. Times divide as double, but the counts are
// integers and lose their fraction: 70 statements over 20 rounds print as 3.
void Imprime(const char *nome, const char *via, double consulta, uint64_t cc, size_t campos, double gravacao, uint64_t cg) {
    printf("%-10s %s consulta do veículo: %6.2f ms, %llu comandos | gravação de todos os %zu campos: %7.2f ms, %llu "
           "comandos (inclui validação e recarga)\n",
           nome, via, consulta / Rodadas, (unsigned long long)(cc / Rodadas), campos, gravacao / Rodadas,
           (unsigned long long)(cg / Rodadas));
}

// The lookup as the window makes it: the vehicle, then its values.
bool ConsultaPeloNucleo(nucleo::Sessao &s, nucleo::Valores &valores) {
    std::optional<nucleo::Veiculo> v;
    // A query that succeeds without finding the vehicle leaves v empty and counts as a failure
    // here. The values are loaded only after both tests pass.
    return nucleo::BuscaVeiculo(s, "=", 100060, v).Ok() && v && nucleo::CarregaValores(s, {'P', 100060}, valores).Ok();
}

// A failed step returns before Imprime, so no line is printed for an average over fewer than
// Rodadas rounds.
void MedeNucleo(const char *nome, const Banco &banco) {
    nucleo::Ligacao ligacao;
    if (!ligacao.Abre(banco.textoConexao, "").Ok()) return;
    nucleo::Sessao &s = ligacao.Sessao();
    double consulta = 0, gravacao = 0;
    uint64_t cc = 0, cg = 0;
    for (int r = 0; r < Rodadas; ++r) {
        nucleo::Valores lidos;
        // The counter keeps running across measurements, so only the difference from this starting
        // point belongs to the lookup.
        uint64_t c0 = TBDados::ComandosEnviados();
        auto t0 = Relogio::now();
        if (!ConsultaPeloNucleo(s, lidos)) return;
        consulta += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        cc += TBDados::ComandosEnviados() - c0;
        std::vector<nucleo::Mudanca> mudancas;
        nucleo::ValoresAChecar checar;
        for (size_t i = 0; i < s.catalogo.size(); ++i) {
            const QString v = ValorAceito(s.catalogo[i].secao, s.catalogo[i].token, r);
            // The rules get a value for every catalogue field, while the save gets only those that
            // differ from what was read. The same index i serves s.catalogo and lidos, so both
            // must keep the same order.
            checar.emplace_back(i, v);
            if (v != lidos[i]) mudancas.push_back({i, v});
        }
        // Both baselines are taken again, which keeps the building of the two lists out of the
        // save's figures.
        c0 = TBDados::ComandosEnviados();
        t0 = Relogio::now();
        // The order is rules, save, reload, and the first step that fails stops the rest. Grava
        // needs lidos as read before the save; the reload then overwrites it.
        if (!nucleo::ValidaRegras(s, "454", checar).empty() || !nucleo::Grava(s, {'P', 100060}, mudancas, lidos).Ok() ||
            !ConsultaPeloNucleo(s, lidos))
            return;
        gravacao += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        cg += TBDados::ComandosEnviados() - c0;
    }
    Imprime(nome, "núcleo ", consulta, cc, s.catalogo.size(), gravacao, cg);
}

void Mede(const char *nome, const Banco &banco) {
    auto w = AbreJanela(banco);
    double consulta = 0, gravacao = 0;
    uint64_t comandosConsulta = 0, comandosGravacao = 0;
    for (int r = 0; r < Rodadas; ++r) {
        uint64_t c0 = TBDados::ComandosEnviados();
        auto t0 = Relogio::now();
        Consulta(*w, "100060");
        consulta += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        comandosConsulta += TBDados::ComandosEnviados() - c0;
        int k = 0;
        // List and edits are walked in step: node k fills edit k, so EditsCampo needs an entry for
        // each node, in list order. This happens outside both timed stretches.
        for (TLista *e = w->ListaCampos(); e; e = e->Prox, ++k) w->EditsCampo[size_t(k)]->setText(ValorAceito(e->Secao, e->Token, r));
        c0 = TBDados::ComandosEnviados();
        t0 = Relogio::now();
        w->btnSalvarClick();
        gravacao += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        comandosGravacao += TBDados::ComandosEnviados() - c0;
    }
    Imprime(nome, "janela ", consulta, comandosConsulta, w->EditsCampo.size(), gravacao, comandosGravacao);
}

} // namespace

int main(int argc, char **argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DiretorioDeTrabalho();
    Mede("SQLite", NovoBanco(Conteudo::Demo, Sgbd::Sqlite));
    MedeNucleo("SQLite", NovoBanco(Conteudo::Demo, Sgbd::Sqlite));
    if (PostgresqlDisponivel()) {
        Mede("PostgreSQL", NovoBanco(Conteudo::Demo, Sgbd::Postgresql));
        MedeNucleo("PostgreSQL", NovoBanco(Conteudo::Demo, Sgbd::Postgresql));
    }
    return 0;
}
