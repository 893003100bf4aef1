// The vehicle lookup, its triggers, and the value loader that the profile
// lookup shares.
#include "nucleo/edicao/Donos.h"
#include "janela/plataforma/Abas.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"
#include "texto/Erros.h"
#include "texto/InteiroTexto.h"
#include "uTarvik.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int IntervaloDigitacao = 1000;
constexpr int32_t MaiorVeiculo = 9999999;
const QColor clWindow(255, 255, 255);
const QColor clGray(128, 128, 128);
const QColor clSemPermissao(240, 240, 240);

} // namespace

// The first steps that both lookups share: stop both timers, empty the
// header; then go on only with a catalogue and a free connection (else
// retry with the given timer).
bool TfMain::IniciaConsulta(QTimer *repeticao) {
    tConsultaPerfil->stop();
    tConsulta->stop();
    // Whatever this lookup meets on its way, the editor holds no loaded
    // owner until values arrive again, so nothing can be saved over the
    // stored ones.
    DefineCarregado(std::nullopt);
    acaoPendente = nucleo::Acao::Edicao;
    btnSalvar->setEnabled(false);
    lMsg->hide();
    eNomeVeiculo->clear();
    eRastreador->clear();
    eVersao->clear();
    IndiceCampo = 0;
    if (ListaCampos() == nullptr) return false;
    if (!bd.Livre()) {
        repeticao->setInterval(IntervaloRepeticao);
        repeticao->start();
        return false;
    }
    return true;
}

// The lookup number: the text as a number, else the start number of the
// direction; nothing when "=" has no number.
std::optional<int32_t> NumeroDaConsulta(const QString &texto, const QString &sentido, int32_t seMaior,
                                        int32_t seMenor) {
    if (auto n = TextoParaInteiro(texto)) return n;
    if (sentido == ">") return seMaior;
    if (sentido == "<") return seMenor;
    return std::nullopt;
}

void TfMain::tConsultaTimer() {
    if (!IniciaConsulta(tConsulta)) return;
    EsvaziaEdits();
    PodeEditar = false;
    tcDadosChange();

    const QString digitado = eVeiculo->text();
    const std::optional<int32_t> lido = NumeroDaConsulta(digitado, Sentido, 0, MaiorVeiculo);
    if (!lido) {
        plataforma::Bipe();
        eVeiculo->clear();
        return;
    }
    int32_t numero = *lido;
    eVeiculo->clear();
    nucleo::Sessao sessao = Sessao();
    std::optional<nucleo::Veiculo> veiculo;
    std::optional<nucleo::Valores> valores;
    const uint64_t esgotadosAntes = bd.Esgotados();
    const nucleo::Resultado consulta = nucleo::ConsultaVeiculo(sessao, Sentido, numero, veiculo, valores);
    // The vehicle was found; its values are read below, on the new catalogue.
    if (consulta.falha == nucleo::Falha::CatalogoMudou) RecriaCampos();
    else if (!consulta.Ok()) {
        eVeiculo->setText(digitado); // the retry repeats the same lookup
        if (AvisaConsultaEsgotada(esgotadosAntes)) return;
        tConsulta->setInterval(IntervaloRepeticao);
        tConsulta->start();
        return;
    }
    if (veiculo) {
        lMsg->hide();
        numero = veiculo->numero;
        eVeiculo->setText(QString::number(numero));
        plataforma::MostraTexto(eNomeVeiculo, veiculo->nome);
        eRastreador->setText(QString::number(veiculo->modelo));
        plataforma::MostraTexto(eVersao, veiculo->versao);
        if (!veiculo->erroVersao.empty()) throw texto::ErroConversao(veiculo->erroVersao);
        PodeEditar = veiculo->editavel;
    }
    if (Sentido == "=" && eVeiculo->text().isEmpty()) {
        lMsg->show();
        eVeiculo->setText(QString::number(numero));
    }
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
    if (!PodeEditar) return;
    if (!CarregaValores({'P', numero}, {}, veiculo, std::move(valores))) return;
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
    tcDadosChange();
}

void TfMain::EsvaziaEdits() {
    IndiceCampo = 0;
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox, ++IndiceCampo)
        if (QLineEdit *edit = EditDe(IndiceCampo)) edit->clear();
}

void TfMain::EsvaziaValoresLidos() {
    for (TLista *e = ListaCampos(); e != nullptr; e = e->Prox)
        e->ValorLido.clear();
}

