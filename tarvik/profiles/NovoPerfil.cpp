// Saving the values shown as a new profile.
#include "NovoNumeroPerfil.h"
#include "editor/uTarvik.h"
#include "plataforma/Controles.h"
#include "plataforma/Mensagens.h"
#include "nucleo/Gravacao.h"
#include "uGravaPerfil.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
const QString TituloPerfil = "Cadastro de Perfil";
const QString NaoGravado = QString::fromUtf8("O perfil não foi gravado.");
} // namespace

void TfMain::btnPerfilClick() {
    if (SemConexao(TituloPerfil)) return;
    if (!TextosCabem(false, TituloPerfil, NaoGravado)) return;
    if (!ValidaCampos()) return;
    fGravaPerfil->setWindowTitle(QString::fromUtf8("Salvar Configuração como um Perfil."));
    fGravaPerfil->Edit1->clear();
    // A save that fails returns here and leaves the focus alone; a cancelled dialog and a
    // successful save both go on to the line below.
    if (fGravaPerfil->exec() == QDialog::Accepted && !GravaNovoPerfil(fGravaPerfil->Edit1->text())) return;
    if (rbPerfil->isEnabled()) rbPerfil->setFocus();
}

bool TfMain::GravaNovoPerfil(const QString &nome) {
    nucleo::Sessao sessao = Sessao();
    int32_t numero = 0;
    autoria.origem = "janela";
    const nucleo::Resultado r = nucleo::GravaComoPerfil(sessao, nome, TextosDosEdits(), numero);
    // Called before the result is examined, so it runs after a failed save too.
    AvisaSemHistorico(sessao);
    if (!r.Ok()) {
        // The name dialog was modal: the connection may have gone meanwhile.
        AvisaFalha(TituloPerfil, r.mensagem);
        return false;
    }
    // Number and name change only once the save has succeeded: after a failure the window still
    // shows the profile it had before.
    lblPerfil->setText(QString::number(numero));
    plataforma::MostraTexto(ePerfil, nome);
    return true;
}
