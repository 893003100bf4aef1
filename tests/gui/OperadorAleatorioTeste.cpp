// A seeded random operator on the real window (modes, arrows, typing, every
// dialog, hand-offs) while a second actor saves through the real tarvik-cli
// and, on PostgreSQL, kills the window's session. After every step:
//   - the owner a save would write is the owner the window names;
//   - the history is one unbroken chain per field, ending at what is stored;
//   - a save of the window (not "sobrescrita") replaced only values it had loaded.
// TARVIK_SEMENTE and TARVIK_PASSOS run one seed for that many steps (the
// bounded random run); otherwise the fixed seeds. A seed that finds a fault
// joins the fixed ones.
#include "Apoio.h"
#include "CadeiaHistorico.h"
#include "Execucao.h"
#include "janela/historico/uHistorico.h"
#include "nucleo/Catalogo.h"
#include "janela/plataforma/Setas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/perfis/uImportar.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <map>
#include <random>

using namespace teste;

namespace {

// Fields that every step may touch: of several types and sections, one of
// them fixed for model 1310.
const std::vector<std::pair<int, int>> Campos{{14, 1}, {14, 2}, {16, 1}, {17, 2}, {18, 1}, {25, 2}, {25, 4}};
const std::vector<QString> VeiculosConhecidos{"100000", "100022", "100001", "100005"};

class Operador {
  public:
    Operador(const Banco &alvo, uint32_t semente) : banco(alvo), sorte(semente) {
        plataforma::RespondeMensagem = [this](const plataforma::Mensagem &m) { return Responde(m); };
    }
    ~Operador() {
        plataforma::RespondeMensagem = nullptr;
        EsqueceDialogos();
    }

    // One step; its name, for the report.
    std::string Passo(TfMain &w, int rodada);

    // The first invariant broken after the step, or "".
    std::string Confere(TfMain &w);

    Retrato inicio;

  private:
    QMessageBox::StandardButton Responde(const plataforma::Mensagem &m) {
        if (m.botoes.testFlag(QMessageBox::Discard)) {
            const QMessageBox::StandardButton opcoes[] = {QMessageBox::Discard, QMessageBox::Save, QMessageBox::Cancel};
            const auto b = opcoes[Ate(3)];
            sobrescreveu = sobrescreveu || b == QMessageBox::Save;
            return b;
        }
        if (m.botoes.testFlag(QMessageBox::Yes)) return Ate(4) == 0 ? QMessageBox::No : QMessageBox::Yes;
        return QMessageBox::Ok;
    }
    size_t Ate(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(sorte); }
    void Salva(TfMain &w);
    void OutroGrava(int rodada);

