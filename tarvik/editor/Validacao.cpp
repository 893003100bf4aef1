// Checks every non-empty value against the rule that the database holds
// for its section, parameter and tracker model.
#include "IpParaInteiro.h"
#include "shell/Cp1252.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Apara works on the database's encoding, so the text is converted there and back.
QString AparaQ(const QString &s) { return DoBanco(Apara(ParaBanco(s))); }

} // namespace

// Goes on after a failure, so the message box ends with the last message found.
bool TfMain::ValidaCampos() {
    bool resultado = true;
    IndiceCampo = 0;
    gbMsg->hide();
    const std::string modelo = ParaBanco(eRastreador->text());
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++IndiceCampo) {
        QLineEdit *edit = EditDe(IndiceCampo);
        if (edit == nullptr || AparaQ(edit->text()).isEmpty()) continue;
        // A field whose rule cannot be fetched is passed over without changing the result, whereas
        // a rule that fails to run, below, makes it false.
        if (Executa(Comando::RegraDoCampo, {e->Secao, e->Token, Trecho{modelo}}) <= 0 || !bd.Proxima()) continue;
        const std::string regra = Apara(ParaBanco(bd.Texto(1)));
        if (regra.empty()) continue;
        // The stored rule is a command template, filled with section, token, model and value in
        // that order.
        const std::string comando =
            Formata(regra, {e->Secao, e->Token, Trecho{modelo}, Dado{ParaBanco(edit->text())}});
        if (bd.Executa(comando) <= 0) {
            resultado = false;
            continue;
        }
        if (!bd.Proxima()) continue;
        const QString mensagem = AparaQ(bd.Texto(1));
        // An empty message means that the value passed.
        if (mensagem.isEmpty()) continue;
        gbMsg->show();
        mMsg->setPlainText(mensagem);
        if (edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
        resultado = false;
    }
    return resultado;
}
