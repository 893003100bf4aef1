// TfHistorico: the saves of the vehicle or profile shown, newest first,
// with what each changed, a page at a time; "Restaurar" picks one to undo.
#pragma once

#include "nucleo/historico/Historico.h"
#include "janela/plataforma/Dialogo.h"

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfHistorico : public TDialogo {
    Q_OBJECT
  public:
    // Reads one page of the owner's history.
    using Leitor =
        std::function<nucleo::Resultado(nucleo::PaginaDoHistorico, std::vector<nucleo::GravacaoPassada> &)>;
    static constexpr int32_t PorPagina = 100;

    explicit TfHistorico(QWidget *pai);
    QLineEdit *eFiltro;
    QTreeWidget *arvore;
    QPushButton *btnMais, *btnRestaurar, *btnFechar;
    QLabel *lAviso;

    // The newest page; a failure to read it comes back and nothing is shown.
    nucleo::Resultado Mostra(const QString &titulo, const nucleo::Catalogo &catalogo, Leitor leitor);
    // The save chosen for "Restaurar".
    std::optional<nucleo::GravacaoPassada> Escolhida() const;
    // Whether this login may restore: without the right, "Restaurar" stays off.
    void PermiteRestaurar(bool sim) { podeRestaurar = sim; }

  private:
    void MaisAntigas();
    void Acrescenta(const std::vector<nucleo::GravacaoPassada> &pagina);
    void Filtra(const QString &texto);
    void FiltraGravacao(QTreeWidgetItem *gravacao, const QString &texto);

    Leitor leitor;
    bool podeRestaurar = true;
    nucleo::Catalogo catalogo;
    std::vector<nucleo::GravacaoPassada> gravacoes; // in the order of the tree's top level
};
