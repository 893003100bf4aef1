/*
 * Shows a modal message box, or passes the message to RespondeMensagem when that is set, and keeps
 * a running count of the beeps given.
 */
#include "Mensagens.h"

#include <QApplication>

namespace plataforma {

std::function<QMessageBox::StandardButton(const Mensagem &)> RespondeMensagem;

namespace {
int bipes = 0;
}

QMessageBox::StandardButton MostraMensagem(QWidget *pai, const Mensagem &m) {
    if (RespondeMensagem) return RespondeMensagem(m);
    QMessageBox caixa(m.icone, m.titulo, m.texto, m.botoes, pai);
    caixa.setDefaultButton(m.padrao);
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

void Bipe() {
    ++bipes;
    QApplication::beep();
}

int BipesDados() { return bipes; }

} // namespace plataforma
