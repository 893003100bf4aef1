#include "Conexoes.h"

#include "nucleo/Guarda.h"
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

void Conexoes::Sonda() {
    std::unique_ptr<nucleo::Ligacao> ligacao;
    comLogins = !(Abre(nullptr, ligacao).Ok() && nucleo::Sqlite(ligacao->Sessao()));
}

nucleo::Resultado Conexoes::Abre(const ::Credenciais *credenciais,
                                 std::unique_ptr<nucleo::Ligacao> &ligacao) const {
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
