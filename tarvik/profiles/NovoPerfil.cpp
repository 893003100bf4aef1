// Saving the values shown as a new profile.
#include "NovoNumeroPerfil.h"
#include "editor/uTarvik.h"
#include "plataforma/Mensagens.h"
#include "shell/Cp1252.h"
#include "uGravaPerfil.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
const QString TituloPerfil = "Cadastro de Perfil";
}

void TfMain::btnPerfilClick() {
    if (SemConexao(TituloPerfil)) return;
    if (!ValidaCampos()) return;
    fGravaPerfil->setWindowTitle(QString::fromUtf8("Salvar Configuração como um Perfil."));
    fGravaPerfil->Edit1->clear();
    if (fGravaPerfil->exec() == QDialog::Accepted && !GravaNovoPerfil(fGravaPerfil->Edit1->text())) return;
    if (rbPerfil->isEnabled()) rbPerfil->setFocus();
}

bool TfMain::GravaNovoPerfil(const QString &nome) {
    if (Executa(Comando::IdsPerfil) < 0) {
        bd.Derruba();
        return false;
    }
    const int32_t numero = NovoNumeroPerfil([this]() -> std::optional<int32_t> {
        if (!bd.Proxima()) return std::nullopt;
        return bd.Inteiro(1);
    });
    if (Executa(Comando::BeginTranPerfil) < 0) {
        bd.Derruba();
        return false;
    }
    if (Executa(Comando::InserePerfil, {numero, Dado{ParaBanco(nome)}}) < 0) {
        plataforma::MostraMensagem(this, {"Verifique o Nome do Perfil.", TituloPerfil, QMessageBox::Critical,
                                          QMessageBox::Ok, QMessageBox::Ok});
        Executa(Comando::Rollback);
        bd.Derruba();
        return false;
    }
    int32_t posicao = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++posicao) {
        QLineEdit *edit = EditDe(posicao);
        if (edit == nullptr || edit->text().isEmpty()) continue;
        if (Executa(Comando::InsereValorPerfil, {numero, e->Secao, e->Token, Dado{ParaBanco(edit->text())}}) < 0) {
            Executa(Comando::Rollback);
            bd.Derruba();
            return false;
        }
    }
    if (Executa(Comando::CommitPerfil) < 0) {
        DesfazTransacao();
        AvisaFalha(TituloPerfil, QString::fromUtf8("O servidor não confirmou a gravação.\nO perfil não foi gravado."));
        return false;
    }
    lblPerfil->setText(QString::number(numero));
    ePerfil->setText(nome);
    return true;
}
