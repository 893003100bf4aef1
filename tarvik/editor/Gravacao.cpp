// Saving the changed values of the vehicle or profile shown, through the
// core: one transaction, a control row per stored value.
#include "nucleo/Historico.h"
#include "nucleo/Validacao.h"
#include "plataforma/Mensagens.h"
#include "uTarvik.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

const QString TituloGravacao = QString::fromUtf8("Configuração de Veículo");
const QString NaoGravadas = QString::fromUtf8("As alterações não foram gravadas.");

} // namespace

void TfMain::btnSalvarClick() {
    if (SemConexao(TituloGravacao)) return;
    if (!TextosCabem(true, TituloGravacao, NaoGravadas)) return;
    if (!ValidaCampos()) return;
    IndiceCampo = 0;
    const bool perfil = rbPerfil->isChecked();
    // Only the owner whose values a lookup loaded is written.
    const std::optional<int32_t> id = DonoMostrado();
    if (!id) return;
    std::vector<nucleo::Mudanca> mudancas;
    nucleo::Valores lidos;
    const nucleo::Valores textos = TextosDosEdits();
    size_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr && k < textos.size(); e = e->Prox, ++k) {
        lidos.push_back(e->ValorLido);
        if (EditDe(static_cast<int32_t>(k)) != nullptr && textos[k] != e->ValorLido) mudancas.push_back({k, textos[k]});
    }
    autoria.origem = importado ? "importacao" : "janela";
    nucleo::Sessao sessao = Sessao();
    const nucleo::Resultado r =
        nucleo::Grava(sessao, {perfil ? 'F' : 'P', *id}, mudancas, lidos, perfil ? ePerfil->text() : QString());
    AvisaSemHistorico(sessao);
    if (!r.Ok()) {
        AvisaFalha(TituloGravacao, r.mensagem);
        return;
    }
    btnRestaurarClick();
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
}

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
        if (!soAlterados || textos[k] != e->ValorLido) valores.emplace_back(k, textos[k]);
    const std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaTextos(catalogo, valores);
    if (falhas.empty()) return true;
    AvisaFalha(titulo, falhas.front().mensagem + "\n" + consequencia);
    QLineEdit *edit = EditDe(static_cast<int32_t>(falhas.front().posicao));
    if (edit && edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
    return false;
}
