// Checks every non-empty value against the rule that the database holds
// for its section, parameter and tracker model; the last refusal is shown.
#include "nucleo/edicao/Checagem.h"
#include "nucleo/edicao/Validacao.h"
#include "texto/Cp1252.h"
#include "texto/Erros.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

nucleo::Valores TfMain::TextosDosEdits() const {
    nucleo::Valores textos;
    for (size_t k = 0; k < catalogo.size(); ++k) {
        QLineEdit *edit = EditDe(static_cast<int32_t>(k));
        textos.push_back(edit ? edit->text() : QString());
    }
    return textos;
}

nucleo::Checagem TfMain::ChecagemDosCampos() const {
    nucleo::Checagem checagem{eRastreador->text(), {}, {}, carregado ? carregado->veiculo : std::nullopt, {}};
    const nucleo::Valores textos = TextosDosEdits();
    for (size_t k = 0; k < textos.size(); ++k) checagem.valores.emplace_back(k, textos[k]);
    return checagem;
}

bool TfMain::ValidaCampos() {
    IndiceCampo = 0;
    gbMsg->hide();
    const nucleo::Checagem checagem = ChecagemDosCampos();
    nucleo::Sessao sessao = Sessao();
    const uint64_t esgotados = bd.Esgotados();
    const std::vector<nucleo::FalhaDeCampo> falhas = nucleo::ValidaRegras(sessao, checagem.modelo, checagem.valores);
    if (bd.Esgotados() != esgotados) { // rules not checked in time did not pass
        AvisaFalha(QString::fromUtf8("Validação"), QString::fromUtf8("Falha ao consultar as regras no servidor."));
        return false;
    }
    MostraRecusas(falhas);
    return falhas.empty();
}

// The last refusal stays in the message box; a rule that does not fit its
// arguments is reported as an error.
void TfMain::MostraRecusas(const std::vector<nucleo::FalhaDeCampo> &falhas) {
    for (const nucleo::FalhaDeCampo &f : falhas) {
        if (f.regraInvalida) throw texto::ErroFormato(ParaBanco(f.mensagem));
        // A rule whose statement failed on the server is said too: a refusal
        // without a word left the operator pressing Save again and again.
        gbMsg->show();
        mMsg->setPlainText(nucleo::MensagemDaFalha(f));
        QLineEdit *edit = EditDe(static_cast<int32_t>(f.posicao));
        if (edit && edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
    }
}
