// TfGravaPerfil: asks for the name of a new profile.
#pragma once

#include "janela/plataforma/Dialogo.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfGravaPerfil : public TDialogo {
    Q_OBJECT
  public:
    explicit TfGravaPerfil(QWidget *pai);
    QPushButton *Button1, *Button2;
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;

    void FormActivate();
    // False when the key is consumed.
    bool Edit1KeyPress(int tecla);

  protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    bool event(QEvent *evento) override;
};
