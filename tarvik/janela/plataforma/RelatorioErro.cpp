/*
 * Reports an application error in a critical message box with a single OK, titled with the
 * application's name.
 */
#include "RelatorioErro.h"

#include "texto/Cp1252.h"

#include <QCoreApplication>

namespace plataforma {

void MostraErro(QWidget *pai, const texto::ErroAplicacao &erro) {
    MostraMensagem(pai, {DoBanco(erro.what()), QCoreApplication::applicationName(),
                         QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

} // namespace plataforma
