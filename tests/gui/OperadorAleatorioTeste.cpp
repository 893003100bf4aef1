// A seeded random operator on the real window (modes, arrows, typing, every
// dialog, hand-offs) while other operators, on the same owners, save and
// restore through the real tarvik-cli and a page through the real
// tarvik-servidor, the parameter catalogue gains and loses a field, and, on
// PostgreSQL, every session is killed. After every step:
//   - the owner a save would write is the owner the window names;
//   - a vehicle just looked up shows each field's own stored value;
//   - the history is one unbroken chain per field, ending at what is stored;
//   - a save of the window (not "sobrescrita") replaced only values it had loaded;
//   - each history row the step wrote names the step's action as its origin.
// TARVIK_SEMENTE and TARVIK_PASSOS run one seed for that many steps (the
// bounded random run); otherwise the fixed seeds. A seed that finds a fault
// joins the fixed ones.
#include "Apoio.h"
#include "CadeiaHistorico.h"
#include "Execucao.h"
#include "Processo.h"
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
#include <QJsonArray>
#include <QTreeWidget>
#include <map>
#include <set>
#include <random>

using namespace teste;

namespace {

// Fields that every step may touch: of several types and sections, one of
// them fixed for model 1310.
const std::vector<std::pair<int, int>> Campos{{14, 1}, {14, 2}, {16, 1}, {17, 2}, {18, 1}, {25, 2}, {25, 4}};
const std::vector<QString> VeiculosConhecidos{"100000", "100022", "100001", "100005"};

class Operador {
  public:
    Operador(const Banco &alvo, uint32_t semente, Cliente &navegador)
        : banco(alvo), pagina(navegador), sorte(semente) {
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
    std::string UmPasso(TfMain &w, int rodada);
    void Salva(TfMain &w);
    void OutroGrava(int rodada);
    void OutroRestaura();
    void PaginaGrava(int rodada);
    void PaginaRestaura();
    void MudaCatalogo();
    std::string CampoComOutroValor(TfMain &w);
    void PaginaMostraOsGuardados(const Resposta &lido, const std::string &numero);
    std::string OrigemForaDoEsperado();

    const Banco &banco;
    Cliente &pagina;
    std::mt19937 sorte;
    bool sobrescreveu = false;
    std::string quebraDaGravacao; // found by the last save, reported by Confere
    long historicoAntes = 0;      // the last history row before the step
    std::set<std::string> origens; // what the rows the step wrote may name as origin; none: it writes nothing
    bool consultou = false;        // the step was a lookup of a vehicle
};

// A vehicle's stored values by section and token, in one query.
std::map<std::pair<int, int>, std::string> Guardados(const Banco &banco, int veiculo) {
    std::map<std::pair<int, int>, std::string> valores;
    for (const auto &l : Linhas(banco, "select Secao, Token, Valor from tConfVeiculo where Status = 'P' and IdVeiculo = " +
                                           std::to_string(veiculo)))
        valores[{std::stoi(l[0]), std::stoi(l[1])}] = l[2];
    return valores;
}

long UltimoHistorico(const Banco &banco) {
    return std::stol(Linhas(banco, "select coalesce(max(IdHistorico), 0) from tConfHistorico").at(0).at(0));
}

std::string Operador::Passo(TfMain &w, int rodada) {
    historicoAntes = UltimoHistorico(banco);
    origens.clear();
    consultou = false;
    return UmPasso(w, rodada);
}

std::string Operador::UmPasso(TfMain &w, int rodada) {
    switch (Ate(21)) {
    case 0:
        if (!w.eVeiculo->isEnabled()) return "consulta (desabilitada)"; // as a person: only what can be used
        Consulta(w, VeiculosConhecidos[Ate(VeiculosConhecidos.size())]);
        consultou = true;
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
        origens = {"janela"};
        GravaComoPerfil(w, QString("Aleatorio %1").arg(rodada));
        return "grava como perfil";
    case 11:
        if (!w.btnApagarPerfil->isEnabled()) return "apaga (desabilitado)";
        origens = {"janela"};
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
    case 15: OutroRestaura(); return "outro operador restaura";
    case 16:
    case 17: PaginaGrava(rodada); return "a página grava";
    case 18: PaginaRestaura(); return "a página restaura";
    case 19: MudaCatalogo(); return "o catálogo muda";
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
    origens = sobrescreveu ? std::set<std::string>{"sobrescrita"}
                           : std::set<std::string>{"janela", "importacao", "restauracao"};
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
    // Read just before its save, it has nothing to write over.
    origens = {"linha-de-comando"};
    QStringList argumentos{"gravar", alvo, "--arquivo", arquivo};
    if (Ate(2)) argumentos << "--sobrescrever";
    RodaCli(banco, argumentos);
}

// Another operator restores a vehicle's last save through the command line.
void Operador::OutroRestaura() {
    const std::string numero = VeiculosConhecidos[Ate(2)].toStdString();
    const auto ultima = Linhas(banco, "select IdGravacao from tConfHistorico where IdVeiculo = " + numero +
                                          " and Status = 'P' order by IdHistorico desc limit 1");
    if (ultima.empty()) return;
    origens = {"restauracao"};
    RodaCli(banco, {"restaurar", QString::fromStdString(numero), "--gravacao", QString::fromStdString(ultima[0][0]),
                    "--sobrescrever"});
}

// A page saves one field of a vehicle or profile: what it loaded, or (as a
// page left open) a value long gone; as an edit, an import or a restore.
void Operador::PaginaGrava(int rodada) {
    const bool perfil = Ate(3) == 0;
    const std::string numero = perfil ? "-" + std::to_string(1 + Ate(2)) : VeiculosConhecidos[Ate(2)].toStdString();
    const Resposta lido = pagina.Get(std::string(perfil ? "/api/v1/perfis/" : "/api/v1/veiculos/") + numero);
    if (lido.status != 200) return;
    if (!perfil) PaginaMostraOsGuardados(lido, numero);
    const auto [s, t] = Campos[Ate(Campos.size())];
    QString carregado;
    for (const QJsonValue &c : lido.corpo["campos"].toArray())
        if (c["secao"].toInt() == s && c["token"].toInt() == t) carregado = c["valor"].toString();
    const bool velho = Ate(4) == 0, sobrescrever = Ate(2);
    const char *acoes[] = {"edicao", "importacao", "restauracao"};
    const std::string acao = acoes[Ate(3)];
    QJsonObject pedido{
        {"alvo", QJsonObject{{"tipo", perfil ? "perfil" : "veiculo"}, {"numero", std::stoi(numero)}}},
        {"campos", QJsonArray{QJsonObject{{"secao", s},
                                          {"token", t},
                                          {"valor", ValorAceito(s, t, rodada + 13)},
                                          {"carregado", velho ? QString("antigo%1").arg(rodada) : carregado}}}},
        {"acao", QString::fromStdString(acao)},
        {"sobrescrever", sobrescrever}};
    if (!perfil)
        pedido["carregado"] =
            QJsonObject{{"rastreador", lido.corpo["alvo"]["rastreador"]}, {"versao", lido.corpo["alvo"]["versao"]}};
    if (velho && !sobrescrever) return (void)pagina.Post("/api/v1/gravacoes", pedido); // refused: writes nothing
    origens = {velho ? "sobrescrita" : acao == "edicao" ? "servidor" : acao};
    pagina.Post("/api/v1/gravacoes", pedido);
}

// A page restores a vehicle's last save.
void Operador::PaginaRestaura() {
    const std::string numero = VeiculosConhecidos[Ate(2)].toStdString();
    const Resposta historico = pagina.Get("/api/v1/veiculos/" + numero + "/historico");
    const QJsonArray linhas = historico.corpo["linhas"].toArray();
    if (historico.status != 200 || linhas.isEmpty()) return;
    origens = {"restauracao"};
    pagina.Post("/api/v1/restauracoes",
                {{"alvo", QJsonObject{{"tipo", "veiculo"}, {"numero", std::stoi(numero)}}},
                 {"gravacao", linhas[0]["gravacao"]},
                 {"sobrescrever", bool(Ate(2))}});
}

// A field joins the parameter catalogue ahead of the others of its section, or leaves it.
void Operador::MudaCatalogo() {
    if (Conta(banco, "select count(*) from tVeiculoConfig where Secao = 14 and Token = 0") == 0)
        ExecutaCli(banco, "insert into tVeiculoConfig (Secao, Token, Tipo, Sufixo, Faixa, Descricao) "
                          "values (14, 0, 'i', '', '', 'Novo')");
    else
        ExecutaCli(banco, "delete from tVeiculoConfig where Secao = 14 and Token = 0");
}

// What the page was sent for each field of a vehicle is what that field stores.
void Operador::PaginaMostraOsGuardados(const Resposta &lido, const std::string &numero) {
    const auto guardados = Guardados(banco, std::stoi(numero));
    for (const QJsonValue &c : lido.corpo["campos"].toArray()) {
        const int s = c["secao"].toInt(), t = c["token"].toInt();
        const auto achado = guardados.find({s, t});
        const std::string guardado = achado == guardados.end() ? std::string() : achado->second;
        if (Cp1252(c["valor"].toString().toStdString()) != guardado && quebraDaGravacao.empty())
            quebraDaGravacao = "a página recebeu \"" + c["valor"].toString().toStdString() + "\" em " +
                               std::to_string(s) + "." + std::to_string(t) + " do veículo " + numero +
                               ", que guarda \"" + guardado + "\"";
    }
}

// Right after a lookup of a vehicle, a field that shows another field's value.
std::string Operador::CampoComOutroValor(TfMain &w) {
    const auto &c = w.Carregado();
    if (!consultou || !c || c->dono.Perfil() || w.tConsulta->isActive()) return {};
    const auto guardados = Guardados(banco, c->dono.id);
    for (const auto &[s, t] : Campos) {
        QLineEdit *e = Campo(w, s, t);
        const auto achado = guardados.find({s, t});
        const std::string guardado = achado == guardados.end() ? std::string() : achado->second;
        if (e && Cp1252(e->text().toStdString()) != guardado)
            return "o veículo " + std::to_string(c->dono.id) + " mostra \"" + e->text().toStdString() + "\" em " +
                   std::to_string(s) + "." + std::to_string(t) + ", que guarda \"" + guardado + "\"";
    }
    return {};
}

std::string Operador::OrigemForaDoEsperado() {
    for (const auto &l : Linhas(banco, "select IdHistorico, Origem from tConfHistorico where IdHistorico > " +
                                           std::to_string(historicoAntes) + " order by IdHistorico"))
        if (!origens.count(l[1]))
            return "a linha " + l[0] + " do histórico tem a origem \"" + l[1] + "\", que este passo não escreve";
    return {};
}

std::string Operador::Confere(TfMain &w) {
    if (!quebraDaGravacao.empty()) return std::exchange(quebraDaGravacao, {});
    if (std::string quebra = OrigemForaDoEsperado(); !quebra.empty()) return quebra;
    if (std::string quebra = CampoComOutroValor(w); !quebra.empty()) return quebra;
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
        ServidorEmTeste servidor(banco);
        Cliente pagina(servidor);
        QVERIFY2(pagina.Entra().status == 201, "a página não entrou no servidor");
        Operador operador(banco, semente, pagina);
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
        // What each face managed to write, so that a run whose faces all failed shows it.
        std::string escritos;
        for (const auto &l : Linhas(banco, "select Origem, count(*) from tConfHistorico group by Origem order by 1"))
            escritos += " " + l[0] + "=" + l[1];
        qInfo("linhas do histórico por origem:%s", escritos.c_str());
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
