// Whose values a save, a delete, the history and a profile copy act on: the
// owner the window names, with the values it held when loaded, whatever
// happened meanwhile (a copy in profile mode, an import, a modal question,
// another operator's save).
#include "Apoio.h"
#include "janela/historico/uHistorico.h"
#include "janela/plataforma/Setas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/perfis/uImportar.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace teste;

namespace {

std::string Um(const Banco &banco, const std::string &sql) { return Linhas(banco, sql)[0][0]; }

std::string NomeDoPerfil(const Banco &banco, int id) {
    const auto l = Linhas(banco, "select Nome from tPadrao where IdPadrao = " + std::to_string(id));
    return l.empty() ? "<sem perfil>" : l[0][0];
}

// Answers every prompt with Ok, Yes or the next of a queue, and runs the
// next side effect, if any, while the prompt is open (another operator
// acting while this one reads).
class RespostasComEfeito {
  public:
    RespostasComEfeito() {
        plataforma::RespondeMensagem = [this](const plataforma::Mensagem &m) {
            mostradas.push_back(m);
            if (!efeitos.empty()) {
                efeitos.front()();
                efeitos.pop_front();
            }
            if (fila.empty()) return m.botoes.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
            const auto b = fila.front();
            fila.pop_front();
            return b;
        };
    }
    ~RespostasComEfeito() { plataforma::RespondeMensagem = nullptr; }
    void Proxima(
        QMessageBox::StandardButton b, std::function<void()> efeito = [] {}) {
        fila.push_back(b);
        efeitos.push_back(std::move(efeito));
    }
    std::vector<plataforma::Mensagem> mostradas;

  private:
    std::deque<QMessageBox::StandardButton> fila;
    std::deque<std::function<void()>> efeitos;
};

} // namespace

class DonoTeste : public JanelaNoDemo {
    Q_OBJECT

  private slots:

    // After a copy in profile mode, typing a field back to the original's
    // value is a change of the copy, and Save writes it.
    void copiaVoltaAoValorDoOriginal() {
        Respostas r;
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        const QString original = Campo(*w, 14, 1)->text();
        Campo(*w, 14, 1)->setText("25");
        GravaComoPerfil(*w, "Copia");
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        Campo(*w, 14, 1)->setText(original);
        w->btnSalvarClick();
        QVERIFY2(r.mostradas.empty(), r.mostradas.empty() ? "" : qPrintable(r.mostradas.back().texto));
        QCOMPARE(Valor(banco, -3, 14, 1, "F"), original.toStdString());
    }

