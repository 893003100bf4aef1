// The vehicle lookup and the save of every field, on the real window, through
// a proxy that delays each packet (bench/atraso.py) in front of the test
// PostgreSQL: time and round trips at 0, 5 and 20 ms one way, one statement
// per call (TARVIK_LOTES=nao, as before batches) and in batches.
#include "Apoio.h"
#include "nucleo/banco/uBDados.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <regex>

using namespace teste;
using Relogio = std::chrono::steady_clock;

namespace {

// The delay proxy, for as long as it lives.
class Atraso {
  public:
    // Starts the proxy script and returns only once its port accepts connections, so a constructed
    // object can be used at once. The script gets the path in contagem as its last argument, and
    // Idas reads that file.
    explicit Atraso(int ms) : contagem(QString::fromStdString(DiretorioTemporario()) + "/idas") {
        const int pg = qEnvironmentVariableIntValue("TARVIK_PG_PORT");
        // The port stays within 20000 to 49999 and differs for each delay: with the server on
        // 5432, delays of 0, 5 and 20 ms give 25432, 25467 and 25572.
        porta = 20000 + (pg + 7 * ms) % 30000;
        processo.start("python3", {QString::fromStdString(Fonte("bench/atraso.py")), QString::number(porta), "127.0.0.1",
                                   QString::number(pg), QString::number(ms), contagem});
        // Up to 200 tries of at most 50 ms plus a 20 ms pause, about 14 seconds in all. The pause
        // matters because a refused connection returns at once.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket s;
            s.connectToHost("127.0.0.1", static_cast<quint16>(porta));
            if (s.waitForConnected(50)) return;
            QThread::msleep(20);
        }
        qFatal("o proxy de atraso não abriu a porta %d", porta);
    }
    ~Atraso() {
        // Waiting after the kill lets the process end before its QProcess member is destroyed.
        processo.kill();
        processo.waitForFinished();
    }
    // Reads the file afresh on each call. The figure is a running total, so Mede uses differences.
    long Idas() const {
        QFile f(contagem);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
    }
    std::string Texto(const Banco &b) const {
        // Only the port changes: at 5 ms, Port=5432 becomes Port=25467.
        return std::regex_replace(b.textoConexao, std::regex("Port=[0-9]+"), "Port=" + std::to_string(porta));
    }

  private:
    QString contagem;
    int porta = 0;
    QProcess processo;
};

// Holds one measured call, or the sum over rounds that Roda divides when printing.
struct Medida {
    double ms = 0;
    long idas = 0;
    uint64_t comandos = 0;
};

template <typename F> Medida Mede(const Atraso &atraso, F &&f) {
    const long i0 = atraso.Idas();
    const uint64_t c0 = TBDados::ComandosEnviados();
    const auto t0 = Relogio::now();
    f();
    // Braced initialisers are evaluated left to right, so the clock stops before the count file is
    // read again.
    return {std::chrono::duration<double, std::milli>(Relogio::now() - t0).count(), atraso.Idas() - i0,
            TBDados::ComandosEnviados() - c0};
}

void Roda(const Atraso &atraso, int ms, bool lotes, int rodadas) {
    qputenv("TARVIK_LOTES", lotes ? "" : "nao");
    const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
    // Only the window's connection text goes through the proxy; the database was set up with its
    // own text.
    auto w = AbreJanelaSemEsperar(atraso.Texto(banco));
    if (!EsperaConexao(*w, 120000)) qFatal("a janela não conectou pelo proxy");
    Medida consulta, gravacao;
    for (int r = 0; r < rodadas; ++r) {
        const Medida c = Mede(atraso, [&] { Consulta(*w, "100060"); });
        int k = 0;
        for (TLista *e = w->ListaCampos(); e; e = e->Prox, ++k)
            w->EditsCampo[size_t(k)]->setText(ValorAceito(e->Secao, e->Token, r));
        const Medida g = Mede(atraso, [&] { w->btnSalvarClick(); });
        consulta = {consulta.ms + c.ms, consulta.idas + c.idas, consulta.comandos + c.comandos};
        gravacao = {gravacao.ms + g.ms, gravacao.idas + g.idas, gravacao.comandos + g.comandos};
    }
    // Trips and statements divide as integers: 9 trips over 4 rounds print as 2.
    printf("PostgreSQL %2d ms por sentido, %-22s consulta: %7.1f ms, %2ld idas e voltas | gravação dos %zu campos "
           "(validação e recarga incluídas): %8.1f ms, %3ld idas e voltas, %3llu comandos\n",
           ms, lotes ? "em lotes:" : "um comando por chamada:", consulta.ms / rodadas, consulta.idas / rodadas,
           w->EditsCampo.size(), gravacao.ms / rodadas, gravacao.idas / rodadas,
           (unsigned long long)(gravacao.comandos / static_cast<uint64_t>(rodadas)));
    fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DiretorioDeTrabalho();
    if (!PostgresqlDisponivel()) {
        puts("sem servidor PostgreSQL de teste (TARVIK_PG_PORT): nada medido");
        return 0;
    }
    for (int ms : {0, 5, 20}) {
        // Lives for one pass of the loop, so both modes share a proxy and it is gone before the
        // next delay starts.
        const Atraso atraso(ms);
        for (bool lotes : {false, true}) Roda(atraso, ms, lotes, ms >= 20 ? 2 : 4);
    }
    return 0;
}
