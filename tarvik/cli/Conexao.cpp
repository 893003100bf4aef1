#include "Conexao.h"

#include "Status.h"
#include "nucleo/Historico.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/BancoDemo.h"
#include "texto/Cp1252.h"

#include <cstdio>

namespace cli {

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
    ligacao.PermiteLotes(lotes);
    tempoLimite = configuracao.SegundosLimite();
    ligacao.DefineTempoLimite(tempoLimite);
    Exige(ligacao.Abre(texto, dialeto));
    if (nucleo::ComHistorico(Sessao()) == false)
        fprintf(stderr, "%s\n", nucleo::AvisoSemHistorico(Sessao()).toUtf8().constData());
}

std::unique_ptr<nucleo::Ligacao> Conexao::Outra() const {
    auto outra = std::make_unique<nucleo::Ligacao>();
    outra->PermiteLotes(lotes);
    outra->DefineTempoLimite(tempoLimite);
    if (!outra->Abre(texto, dialeto).Ok()) return nullptr;
    return outra;
}

} // namespace cli
