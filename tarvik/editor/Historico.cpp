// The history of the vehicle or profile shown, and putting back the values
// from before one of its saves as unsaved edits.
#include "plataforma/Controles.h"
#include "uHistorico.h"
#include "uTarvik.h"

#include <QLineEdit>
#include <QRadioButton>

void TfMain::btnHistoricoClick() {
    const QString titulo = QString::fromUtf8("Histórico");
    if (SemConexao(titulo)) return;
    const std::optional<nucleo::Dono> mostrado = DonoMostrado();
    if (!mostrado) return;
    const std::optional<int32_t> id = mostrado->id;
    const char status = mostrado->status;
    nucleo::Sessao sessao = Sessao();
    std::vector<nucleo::GravacaoPassada> gravacoes;
    if (const nucleo::Resultado r = nucleo::LeHistorico(sessao, status, *id, gravacoes); !r.Ok()) {
        AvisaFalha(titulo, r.mensagem);
        return;
    }
    const QString dono = status == 'F' ? QString("perfil %1 - %2").arg(*id).arg(ePerfil->text())
                                       : QString::fromUtf8("veículo %1 - %2").arg(*id).arg(eNomeVeiculo->text());
    fHistorico->Mostra(QString::fromUtf8("Histórico do ") + dono, gravacoes, catalogo);
    if (fHistorico->exec() != QDialog::Accepted) return;
    const std::optional<size_t> escolhida = fHistorico->Escolhida();
    // The dialog was modal: a lookup may have shown another owner meanwhile.
    if (!escolhida || *escolhida >= gravacoes.size() || DonoMostrado() != mostrado) return;
    for (const nucleo::Mudanca &m : nucleo::MudancasParaRestaurar(catalogo, gravacoes[*escolhida]))
        if (QLineEdit *edit = EditDe(static_cast<int32_t>(m.posicao))) plataforma::MostraTexto(edit, m.texto);
    restaurado = true;
}
