// The history of the vehicle or profile shown, and putting back the values
// from before one of its saves as unsaved edits.
#include "janela/historico/uHistorico.h"
#include "janela/plataforma/Controles.h"
#include "janela/plataforma/Mensagens.h"
#include "uTarvik.h"

#include <QLineEdit>
#include <QRadioButton>
#include <set>

void TfMain::btnHistoricoClick() {
    const QString titulo = QString::fromUtf8("Histórico");
    if (SemConexao(titulo)) return;
    const std::optional<nucleo::Dono> mostrado = DonoMostrado();
    if (!mostrado) return;
    const std::optional<int32_t> id = mostrado->id;
    const char status = mostrado->status;
    auto leitor = [this, status, numero = *id](nucleo::PaginaDoHistorico pagina,
                                               std::vector<nucleo::GravacaoPassada> &gravacoes) {
        nucleo::Sessao sessao = Sessao();
        return nucleo::LeHistorico(sessao, status, numero, pagina, gravacoes);
    };
    const QString dono = status == 'F'
                             ? QString("perfil %1 - %2").arg(*id).arg(ePerfil->text())
                             : QString::fromUtf8("veículo %1 - %2").arg(*id).arg(eNomeVeiculo->text());
    if (const nucleo::Resultado r =
            fHistorico->Mostra(QString::fromUtf8("Histórico do ") + dono, catalogo, leitor);
        !r.Ok()) {
        AvisaFalha(titulo, r.mensagem);
        return;
    }
    fHistorico->PermiteRestaurar(autoria.direitos.restauracao);
    if (fHistorico->exec() != QDialog::Accepted) return;
    const std::optional<nucleo::GravacaoPassada> escolhida = fHistorico->Escolhida();
    // The dialog was modal: a lookup may have shown another owner meanwhile.
    if (!escolhida || DonoMostrado() != mostrado) return;
    const std::optional<std::set<size_t>> pulados = AlteradosDepoisAPular(*escolhida);
    if (!pulados) return; // the operator cancelled
    const nucleo::Restauracao restauracao = nucleo::ParaRestaurar(catalogo, *escolhida);
    for (const nucleo::Mudanca &m : restauracao.mudancas)
        if (QLineEdit *edit = EditDe(static_cast<int32_t>(m.posicao)); edit && !pulados->count(m.posicao))
            plataforma::MostraTexto(edit, m.texto);
    acaoPendente = nucleo::Acao::Restauracao;
    if (const QString aviso = nucleo::AvisoForaDoCatalogo(restauracao); !aviso.isEmpty())
        plataforma::MostraMensagem(this,
                                   {aviso, titulo, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok});
}

// Fields of the chosen save that a later one changed again: the operator
// chooses whether the restore undoes those too. The positions to leave as
// they are; nothing when nothing is to be restored.
std::optional<std::set<size_t>> TfMain::AlteradosDepoisAPular(const nucleo::GravacaoPassada &escolhida) {
    const nucleo::Valores atuais = carregado ? carregado->guarda : nucleo::Valores{};
    const std::optional<nucleo::Dono> mostrado = DonoMostrado();
    if (!mostrado) return std::nullopt;
    nucleo::Sessao sessao = Sessao();
    const std::optional<nucleo::Resultado> alterados = nucleo::RecusaAlteradosDepois(
        sessao, *mostrado, escolhida, atuais,
        QString::fromUtf8("\nSim: restaura todos os campos da gravação.\nNão: restaura só os que não foram "
                          "alterados depois.\nCancelar: não restaura nada."));
    if (!alterados) return std::set<size_t>{};
    const QMessageBox::StandardButton escolha = plataforma::MostraMensagem(
        this, {alterados->mensagem, QString::fromUtf8("Histórico"), QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
               {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}});
    if (escolha == QMessageBox::Yes) return std::set<size_t>{};
    if (escolha != QMessageBox::No) return std::nullopt;
    std::set<size_t> pulados;
    for (const nucleo::Divergencia &d : alterados->divergencias) pulados.insert(d.posicao);
    return pulados;
}
