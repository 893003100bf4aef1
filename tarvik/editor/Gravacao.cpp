// Saving the changed values of the vehicle or profile shown, in one
// transaction, with a control row per stored value.
#include "ClasseValor.h"
#include "LimiteTexto.h"
#include "plataforma/Mensagens.h"
#include "shell/Cp1252.h"
#include "uTarvik.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

const QString TituloGravacao = QString::fromUtf8("Configuração de Veículo");
const QString NaoGravadas = QString::fromUtf8("As alterações não foram gravadas.");

} // namespace

QString DataHoraTexto() {
    const QLocale local = QLocale::system();
    // The locale's long time format without its time zone.
    QString formatoHora = local.timeFormat(QLocale::LongFormat);
    formatoHora.remove(QRegularExpression("\\s*t+\\s*")).remove(QRegularExpression("\\s*\\(\\s*\\)"));
    const QDateTime agora = QDateTime::currentDateTime();
    return local.toString(agora.date(), QLocale::ShortFormat) + " " + local.toString(agora.time(), formatoHora.trimmed());
}

void TfMain::btnSalvarClick() {
    if (SemConexao(TituloGravacao)) return;
    if (!TextosCabem(true, TituloGravacao, NaoGravadas)) return;
    if (!ValidaCampos()) return;
    IndiceCampo = 0;
    const bool perfil = rbPerfil->isChecked();
    const QString status = perfil ? "F" : "P";
    // Only the owner whose values a lookup loaded is written.
    const std::optional<int32_t> id = DonoMostrado();
    if (!id) return;
    if (Executa(Comando::BeginTran) < 0) {
        DesfazTransacao();
        AvisaFalha(TituloGravacao, QString::fromUtf8("O servidor não iniciou a gravação.\n") + NaoGravadas);
        return;
    }
    if (perfil && !PerfilConfere(*id, TituloGravacao, NaoGravadas)) return;
    if (!GravaAlteracoes(*id, status)) return;
    if (Executa(Comando::Commit) < 0) {
        DesfazTransacao();
        AvisaFalha(TituloGravacao, QString::fromUtf8("O servidor não confirmou a gravação.\nAs alterações não foram gravadas."));
        return;
    }
    btnRestaurarClick();
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
}

bool TfMain::TextosCabem(bool soAlterados, const QString &titulo, const QString &consequencia) {
    int32_t k = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++k) {
        QLineEdit *edit = EditDe(k);
        if (edit == nullptr || (soAlterados && edit->text() == e->ValorLido)) continue;
        if (const std::optional<QString> problema = ProblemaDeTexto(e->Descricao, edit->text(), TamanhoValor)) {
            AvisaFalha(titulo, *problema + "\n" + consequencia);
            if (edit->isVisibleTo(this) && edit->isEnabled()) edit->setFocus();
            return false;
        }
    }
    return true;
}

bool TfMain::GravaAlteracoes(int32_t id, const QString &status) {
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++IndiceCampo) {
        QLineEdit *edit = EditDe(IndiceCampo);
        if (edit == nullptr || edit->text() == e->ValorLido) continue;
        bool invalido = false;
        if (GravaValor(e, edit, id, status, invalido)) continue;
        // Rolled back first: the locks go before the operator reads the box.
        DesfazTransacao();
        if (invalido) {
            plataforma::MostraMensagem(this, {QString::fromUtf8("Dados Inválidos\nPor Favor Verifique"), TituloGravacao,
                                              QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
        } else if (OutroGravou(id, status)) {
            AvisaFalha(TituloGravacao,
                       QString::fromUtf8("Outro operador gravou este mesmo %1 no mesmo instante.\n"
                                         "As alterações não foram gravadas; uma nova tentativa será gravada.")
                           .arg(status == "F" ? "perfil" : QString::fromUtf8("veículo")));
        } else {
            AvisaFalha(TituloGravacao, QString::fromUtf8("Falha ao gravar no servidor.\nAs alterações não foram gravadas."));
        }
        return false;
    }
    return true;
}

bool TfMain::GravaValor(TLista *e, QLineEdit *edit, int32_t id, const QString &status, bool &invalido) {
    const Trecho letra{status.toStdString()};
    if (Executa(Comando::ApagaValor, {id, e->Secao, e->Token, letra}) < 0) return false;
    if (edit->text().isEmpty()) return true;
    const std::optional<std::string> valor = PreparaValor(e->Secao, e->Token, ParaBanco(edit->text()));
    if (!valor) {
        invalido = true;
        return false;
    }
    if (Executa(Comando::InsereValor, {id, e->Secao, e->Token, letra, Dado{*valor}}) < 0) return false;
    if (Executa(Comando::ApagaControle, {id, e->Secao, letra}) < 0) return false;
    return Executa(Comando::InsereControle, {id, e->Secao, letra, Dado{ParaBanco(DataHoraTexto())}}) >= 0;
}

// After a refused write: the stored values are no longer those the editor
// loaded, so another save came in between (a duplicate key, most often).
bool TfMain::OutroGravou(int32_t id, const QString &status) {
    if (Executa(status == "F" ? Comando::ValoresPerfil : Comando::ValoresVeiculo, {id}) <= 0) return false;
    for (TLista *e = ListaCampos(); e != nullptr && bd.Proxima(); e = e->Prox)
        if (e->ValorLido != MarcaImportado && bd.Texto(3) != e->ValorLido) return true;
    return false;
}

// Inside the transaction: the profile shown still exists under the name
// shown. Otherwise rolls back and tells the operator.
bool TfMain::PerfilConfere(int32_t id, const QString &titulo, const QString &consequencia) {
    const bool falhou = Executa(Comando::TravaPerfil, {id}) < 0 || Executa(Comando::NomePerfil, {id}) <= 0;
    const bool confere = !falhou && bd.Proxima() && bd.Texto(1) == ePerfil->text();
    if (confere) return true;
    DesfazTransacao();
    if (falhou)
        AvisaFalha(titulo, QString::fromUtf8("Falha ao consultar o perfil no servidor.\n") + consequencia);
    else
        AvisaFalha(titulo, QString::fromUtf8("O perfil '%1' foi apagado ou alterado por outro operador.\n").arg(ePerfil->text()) +
                               consequencia);
    return false;
}
