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
    // Left to right, as the text names them; empty: Sim before Não, OK first.
    std::vector<QMessageBox::StandardButton> ordem = {};
};

// The button's text in Portuguese, with its accelerator.
QString TextoDoBotao(QMessageBox::StandardButton b);

// Modal message box; returns the button chosen.
QMessageBox::StandardButton MostraMensagem(QWidget *pai, const Mensagem &m);

// Test seam: when set, it answers instead of the user and no box is shown.
extern std::function<QMessageBox::StandardButton(const Mensagem &)> RespondeMensagem;

// The default system beep; counted for tests.
void Bipe();
int BipesDados();

} // namespace plataforma
