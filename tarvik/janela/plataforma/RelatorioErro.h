// The application's default error report: a conversion or format error
// ends the handler, its message is shown, and the program goes on.
#pragma once

#include "Mensagens.h"
#include "texto/Erros.h"

namespace plataforma {

void MostraErro(QWidget *pai, const texto::ErroAplicacao &erro);

template <typename F> void Protegido(QWidget *pai, F &&handler) {
    try {
        handler();
    } catch (const texto::ErroAplicacao &erro) {
        MostraErro(pai, erro);
    }
}

} // namespace plataforma
