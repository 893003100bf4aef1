// A vehicle lookup with the full catalogue, and a save that changes every
// field, on the real window: time and statements sent for each.
#include "Apoio.h"
#include "shell/uBDados.h"

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdio>

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

QString ValorPara(const TLista *e, int rodada) {
    if (e->Secao == 25 && (e->Token == 4 || e->Token == 6 || e->Token == 8 || e->Token == 10))
        return QString("10.0.%1.%2").arg(rodada % 250 + 1).arg(e->Token);
    if (e->Secao == 25 && (e->Token == 2 || e->Token == 3)) return QString("texto%1").arg(rodada);
    return QString::number((rodada + e->Token) % 2);
}

void Mede(const char *nome, const Banco &banco) {
    auto w = AbreJanela(banco);
    constexpr int Rodadas = 20;
    double consulta = 0, gravacao = 0;
    uint64_t comandosConsulta = 0, comandosGravacao = 0;
    for (int r = 0; r < Rodadas; ++r) {
        uint64_t c0 = TBDados::ComandosEnviados();
        auto t0 = Relogio::now();
        Consulta(*w, "100060");
        consulta += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        comandosConsulta += TBDados::ComandosEnviados() - c0;
        int k = 0;
        for (TLista *e = w->ListaCampos(); e; e = e->Prox, ++k) w->EditsCampo[size_t(k)]->setText(ValorPara(e, r));
        c0 = TBDados::ComandosEnviados();
        t0 = Relogio::now();
        w->btnSalvarClick();
        gravacao += std::chrono::duration<double, std::milli>(Relogio::now() - t0).count();
        comandosGravacao += TBDados::ComandosEnviados() - c0;
    }
    printf("%-10s consulta do veículo: %6.2f ms, %llu comandos | gravação de todos os %zu campos: %7.2f ms, %llu "
           "comandos (inclui validação e recarga)\n",
           nome, consulta / Rodadas, (unsigned long long)(comandosConsulta / Rodadas), w->EditsCampo.size(),
           gravacao / Rodadas, (unsigned long long)(comandosGravacao / Rodadas));
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DiretorioDeTrabalho();
    Mede("SQLite", NovoBanco(Conteudo::Demo, Sgbd::Sqlite));
    if (PostgresqlDisponivel()) Mede("PostgreSQL", NovoBanco(Conteudo::Demo, Sgbd::Postgresql));
    return 0;
}
