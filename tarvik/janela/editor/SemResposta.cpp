// A save whose commit went out as the connection dropped: whether it landed
// is asked on a connection of its own, off the window's thread (the server
// may hold the lost connection's locks for a while), and then told.
#include "nucleo/edicao/Confirmacao.h"
#include "nucleo/Ligacao.h"
#include "janela/plataforma/Mensagens.h"
#include "texto/Cp1252.h"
#include "uTarvik.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <atomic>

nucleo::Confirmacao TfMain::ConfereSemResposta(const DonoCarregado &alvo, const std::vector<nucleo::Mudanca> &mudancas,
                                               const nucleo::SemResposta &gravacao) {
    const std::vector<nucleo::CampoMudado> campos = nucleo::CamposDaGravacao(catalogo, mudancas, alvo.guarda);
    const std::string texto = ParaBanco(configuracao.TextoConexao);
    const std::string dialetoConfigurado = configuracao.Dialeto.toStdString();
    const std::optional<Credenciais> login = credenciais;
    const int32_t limite = configuracao.SegundosLimite();
    const nucleo::Dono dono = alvo.dono;

    QProgressDialog espera(QString::fromUtf8("A conexão caiu durante a gravação.\nConferindo no servidor se ela "
                                             "chegou…"),
                           QString(), 0, 0, this);
    espera.setWindowTitle(TituloDaGravacao());
    espera.setWindowModality(Qt::WindowModal);
    espera.setMinimumDuration(0);
    espera.show();
    nucleo::Confirmacao c = nucleo::Confirmacao::Desconhecida;
    std::atomic<bool> entregue = false;
    const std::unique_ptr<QThread> conferencia(QThread::create([&] {
        nucleo::Ligacao outra;
        outra.DefineTempoLimite(limite);
        if (outra.Abre(texto, dialetoConfigurado, login ? &*login : nullptr).Ok())
            c = nucleo::ConfereGravacao(outra.Sessao(), dono, gravacao, campos);
        entregue.store(true, std::memory_order_release);
    }));
    QEventLoop laco;
    connect(conferencia.get(), &QThread::finished, &laco, &QEventLoop::quit);
    conferencia->start();
    laco.exec();
    conferencia->wait();
    // Qt's hand-over of the thread's end is invisible to ThreadSanitizer; this one it sees.
    entregue.load(std::memory_order_acquire);
    return c;
}

// True when the save landed after all.
bool TfMain::ContaSemResposta(const DonoCarregado &alvo, const std::vector<nucleo::Mudanca> &mudancas,
                              const nucleo::SemResposta &gravacao) {
    const nucleo::Confirmacao c = ConfereSemResposta(alvo, mudancas, gravacao);
    const QString texto = nucleo::TextoDaConfirmacao(c, gravacao);
    if (c == nucleo::Confirmacao::Gravada) {
        plataforma::MostraMensagem(
            this, {texto, TituloDaGravacao(), QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok});
        return true;
    }
    if (c == nucleo::Confirmacao::NaoGravada)
        AvisaFalha(TituloDaGravacao(), texto);
    else
        AvisaFalha(TituloDaGravacao(),
                   texto + QString::fromUtf8("\nConsulte de novo e confira o Histórico antes de gravar outra vez."));
    return false;
}
