// TfFrota, "Aplicar a vários veículos": the selection, the dry run's table
// (sortable, filterable), the apply with progress and cancel, the report as
// CSV. The runs use a connection of their own on a worker thread, so the
// window's connection and its thread hand-over are never touched.
#pragma once

#include "nucleo/frota/Aplicacao.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/Credenciais.h"
#include "janela/plataforma/Dialogo.h"

#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

class TfFrota : public TDialogo {
    Q_OBJECT
  public:
    TfFrota(QWidget *pai, const Configuracao &configuracao);
    // The window's login, for the runs' own connections.
    void DefineCredenciais(const std::optional<Credenciais> &c) { credenciais = c; }
    ~TfFrota() override;

    QLineEdit *eVeiculos, *eModelo, *eNome, *eDe, *eAte, *eFirmwareMin, *eFirmwareAbaixo;
    QComboBox *cbFonte;
    QLineEdit *eFonte, *eSecoes, *eFiltro;
    QPushButton *btnSimular, *btnAplicar, *btnCancelar, *btnRelatorio, *btnFechar;
    QTableView *tabela;
    QStandardItemModel *modelo;
    QSortFilterProxyModel *filtro;
    QProgressBar *progresso;
    QLabel *lResumo;

    bool Rodando() const { return trabalho != nullptr; }
    // The table as CSV, one line per vehicle; false when it cannot be written.
    bool SalvaRelatorio(const QString &caminho);

  protected:
    void reject() override;
    void closeEvent(QCloseEvent *evento) override;

  private:
    void Simular();
    void Aplicar();
    void Relatorio();
    // Runs passo on a connection of its own, on a worker thread.
    void Roda(std::function<nucleo::Resultado(nucleo::Sessao &)> passo);
    void Terminou();
    void Mostra();
    void Progride(size_t feitos, size_t total);
    void MostraProgresso();
    void Habilita();

    Configuracao configuracao;
    std::optional<Credenciais> credenciais;
    QThread *trabalho = nullptr;
    std::atomic<bool> cancelar = false;
    // The worker's count, shown by the main thread's clock: no call crosses
    // between the threads but these two numbers.
    std::atomic<size_t> feitosAgora = 0, totalAgora = 0;
    std::atomic<bool> esperandoVez = false; // another run holds the embedded database
    QTimer *relogio;
    // Written by the worker, read after it finished.
    nucleo::Plano plano;
    nucleo::Resultado resultado;
    std::atomic<bool> entregue = false; // the thread's results, once it set this
    QString lote; // the run being applied or last applied
    bool aplicado = false;
};
