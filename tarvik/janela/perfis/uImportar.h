// TfImportar: picks the profile to import into the vehicle shown.
#pragma once

#include "janela/plataforma/Setas.h"

#include "janela/plataforma/Dialogo.h"
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct LinhaPerfil {
    int32_t id;
    QString nome;
};

class TfImportar : public TDialogo {
    Q_OBJECT
  public:
    explicit TfImportar(QWidget *pai);
    QLabel *lblPerfil, *Label1;
    QGroupBox *GroupBox1;
    QLineEdit *ePerfil;
    TSetas *UpDown1;
    QPushButton *Button1, *Button2;

    // The first profile in a direction from a number; set by the main
    // window. falhou tells a failed query from no row.
    std::function<std::optional<LinhaPerfil>(const QString &sentido, int32_t numero, bool &falhou)> BuscaPerfil;

    void UpDown1Click(TSetas::Botao botao);
};