    const Banco &banco;
    std::mt19937 sorte;
    bool sobrescreveu = false;
    std::string quebraDaGravacao; // found by the last save, reported by Confere
};

std::string Operador::Passo(TfMain &w, int rodada) {
    switch (Ate(16)) {
    case 0:
        if (!w.eVeiculo->isEnabled()) return "consulta (desabilitada)"; // as a person: only what can be used
        Consulta(w, VeiculosConhecidos[Ate(VeiculosConhecidos.size())]);
        return "consulta";
    case 1: (Ate(2) ? w.UpDown1->BotaoCima() : w.UpDown1->BotaoBaixo())->click(); return "seta de veículo";
    case 2: QTest::mouseClick(w.rbPerfil, Qt::LeftButton); return "modo perfil";
    case 3: QTest::mouseClick(w.rbVeiculo, Qt::LeftButton); return "modo veículo";
    case 4: (Ate(2) ? w.UpDown2->BotaoCima() : w.UpDown2->BotaoBaixo())->click(); return "seta de perfil";
    case 5:
    case 6: {
        const auto [s, t] = Campos[Ate(Campos.size())];
        QLineEdit *e = Campo(w, s, t);
        if (e && e->isEnabled() && e->isVisibleTo(&w)) e->setText(ValorAceito(s, t, rodada));
        return "digita " + std::to_string(s) + "." + std::to_string(t);
    }
    case 7:
    case 8: Salva(w); return "salva";
    case 9: w.btnRestaurarClick(); return "restaura";
    case 10:
        if (!w.btnPerfil->isVisible()) return "cópia (sem botão)";
        GravaComoPerfil(w, QString("Aleatorio %1").arg(rodada));
        return "grava como perfil";
    case 11:
        if (!w.btnApagarPerfil->isEnabled()) return "apaga (desabilitado)";
        QTest::mouseClick(w.btnApagarPerfil, Qt::LeftButton);
        return "apaga perfil";
    case 12:
        if (!w.btnImportar->isEnabled()) return "importa (desabilitado)";
        AoAbrirDialogo([&w, passos = Ate(3)] {
            for (size_t i = 0; i < passos; ++i) w.fImportar->UpDown1->BotaoCima()->click();
            w.fImportar->Button1->click();
        });
        QTest::mouseClick(w.btnImportar, Qt::LeftButton);
        EsqueceDialogos();
        return "importa";
    case 13:
        if (!w.btnHistorico->isVisible()) return "histórico (sem botão)";
        AoAbrirDialogo([&w] {
            if (w.fHistorico->arvore->topLevelItemCount() == 0) return w.fHistorico->reject();
            w.fHistorico->arvore->setCurrentItem(w.fHistorico->arvore->topLevelItem(0));
            w.fHistorico->btnRestaurar->click();
        });
        QTest::mouseClick(w.btnHistorico, Qt::LeftButton);
        EsqueceDialogos();
        return "restaura do histórico";
    case 14: w.RecebeEntrega(VeiculosConhecidos[Ate(VeiculosConhecidos.size())].toInt(), 0); return "entrega";
    default:
        if (banco.sgbd == Sgbd::Postgresql && Ate(3) == 0) {
            TerminaSessoes(banco);
            return "sessão derrubada";
        }
        OutroGrava(rodada);
        return "outro operador grava";
    }
}

// A save, and what it wrote checked against what the window had loaded.
void Operador::Salva(TfMain &w) {
    const std::optional<DonoCarregado> alvo = w.Carregado();
    const Retrato antes = TiraRetrato(banco);
    sobrescreveu = false;
    w.btnSalvarClick();
    if (!alvo) return;
    const std::string id = std::to_string(alvo->dono.id), status(1, alvo->dono.status);
    const auto linhas = Linhas(banco, "select Secao, Token, ValorAnterior, Origem from tConfHistorico where IdHistorico > " +
                                          std::to_string(antes.ultimoHistorico) + " and IdVeiculo = " + id +
                                          " and Status = '" + status + "'");
    for (const auto &l : linhas) {
        if (l[3] == "sobrescrita") continue;
        const auto p = nucleo::PosicaoDe(w.Catalogo(), std::stoi(l[0]), std::stoi(l[1]));
        const std::string carregado = p && *p < alvo->guarda.size() && !alvo->guarda[*p].isEmpty()
                                          ? Cp1252(alvo->guarda[*p].toStdString())
                                          : "<NULL>";
        if (l[2] != carregado)
            quebraDaGravacao = "a gravação de " + id + " substituiu \"" + l[2] + "\" em " + l[0] + "." + l[1] +
                               ", mas carregou \"" + carregado + "\"";
    }
}

// Another operator saves one field of a vehicle or profile through the command line.
void Operador::OutroGrava(int rodada) {
    const auto [s, t] = Campos[Ate(Campos.size())];
    const QString alvo = Ate(3) == 0 ? QString("perfil:-%1").arg(1 + Ate(2)) : VeiculosConhecidos[Ate(2)];
    const QString arquivo = EscreveArquivo("outro.json", teste::Configuracao({{s, t, ValorAceito(s, t, rodada + 7)}}));
    RodaCli(banco, {"gravar", alvo, "--arquivo", arquivo});
}

std::string Operador::Confere(TfMain &w) {
    if (!quebraDaGravacao.empty()) return std::exchange(quebraDaGravacao, {});
    if (const auto &c = w.Carregado()) {
        const QString id = QString::number(c->dono.id);
        if (c->dono.Perfil()) {
            if (!w.rbPerfil->isChecked() || w.lblPerfil->text() != id || w.ePerfil->text() != c->nomePerfil)
                return "a janela mostra o perfil " + w.lblPerfil->text().toStdString() + " '" +
                       w.ePerfil->text().toStdString() + "', mas gravaria no perfil " + id.toStdString();
        } else if (!w.rbVeiculo->isChecked() || (!w.tConsulta->isActive() && w.eVeiculo->text() != id)) {
            return "a janela mostra o veículo " + w.eVeiculo->text().toStdString() + ", mas gravaria no " +
                   id.toStdString();
        }
    }
    const std::vector<std::string> quebras = QuebrasDaCadeia(banco, inicio);
    return quebras.empty() ? std::string() : quebras.front();
}

} // namespace

