/*
 * Keeps the connection settings read once at construction and opens connections from them. The
 * constructor tells of unusable settings only through erro and leaves the members at their
 * defaults, so erro must be looked at before the object is used. ComLogins answers true until
 * Sonda has reached an SQLite database.
 */
#include "Conexoes.h"

#include "nucleo/edicao/Guarda.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/BancoDemo.h"
#include "texto/Cp1252.h"

namespace servidor {

Conexoes::Conexoes(QString &erro) {
    const Configuracao configuracao = LeConfiguracao();
    if (configuracao.TextoConexao.isEmpty()) {
        erro = QString::fromUtf8("Nenhum texto de conexão configurado (TARVIK_CONEXAO, ou TextoConexao em "
                                 "[BDados] de ~/.config/Tarvik/Tarvik.ini).");
        return;
    }
    if (!configuracao.Dialeto.isEmpty() && configuracao.Dialeto != "tsql" &&
        configuracao.Dialeto != "padrao") {
        erro = QString::fromUtf8("Dialeto \"%1\" desconhecido (TARVIK_DIALETO, ou Dialeto em [BDados]): use "
                                 "tsql, padrao, ou nada para o que o banco informa.")
                   .arg(configuracao.Dialeto);
        return;
    }
    texto = ParaBanco(TextoDoBanco(configuracao.TextoConexao));
    dialeto = configuracao.Dialeto.toStdString();
    lotes = configuracao.PermiteLotes();
    tempoLimite = configuracao.SegundosLimite();
}

// Whether logins are needed is known only from a database that answered:
// one that could not be opened must not be taken for one that has them.
nucleo::Resultado Conexoes::Sonda() {
    std::unique_ptr<nucleo::Ligacao> ligacao;
    const nucleo::Resultado r = Abre(nullptr, ligacao);
    // A refused login answers the question: the database was reached and wants credentials. An
    // empty result therefore replaces the failure.
    if (r.falha == nucleo::Falha::LoginRecusado) {
        comLogins = true;
        return {};
    }
    // Abre fills ligacao only on success, so it may be dereferenced only then.
    if (r.Ok()) comLogins = !nucleo::Sqlite(ligacao->Sessao());
    return r;
}

nucleo::Resultado Conexoes::Abre(const ::Credenciais *credenciais,
                                 std::unique_ptr<nucleo::Ligacao> &ligacao) const {
    // Built apart and handed over at the end: when opening fails, the caller's pointer keeps what
    // it held.
    auto nova = std::make_unique<nucleo::Ligacao>();
    nova->PermiteLotes(lotes);
    nova->DefineTempoLimite(tempoLimite);
    const nucleo::Resultado r = nova->Abre(texto, dialeto, credenciais);
    if (!r.Ok()) return r;
    nucleo::Autoria &autoria = nova->Autoria();
    autoria.origem = "servidor";
    if (credenciais) autoria.usuario = credenciais->login;
    ligacao = std::move(nova);
    return r;
}

} // namespace servidor
