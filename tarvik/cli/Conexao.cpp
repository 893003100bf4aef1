#include "Conexao.h"

#include "Status.h"
#include "shell/Configuracao.h"
#include "shell/Cp1252.h"
#include "shell/uConexao.h"

namespace cli {

Conexao::Conexao() {
    const Configuracao configuracao = LeConfiguracao();
    if (configuracao.TextoConexao.isEmpty())
        Recusa(BancoFalhou,
               "Nenhum texto de conexão configurado (TARVIK_CONEXAO, ou TextoConexao em [BDados] "
               "de ~/.config/Tarvik/Tarvik.ini).");
    const int32_t resultado = ConectarSql(&registro, ParaBanco(configuracao.TextoConexao).c_str());
    if (resultado != 0)
        Recusa(BancoFalhou, QString::fromUtf8("Não foi possível conectar ao banco de dados (Status = %1); "
                                              "o diagnóstico está em Dbvia1.log.")
                                .arg(resultado));
    // The record is ours alone: no connection thread runs here.
    GravaStatus(registro, 0);
    sessao.emplace(bd, EscolheDialeto(bd.NomeSgbd(), configuracao.Dialeto.toStdString()), catalogo);
    const nucleo::Resultado lido = nucleo::LeCatalogo(*sessao, catalogo);
    if (!lido.Ok()) DesConectar(&registro); // no destructor runs for a constructor that gives up
    Exige(lido);
}

Conexao::~Conexao() { DesConectar(&registro); }

} // namespace cli
