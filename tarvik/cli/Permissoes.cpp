// permissoes: what the database login may do; an administrator grants and
// revokes a role's sections.
#include "Conexao.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/Direitos.h"
#include "texto/Cp1252.h"
#include "texto/InteiroTexto.h"

#include <map>
#include <set>

namespace cli {

namespace {

QString SimNao(bool sim) { return sim ? "sim" : QString::fromUtf8("não"); }

// A std::set iterates in ascending order and holds no duplicates, so sections given as 25,16,25
// print as "16, 25"; an empty set prints "nenhuma".
QString Juntas(const std::set<int32_t> &secoes) {
    QStringList s;
    for (int32_t secao : secoes)
        s << QString::number(secao);
    return s.isEmpty() ? QString::fromUtf8("nenhuma") : s.join(", ");
}

// The first two sources of rights return early with one sentence, because there the individual
// flags are not what decides. The detailed list is printed for a source that is neither of them.
void MostraDireitos(const nucleo::Direitos &d, Terminal &t) {
    using Fonte = nucleo::Direitos::Fonte;
    if (d.fonte == Fonte::SemLogins) {
        t.saida << QString::fromUtf8("Banco SQLite: sem logins; tudo é permitido.\n");
        return;
    }
    if (d.fonte == Fonte::SemPermissoes) {
        t.saida << QString::fromUtf8("Este banco não tem as permissões do Tarvik (db/*/permissoes.sql): "
                                     "tudo o que o banco deixa é permitido.\n");
        return;
    }
    t.saida
        << QString::fromUtf8("Seções que este login pode alterar nos veículos: %1\n").arg(Juntas(d.secoes))
        << QString::fromUtf8("Perfis (criar, alterar, apagar): %1\n").arg(SimNao(d.perfis))
        << QString::fromUtf8("Aplicar em lote: %1\n").arg(SimNao(d.frota))
        << QString::fromUtf8("Restaurar do histórico: %1\n").arg(SimNao(d.restauracao))
        << QString::fromUtf8("Conceder e revogar seções: %1\n").arg(SimNao(d.admin));
}

void MostraConcessoes(nucleo::Sessao &s, Terminal &t) {
    // Zero counts as a failure for this query, whereas Altera accepts zero from the statements it
    // runs.
    if (s.Executa(Comando::PermissoesDeSecao) <= 0)
        Recusa(BancoFalhou, QString::fromUtf8("Falha ao ler as seções concedidas (tPermissaoSecao)."));
    // The map groups the rows by role whatever order the server returns them in, and prints the
    // roles sorted. Trimming the name first lets padded and unpadded forms fall under one key.
    std::map<QString, std::set<int32_t>> porPapel;
    while (s.bd.Proxima()) {
        const QString papel = s.bd.Texto(1).trimmed();
        porPapel[papel].insert(s.bd.Inteiro(2));
    }
    t.saida << QString::fromUtf8("\nSeções concedidas por papel:\n");
    if (porPapel.empty()) t.saida << QString::fromUtf8("  nenhuma\n");
    for (const auto &[papel, secoes] : porPapel)
        t.saida << "  " << papel << ": " << Juntas(secoes) << "\n";
}

// Turns the --secoes text into a checked set without needing a connection. Recusa does not return,
// so the code after each test can rely on it having passed.
std::set<int32_t> SecoesDadas(const QCommandLineParser &p) {
    if (!p.isSet("secoes"))
        Recusa(Invalido, QString::fromUtf8("Falta --secoes LISTA (ex.: --secoes 16,25).\n"
                                           "Use: tarvik-cli permissoes --help"));
    std::set<int32_t> secoes;
    // Each piece is trimmed before it is converted, and repeats vanish in the set: "25, 16,25"
    // yields 16 and 25. One bad piece refuses the whole list, so no partial set reaches Altera.
    for (const QString &texto : Lista(p, "secoes").split(',')) {
        const std::optional<int32_t> secao = TextoParaInteiro(texto.trimmed());
        if (!secao) Recusa(Invalido, QString::fromUtf8("--secoes: \"%1\" não é uma seção.").arg(texto));
        ExigeSecao(*secao);
        secoes.insert(*secao);
    }
    return secoes;
}

// All the sections or none, in one transaction.
void Altera(nucleo::Sessao &s, Comando comando, const QString &papel, const std::set<int32_t> &secoes) {
    // feito carries the first failure forward: once it is false, the && skips the remaining
    // statements. With sections 16 and 25, a failure on 16 means 25 is never sent, and a failed
    // BeginTran sends neither.
    bool feito = s.Executa(Comando::BeginTran) >= 0;
    for (int32_t secao : secoes)
        feito = feito && s.Executa(comando, {Dado{ParaBanco(papel)}, secao}) >= 0;
    // The cause is read from the session before Desfaz uses it again; asked afterwards, the answer
    // could concern the rollback instead of the refused statement. A failed Commit leaves this
    // false, because feito was still true, and ends in the general BancoFalhou message.
    const bool semPermissao = !feito && nucleo::RecusadoPorPermissao(s);
    if (feito && s.Executa(Comando::Commit) >= 0) return;
    // Reached when the begin, a statement or the commit failed. The rollback comes before the
    // refusals below because Recusa does not come back.
    s.Desfaz();
    if (semPermissao)
        Exige(nucleo::SemPermissaoPara(QString::fromUtf8("conceder nem revogar seções"), "tarvik_admin"));
    Recusa(BancoFalhou, QString::fromUtf8("Falha ao gravar as permissões no servidor; nada foi alterado."));
}

// Tells two failures apart: a query that fails or gives no row is BancoFalhou, while a row holding
// 0 means the name is unknown and is the operator's mistake, Invalido. Proxima is called only
// after the query succeeded.
void ExigePapel(nucleo::Sessao &s, const QString &papel) {
    if (s.Executa(Comando::PapelExiste, {Dado{ParaBanco(papel)}}) <= 0 || !s.bd.Proxima())
        Recusa(BancoFalhou, QString::fromUtf8("Falha ao consultar os papéis no servidor."));
    if (s.bd.Inteiro(1) == 0)
        Recusa(
            Invalido,
            QString::fromUtf8("O papel ou login \"%1\" não existe no banco; nada foi alterado.").arg(papel));
}

// Runs in one of two modes: without --conceder or --revogar it shows the rights, otherwise it
// changes them. The options are checked before Conexao is constructed, so a contradictory command
// line is refused without opening the database.
int Executa(const QCommandLineParser &p, Terminal &t) {
    const bool concede = p.isSet("conceder"), revoga = p.isSet("revogar");
    if (concede && revoga)
        Recusa(Invalido, QString::fromUtf8("Use --conceder ou --revogar, um de cada vez."));
    if (!concede && !revoga && p.isSet("secoes"))
        Recusa(Invalido, QString::fromUtf8("--secoes vai com --conceder PAPEL ou --revogar PAPEL."));
    // The optional doubles as the mode: empty means show, and a value means change with these
    // sections. The later dereference of secoes is valid because the show branch has already
    // returned.
    const std::optional<std::set<int32_t>> secoes =
        concede || revoga ? std::optional(SecoesDadas(p)) : std::nullopt;
    Conexao conexao;
    nucleo::Sessao &s = conexao.Sessao();
    // A reference into the session that conexao owns, so it may be used only while conexao lives.
    const nucleo::Direitos &d = s.autoria.direitos;
    if (!secoes) {
        MostraDireitos(d, t);
        if (d.fonte == nucleo::Direitos::Fonte::DoBanco) MostraConcessoes(s, t);
        return Feito;
    }
    // The source is tested before d.admin, so a database without section permissions gets this
    // explanation and not a message about a missing role.
    if (d.fonte != nucleo::Direitos::Fonte::DoBanco)
        Recusa(Invalido, QString::fromUtf8("Este banco não tem permissões por seção (SQLite, ou sem "
                                           "db/*/permissoes.sql); nada foi alterado."));
    // An early answer for a login without the role. Altera still handles a refusal by the server
    // itself.
    if (!d.admin)
        Exige(nucleo::SemPermissaoPara(QString::fromUtf8("conceder nem revogar seções; nada foi alterado"),
                                       "tarvik_admin"));
    const QString papel = p.value(concede ? "conceder" : "revogar").trimmed();
    // The role is looked up before the transaction starts, so a mistyped name changes nothing and
    // gets its own message.
    ExigePapel(s, papel);
    Altera(s, concede ? Comando::ConcedeSecao : Comando::RevogaSecao, papel, *secoes);
    // Reached only after the commit. Aviso writes to erro, so a change leaves saida empty, for
    // example "Concedidas a vendas: 16, 25."
    t.Aviso(QString::fromUtf8("%1 %2: %3.\n")
                .arg(concede ? QString::fromUtf8("Concedidas a") : QString::fromUtf8("Revogadas de"), papel,
                     Juntas(*secoes)));
    return Feito;
}

} // namespace

// The option names here are the same strings that Executa and SecoesDadas look up, so renaming one
// means changing both places.
std::vector<Subcomando> Permissoes() {
    return {{"permissoes",
             QString::fromUtf8("Mostra o que o login do banco pode fazer; concede e revoga seções."),
             "",
             QString::fromUtf8(
                 "Sem opções, mostra o que o login da conexão pode alterar (seções dos veículos, perfis,\n"
                 "lote, restauração, administração) e as seções concedidas a cada papel.\n"
                 "Com --conceder ou --revogar (papel tarvik_admin), concede ou revoga as --secoes de um\n"
                 "papel ou login, numa transação. O banco confere cada gravação, em qualquer programa:\n"
                 "veja db/postgresql/permissoes.sql. O SQLite não tem logins: lá tudo é permitido."),
             0,
             0,
             {{"conceder", QString::fromUtf8("Concede as --secoes ao PAPEL (um papel ou login do banco)."),
               "PAPEL"},
              {"revogar", QString::fromUtf8("Revoga as --secoes do PAPEL."), "PAPEL"},
              {"secoes", QString::fromUtf8("As seções, separadas por vírgula (ex.: 16,25)."), ValorLista}},
             Executa}};
}

} // namespace cli
