// TfMain: the main window, its fixed controls and the state that its
// handlers share. The handlers live in the files of their subject.
#pragma once

#include "nucleo/edicao/Confirmacao.h"
#include "nucleo/edicao/Edicao.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/historico/Historico.h"
#include "nucleo/TLista.h"
#include "nucleo/edicao/Validacao.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/uBDados.h"
#include "nucleo/sql/Comandos.h"
#include "janela/plataforma/Setas.h"
#include "janela/inicio/uConexao.h"
#include "nucleo/banco/Credenciais.h"

#include <QMessageBox>
#include <QWidget>
#include <array>
#include <optional>
#include <set>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class TAbas;
class TfGravaPerfil;
class TfImportar;
class TfHistorico;
class TfFrota;
class TfLogin;
struct LinhaPerfil;

// The owner whose stored values the editor holds: what Save, "Apagar
// Perfil", "Histórico" and a profile copy act on.
using nucleo::DonoCarregado;

class TfMain : public QWidget, public IJanelaConexao {
    Q_OBJECT
  public:
    TfMain(const Configuracao &configuracao, int32_t veiculoInicial, int32_t abaInicial);
    ~TfMain() override;

    // Fixed controls.
    TAbas *tcDados;
    QPushButton *btnSalvar, *btnRestaurar, *btnPerfil, *btnFechar, *btnImportar, *btnApagarPerfil;
    QPushButton *btnHistorico;
    QLineEdit *eMsg, *eVeiculo, *eNomeVeiculo, *eRastreador, *eVersao, *ePerfil;
    QGroupBox *GroupBox1, *gbMsg;
    QLabel *lMsg, *Label2, *Label3, *Label4, *lblPerfil;
    TSetas *UpDown1, *UpDown2;
    QRadioButton *rbVeiculo, *rbPerfil;
    QPlainTextEdit *mMsg;
    QTimer *tConsulta, *tConexao, *tConsultaPerfil;
    TfGravaPerfil *fGravaPerfil;
    TfImportar *fImportar;
    TfHistorico *fHistorico;
    TfFrota *fFrota = nullptr; // made when first opened
    TfLogin *fLogin;

    // Shared state.
    TConexaoSql Conexao{};
    nucleo::Autoria autoria = nucleo::AutoriaLocal("janela"); // who saves, for the history
    std::array<QGroupBox *, 6> GruposSecao{};
    std::vector<QLineEdit *> EditsCampo;
    int32_t IndiceCampo = 0;
    int32_t MaxLargura = 0;
    QString Sentido;
    bool PodeEditar = false;
    int32_t AbaInicial = 0;
    int32_t VeiculoInicial = 0;

    // Start-up and hand-off.
    void FormCreate();
    void RecebeParametros(int32_t veiculo, int32_t aba);
    void RecebeEntrega(int32_t veiculo, int32_t aba); // a second start handed these over
    void btnFecharClick();
    bool TentativaEmCurso() const { return tentativaEmCurso; }

    // Connection supervisor and the steps of the connection thread.
    void tConexaoTimer();
    QObject *ObjetoPrincipal() override { return this; }
    TLista *ListaCampos() const override { return listaCampos; }
    void DefineListaCampos(TLista *cabeca) override { listaCampos = cabeca; }
    void MostraStatus(int32_t resultado) override;
    void MostraCampo(int32_t aba, TLista *entrada) override;
    void AtualizaAbas() override;
    void MostraLegendas() override;
    void MostraAbaInicial() override;
    void MostraFaltaCatalogo() override;
    // The login the window is connected with (or connecting with), when it asked for one.
    std::optional<QString> LoginDaConexao() const;

    // Parameter editor.
    void CriaCampo(int32_t aba, TLista *entrada);
    void CriaLegendas();
    // The catalogue changed under the window (the core holds the new one):
    // the fields are built again and the operator is told. RecarregaCampos
    // also loads the owner shown again and puts back what was typed, by
    // section and token, where the field still exists.
    void RecriaCampos();
    void RecarregaCampos();
    // On Falha::CatalogoMudou: the fields reloaded and the failure told. False otherwise.
    bool CatalogoRecarregado(const nucleo::Resultado &r, const QString &titulo, const QString &consequencia);
    void CampoAlterado();
    void tcDadosChange();

    // Vehicle lookup.
    void tConsultaTimer();
    bool eVeiculoKeyPress(QChar &tecla);
    void UpDown1Click(TSetas::Botao botao);
    void btnRestaurarClick();
    void rbVeiculoClick();

    bool ValidaCampos();
    nucleo::Checagem ChecagemDosCampos() const;
    void MostraRecusas(const std::vector<nucleo::FalhaDeCampo> &falhas);
    void btnSalvarClick();

    // Profiles.
    void rbPerfilClick();
    void UpDown2Click(TSetas::Botao botao);
    void tConsultaPerfilTimer();
    void btnPerfilClick();
    void btnApagarPerfilClick();
    void btnImportarClick();
    void btnHistoricoClick();
    // Ctrl+Shift+A: "Aplicar a vários veículos", on a connection of its own.
    void AbreFrota();

    // The number of the vehicle whose values the editor shows, if any.
    std::optional<int32_t> VeiculoMostrado() const;
    // The vehicle or profile whose stored values the editor holds, if any.
    std::optional<nucleo::Dono> DonoMostrado() const;
    const std::optional<DonoCarregado> &Carregado() const { return carregado; }
    const nucleo::Catalogo &Catalogo() const { return catalogo; }

  protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

  private:
    void CriaControles();
    void CriaCabecalho();
    void CriaAbas();
    void LigaHandlers();

    // Database work of the main thread, through the core.
    Dialeto DialetoAtual();
    nucleo::Sessao Sessao();
    void LeDireitos(); // at each connection: what its login may do
    bool SemConexao(const QString &titulo); // tells the operator when Status is not 0
    void AvisaFalha(const QString &titulo, const QString &texto);
    // A lookup that ran out of time is told, not repeated: each try would wait as long.
    bool AvisaConsultaEsgotada(uint64_t esgotadosAntes);

    // Shared by the vehicle and the profile lookup.
    bool IniciaConsulta(QTimer *repeticao);
    void EsvaziaEdits();
    void EsvaziaValoresLidos();
    // prontos: the values that the lookup already brought, if it did. The
    // owner becomes the one shown once its values are in.
    // veiculo: a vehicle's fixed fields follow its model; a profile has none.
    bool CarregaValores(nucleo::Dono dono, const QString &nomePerfil, std::optional<nucleo::Veiculo> veiculo,
                        std::optional<nucleo::Valores> prontos = std::nullopt);
    // The only place where the owner shown changes.
    void DefineCarregado(std::optional<DonoCarregado> novo) { carregado = std::move(novo); }
    void AplicaRegraDeCampo(QLineEdit *edit, int32_t modelo, int32_t secao, int32_t token);
    // A field of a section the login may not change: read-only, and looks it.
    void AplicaDireitoDeCampo(QLineEdit *edit, char status, int32_t secao);
    QLineEdit *EditDe(int32_t indice) const;

    std::optional<LinhaPerfil> BuscaPerfil(const QString &sentido, int32_t numero, bool &falhou);
    bool GravaNovoPerfil(const QString &nome, const nucleo::Valores &valores);
    // Before values shown are copied: the owner's stored values are still
    // those loaded, or the operator chose to go on.
    bool SeguePorCimaDeOutraGravacao(const QString &titulo, const QString &pergunta);
    // The texts of the edits, by catalogue position.
    nucleo::Valores TextosDosEdits() const;
    // Every edit whose text differs from its ValorLido.
    std::vector<nucleo::Mudanca> MudancasDosEdits() const;
    // Every value to write (all non-empty ones, or only the changed) fits its column and Windows-1252.
    bool TextosCabem(bool soAlterados, const QString &titulo, const QString &consequencia);
    void AvisaSemHistorico(nucleo::Sessao &sessao); // once, in the status line
    nucleo::Resultado Grava(nucleo::Edicao &edicao, const std::vector<nucleo::Mudanca> &mudancas,
                            nucleo::Checagem &checagem);
    static QString TituloDaGravacao(); // the title of what a save tells
    QMessageBox::StandardButton EscolheDiante(const QString &divergencias);
    std::optional<std::set<size_t>> AlteradosDepoisAPular(const nucleo::GravacaoPassada &escolhida);
    // A commit that went out as the connection dropped: asked, then told;
    // true when it landed.
    nucleo::Confirmacao ConfereSemResposta(const DonoCarregado &alvo, const std::vector<nucleo::Mudanca> &mudancas,
                                           const nucleo::SemResposta &gravacao);
    bool ContaSemResposta(const DonoCarregado &alvo, const std::vector<nucleo::Mudanca> &mudancas,
                          const nucleo::SemResposta &gravacao);

    Configuracao configuracao;
    TBDados bd{Conexao};
    std::optional<Dialeto> dialeto;
    TLista *listaCampos = nullptr;
    nucleo::Catalogo catalogo; // the list as values, once it is whole
    // What the unsaved edits come from: typing, an import, or values put back from the history.
    nucleo::Acao acaoPendente = nucleo::Acao::Edicao;
    // Whether a field's text is written by Save: every field after an import.
    bool ContaComoAlterado(const TLista *e, const QString &texto) const {
        return acaoPendente == nucleo::Acao::Importacao || texto != e->ValorLido;
    }
    bool tentativaEmCurso = false;
    // The server's login, when it asks for one: the attempt asks only after
    // its thread has ended, and the supervisor waits while the operator
    // answers, or after they gave up.
    enum class EstadoLogin { Livre, Pendente, Perguntando, Cancelado };
    EstadoLogin estadoLogin = EstadoLogin::Livre;
    std::optional<Credenciais> credenciais; // in memory only; reused on every reconnection
    Segredo TextoParaConectar() const;
    void PedeLogin();
    void EntrouComLogin(const Credenciais &novas);
    void CancelouLogin();
    uint64_t esgotadosAvisados = 0; // time-limit cancellations already told to the operator
    std::optional<DonoCarregado> carregado; // changed only by DefineCarregado
};

// The number a lookup starts from.
std::optional<int32_t> NumeroDaConsulta(const QString &texto, const QString &sentido, int32_t seMaior,
                                        int32_t seMenor);

// Told when a modal question ended on a window that shows another owner
// than the one it was about.
QString OutroDonoMostrado(const QString &consequencia);

constexpr int IntervaloRepeticao = 5000; // ms before a failed or postponed lookup runs again
