// Two operators, in two processes with the real window, save at the same
// moment on one PostgreSQL database: every save is all or nothing.
#include "Banco.h"
#include "CadeiaHistorico.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <unistd.h>

using namespace teste;

namespace {

// The counts one operator process prints at its end. Each save should land in either gravados or
// recusados; mantidos and explicados describe the refused ones and should equal recusados.
struct Resultado {
    int gravados = 0, recusados = 0, mantidos = 0, outros = 0, explicados = 0;
};

Resultado Le(QProcess &p) {
    const QString saida = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto m = QRegularExpression("gravados=(\\d+) recusados=(\\d+) textos_mantidos=(\\d+) outros=(\\d+) "
                                      "explicados=(\\d+)")
                       .match(saida);
    // Output without the summary line gives -1 everywhere, so the sum in Rodada becomes -2 and
    // fails, where zeros could pass for a real count.
    if (!m.hasMatch()) return {-1, -1, -1, -1, -1};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
            m.captured(5).toInt()};
}

} // namespace

class ConcorrenciaTeste : public QObject {
    Q_OBJECT

    void Rodada(const char *veiculoA, const char *veiculoB, int saves) {
        Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
        // Taken before either process starts, so the chain check at the end has the untouched
        // history as its baseline.
        const Retrato inicio = TiraRetrato(banco);
        const QString partida = QString::fromStdString(DiretorioTemporario()) + "/partida";
        QProcess a, b;
        for (auto [p, v, base] : {std::tuple{&a, veiculoA, 10}, {&b, veiculoB, 100}}) {
            // Errors go straight to the test's own output, while standard output stays captured
            // for Le to parse.
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(OPERADOR, {QString::fromStdString(banco.textoConexao), v, QString::number(base),
                                QString::number(saves), partida});
        }
        QTest::qWait(1500); // both windows connect and load their catalogue
        // Both processes were given this path as their last argument, and the file comes into
        // being only now, so one write serves as the start signal for both.
        std::ofstream(partida.toStdString()) << "já";
        QVERIFY(a.waitForFinished(300000));
        QVERIFY(b.waitForFinished(300000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const Resultado ra = Le(a), rb = Le(b);
        qInfo("%s x %s: A gravou %d e perdeu %d, B gravou %d e perdeu %d", veiculoA, veiculoB, ra.gravados,
              ra.recusados, rb.gravados, rb.recusados);
        for (const Resultado &r : {ra, rb}) {
            // With 60 saves, 45 written and 15 refused would pass, provided that 15 also kept
            // their texts and 15 were explained.
            QCOMPARE(r.gravados + r.recusados, saves);
            QCOMPARE(r.mantidos, r.recusados); // whoever lost was told and kept its texts
            QCOMPARE(r.explicados, r.recusados); // ... that another operator saved at the same moment
            QCOMPARE(r.outros, 0);
        }
        // No duplicated rows, and each vehicle's three fields come from one and the same save.
        QVERIFY(Linhas(banco, "select IdVeiculo, Secao, Status from tConfigCtrl group by IdVeiculo, Secao, Status "
                              "having count(*) > 1").empty());
        const std::vector<std::string> quebras = QuebrasDaCadeia(banco, inicio);
        // The message is picked conditionally because front() must not be called on an empty
        // vector.
        QVERIFY2(quebras.empty(), quebras.empty() ? "" : quebras.front().c_str());
        for (const char *v : {veiculoA, veiculoB}) {
            const auto valores = Linhas(banco, std::string("select Valor from tConfVeiculo where IdVeiculo = ") + v +
                                                   " and ((Secao = 14 and Token in (1, 2)) or (Secao = 17 and Token = 2))");
            // All three rows must be there before they are compared; two different values among
            // them would mean parts of two saves were mixed.
            QCOMPARE(valores.size(), size_t(3));
            QCOMPARE(valores[0][0], valores[1][0]);
            QCOMPARE(valores[1][0], valores[2][0]);
            // Stricter than the grouped query above, which allows one row per status: here a
            // section may have one control row in total.
            for (int secao : {14, 17})
                QCOMPARE(Linhas(banco, std::string("select count(*) from tConfigCtrl where IdVeiculo = ") + v +
                                           " and Secao = " + std::to_string(secao))[0][0],
                         std::string("1"));
        }
    }

  private slots:
    void initTestCase() {
        // A skip in initTestCase skips every test of the class, so a machine without the server
        // reports no failures.
        if (!PostgresqlDisponivel()) QSKIP("servidor PostgreSQL de teste não iniciado");
    }
    // Both operators compete for the same rows here; the next test gives each its own vehicle,
    // leaving only what they share in the database to collide.
    void mesmoVeiculo() { Rodada("100000", "100000", 60); }
    void veiculosDiferentes() { Rodada("100000", "100022", 60); }
};

QTEST_MAIN(ConcorrenciaTeste)
#include "ConcorrenciaTeste.moc"
