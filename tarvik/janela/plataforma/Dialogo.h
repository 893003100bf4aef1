// A modal dialog that opens centred on the screen and gives Enter and
// Escape no meaning of their own (its controls decide what they do).
#pragma once

#include "Controles.h"

#include <QDialog>
#include <QKeyEvent>

class TDialogo : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent *evento) override {
        if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) return;
        QDialog::keyPressEvent(evento);
    }
    void showEvent(QShowEvent *evento) override {
        plataforma::CentraNaTela(this);
        QDialog::showEvent(evento);
    }
};
