/*
 * Shows an application error as a critical message with a single OK button, its text read as
 * UTF-8.
 */
#include "RelatorioErro.h"

#include <QCoreApplication>

namespace plataforma {

void MostraErro(QWidget *pai, const ErroAplicacao &erro) {
    MostraMensagem(pai, {QString::fromUtf8(erro.what()), QCoreApplication::applicationName(),
                         QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
}

} // namespace plataforma
