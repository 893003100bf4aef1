// Saving the changed values of the vehicle or profile shown, through the
// core: one transaction, a control row per stored value.
#include "nucleo/historico/Historico.h"
#include "nucleo/edicao/Validacao.h"
#include "janela/plataforma/Mensagens.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString NaoGravadas = QString::fromUtf8("As alterações não foram gravadas.");

} // namespace

QString TfMain::TituloDaGravacao() { return QString::fromUtf8("Configuração de Veículo"); }

// Two checks that need no statement come first, then the save, then one exit for each outcome.
// alvo is a copy, because the questions below let other handlers run and these may replace
// carregado.
void TfMain::btnSalvarClick() {
    if (SemConexao(TituloDaGravacao())) return;
    if (!TextosCabem(true, TituloDaGravacao(), NaoGravadas)) return;
    // Only the owner whose values a lookup loaded is written; without one the
    // rules still speak.
    const std::optional<DonoCarregado> alvo = carregado;
    // ValidaCampos shows any refusals in the message box, but nothing is written on this path.
    if (!alvo) {
        ValidaCampos();
        return;
    }
    IndiceCampo = 0;
    gbMsg->hide();
    const std::vector<nucleo::Mudanca> mudancas = MudancasDosEdits();
    // The same edicao serves every retry below, so fields the operator agreed to overwrite stay
    // agreed when a further divergence turns up.
    nucleo::Edicao edicao(*alvo, acaoPendente);
    // The stored rules are checked inside the save, in its round trips.
    nucleo::Checagem checagem = ChecagemDosCampos();
    nucleo::Resultado r = Grava(edicao, mudancas, checagem);
    while (r.falha == nucleo::Falha::Divergencia) {
        const QMessageBox::StandardButton escolha = EscolheDiante(r.mensagem);
        // The message box runs an event loop, so a lookup timer may have loaded another owner, or
        // none, while it was open. Going on would then reload or save on behalf of an owner no
        // longer on screen.
        if (DonoMostrado() != alvo->dono) {
            AvisaFalha(TituloDaGravacao(), OutroDonoMostrado(NaoGravadas));
            return;
        }
        if (escolha == QMessageBox::Discard) {
            btnRestaurarClick();
            return;
        }
        if (escolha != QMessageBox::Save) return; // back to editing
        edicao.SobrescreveListados(r.divergencias);
        // The retry sends the texts collected before the question, not a fresh reading of the
        // edits. It can meet a new divergence, which the loop asks about in turn.
        r = Grava(edicao, mudancas, checagem);
    }
    if (r.falha == nucleo::Falha::Regras) {
        MostraRecusas(checagem.falhas);
        return;
    }
    if (CatalogoRecarregado(r, TituloDaGravacao(), NaoGravadas)) return;
    if (r.semResposta && !ContaSemResposta(*alvo, mudancas, *r.semResposta)) return;
    // With semResposta set, this point is reached only when ContaSemResposta found the save
    // stored, so r not being Ok no longer counts as a failure.
    if (!r.Ok() && !r.semResposta) {
        AvisaFalha(TituloDaGravacao(), r.mensagem);
        return;
    }
    // The reload makes the stored values the new base for comparison. The vehicle lookup can stop
    // early on a busy connection without disabling Restaurar, so both buttons are disabled here as
    // well.
    btnRestaurarClick();
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
}

// Pairs the list with the texts by position, and that position goes into the Mudanca: if just the
// second field was edited, the result is {1, its text}. TextosDosEdits gives an empty text for a
// missing edit, so the null test keeps that from passing for a cleared field.
std::vector<nucleo::Mudanca> TfMain::MudancasDosEdits() const {
    std::vector<nucleo::Mudanca> mudancas;
    const nucleo::Valores textos = TextosDosEdits();
    size_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr && k < textos.size(); e = e->Prox, ++k)
        if (EditDe(static_cast<int32_t>(k)) != nullptr && ContaComoAlterado(e, textos[k]))
            mudancas.push_back({k, textos[k]});
    return mudancas;
}

nucleo::Resultado TfMain::Grava(nucleo::Edicao &edicao, const std::vector<nucleo::Mudanca> &mudancas,
                                nucleo::Checagem &checagem) {
    nucleo::Sessao sessao = Sessao();
    const nucleo::Resultado r = edicao.Salva(sessao, mudancas, &checagem);
    AvisaSemHistorico(sessao);
    return r;
}

// Another save changed what this one would replace: the operator chooses.
QMessageBox::StandardButton TfMain::EscolheDiante(const QString &divergencias) {
    const QString opcoes =
        QString::fromUtf8("\n\nDescartar: recarrega e descarta as suas alterações.\n"
                          "Salvar: grava as suas por cima das do outro operador, só nos campos acima.\n"
                          "Cancelar: volta à edição.");
    return plataforma::MostraMensagem(this, {divergencias + opcoes,
                                             TituloDaGravacao(),
                                             QMessageBox::Warning,
                                             QMessageBox::Discard | QMessageBox::Save | QMessageBox::Cancel,
                                             QMessageBox::Cancel,
                                             {QMessageBox::Discard, QMessageBox::Save, QMessageBox::Cancel}});
}

// An unknown comHistorico counts as true, so nothing is said until a session has found the history
// missing. tConexaoTimer resets comHistorico but not avisouSemHistorico, so a reconnection does
// not repeat the notice.
void TfMain::AvisaSemHistorico(nucleo::Sessao &sessao) {
    if (autoria.comHistorico.value_or(true) || autoria.avisouSemHistorico) return;
    autoria.avisouSemHistorico = true;
    eMsg->setText(nucleo::AvisoSemHistorico(sessao));
}

bool TfMain::TextosCabem(bool soAlterados, const QString &titulo, const QString &consequencia) {
    nucleo::ValoresAChecar valores;
    const nucleo::Valores textos = TextosDosEdits();
    size_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr && k < textos.size(); e = e->Prox, ++k)
        if (!soAlterados || ContaComoAlterado(e, textos[k])) valores.emplace_back(k, textos[k]);
    const std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaTextos(catalogo, valores);
    if (falhas.empty()) return true;
    AvisaFalha(titulo, falhas.front().mensagem + "\n" + consequencia);
    QLineEdit *edit = EditDe(static_cast<int32_t>(falhas.front().posicao));
    // A field on another tab sits in a hidden group box and cannot usefully take the focus; the
    // message alone then points to it.
    if (edit && edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
    return false;
}
