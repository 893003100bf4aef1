#include "Conexao.h"

#include "Status.h"
#include "shell/BancoDemo.h"
#include "shell/Configuracao.h"
#include "nucleo/Historico.h"
#include "shell/Cp1252.h"

#include <cstdio>

namespace cli {

Conexao::Conexao() {
    const Configuracao configuracao = LeConfiguracao();
    if (configuracao.TextoConexao.isEmpty())
        Recusa(BancoFalhou,
               "Nenhum texto de conexão configurado (TARVIK_CONEXAO, ou TextoConexao em [BDados] "
               "de ~/.config/Tarvik/Tarvik.ini).");
    PreparaBancoDemo(configuracao.TextoConexao);
    ligacao.PermiteLotes(configuracao.PermiteLotes());
    Exige(ligacao.Abre(ParaBanco(configuracao.TextoConexao), configuracao.Dialeto.toStdString()));
    if (nucleo::ComHistorico(Sessao()) == false)
        fprintf(stderr, "%s\n", nucleo::AvisoSemHistorico(Sessao()).toUtf8().constData());
}

} // namespace cli
