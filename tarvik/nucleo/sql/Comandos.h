// Every SQL statement of the program, in one place, in two dialects:
// "tsql" for SQL Server and "padrao" for PostgreSQL and SQLite.
#pragma once

#include "Formato.h"

#include <string>

enum class Dialeto { Tsql, Padrao };

enum class Comando {
    Catalogo,
    Veiculo,
    ValoresVeiculo,
    RegraDoCampo,
    BeginTran,
    ApagaValor,
    InsereValor,
    ApagaControle,
    InsereControle,
    Commit,
    Rollback,
    Perfil,
    ValoresPerfil,
    IdsPerfil,
    IdsPerfilJaUsados,
    BeginTranPerfil,
    InserePerfil,
    InsereValorPerfil,
    CommitPerfil,
    ApagaPerfil,
    ApagaValoresDoId,
    ApagaControlesDoId,
    RollbackPerfil,
    TravaPerfil,
    NomePerfil,
    Perfis,
    Veiculos,
    VeiculosAdmitidos,
    InsereHistorico,
    TravaValores,
    AutorDoValor,
    TravaDono,
    TabelaHistoricoPg,
    TabelaHistoricoSqlite,
    RegrasDoModelo,
    ValoresDoVeiculoAchado,
    HistoricoDoLote,
    ValoresDeVeiculos,
    HistoricoGravavel,
    PaginaDoHistorico,
    GravacaoDoHistorico,
    GravacaoNoHistorico,
    EsperaLimitada,
    LiteraisConformes,
    LeLiteraisConformes,
    RegrasDoRastreador,
    TravaValoresDoLote,
    BancosDoSqlite,
    Direitos,
    PermissoesDeSecao,
    ConcedeSecao,
    RevogaSecao,
    PapelExiste,
    PerfisComONome,
};

// The template of a statement in a dialect.
const char *TextoComando(Comando comando, Dialeto dialeto);

// The statement filled with its arguments (see Formata).
std::string MontaComando(Comando comando, Dialeto dialeto, const std::vector<ArgumentoFormato> &argumentos);

// "tsql" when the DBMS is SQL Server, else "padrao"; a configured "tsql" or
// "padrao" wins over the DBMS name.
Dialeto EscolheDialeto(const std::string &nomeSgbd, const std::string &configurado);