    // Two profiles never share a name: a copy under the original's is
    // refused, told, and nothing is written.
    void copiaComONomeDoOriginalERecusada() {
        Respostas r;
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        const auto perfis = Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1");
        const auto valores = EstadoValores(banco);
        GravaComoPerfil(*w, Veiculo("Padrão Urbano"));
        QVERIFY(!r.mostradas.empty());
        QVERIFY2(r.mostradas.back().texto.contains(Veiculo("Já existe um perfil com o nome 'Padrão Urbano'")),
                 qPrintable(r.mostradas.back().texto));
        QCOMPARE(Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1"), perfis);
        QCOMPARE(EstadoValores(banco), valores);
        QCOMPARE(w->lblPerfil->text(), QString("-1"));
    }

    // A copy made in profile mode is, from then on, what Save, Apagar and
    // Histórico act on; the original is left as it was.
    void copiaEmModoPerfilAgeNaCopia_data() {
        QTest::addColumn<QString>("nome");
        QTest::newRow("outro nome") << "Copia";
        QTest::newRow("nome com acento") << Veiculo("Cópia Urbana");
    }
    void copiaEmModoPerfilAgeNaCopia() {
        QFETCH(QString, nome);
        Respostas r;
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        const auto original =
            Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = -1 order by 1, 2");
        Campo(*w, 14, 1)->setText("25");
        GravaComoPerfil(*w, nome);
        QCOMPARE(w->lblPerfil->text(), QString("-3"));
        QCOMPARE(w->DonoMostrado(), std::optional<nucleo::Dono>(nucleo::Dono{'F', -3}));
        QCOMPARE(Valor(banco, -3, 14, 1, "F"), std::string("25"));

        Campo(*w, 16, 1)->setText("130");
        w->btnSalvarClick();
        QVERIFY2(r.mostradas.empty(), r.mostradas.empty() ? "" : qPrintable(r.mostradas.back().texto));
        QCOMPARE(Valor(banco, -3, 16, 1, "F"), std::string("130"));
        QCOMPARE(
            Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = -1 order by 1, 2"),
            original);
        QCOMPARE(w->lblPerfil->text(), QString("-3")); // the reload shows the copy
        QCOMPARE(Campo(*w, 16, 1)->text(), QString("130"));

        // The history shown is the copy's: its creation and the save above.
        int gravacoes = 0;
        QString titulo;
        AoAbrirDialogo([&] {
            gravacoes = w->fHistorico->arvore->topLevelItemCount();
            titulo = w->fHistorico->windowTitle();
            w->fHistorico->reject();
        });
        QTest::mouseClick(w->btnHistorico, Qt::LeftButton);
        QCOMPARE(gravacoes, 2);
        QVERIFY2(titulo.contains("perfil -3 - " + nome), qPrintable(titulo));
        QCOMPARE(Um(banco, "select count(*) from tConfHistorico where IdVeiculo = -1"), std::string("0"));

        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(NomeDoPerfil(banco, -3), std::string("<sem perfil>"));
        QCOMPARE(NomeDoPerfil(banco, -1), Cp1252("Padrão Urbano"));
        QCOMPARE(
            Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = -1 order by 1, 2"),
            original);
    }

    // From the empty profile state a copy is made of what the editor shows
    // (nothing): the window names it, so Apagar deletes it.
    void copiaDoEstadoVazioPodeSerApagada() {
        Respostas r;
        QTest::mouseClick(w->rbPerfil, Qt::LeftButton); // no profile numbered 0
        QVERIFY(w->ePerfil->text().isEmpty());
        QVERIFY(!w->DonoMostrado());
        GravaComoPerfil(*w, "Vazio");
        QCOMPARE(NomeDoPerfil(banco, -3), std::string("Vazio"));
        QVERIFY(w->btnApagarPerfil->isEnabled());
        QTest::mouseClick(w->btnApagarPerfil, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1)); // the question, then the delete
        QCOMPARE(NomeDoPerfil(banco, -3), std::string("<sem perfil>"));
    }

