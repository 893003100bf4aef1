/*
 * Records the changes of each save and reads them back for display or restoring. ComHistorico
 * finds out whether the table exists and remembers it in the session's authorship. Registro writes
 * one row per changed field under a shared save id, LeHistorico gathers those rows into saves
 * again, and MudancasParaRestaurar turns one of them into changes for a new save.
 */
#include "Historico.h"

#include "Gravacao.h"
#include "shell/Cp1252.h"

#include <QUuid>

namespace nucleo {

namespace {

// NULL has to go in as a bare Trecho; as a Dado it would be a data value, the word itself.
ArgumentoFormato TextoOuNulo(const QString &texto) {
    if (texto.isEmpty()) return Trecho{"NULL"};
    return Dado{ParaBanco(texto)};
}

} // namespace

std::optional<bool> ComHistorico(Sessao &s) {
    // Only a yes is final. Without a free connection the last answer is returned, which may be
    // empty.
    if (s.autoria.comHistorico.value_or(false) || !s.Livre()) return s.autoria.comHistorico;
    const bool sqlite = s.bd.NomeSgbd().find("SQLite") != std::string::npos;
    if (s.Executa(sqlite ? Comando::TabelaHistoricoSqlite : Comando::TabelaHistoricoPg) <= 0 || !s.bd.Proxima())
        return std::nullopt; // unknown: no save may go on without knowing
    // Asked again at each save while absent: the table may be added meanwhile.
    s.autoria.comHistorico = s.bd.Inteiro(1) > 0;
    return s.autoria.comHistorico;
}

QString AvisoSemHistorico(Sessao &s) {
    const std::string sgbd = s.bd.NomeSgbd();
    const char *pasta = sgbd.find("SQLite") != std::string::npos       ? "sqlite"
                        : sgbd.find("PostgreSQL") != std::string::npos ? "postgresql"
                                                                        : "sqlserver";
    return QString::fromUtf8("Histórico de alterações desligado: este banco não tem a tabela tConfHistorico "
                             "(o script db/%1/historico.sql a cria).")
        .arg(pasta);
}

Resultado LeHistorico(Sessao &s, char status, int32_t id, std::vector<GravacaoPassada> &gravacoes) {
    gravacoes.clear();
    if (!s.Livre()) return SemConexao();
    const std::optional<bool> existe = ComHistorico(s);
    if (!existe) return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar o histórico no servidor."));
    if (!*existe) return Falhou(Falha::Banco, QString::fromUtf8("Este banco não guarda histórico de alterações."));
    if (s.Executa(Comando::HistoricoDoDono, {id, Trecho{std::string(1, status)}}) <= 0)
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler o histórico no servidor."));
    while (s.bd.Proxima()) {
        const QString idGravacao = s.bd.Texto(1);
        // A new save starts whenever the id differs from the previous row's, so the rows of one
        // save must arrive together: A, A, B gives two saves with 2 and 1 changes, while A, B, A
        // would give three.
        if (gravacoes.empty() || gravacoes.back().id != idGravacao)
            gravacoes.push_back({idGravacao, s.bd.Texto(2), s.bd.Texto(3), s.bd.Texto(4), s.bd.Texto(5), {}});
        gravacoes.back().alteracoes.push_back({s.bd.Inteiro(6), s.bd.Inteiro(7), s.bd.Texto(8), s.bd.Texto(9)});
    }
    return {};
}

// Fields that are no longer in the catalogue are left out. An empty old value stays in the list,
// as the change that clears the field.
std::vector<Mudanca> MudancasParaRestaurar(const Catalogo &catalogo, const GravacaoPassada &gravacao) {
    std::vector<Mudanca> m;
    for (const Alteracao &a : gravacao.alteracoes)
        if (auto p = PosicaoDe(catalogo, a.secao, a.token)) m.push_back({*p, a.antes});
    return m;
}

// The id is made once per object, so a new save needs a new Registro.
Registro::Registro(Sessao &s) : sessao(s), idGravacao(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool Registro::Escreve(int32_t id, char status, const Entrada &e, const QString &antes, const QString &depois) {
    return sessao.Executa(Comando::InsereHistorico, Argumentos(id, status, e, antes, depois)) >= 0;
}

std::vector<ArgumentoFormato> Registro::Argumentos(int32_t id, char status, const Entrada &e, const QString &antes,
                                                   const QString &depois) const {
    const Autoria &a = sessao.autoria;
    // The order is that of the places in InsereHistorico, and Escreve and batches both rely on it.
    // The run id is NULL for a save outside a fleet run.
    return {Dado{ParaBanco(idGravacao)}, TextoOuNulo(a.idLote), id, Trecho{std::string(1, status)}, e.secao, e.token,
            TextoOuNulo(antes), TextoOuNulo(depois), Dado{ParaBanco(a.usuario)}, Dado{ParaBanco(a.estacao)},
            Dado{ParaBanco(a.origem)}};
}

} // namespace nucleo
