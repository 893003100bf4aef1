// Profile mode of the main window: browsing profiles and deleting one.
#include "janela/editor/uTarvik.h"
#include "nucleo/edicao/Gravacao.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"
#include "texto/InteiroTexto.h"
#include "uImportar.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {
// Lower end of the profile numbers, which lie below zero; passed with 0 to NumeroDaConsulta.
constexpr int32_t MenorPerfil = -9999999;
} // namespace

// Turns the vehicle controls off and the profile ones on, then uses "=" to look up again the
// number lblPerfil already holds.
void TfMain::rbPerfilClick() {
    eVeiculo->setEnabled(false);
    UpDown1->setEnabled(false);
    ePerfil->setEnabled(true);
    UpDown2->setEnabled(true);
    ePerfil->setFocus();
    Sentido = "=";
    tConsultaPerfilTimer();
    // Needed after the lookup as well, because it can return early, before it reaches its own
    // disabling of these buttons.
    btnSalvar->setEnabled(false);
    btnRestaurar->setEnabled(false);
}

// Next means "<" because profile numbers run downwards from 0: from -3 it looks towards -4, and
// the other arrow back towards -2.
void TfMain::UpDown2Click(TSetas::Botao botao) {
    Sentido = botao == TSetas::Botao::Proximo ? "<" : ">";
    tConsultaPerfilTimer();
    gbMsg->hide();
}

// The result is empty both on failure and when no profile lies that way, so tConsultaPerfilTimer
// tests falhou before it looks at the row.
std::optional<LinhaPerfil> TfMain::BuscaPerfil(const QString &sentido, int32_t numero, bool &falhou) {
    nucleo::Sessao sessao = Sessao();
    std::optional<nucleo::Perfil> perfil;
    falhou = !nucleo::BuscaPerfil(sessao, sentido, numero, perfil).Ok();
    if (!perfil) return std::nullopt;
    return LinhaPerfil{perfil->numero, perfil->nome};
}

// Finds a profile from the number in lblPerfil and the direction in Sentido, then loads its
// values. Callers set Sentido first; the label serves as the browsing position.
void TfMain::tConsultaPerfilTimer() {
    if (!IniciaConsulta(tConsultaPerfil)) return;
    EsvaziaEdits();
    PodeEditar = true;
    tcDadosChange();
    // Kept because the label is cleared before the query, and a failed query has to put the number
    // back.
    const QString anterior = lblPerfil->text();
    const std::optional<int32_t> lido = NumeroDaConsulta(anterior, Sentido, MenorPerfil, 0);
    if (!lido) {
        plataforma::Bipe();
        return;
    }
    const int32_t n = *lido;
    ePerfil->clear();
    // If no row is found, the window is left naming no profile.
    lblPerfil->clear();
    bool falhou = false;
    const std::optional<LinhaPerfil> linha = BuscaPerfil(Sentido, n, falhou);
    if (falhou) {
        lblPerfil->setText(anterior); // the retry repeats the same lookup
        tConsultaPerfil->setInterval(IntervaloRepeticao);
        tConsultaPerfil->start();
        return;
    }
    if (linha) {
        lblPerfil->setText(QString::number(linha->id));
        plataforma::MostraTexto(ePerfil, linha->nome);
    }
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
    if (linha && !CarregaValores({'F', linha->id}, linha->nome, std::nullopt)) return;
    // Set again after CarregaValores, so that a profile just loaded starts with nothing to save or
    // restore, whatever loading did to the buttons.
    btnRestaurar->setEnabled(false);
    btnSalvar->setEnabled(false);
    tcDadosChange();
}

void TfMain::btnApagarPerfilClick() {
    const QString titulo = "Excluir Perfil";
    if (SemConexao(titulo)) return;
    // The profile asked about is the one deleted, whatever the window shows
    // once the question is answered.
    const std::optional<DonoCarregado> alvo = carregado;
    const QString pergunta = QString::fromUtf8("Confirme a exclusão do Perfil : '") + ePerfil->text() + "'";
    if (plataforma::MostraMensagem(this, {pergunta, titulo, QMessageBox::Question,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No}) !=
        QMessageBox::Yes)
        return;
    // Ends without a message when nothing was loaded or the loaded owner is a vehicle.
    if (!alvo || !alvo->dono.Perfil()) return;
    // The window may have moved to another owner while the question was open; then nothing is
    // deleted and the operator is told.
    if (DonoMostrado() != alvo->dono) {
        AvisaFalha(titulo, OutroDonoMostrado(QString::fromUtf8("O perfil não foi apagado.")));
        return;
    }
    nucleo::Sessao sessao = Sessao();
    const nucleo::Resultado r = nucleo::ApagaPerfil(sessao, alvo->dono.id, alvo->nomePerfil);
    AvisaSemHistorico(sessao);
    if (!r.Ok()) {
        AvisaFalha(titulo, r.mensagem);
        return;
    }
    // The label still holds the deleted number, so the search goes on from there towards 0: after
    // deleting -5 it looks towards -4.
    Sentido = ">";
    tConsultaPerfilTimer();
}