// Reads the values of one owner into the edits, row k into edit k. Every
// ValorLido is emptied before the statement runs, so a failed statement
// leaves nothing that a save could take for the stored values.
bool TfMain::CarregaValores(nucleo::Dono dono, const QString &nomePerfil, std::optional<nucleo::Veiculo> veiculo,
                            std::optional<nucleo::Valores> prontos) {
    EsvaziaValoresLidos();
    nucleo::Sessao sessao = Sessao();
    nucleo::Valores valores;
    if (prontos) {
        valores = std::move(*prontos);
    } else {
        const uint64_t esgotadosAntes = bd.Esgotados();
        nucleo::Resultado r = nucleo::CarregaValores(sessao, dono, valores);
        if (r.falha == nucleo::Falha::CatalogoMudou) {
            RecriaCampos(); // the values were read on the new one: read them again on it
            r = nucleo::CarregaValores(sessao, dono, valores);
        }
        if (!r.Ok()) {
            PodeEditar = false;
            tcDadosChange();
            AvisaConsultaEsgotada(esgotadosAntes);
            return false;
        }
    }
    // Any call may have given the core a new catalogue (deleting a profile reads
    // values too): the fields follow it before a value goes into one.
    if (nucleo::CatalogoDe(ListaCampos()) != catalogo) RecriaCampos();
    IndiceCampo = 0;
    TLista *e = ListaCampos();
    for (const QString &valor : valores) {
        QLineEdit *edit = EditDe(IndiceCampo);
        if (e == nullptr || edit == nullptr) break;
        plataforma::MostraTexto(edit, valor);
        if (veiculo) AplicaRegraDeCampo(edit, veiculo->modelo, e->Secao, e->Token);
        AplicaDireitoDeCampo(edit, dono.status, e->Secao);
        e->ValorLido = valor;
        e = e->Prox;
        ++IndiceCampo;
    }
    valores.resize(catalogo.size());
    DefineCarregado(DonoCarregado{dono, nomePerfil, std::move(valores), std::move(veiculo)});
    return true;
}

void TfMain::AplicaRegraDeCampo(QLineEdit *edit, int32_t modelo, int32_t secao, int32_t token) {
    const bool fixo = nucleo::CampoFixo(modelo, secao, token);
    edit->setEnabled(!fixo);
    plataforma::PintaFundo(edit, fixo ? clGray : clWindow);
}

void TfMain::AplicaDireitoDeCampo(QLineEdit *edit, char status, int32_t secao) {
    const bool pode = autoria.direitos.PodeAlterar(status, secao);
    edit->setReadOnly(!pode);
    edit->setToolTip(
        pode ? QString()
             : QString::fromUtf8("Sem permissão: este login do banco não pode alterar a seção %1.")
                   .arg(secao));
    // A fixed field is greyed already; a refused one is read-only, in the window's own grey.
    if (edit->isEnabled()) plataforma::PintaFundo(edit, pode ? clWindow : clSemPermissao);
}

bool TfMain::eVeiculoKeyPress(QChar &tecla) {
    if (tecla == QChar('\r')) {
        Sentido = "=";
        tConsultaTimer();
        return true;
    }
    if (tecla.isDigit() && tecla.unicode() < 0x80) {
        Sentido = "=";
    } else if (tecla == QChar('\b') || tecla == QChar(0x7F)) { // X11 gives Delete the text DEL
        Sentido = "=";
    } else {
        return false;
    }
    tConsulta->stop();
    if (tConsulta->interval() > IntervaloDigitacao) tConsulta->setInterval(IntervaloDigitacao);
    tConsulta->start();
    return true;
}

void TfMain::UpDown1Click(TSetas::Botao botao) {
    Sentido = botao == TSetas::Botao::Proximo ? ">" : "<";
    tConsultaTimer();
    gbMsg->hide();
}

void TfMain::btnRestaurarClick() {
    Sentido = "=";
    if (rbPerfil->isChecked())
        tConsultaPerfilTimer();
    else
        tConsultaTimer();
}

void TfMain::rbVeiculoClick() {
    eVeiculo->setEnabled(true);
    UpDown1->setEnabled(true);
    ePerfil->setEnabled(false);
    UpDown2->setEnabled(false);
    eVeiculo->setFocus();
    Sentido = "=";
    tConsultaTimer();
}
