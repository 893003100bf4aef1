// Saving the values shown as a new profile.
#include "NovoNumeroPerfil.h"
#include "editor/LimiteTexto.h"
#include "editor/uTarvik.h"
#include "plataforma/Controles.h"
#include "plataforma/Mensagens.h"
#include "shell/Cp1252.h"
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
    if (fGravaPerfil->exec() == QDialog::Accepted && !GravaNovoPerfil(fGravaPerfil->Edit1->text())) return;
    if (rbPerfil->isEnabled()) rbPerfil->setFocus();
}

bool TfMain::GravaNovoPerfil(const QString &nome) {
    if (const std::optional<QString> problema = ProblemaDeTexto("Nome do Perfil", nome, TamanhoNomePerfil)) {
        AvisaFalha(TituloPerfil, *problema + "\n" + NaoGravado);
        return false;
    }
    // The name dialog was modal: the connection may have gone meanwhile.
    if (SemConexao(TituloPerfil)) return false;
    const QString falha = QString::fromUtf8("Falha ao gravar no servidor.\n") + NaoGravado;
    if (Executa(Comando::IdsPerfil) < 0) {
        bd.Derruba();
        AvisaFalha(TituloPerfil, falha);
        return false;
    }
    const int32_t numero = NovoNumeroPerfil([this]() -> std::optional<int32_t> {
        if (!bd.Proxima()) return std::nullopt;
        return bd.Inteiro(1);
    });
    if (Executa(Comando::BeginTranPerfil) < 0) {
        DesfazTransacao();
        AvisaFalha(TituloPerfil, falha);
        return false;
    }
    if (Executa(Comando::InserePerfil, {numero, Dado{ParaBanco(nome)}}) < 0) {
        plataforma::MostraMensagem(this, {"Verifique o Nome do Perfil.", TituloPerfil, QMessageBox::Critical,
                                          QMessageBox::Ok, QMessageBox::Ok});
        Executa(Comando::Rollback);
        bd.Derruba();
        return false;
    }
    if (!GravaValoresDoNovoPerfil(numero)) {
        Executa(Comando::Rollback);
        bd.Derruba();
        AvisaFalha(TituloPerfil, falha);
        return false;
    }
    if (Executa(Comando::CommitPerfil) < 0) {
        DesfazTransacao();
        AvisaFalha(TituloPerfil, QString::fromUtf8("O servidor não confirmou a gravação.\nO perfil não foi gravado."));
        return false;
    }
    lblPerfil->setText(QString::number(numero));
    plataforma::MostraTexto(ePerfil, nome);
    return true;
}

// A new profile never starts on rows left under its number (by a profile
// deleted elsewhere without them): those go first.
bool TfMain::GravaValoresDoNovoPerfil(int32_t numero) {
    if (Executa(Comando::ApagaValoresDoId, {numero}) < 0 || Executa(Comando::ApagaControlesDoId, {numero}) < 0)
        return false;
    int32_t posicao = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++posicao) {
        QLineEdit *edit = EditDe(posicao);
        if (edit == nullptr || edit->text().isEmpty()) continue;
        if (Executa(Comando::InsereValorPerfil, {numero, e->Secao, e->Token, Dado{ParaBanco(edit->text())}}) < 0)
            return false;
    }
    return true;
}
