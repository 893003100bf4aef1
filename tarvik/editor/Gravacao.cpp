// Saving the changed values of the vehicle or profile shown, through the
// core: one transaction, a control row per stored value.
#include "nucleo/Historico.h"
#include "nucleo/Validacao.h"
#include "plataforma/Mensagens.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString TituloGravacao = QString::fromUtf8("Configuração de Veículo");
const QString NaoGravadas = QString::fromUtf8("As alterações não foram gravadas.");

} // namespace

// Sends the edits that differ from the values last read, and lets the core refuse if the stored
// ones diverged. Overwriting happens only in a second Grava, after the operator chose it. When a
// save fails the edits stay on screen.
void TfMain::btnSalvarClick() {
    if (SemConexao(TituloGravacao)) return;
    // Only altered texts are tested, so a value that was already there cannot block the save of
    // another field.
    if (!TextosCabem(true, TituloGravacao, NaoGravadas)) return;
    // Only the owner whose values a lookup loaded is written; without one the
    // rules still speak.
    const std::optional<int32_t> id = DonoMostrado();
    if (!id) {
        ValidaCampos();
        return;
    }
    IndiceCampo = 0;
    gbMsg->hide();
    std::vector<nucleo::Mudanca> mudancas;
    nucleo::Valores lidos;
    const nucleo::Valores textos = TextosDosEdits();
    size_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr && k < textos.size(); e = e->Prox, ++k) {
        // lidos gets an entry for each field passed, changed or not, so its index stays the
        // field's place; mudancas holds only the changed ones. If just the third field changed,
        // mudancas is {2, text}.
        lidos.push_back(e->ValorLido);
        if (EditDe(static_cast<int32_t>(k)) != nullptr && textos[k] != e->ValorLido) mudancas.push_back({k, textos[k]});
    }
    const nucleo::Dono dono{rbPerfil->isChecked() ? 'F' : 'P', *id};
    // When both flags are set, the restore wins over the import.
    autoria.origem = restaurado ? "restauracao" : importado ? "importacao" : "janela";
    // The stored rules are checked inside the save, in its round trips.
    nucleo::Checagem checagem = ChecagemDosCampos();
    nucleo::Resultado r = Grava(dono, mudancas, lidos, false, checagem);
    if (r.falha == nucleo::Falha::Divergencia) {
        switch (EscolheDiante(r.mensagem)) {
        case QMessageBox::Discard: btnRestaurarClick(); return;
        case QMessageBox::Save:
            // A restore or an import keeps its own origin even when it overwrites.
            if (autoria.origem == "janela") autoria.origem = "sobrescrita"; // recorded as such
            // r is replaced, so the tests below judge this second attempt; a further divergence is
            // reported as a failure, not asked about again.
            r = Grava(dono, mudancas, lidos, true, checagem);
            break;
        default: return; // back to editing
        }
    }
    if (r.falha == nucleo::Falha::Regras) {
        MostraRecusas(checagem.falhas);
        return;
    }
    if (!r.Ok()) {
        AvisaFalha(TituloGravacao, r.mensagem);
        return;
    }
    btnRestaurarClick();
    // The buttons are disabled after the reload, so whatever the reload does to them is
    // overridden.
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
}

nucleo::Resultado TfMain::Grava(nucleo::Dono dono, const std::vector<nucleo::Mudanca> &mudancas,
                                const nucleo::Valores &lidos, bool sobrescrever, nucleo::Checagem &checagem) {
    nucleo::Sessao sessao = Sessao();
    // The name goes along only for a profile; a vehicle sends an empty string.
    const nucleo::Resultado r = nucleo::Grava(sessao, dono, mudancas, lidos, dono.Perfil() ? ePerfil->text() : QString(),
                                              sobrescrever, &checagem);
    AvisaSemHistorico(sessao);
    return r;
}

// Another save changed what this one would replace: the operator chooses.
QMessageBox::StandardButton TfMain::EscolheDiante(const QString &divergencias) {
    const QString opcoes = QString::fromUtf8("\n\nDescartar: recarrega e descarta as suas alterações.\n"
                                             "Salvar: grava as suas por cima das do outro operador.\n"
                                             "Cancelar: volta à edição.");
    return plataforma::MostraMensagem(this, {divergencias + opcoes, TituloGravacao, QMessageBox::Warning,
                                             QMessageBox::Discard | QMessageBox::Save | QMessageBox::Cancel,
                                             QMessageBox::Cancel});
}

void TfMain::AvisaSemHistorico(nucleo::Sessao &sessao) {
    // An unset comHistorico counts as having history, so the notice waits for a definite false,
    // and the flag then keeps it from being repeated.
    if (autoria.comHistorico.value_or(true) || autoria.avisouSemHistorico) return;
    autoria.avisouSemHistorico = true;
    eMsg->setText(nucleo::AvisoSemHistorico(sessao));
}

// Keeps each text's place beside it, so that the first failure can be led back to its edit. Only
// that failure is shown, with the consequence the caller worded.
bool TfMain::TextosCabem(bool soAlterados, const QString &titulo, const QString &consequencia) {
    nucleo::ValoresAChecar valores;
    const nucleo::Valores textos = TextosDosEdits();
    size_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr && k < textos.size(); e = e->Prox, ++k)
        if (!soAlterados || textos[k] != e->ValorLido) valores.emplace_back(k, textos[k]);
    const std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaTextos(catalogo, valores);
    if (falhas.empty()) return true;
    AvisaFalha(titulo, falhas.front().mensagem + "\n" + consequencia);
    QLineEdit *edit = EditDe(static_cast<int32_t>(falhas.front().posicao));
    // isVisibleTo is false for an edit inside a hidden container, which then does not get the
    // focus.
    if (edit && edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
    return false;
}
