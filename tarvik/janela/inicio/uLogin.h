// TfLogin: asks the operator's login and password when the server wants
// them. It opens without waiting (window-modal), so that nothing on the
// main thread waits for the operator while a connection thread may be
// waiting for the main thread.
#pragma once

#include "nucleo/banco/Credenciais.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TfLogin : public QDialog {
    Q_OBJECT
  public:
    explicit TfLogin(QWidget *pai);
    QLabel *lAviso, *lLogin, *lSenha, *lProblema;
    QLineEdit *eLogin, *eSenha;
    QPushButton *btnEntrar, *btnCancelar;

    // recusado: the server refused the last login and password given.
    void Pergunta(const QString &login, bool recusado);
    std::function<void(const Credenciais &)> AoEntrar;
    std::function<void()> AoCancelar;

  private:
    void Entra();
    void Cancela();
};

// Why the window asks.
QString AvisoPedeLogin();