class OperadorAleatorioTeste : public QObject {
    Q_OBJECT

    void Roda(uint32_t semente, int passos) {
        Banco banco = NovoBanco(Conteudo::Demo);
        auto w = AbreJanela(banco);
        Operador operador(banco, semente);
        operador.inicio = TiraRetrato(banco);
        std::vector<std::string> feitos;
        for (int i = 0; i < passos; ++i) {
            EsperaConexao(*w, 60000); // a killed session comes back
            feitos.push_back(operador.Passo(*w, i));
            const std::string quebra = operador.Confere(*w);
            if (quebra.empty()) continue;
            std::string rastro;
            for (size_t k = feitos.size() > 8 ? feitos.size() - 8 : 0; k < feitos.size(); ++k)
                rastro += "\n  " + std::to_string(k) + ": " + feitos[k];
            const std::string repete = "\nrepetir: TARVIK_SEMENTE=" + std::to_string(semente) +
                                       " TARVIK_PASSOS=" + std::to_string(i + 1) + " TARVIK_BANCO=" +
                                       (banco.sgbd == Sgbd::Postgresql ? "postgresql" : "sqlite") +
                                       " tests/OperadorAleatorioTeste";
            QFAIL(qPrintable(QString::fromStdString("semente " + std::to_string(semente) + ", passo " +
                                                    std::to_string(i) + ": " + quebra + rastro + repete)));
        }
        std::map<std::string, int> vezes;
        for (const std::string &f : feitos) ++vezes[f];
        std::string resumo;
        for (const auto &[f, n] : vezes) resumo += " " + f + "=" + std::to_string(n);
        qInfo("passos:%s", resumo.c_str());
    }

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }

    void operadorAleatorio_data() {
        QTest::addColumn<uint>("semente");
        QTest::addColumn<int>("passos");
        if (qEnvironmentVariableIsSet("TARVIK_SEMENTE")) {
            QTest::newRow("escolhida") << uint(qEnvironmentVariableIntValue("TARVIK_SEMENTE"))
                                       << qEnvironmentVariableIntValue("TARVIK_PASSOS");
            return;
        }
        // A few plain seeds, then every fresh seed that once found a fault,
        // for as many steps as it took.
        const std::pair<uint, int> fixas[] = {{1, 60}, {2, 60}, {3, 60}, {23811, 240}};
        for (const auto &[semente, passos] : fixas)
            QTest::newRow(qPrintable(QString("semente %1").arg(semente))) << semente << passos;
    }
    void operadorAleatorio() {
        QFETCH(uint, semente);
        QFETCH(int, passos);
        qInfo("semente %u, %d passos", semente, passos);
        Roda(semente, passos);
    }
};

QTEST_MAIN(OperadorAleatorioTeste)
#include "OperadorAleatorioTeste.moc"