    // The copy holds what the editor showed when the button was pressed, and
    // is refused when the window moved to another owner while the name was
    // asked (a hand-off, a number typed).
    void copiaTomaOsValoresDoClique_data() {
        QTest::addColumn<QString>("meio");
        QTest::newRow("digitado no campo") << "digita";
        QTest::newRow("entrega de outro veículo") << "entrega";
        QTest::newRow("mesmo veículo, texto mudado") << "edita";
    }
    void copiaTomaOsValoresDoClique() {
        QFETCH(QString, meio);
        Respostas r;
        Consulta(*w, "100000");
        Campo(*w, 16, 1)->setText("70");
        AoAbrirDialogo([&] {
            if (meio == "digita") Consulta(*w, "100022");
            if (meio == "entrega") w->RecebeEntrega(100022, 0);
            if (meio == "edita") Campo(*w, 16, 1)->setText("99");
            w->fGravaPerfil->Edit1->setText("Copia");
            w->fGravaPerfil->Button1->click();
        });
        QTest::mouseClick(w->btnPerfil, Qt::LeftButton);
        if (meio == "edita") {
            QCOMPARE(NomeDoPerfil(banco, -3), std::string("Copia"));
            QCOMPARE(Valor(banco, -3, 16, 1, "F"), std::string("70"));
            QCOMPARE(Valor(banco, -3, 14, 1, "F"), std::string("30"));
            return;
        }
        QCOMPARE(NomeDoPerfil(banco, -3), std::string("<sem perfil>"));
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains("outro ve") &&
                     r.mostradas[0].texto.contains(QString::fromUtf8("não foi gravado")),
                 qPrintable(r.mostradas[0].texto));
    }

    // Values stored by someone else since the vehicle was loaded: the copy
    // asks before it takes the stale ones shown.
    void copiaDeValoresVelhosPergunta() {
        Respostas r;
        Consulta(*w, "100000");
        ExecutaCli(
            banco,
            "update tConfVeiculo set Valor = '75' where IdVeiculo = 100000 and Secao = 16 and Token = 1");
        r.Proxima(QMessageBox::No);
        GravaComoPerfil(*w, "Velho");
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains(QString::fromUtf8("você carregou \"60\", agora está \"75\"")),
                 qPrintable(r.mostradas[0].texto));
        QCOMPARE(NomeDoPerfil(banco, -3), std::string("<sem perfil>"));
        r.Proxima(QMessageBox::Yes);
        GravaComoPerfil(*w, "Velho");
        QCOMPARE(Valor(banco, -3, 16, 1, "F"), std::string("60")); // as shown, the operator agreed
    }

    // An import marks every field changed, but the guard still compares with
    // what the vehicle held when loaded; a stored "xxx" is a value like any other.
    void importacaoNaoPassaPorCimaDeOutro_data() {
        QTest::addColumn<QString>("acao");
        QTest::newRow("importação") << "importa";
        QTest::newRow("valor xxx guardado") << "xxx";
    }
    void importacaoNaoPassaPorCimaDeOutro() {
        QFETCH(QString, acao);
        if (acao == "xxx")
            ExecutaCli(banco, "update tConfVeiculo set Valor = 'xxx' where IdVeiculo = 100000 and Secao = 25 "
                              "and Token = 2");
        Consulta(*w, "100000");
        if (acao == "importa") {
            AoAbrirDialogo([this] { w->fImportar->Button1->click(); });
            QTest::mouseClick(w->btnImportar, Qt::LeftButton);
            QCOMPARE(Campo(*w, 16, 1)->text(), QString("120"));
        } else {
            Campo(*w, 25, 2)->setText("zap.tim.br");
        }
        const int secao = acao == "importa" ? 16 : 25, token = acao == "importa" ? 1 : 2;
        ExecutaCli(banco, "update tConfVeiculo set Valor = '90' where IdVeiculo = 100000 and Secao = " +
                              std::to_string(secao) + " and Token = " + std::to_string(token));
        const auto antes = EstadoValores(banco);
        Respostas r;
        r.Proxima(QMessageBox::Cancel);
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QCOMPARE(r.mostradas.size(), size_t(1));
        QVERIFY2(r.mostradas[0].texto.contains("agora está \"90\""), qPrintable(r.mostradas[0].texto));
        QCOMPARE(EstadoValores(banco), antes);
    }

    // "Salvar" in the conflict box writes over the fields it listed, as they
    // were listed; a save that arrives while the box is open is a new conflict.
    void sobrescreverSoOQueFoiMostrado() {
        Consulta(*w, "100000");
        Campo(*w, 16, 1)->setText("80");
        Campo(*w, 17, 2)->setText("260");
        ExecutaCli(
            banco,
            "update tConfVeiculo set Valor = '70' where IdVeiculo = 100000 and Secao = 16 and Token = 1");
        RespostasComEfeito r;
        r.Proxima(QMessageBox::Save, [this] {
            ExecutaCli(banco, "update tConfVeiculo set Valor = '255' where IdVeiculo = 100000 and Secao = 17 "
                              "and Token = 2");
        });
        r.Proxima(QMessageBox::Cancel);
        w->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(2));
        QVERIFY(r.mostradas[0].texto.contains("agora está \"70\"") && !r.mostradas[0].texto.contains("255"));
        QVERIFY2(r.mostradas[1].texto.contains("agora está \"255\""), qPrintable(r.mostradas[1].texto));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("70"));
        QCOMPARE(Valor(banco, 100000, 17, 2, "P"), std::string("255"));
        // Both listed now, both written over.
        r.Proxima(QMessageBox::Save);
        w->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(3));
        QCOMPARE(Valor(banco, 100000, 16, 1, "P"), std::string("80"));
        QCOMPARE(Valor(banco, 100000, 17, 2, "P"), std::string("260"));
    }

    // The owner whose save was refused is the one written over, or nothing:
    // the window may show another by the time the operator answers.
    void conflitoRespondidoComOutroDonoNaoGrava() {
        Consulta(*w, "100000");
        Campo(*w, 16, 1)->setText("80");
        ExecutaCli(
            banco,
            "update tConfVeiculo set Valor = '70' where IdVeiculo = 100000 and Secao = 16 and Token = 1");
        RespostasComEfeito r;
        r.Proxima(QMessageBox::Save, [this] { w->RecebeEntrega(100022, 0); });
        const auto antes = EstadoValores(banco);
        w->btnSalvarClick();
        QCOMPARE(r.mostradas.size(), size_t(2));
        QVERIFY2(r.mostradas[1].texto.contains("outro ve"), qPrintable(r.mostradas[1].texto));
        QCOMPARE(EstadoValores(banco), antes);
    }
};

QTEST_MAIN(DonoTeste)
#include "DonoTeste.moc"
