// Every prompt of the program goes through here, so tests can answer them.
#pragma once

#include <QMessageBox>
#include <functional>
#include <vector>

namespace plataforma {

struct Mensagem {
    QString texto;
    QString titulo;
    QMessageBox::Icon icone;
    QMessageBox::StandardButtons botoes;
    QMessageBox::StandardButton padrao;
};

// Modal message box; returns the button chosen.
QMessageBox::StandardButton MostraMensagem(QWidget *pai, const Mensagem &m);

// Test seam: when set, it answers instead of the user and no box is shown.
extern std::function<QMessageBox::StandardButton(const Mensagem &)> RespondeMensagem;

// The default system beep; counted for tests.
void Bipe();
int BipesDados();

} // namespace plataforma
