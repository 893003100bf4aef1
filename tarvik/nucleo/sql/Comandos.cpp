#include "Comandos.h"

#include <array>

namespace {

struct Texto {
    Comando comando;
    const char *tsql;
    const char *padrao;
};

// Every value comes with its catalogue entry (section, token, type, suffix,
// range, description), so that a changed catalogue is seen in the same read.
#define ENTRADA_E_VALOR "select vc.Secao, vc.Token, cv.Valor, vc.Tipo, vc.Sufixo, vc.Faixa, vc.Descricao"
#define VALORES(STATUS)                                                                                       \
    ENTRADA_E_VALOR " from tVeiculoConfig as vc left outer join tConfVeiculo as cv on "                     \
    "vc.Secao = cv.Secao and vc.Token = cv.Token and cv.idVeiculo = %d and cv.Status = '" STATUS "' where "  \
    "vc.Secao in ( 14, 15, 16, 17, 18, 25 ) order by vc.Secao, vc.Token "

#define FILTRO_VEICULO "IdTerminal, Veiculo, Rastreador, Versao " DE_VEICULOS
#define DE_VEICULOS                                                                                           \
    "from tVeiculo where NOT (Rastreador BETWEEN 5400 AND 5499) AND " \
    "(IdTerminal %s %d) and ((Rastreador = 1410 and Versao >= '2.10') or (Rastreador in (2000, 3000) and "    \
    "Versao >= '7') or (Rastreador = 310 and Versao >= '2') or (Rastreador in (select Rastreador from "       \
    "tRastreador where Tarvik = 1))) order by idTerminal %s"

// The columns of a history row as a save's reader takes them.
#define COLUNAS_HISTORICO                                                                                    \
    "h.IdGravacao, h.DataHora, h.Usuario, h.Estacao, h.Origem, h.Secao, h.Token, h.ValorAnterior, h.ValorNovo"
// A profile's history begins at its creation: a number deleted and given
// again does not show the old profile's saves. Owner's number %0, letter %1.
#define DESDE_A_CRIACAO                                                                                      \
    "h.IdVeiculo = %0:d and h.Status = '%1:s' and h.IdHistorico > (select coalesce(max(c.IdHistorico), 0) "  \
    "from tConfHistorico as c where '%1:s' = 'F' and c.IdVeiculo = %0:d and c.Status = 'C')"
// The newest saves, %3 of them, whose last row is older than %2.
#define PAGINA_HISTORICO(TOPO, LIMITE)                                                                       \
    "select " COLUNAS_HISTORICO ", g.Ultima from tConfHistorico as h join (select " TOPO "h.IdGravacao, "    \
    "max(h.IdHistorico) as Ultima from tConfHistorico as h where " DESDE_A_CRIACAO " group by h.IdGravacao " \
    "having max(h.IdHistorico) < %2:d order by Ultima desc" LIMITE ") as g on g.IdGravacao = h.IdGravacao "  \
    "where h.IdVeiculo = %0:d and h.Status = '%1:s' order by g.Ultima desc, h.IdHistorico desc"

// Texts and NULLs come as arguments: a NULL is not a quoted text.
#define HISTORICO                                                                                             \
    "insert into tConfHistorico (IdGravacao, IdLote, IdVeiculo, Status, Secao, Token, ValorAnterior, "       \
    "ValorNovo, Usuario, Estacao, Origem) values ( %s, %s, %d, '%s', %d, %d, %s, %s, %s, %s, %s )"

constexpr std::array<Texto, 54> Textos = {{
    {Comando::Catalogo, "select * from tVeiculoConfig where Secao in ( 14, 15, 16, 17, 18, 25 ) order by Secao, Token",
     "select * from tVeiculoConfig where Secao in ( 14, 15, 16, 17, 18, 25 ) order by Secao, Token"},
    {Comando::Veiculo, "select top 1 " FILTRO_VEICULO, "select " FILTRO_VEICULO " limit 1"},
    {Comando::ValoresVeiculo, VALORES("P"), VALORES("P")},
    {Comando::RegraDoCampo, "SELECT Regra FROM tDEf_VeiculoConfig WHERE (Secao=%d) AND (Token=%d) AND (Rastreador=%s)",
     "SELECT Regra FROM tDEf_VeiculoConfig WHERE (Secao=%d) AND (Token=%d) AND (Rastreador=%s)"},
    {Comando::BeginTran, "begin tran", "begin"},
    {Comando::ApagaValor, "delete tConfVeiculo where idVeiculo=%d and Secao=%d and Token =%d and Status = '%s'",
     "delete from tConfVeiculo where idVeiculo=%d and Secao=%d and Token =%d and Status = '%s'"},
    {Comando::InsereValor,
     "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d,'%s','%s')",
     "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d,'%s','%s')"},
    {Comando::ApagaControle, "delete tConfigCtrl where idVeiculo=%d and Secao=%d and Status= '%s'",
     "delete from tConfigCtrl where idVeiculo=%d and Secao=%d and Status= '%s'"},
    {Comando::InsereControle,
     "insert into tConfigCtrl (IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2) values ( 0, %d, %d, '%s', '%s', '', '' )",
     "insert into tConfigCtrl (IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2) values ( 0, %d, %d, '%s', '%s', '', '' )"},
    {Comando::Commit, "commit", "commit"},
    {Comando::Rollback, "rollback", "rollback"},
    {Comando::Perfil, "select top 1 * from tPadrao where IdPadrao %s %d order by IdPadrao %s",
     "select * from tPadrao where IdPadrao %s %d order by IdPadrao %s limit 1"},
    {Comando::ValoresPerfil, VALORES("F"), VALORES("F")},
    {Comando::IdsPerfil, "select IdPadrao from tPadrao order by IdPadrao desc",
     "select IdPadrao from tPadrao order by IdPadrao desc"},
    // A profile number is never given again while the history remembers it:
    // a window still holding a deleted profile cannot write into a new one.
    {Comando::IdsPerfilJaUsados,
     "select IdPadrao from tPadrao union select IdVeiculo from tConfHistorico where Status in ('F', 'C') order by 1 desc",
     "select IdPadrao from tPadrao union select IdVeiculo from tConfHistorico where Status in ('F', 'C') order by 1 desc"},
    {Comando::BeginTranPerfil, "Begin Tran", "begin"},
    {Comando::InserePerfil, "insert into tPadrao (IdPadrao, Nome) values ( %d, '%s' )",
     "insert into tPadrao (IdPadrao, Nome) values ( %d, '%s' )"},
    {Comando::InsereValorPerfil,
     "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d, 'F', '%s' )",
     "insert into tConfVeiculo (IdVeiculo, Secao, Token, Status, Valor) values ( %d, %d, %d, 'F', '%s' )"},
    {Comando::CommitPerfil, "Commit", "Commit"},
    {Comando::ApagaPerfil, "delete tPadrao where idPadrao = %d ", "delete from tPadrao where idPadrao = %d "},
    {Comando::ApagaValoresDoId, "delete tConfVeiculo where idVeiculo = %d",
     "delete from tConfVeiculo where idVeiculo = %d"},
    {Comando::ApagaControlesDoId, "delete tConfigCtrl where idVeiculo = %d",
     "delete from tConfigCtrl where idVeiculo = %d"},
    {Comando::RollbackPerfil, "Rollback", "Rollback"},
    // Touching the profile's row inside a transaction holds it until the end,
    // so that no other operator deletes or replaces it in between.
    {Comando::TravaPerfil, "update tPadrao set Nome = Nome where IdPadrao = %d",
     "update tPadrao set Nome = Nome where IdPadrao = %d"},
    {Comando::NomePerfil, "select Nome from tPadrao where IdPadrao = %d", "select Nome from tPadrao where IdPadrao = %d"},
    {Comando::Perfis, "select IdPadrao, Nome from tPadrao order by IdPadrao desc",
     "select IdPadrao, Nome from tPadrao order by IdPadrao desc"},
    {Comando::Veiculos, "select IdTerminal, Veiculo, Rastreador, Versao from tVeiculo order by IdTerminal",
     "select IdTerminal, Veiculo, Rastreador, Versao from tVeiculo order by IdTerminal"},
    // The lookup's filter, every vehicle it admits.
    {Comando::VeiculosAdmitidos, "select " FILTRO_VEICULO, "select " FILTRO_VEICULO},
    {Comando::InsereHistorico, HISTORICO, HISTORICO},
    // Read and held to the end of the save's transaction; the last %s is
    // "for update" where the database has it.
    {Comando::TravaValores,
     "select Secao, Token, Valor from tConfVeiculo with (updlock, holdlock) where IdVeiculo = %d and Status = '%s' %s",
     "select Secao, Token, Valor from tConfVeiculo where IdVeiculo = %d and Status = '%s' %s"},
    {Comando::AutorDoValor,
     "select Usuario, Estacao, DataHora from tConfHistorico where IdVeiculo = %d and Status = '%s' and Secao = %d and "
     "Token = %d order by IdHistorico desc",
     "select Usuario, Estacao, DataHora from tConfHistorico where IdVeiculo = %d and Status = '%s' and Secao = %d and "
     "Token = %d order by IdHistorico desc"},
    // One save of an owner at a time, until the transaction ends: a save
    // that waits then reads the rows the other one wrote (PostgreSQL's
    // row locks alone would leave it the rows the other one deleted).
    {Comando::TravaDono,
     "exec sp_getapplock @Resource = 'tarvik %d %s', @LockMode = 'Exclusive', @LockOwner = 'Transaction'",
     "select pg_advisory_xact_lock(%d, ascii('%s'))"},
    // Whether the history table exists, asked of the catalogue so that
    // another error (a permission) is not taken for its absence.
    // Looked up by the search path, as the insert will be: the catalogue
    // views list only the tables that this login may touch.
    {Comando::TabelaHistoricoPg, "select case when OBJECT_ID('tConfHistorico', 'U') is null then 0 else 1 end",
     "select case when to_regclass('tConfHistorico') is null then 0 else 1 end"},
    {Comando::TabelaHistoricoSqlite, "select count(*) from sqlite_master where lower(name) = 'tconfhistorico'",
     "select count(*) from sqlite_master where lower(name) = 'tconfhistorico'"},
    // Every rule of a model at once, for a save that checks its values in one batch.
    {Comando::RegrasDoModelo, "SELECT Secao, Token, Regra FROM tDEf_VeiculoConfig WHERE (Rastreador=%s)",
     "SELECT Secao, Token, Regra FROM tDEf_VeiculoConfig WHERE (Rastreador=%s)"},
    // The values of the vehicle that the lookup's statement finds, so that both
    // go in one batch; the number found comes with each row.
    {Comando::ValoresDoVeiculoAchado,
     ENTRADA_E_VALOR ", a.IdTerminal from tVeiculoConfig as vc cross join (select top 1 IdTerminal "
     DE_VEICULOS ") as a left outer join tConfVeiculo as cv on vc.Secao = cv.Secao and vc.Token = cv.Token and "
     "cv.idVeiculo = a.IdTerminal and cv.Status = 'P' where vc.Secao in ( 14, 15, 16, 17, 18, 25 ) order by vc.Secao, vc.Token",
     ENTRADA_E_VALOR ", a.IdTerminal from tVeiculoConfig as vc cross join (select IdTerminal "
     DE_VEICULOS " limit 1) as a left outer join tConfVeiculo as cv on vc.Secao = cv.Secao and vc.Token = cv.Token and "
     "cv.idVeiculo = a.IdTerminal and cv.Status = 'P' where vc.Secao in ( 14, 15, 16, 17, 18, 25 ) order by vc.Secao, vc.Token"},
    // What a fleet change wrote, to undo it; the id comes as data.
    {Comando::HistoricoDoLote,
     "select IdVeiculo, Secao, Token, ValorAnterior, ValorNovo from tConfHistorico where IdLote = %s and Status = 'P' "
     "order by IdHistorico",
     "select IdVeiculo, Secao, Token, ValorAnterior, ValorNovo from tConfHistorico where IdLote = %s and Status = 'P' "
     "order by IdHistorico"},
    // The values of many vehicles at once, for a fleet's dry run; the list
    // holds numbers that the program formats.
    {Comando::ValoresDeVeiculos,
     "select IdVeiculo, Secao, Token, Valor from tConfVeiculo where Status = 'P' and IdVeiculo in ( %s )",
     "select IdVeiculo, Secao, Token, Valor from tConfVeiculo where Status = 'P' and IdVeiculo in ( %s )"},
    // Whether this login may write the history, to say why its row was refused.
    {Comando::HistoricoGravavel,
     "select coalesce(HAS_PERMS_BY_NAME('tConfHistorico', 'OBJECT', 'INSERT'), 0)",
     "select case when has_any_column_privilege('tConfHistorico', 'INSERT') then 1 else 0 end"},
    {Comando::PaginaDoHistorico, PAGINA_HISTORICO("top (%3:d) ", ""), PAGINA_HISTORICO("", " limit %3:d")},
    // One save of an owner, by its id (as data, %2).
    {Comando::GravacaoDoHistorico,
     "select " COLUNAS_HISTORICO ", h.IdHistorico from tConfHistorico as h where h.IdGravacao = %2:s and "
     DESDE_A_CRIACAO " order by h.IdHistorico desc",
     "select " COLUNAS_HISTORICO ", h.IdHistorico from tConfHistorico as h where h.IdGravacao = %2:s and "
     DESDE_A_CRIACAO " order by h.IdHistorico desc"},
    // Whether a save whose commit went unanswered landed; the id comes as data.
    {Comando::GravacaoNoHistorico, "select count(*) from tConfHistorico where IdGravacao = %s",
     "select count(*) from tConfHistorico where IdGravacao = %s"},
    // That check waits for the lost transaction's locks, but not for ever.
    {Comando::EsperaLimitada, "set lock_timeout 30000", "set local lock_timeout = '30s'"},
    // PostgreSQL only: a backslash in a plain literal is an ordinary character, as
    // the SQL reader and the quoting of values assume.
    {Comando::LiteraisConformes, "set standard_conforming_strings = on", "set standard_conforming_strings = on"},
    {Comando::LeLiteraisConformes, "show standard_conforming_strings", "show standard_conforming_strings"},
    // How many rules a model has: none is said, not taken as every value passing.
    {Comando::RegrasDoRastreador, "select count(*) from tDEf_VeiculoConfig where Rastreador = %d",
     "select count(*) from tDEf_VeiculoConfig where Rastreador = %d"},
    // An all-or-nothing fleet run holds the values whole, in one lock: one per
    // vehicle would fill PostgreSQL's lock table. Saves wait for the run to end;
    // plain reads do not.
    {Comando::TravaValoresDoLote, "select count(*) from tConfVeiculo with (updlock, tablock, holdlock) where 1 = 0",
     "lock table tConfVeiculo in exclusive mode"},
    // SQLite only: the files of the connection's databases (seq, name, file).
    {Comando::BancosDoSqlite, "pragma database_list", "pragma database_list"},
    // What this login may do, one row per right ("secao" and its number,
    // "perfis", "frota", "restauracao", "admin"): the view of permissoes.sql.
    {Comando::Direitos, "select Direito, Secao from vDireitos", "select Direito, Secao from vDireitos"},
    {Comando::PermissoesDeSecao, "select Papel, Secao from tPermissaoSecao order by Papel, Secao",
     "select Papel, Secao from tPermissaoSecao order by Papel, Secao"},
    // The role's name comes as data (%0); granted twice is granted once.
    {Comando::ConcedeSecao,
     "insert into tPermissaoSecao (Papel, Secao) select %0:s, %1:d where not exists (select 1 from tPermissaoSecao "
     "where Papel = %0:s and Secao = %1:d)",
     "insert into tPermissaoSecao (Papel, Secao) select %0:s, %1:d where not exists (select 1 from tPermissaoSecao "
     "where Papel = %0:s and Secao = %1:d)"},
    {Comando::RevogaSecao, "delete tPermissaoSecao where Papel = %s and Secao = %d",
     "delete from tPermissaoSecao where Papel = %s and Secao = %d"},
    // A grant to a name that is no role would grant nothing, in silence.
    {Comando::PapelExiste, "select count(*) from sys.database_principals where name = %s and type in ('R', 'S', 'U', 'G', 'E', 'X')",
     "select count(*) from pg_roles where rolname = %s"},
    // Profiles already under a name, which a new one may not take; the name comes as data.
    {Comando::PerfisComONome, "select count(*) from tPadrao where Nome = %s",
     "select count(*) from tPadrao where Nome = %s"},
}};

#undef VALORES
#undef COLUNAS_HISTORICO
#undef DESDE_A_CRIACAO
#undef PAGINA_HISTORICO
#undef HISTORICO
#undef FILTRO_VEICULO
#undef DE_VEICULOS

} // namespace

const char *TextoComando(Comando comando, Dialeto dialeto) {
    for (const Texto &t : Textos)
        if (t.comando == comando) return dialeto == Dialeto::Tsql ? t.tsql : t.padrao;
    return "";
}

std::string MontaComando(Comando comando, Dialeto dialeto, const std::vector<ArgumentoFormato> &argumentos) {
    return Formata(TextoComando(comando, dialeto), argumentos);
}

Dialeto EscolheDialeto(const std::string &nomeSgbd, const std::string &configurado) {
    if (configurado == "tsql") return Dialeto::Tsql;
    if (configurado == "padrao") return Dialeto::Padrao;
    return nomeSgbd.find("SQL Server") != std::string::npos ? Dialeto::Tsql : Dialeto::Padrao;
}
