// Another session holds a table the window needs: a lookup or a save ends
// at the time limit with a message, nothing is written, and once the table
// is free the same window goes on.
#include "Apoio.h"

#include <QPushButton>

using namespace teste;

namespace {

// A second session that takes a table and keeps it until released.
class Tranca {
  public:
    Tranca(const Banco &banco, const std::string &tabela) {
        if (ConectarSql(&c, banco.textoConexao.c_str()) != 0) throw std::runtime_error("sem conexão");
        const bool pg = banco.sgbd == Sgbd::Postgresql;
        const std::string trava = "lock table " + tabela + " in access exclusive mode";
        // SQLite locks the whole file: readers wait as well.
        if (ExecSQL(&c, pg ? "begin" : "begin exclusive") < 0 || (pg && ExecSQL(&c, trava.c_str()) < 0))
            throw std::runtime_error("tabela não travada");
    }
    ~Tranca() { Solta(); }
    void Solta() {
        if (c.hDbc == nullptr) return;
        ExecSQL(&c, "rollback");
        DesConectar(&c);
    }

  private:
    TConexaoSql c{};
};

// The time limit is 1 s here. SQLite's driver ends its lock wait only at its
// own 5 s, cancelled or not: the message still names the limit that cancelled it.
const QString Esgotou = QString::fromUtf8("O banco de dados não respondeu em 1 s: o comando foi cancelado.");

} // namespace

class TempoLimiteTeste : public QObject {
    Q_OBJECT
    Banco banco;
    std::unique_ptr<TfMain> w;

  private slots:
    void initTestCase() {
        DiretorioDeTrabalho();
        qputenv("TARVIK_TEMPO_LIMITE", "1");
    }
    void init() {
        banco = NovoBanco(Conteudo::Demo);
        w = AbreJanela(banco);
    }
    void cleanup() { w.reset(); }

    void consultaPresaAvisaUmaVezESegue() {
        Respostas r;
        {
            Tranca tranca(banco, "tVeiculo");
            Consulta(*w, "100000");
            QTest::qWait(6000); // a repeated lookup would wait its limit again and tell nothing
        }
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(r.mostradas[0].titulo, QString("Consulta"));
        QVERIFY2(r.mostradas[0].texto.endsWith(Esgotou), qPrintable(r.mostradas[0].texto));
        Consulta(*w, "100000");
        QTRY_COMPARE_WITH_TIMEOUT(Campo(*w, 14, 1)->text(), QString("30"), 60000);
        QCOMPARE(r.mostradas.size(), size_t(1));
    }

    void gravacaoPresaNaoGravaNadaEDepoisGrava() {
        Consulta(*w, "100000");
        const auto antes = EstadoValores(banco);
        Campo(*w, 14, 2)->setText("0");
        Campo(*w, 16, 2)->setText("5");
        Respostas r;
        {
            Tranca tranca(banco, "tConfVeiculo");
            QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        }
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("não foram gravadas")), qPrintable(r.mostradas[0].texto));
        QVERIFY2(r.mostradas[0].texto.endsWith(Esgotou), qPrintable(r.mostradas[0].texto));
        QCOMPARE(EstadoValores(banco), antes);
        QVERIFY(w->btnSalvar->isEnabled());
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(Valor(banco, 100000, 16, 2, "P"), std::string("5"));
        QCOMPARE(Valor(banco, 100000, 14, 2, "P"), std::string("0"));
    }
};

QTEST_MAIN(TempoLimiteTeste)
#include "TempoLimiteTeste.moc"
