// TfHistorico: the saves of the vehicle or profile shown, newest first,
// with what each changed; "Restaurar" picks one to undo.
#pragma once

#include "nucleo/Historico.h"
#include "plataforma/Dialogo.h"

#include <optional>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfHistorico : public TDialogo {
    Q_OBJECT
  public:
    explicit TfHistorico(QWidget *pai);
    QLineEdit *eFiltro;
    QTreeWidget *arvore;
    QPushButton *btnRestaurar, *btnFechar;

    void Mostra(const QString &titulo, const std::vector<nucleo::GravacaoPassada> &gravacoes,
                const nucleo::Catalogo &catalogo);
    // The save chosen for "Restaurar", by its place in what was shown.
    std::optional<size_t> Escolhida() const;

  private:
    void Filtra(const QString &texto);
};
