/*
 * Opens the database of a run from its configuration. The constructor does it all in order: it
 * checks the settings, tries the login already given, asks for one when the server refuses a
 * connection without it, and warns on stderr when the database has no history. Text, dialect,
 * limits and credentials stay in members so that Outra can open a second connection in the same
 * way.
 */
#include "Conexao.h"

#include "Senha.h"
#include "Status.h"
#include "nucleo/historico/Historico.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/BancoDemo.h"
#include "texto/Cp1252.h"

#include <cstdio>

namespace cli {

namespace {

// With a login given, the last character of the message is cut off so that " (login x)." can close
// the sentence in its place. Without one, the message is kept whole and followed by the ways to
// give a login.
QString ComoEntrar(const QString &recusa, const std::optional<Credenciais> &dadas) {
    if (dadas) return QString(recusa).chopped(1) + QString::fromUtf8(" (login %1).").arg(dadas->login);
    return recusa +
           QString::fromUtf8("\nO banco de dados pede login e senha: dê o login com --login (ou UID no "
                             "texto de conexão) e a senha no terminal ou em TARVIK_SENHA.");
}

} // namespace

Conexao::Conexao() {
    const Configuracao configuracao = LeConfiguracao();
    if (configuracao.TextoConexao.isEmpty())
        Recusa(BancoFalhou,
               "Nenhum texto de conexão configurado (TARVIK_CONEXAO, ou TextoConexao em [BDados] "
               "de ~/.config/Tarvik/Tarvik.ini).");
    if (!configuracao.Dialeto.isEmpty() && configuracao.Dialeto != "tsql" && configuracao.Dialeto != "padrao")
        Recusa(BancoFalhou, QString::fromUtf8("Dialeto \"%1\" desconhecido (TARVIK_DIALETO, ou Dialeto em "
                                              "[BDados]): use tsql, padrao, ou nada para o que o banco "
                                              "informa.")
                                .arg(configuracao.Dialeto));
    texto = ParaBanco(TextoDoBanco(configuracao.TextoConexao));
    dialeto = configuracao.Dialeto.toStdString();
    lotes = configuracao.PermiteLotes();
    // Batches and time limit are set before Abre, here and in Outra alike, so that both
    // connections are opened under the same settings.
    ligacao.PermiteLotes(lotes);
    tempoLimite = configuracao.SegundosLimite();
    ligacao.DefineTempoLimite(tempoLimite);
    credenciais = CredenciaisDaExecucao(texto);
    nucleo::Resultado r = ligacao.Abre(texto, dialeto, credenciais ? &*credenciais : nullptr);
    // Asked only when no login was given: one that was given and refused is reported as it is. The
    // answer is stored in the member, not in a local, so that Outra can reuse it; with no answer r
    // still holds the first refusal.
    if (r.falha == nucleo::Falha::LoginRecusado && !credenciais)
        if ((credenciais = PerguntaCredenciais(texto))) r = ligacao.Abre(texto, dialeto, &*credenciais);
    if (r.falha == nucleo::Falha::LoginRecusado)
        Recusa(StatusDe(r.falha), ComoEntrar(r.mensagem, credenciais));
    Exige(r);
    // A missing history is a warning, not a refusal: the command goes on.
    if (nucleo::ComHistorico(Sessao()) == false)
        fprintf(stderr, "%s\n", nucleo::AvisoSemHistorico(Sessao()).toUtf8().constData());
}

std::unique_ptr<nucleo::Ligacao> Conexao::Outra() const {
    auto outra = std::make_unique<nucleo::Ligacao>();
    outra->PermiteLotes(lotes);
    outra->DefineTempoLimite(tempoLimite);
    // Returns null instead of ending the command, since the caller may still have a report to
    // finish when the new connection fails.
    if (!outra->Abre(texto, dialeto, credenciais ? &*credenciais : nullptr).Ok()) return nullptr;
    return outra;
}

} // namespace cli
