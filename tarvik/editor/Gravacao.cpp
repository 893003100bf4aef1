// Saving the changed values of the vehicle or profile shown, in one
// transaction, with a control row per stored value.
#include "ClasseValor.h"
#include "plataforma/Mensagens.h"
#include "shell/Cp1252.h"
#include "shell/InteiroTexto.h"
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
    if (!ValidaCampos()) return;
    IndiceCampo = 0;
    const bool perfil = rbPerfil->isChecked();
    const QString status = perfil ? "F" : "P";
    // Only the owner whose values the editor shows is written.
    const std::optional<int32_t> id = perfil ? TextoParaInteiro(lblPerfil->text()) : veiculoMostrado;
    if (!id) return;
    Executa(Comando::BeginTran);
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

bool TfMain::GravaAlteracoes(int32_t id, const QString &status) {
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++IndiceCampo) {
        QLineEdit *edit = EditDe(IndiceCampo);
        if (edit == nullptr || edit->text() == e->ValorLido) continue;
        bool invalido = false;
        if (GravaValor(e, edit, id, status, invalido)) continue;
        if (invalido) {
            plataforma::MostraMensagem(this, {QString::fromUtf8("Dados Inválidos\nPor Favor Verifique"), TituloGravacao,
                                              QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok});
            DesfazTransacao();
        } else {
            DesfazTransacao();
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
