// Importing a profile's values into the vehicle shown, ready to be saved.
#include "janela/editor/uTarvik.h"
#include "janela/plataforma/Controles.h"
#include "texto/InteiroTexto.h"
#include "uImportar.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>

void TfMain::btnImportarClick() {
    if (SemConexao("Importar Perfil")) return;
    fImportar->lblPerfil->setText("0");
    fImportar->UpDown1Click(TSetas::Botao::Proximo);
    const int resultado = fImportar->exec();
    const std::optional<int32_t> numero = TextoParaInteiro(fImportar->lblPerfil->text());
    if (!numero || resultado != QDialog::Accepted || *numero >= 0 || !TextoParaInteiro(eVeiculo->text()) ||
        !VeiculoMostrado())
        return;
    // The vehicle and what it held when loaded stay the save's owner and the
    // guard's reference; the profile only lends its values.
    const DonoCarregado veiculo = *carregado;
    const QString perfilAntes = ePerfil->text(), numeroAntes = lblPerfil->text();
    plataforma::MostraTexto(ePerfil, fImportar->ePerfil->text());
    lblPerfil->setText(fImportar->lblPerfil->text());
    QCoreApplication::processEvents();
    const QString nome = eNomeVeiculo->text(), modelo = eRastreador->text(), versao = eVersao->text();
    Sentido = "=";
    tConsultaPerfilTimer();
    const bool chegou = DonoMostrado() == nucleo::Dono{'F', *numero};
    if (!chegou) {
        // Nothing arrived: leave no empty editor that a save would take for the values.
        plataforma::MostraTexto(ePerfil, perfilAntes);
        lblPerfil->setText(numeroAntes);
        Sentido = "=";
        tConsultaTimer();
        return;
    }
    // The profile's values now stand for the vehicle's: a save writes them there.
    DefineCarregado(veiculo);
    acaoPendente = nucleo::Acao::Importacao; // every field counts as changed (ContaComoAlterado), whatever it holds
    plataforma::MostraTexto(eNomeVeiculo, nome);
    eRastreador->setText(modelo);
    plataforma::MostraTexto(eVersao, versao);
    btnSalvar->setEnabled(true);
    btnRestaurar->setEnabled(true);
    // Before anything is written, the fields the save will empty.
    const QString esvaziados = nucleo::AvisoDeEsvaziados(
        catalogo, nucleo::EsvaziadosPelaImportacao(catalogo, TextosDosEdits(), veiculo.guarda));
    if (esvaziados.isEmpty()) return;
    gbMsg->show();
    mMsg->setPlainText(esvaziados + QString::fromUtf8("\nConfira antes de salvar."));
}
