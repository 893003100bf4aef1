// The parameter catalogue changed while the window is open: the fields are
// built again, every edit holds its own field's value, and a save made on
// the old fields writes nothing and keeps what was typed.
#include "Apoio.h"

#include <QPushButton>
#include <QLabel>
#include <QRadioButton>

using namespace teste;

namespace {

const QString Aviso = QString::fromUtf8("O catálogo de parâmetros mudou: os campos foram recarregados");
const char *CampoNovo = "insert into tVeiculoConfig (Secao, Token, Tipo, Sufixo, Faixa, Descricao) "
                        "values (14, 0, 'i', '', '', 'Novo')";

// Every field on screen against the value stored under its own section and token.
void CadaCampoComOSeu(TfMain &w, const Banco &banco, int veiculo) {
    for (const auto &linha : Linhas(banco, "select Secao, Token from tVeiculoConfig where Secao in "
                                           "(14, 15, 16, 17, 18, 25) order by Secao, Token")) {
        const int secao = std::stoi(linha[0]), token = std::stoi(linha[1]);
        QLineEdit *edit = Campo(w, secao, token);
        QVERIFY2(edit != nullptr, qPrintable(QString("campo %1.%2 ausente").arg(secao).arg(token)));
        QCOMPARE(edit->text().toStdString(), ValorGuardado(banco, veiculo, secao, token));
    }
}

} // namespace

class CatalogoJanelaTeste : public JanelaNoDemo {
    Q_OBJECT
  private slots:
    void consultaDepoisDeUmCampoNovo() {
        Consulta(*w, "100000");
        ExecutaCli(banco, CampoNovo);
        Consulta(*w, "100000");
        QCOMPARE(w->eMsg->text(), Aviso);
        CadaCampoComOSeu(*w, banco, 100000);
    }

    void campoRetiradoDepoisDeApagarUmPerfil() {
        // Deleting a profile reads its values too, and the core takes the new
        // catalogue then: the next load builds the fields on it.
        MostraPrimeiroPerfil(*w);
        ExecutaCli(banco, "delete from tVeiculoConfig where Secao = 14 and Token = 1");
        Respostas r;
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(Linhas(banco, "select count(*) from tPadrao")[0][0], std::string("2"));
        w->rbVeiculo->click();
        Consulta(*w, "100000");
        QVERIFY(Campo(*w, 14, 1) == nullptr);
        CadaCampoComOSeu(*w, banco, 100000);
    }

    void gravacaoNosCamposVelhos() {
        Consulta(*w, "100000");
        Campo(*w, 16, 1)->setText("7");
        ExecutaCli(banco, CampoNovo);
        const auto antes = EstadoValores(banco);
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.startsWith(Aviso), qPrintable(r.mostradas[0].texto));
        QCOMPARE(EstadoValores(banco), antes);
        QVERIFY(Campo(*w, 14, 0) != nullptr);
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("7")); // what was typed, kept by field
        QCOMPARE(Campo(*w, 14, 1)->text().toStdString(), ValorGuardado(banco, 100000, 14, 1));
        QVERIFY(w->btnSalvar->isEnabled());
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QCOMPARE(ValorGuardado(banco, 100000, 16, 1), std::string("7"));
        QCOMPARE(ValorGuardado(banco, 100000, 14, 0), std::string());
    }
};

QTEST_MAIN(CatalogoJanelaTeste)
#include "CatalogoJanelaTeste.moc"
