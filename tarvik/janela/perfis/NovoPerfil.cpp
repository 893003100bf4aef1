// Saving the values shown as a new profile.
#include "janela/editor/uTarvik.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/edicao/Guarda.h"
#include "nucleo/valores/NovoNumeroPerfil.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"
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
    // The copy is of what the window shows now, for the owner it names now:
    // the name dialog is modal, and lookups and hand-offs run meanwhile.
    const bool modoPerfil = rbPerfil->isChecked();
    const std::optional<nucleo::Dono> dono = DonoMostrado();
    const nucleo::Valores valores = TextosDosEdits();
    fGravaPerfil->setWindowTitle(QString::fromUtf8("Salvar Configuração como um Perfil."));
    fGravaPerfil->Edit1->clear();
    if (fGravaPerfil->exec() == QDialog::Accepted) {
        if (SemConexao(TituloPerfil)) return;
        if (DonoMostrado() != dono || rbPerfil->isChecked() != modoPerfil) {
            AvisaFalha(TituloPerfil, OutroDonoMostrado(NaoGravado));
            return;
        }
        if (!SeguePorCimaDeOutraGravacao(TituloPerfil,
                                         QString::fromUtf8("Gravar o perfil com os valores mostrados?")))
            return;
        if (!GravaNovoPerfil(fGravaPerfil->Edit1->text(), valores)) return;
    }
    if (rbPerfil->isEnabled()) rbPerfil->setFocus();
}

bool TfMain::GravaNovoPerfil(const QString &nome, const nucleo::Valores &valores) {
    nucleo::Sessao sessao = Sessao();
    int32_t numero = 0;
    const nucleo::Resultado r = nucleo::GravaComoPerfil(sessao, nome, valores, numero);
    AvisaSemHistorico(sessao);
    if (CatalogoRecarregado(r, TituloPerfil, NaoGravado)) return false;
    if (!r.Ok()) {
        AvisaFalha(TituloPerfil, r.mensagem);
        return false;
    }
    lblPerfil->setText(QString::number(numero));
    plataforma::MostraTexto(ePerfil, nome);
    // In profile mode the window now names the copy, and acts on it; what it
    // holds is what was just written.
    if (rbPerfil->isChecked()) {
        DefineCarregado(DonoCarregado{{'F', numero}, nome, valores, std::nullopt});
        // What Save compares with is the copy's values now: typing a field
        // back to the original's is a change of the copy.
        size_t k = 0;
        for (TLista *e = ListaCampos(); e != nullptr && k < valores.size(); e = e->Prox, ++k) e->ValorLido = valores[k];
        tcDadosChange(); // "Apagar Perfil" follows the name shown
    }
    return true;
}

bool TfMain::SeguePorCimaDeOutraGravacao(const QString &titulo, const QString &pergunta) {
    if (!carregado) return true;
    nucleo::Sessao sessao = Sessao();
    nucleo::Valores atuais;
    if (const nucleo::Resultado r = nucleo::CarregaValores(sessao, carregado->dono, atuais); !r.Ok()) {
        if (CatalogoRecarregado(r, titulo, NaoGravado)) return false;
        AvisaFalha(titulo, QString::fromUtf8("Falha ao consultar o servidor.\n") + NaoGravado);
        return false;
    }
    atuais.resize(catalogo.size());
    const std::vector<nucleo::Divergencia> mudaram = nucleo::Diferencas(carregado->guarda, atuais);
    if (mudaram.empty()) return true;
    const QString texto = nucleo::Descreve(catalogo, carregado->dono, mudaram, pergunta);
    return plataforma::MostraMensagem(this, {texto, titulo, QMessageBox::Warning,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) ==
           QMessageBox::Yes;
}
