/*
 * Reads the change history back as saves, works out what restoring one would write and whether
 * that would undo later changes, and builds the rows that new saves add. Reads go through
 * PedeHistorico, which first makes sure that the table exists and leaves its rows as the session's
 * current result, and LeGravacoes, which folds those rows into saves. ParaRestaurar and
 * AlteradosDepois start from such a save and match its fields to catalogue positions. ComHistorico
 * keeps its answer in the session's autoria, from which Registro also takes the author of its
 * rows.
 */
#include "Historico.h"

#include "nucleo/edicao/Guarda.h"
#include "texto/Cp1252.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>

namespace nucleo {

namespace {

// Empty text becomes the bare word NULL, so the history does not tell an empty value from a
// missing one.
ArgumentoFormato TextoOuNulo(const QString &texto) {
    if (texto.isEmpty()) return Trecho{"NULL"};
    return Dado{ParaBanco(texto)};
}

Trecho Letra(char status) { return Trecho{std::string(1, status)}; }

// The rows of PaginaDoHistorico or GravacaoDoHistorico, a save's rows together.
void LeGravacoes(Sessao &s, std::vector<GravacaoPassada> &gravacoes) {
    while (s.bd.Proxima()) {
        const QString idGravacao = s.bd.Texto(1);
        // Only neighbouring rows are joined, so both statements must keep a save's rows together.
        // Column 10 is taken from a save's first row: GravacaoDoHistorico gives each row's own
        // number there, newest first, so rows 15 and 14 leave 15 in ultimaLinha.
        if (gravacoes.empty() || gravacoes.back().id != idGravacao)
            gravacoes.push_back({idGravacao,
                                 s.bd.Texto(2),
                                 s.bd.Texto(3),
                                 s.bd.Texto(4),
                                 s.bd.Texto(5),
                                 {},
                                 s.bd.Inteiro(10)});
        gravacoes.back().alteracoes.push_back(
            {s.bd.Inteiro(6), s.bd.Inteiro(7), s.bd.Texto(8), s.bd.Texto(9)});
    }
}

} // namespace

Resultado PedeHistorico(Sessao &s, Comando comando, const std::vector<ArgumentoFormato> &argumentos) {
    if (!s.Livre()) return SemConexao();
    // Asked before the statement below, because it may run one of its own and would replace the
    // rows that the caller is to read.
    const std::optional<bool> existe = ComHistorico(s);
    if (!existe)
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar o histórico no servidor."));
    if (!*existe)
        return Falhou(Falha::Banco, QString::fromUtf8("Este banco não guarda histórico de alterações."));
    if (s.Executa(comando, argumentos) <= 0)
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler o histórico no servidor."));
    return {};
}


std::optional<bool> ComHistorico(Sessao &s) {
    // A known yes is not asked again. Without a free session the last answer comes back as it
    // stands, perhaps none, which is why PedeHistorico checks Livre first.
    if (s.autoria.comHistorico.value_or(false) || !s.Livre()) return s.autoria.comHistorico;
    const bool sqlite = s.bd.NomeSgbd().find("SQLite") != std::string::npos;
    // TabelaHistoricoPg serves SQL Server too: its T-SQL text asks OBJECT_ID.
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

Resultado HistoricoRecusado(Sessao &s, const QString &consequencia, const Resultado &seCaiu) {
    if (!s.Livre()) return seCaiu;
    QString porque =
        QString::fromUtf8("Falha ao gravar o histórico de alterações (tabela tConfHistorico) no servidor.");
    // This asks the database, which PostgreSQL refuses inside a failed transaction, so the save
    // must be rolled back before coming here.
    if (HistoricoProibido(s))
        porque =
            QString::fromUtf8("Este login do banco não tem permissão de gravar o histórico de alterações "
                              "(tabela tConfHistorico); peça-a ao administrador do banco.");
    return Falhou(Falha::Banco, porque + "\n" + consequencia);
}

bool HistoricoProibido(Sessao &s) {
    // False also when the question fails; HistoricoRecusado then keeps its general message.
    return !Sqlite(s) && s.Executa(Comando::HistoricoGravavel) > 0 && s.bd.Proxima() && s.bd.Inteiro(1) == 0;
}

// Pages go by row number, not by offset, so saves added meanwhile do not shift them: if the last
// save shown has ultimaLinha 480, the next page takes saves whose newest row is below 480.
PaginaDoHistorico PaginaDoHistorico::Depois(const GravacaoPassada &ultimaMostrada, int32_t limite) {
    return {ultimaMostrada.ultimaLinha, limite};
}

Resultado LeHistorico(Sessao &s, char status, int32_t id, PaginaDoHistorico pagina,
                      std::vector<GravacaoPassada> &gravacoes) {
    gravacoes.clear();
    const Resultado r =
        PedeHistorico(s, Comando::PaginaDoHistorico, {id, Letra(status), pagina.antesDe, pagina.limite});
    if (r.Ok()) LeGravacoes(s, gravacoes);
    return r;
}

Resultado LeHistorico(Sessao &s, char status, int32_t id, std::vector<GravacaoPassada> &gravacoes) {
    constexpr int32_t PorVez = 1000;
    gravacoes.clear();
    std::vector<GravacaoPassada> pagina;
    for (PaginaDoHistorico p{std::numeric_limits<int32_t>::max(), PorVez};;
         p = PaginaDoHistorico::Depois(pagina.back(), PorVez)) {
        // A failure on a later page leaves the earlier ones in gravacoes, so the caller must go by
        // the result.
        if (Resultado r = LeHistorico(s, status, id, p, pagina); !r.Ok()) return r;
        gravacoes.insert(gravacoes.end(), pagina.begin(), pagina.end());
        // The limit counts saves, not rows, so a short page is the last: 2500 saves take pages of
        // 1000, 1000 and 500. With exactly 2000, a third, empty page ends the loop here, before
        // back() could be called on it.
        if (pagina.size() < static_cast<size_t>(PorVez)) return {};
    }
}

Resultado LeGravacao(Sessao &s, char status, int32_t id, const QString &idGravacao,
                     std::optional<GravacaoPassada> &gravacao) {
    gravacao.reset();
    const Resultado r =
        PedeHistorico(s, Comando::GravacaoDoHistorico, {id, Letra(status), Dado{ParaBanco(idGravacao)}});
    if (!r.Ok()) return r;
    std::vector<GravacaoPassada> lidas;
    LeGravacoes(s, lidas);
    // An id that this owner does not have is no failure: the result is Ok and gravacao stays
    // empty.
    if (!lidas.empty()) gravacao = std::move(lidas.front());
    return {};
}

Restauracao ParaRestaurar(const Catalogo &catalogo, const GravacaoPassada &gravacao) {
    Restauracao r;
    for (const Alteracao &a : gravacao.alteracoes) {
        // Positions are looked up in today's catalogue, since the history stores only section and
        // token.
        if (auto p = PosicaoDe(catalogo, a.secao, a.token))
            r.mudancas.push_back({*p, a.antes});
        else
            r.foraDoCatalogo.push_back(a);
    }
    return r;
}

QString AvisoForaDoCatalogo(const Restauracao &restauracao) {
    if (restauracao.foraDoCatalogo.empty()) return {};
    QStringList campos;
    for (const Alteracao &a : restauracao.foraDoCatalogo)
        campos << QString("%1.%2").arg(a.secao).arg(a.token);
    return QString::fromUtf8("Campos que não estão mais no catálogo, não restaurados: %1.")
        .arg(campos.join(", "));
}

std::vector<Divergencia> AlteradosDepois(const Catalogo &catalogo, const GravacaoPassada &gravacao,
                                         const Valores &atuais) {
    std::vector<Divergencia> alterados;
    // Example: the save changed a field from 5 to 8. If it now holds 8 or 5 it is passed over; if
    // it holds 9 it is listed, with 8 as carregado and 9 as atual.
    for (const Alteracao &a : gravacao.alteracoes) {
        const std::optional<size_t> p = PosicaoDe(catalogo, a.secao, a.token);
        // Holding what the restore would put back, a field loses nothing to it.
        if (!p || *p >= atuais.size() || atuais[*p] == a.depois || atuais[*p] == a.antes) continue;
        alterados.push_back({*p, a.depois, atuais[*p], {}});
    }
    // The changes come in the order of the history rows, not of the catalogue.
    std::sort(alterados.begin(), alterados.end(),
              [](const Divergencia &x, const Divergencia &y) { return x.posicao < y.posicao; });
    return alterados;
}

std::optional<Resultado> RecusaAlteradosDepois(Sessao &s, Dono dono, const GravacaoPassada &gravacao,
                                               const Valores &atuais, const QString &consequencia) {
    const Catalogo &catalogo = s.catalogo;
    std::vector<Divergencia> alterados = AlteradosDepois(catalogo, gravacao, atuais);
    // Nothing means that no later change stands in the way and the restore may go on.
    if (alterados.empty()) return std::nullopt;
    PreencheAutores(s, dono, alterados);
    QString texto = QString::fromUtf8("Depois da gravação %1, estes campos foram alterados de novo:\n").arg(gravacao.id);
    for (const Divergencia &d : alterados) {
        // Both values go in one arg call, so that a stored text such as "%5" is not taken for a
        // placeholder.
        texto += QString::fromUtf8("• %1 (%2.%3): ela gravou \"%4\", agora está \"%5\"")
                     .arg(catalogo[d.posicao].descricao)
                     .arg(catalogo[d.posicao].secao)
                     .arg(catalogo[d.posicao].token)
                     .arg(d.carregado, d.atual);
        if (!d.autor.isEmpty()) texto += " (" + d.autor + ")";
        texto += "\n";
    }
    texto += QString::fromUtf8("Restaurar poria de volta o valor de antes dela também nesses campos, desfazendo o "
                               "que foi gravado depois.\n") +
             consequencia;
    Resultado r = Falhou(Falha::Divergencia, texto);
    r.divergencias = std::move(alterados);
    return r;
}

// The id is made once per object and is what groups rows into a save, so each save needs a
// Registro of its own.
Registro::Registro(Sessao &s) : sessao(s), idGravacao(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

bool Registro::Escreve(int32_t id, char status, const Entrada &e, const QString &antes, const QString &depois) {
    // Here only a negative return is a failure, while the reads above count zero as one too.
    return sessao.Executa(Comando::InsereHistorico, Argumentos(id, status, e, antes, depois)) >= 0;
}

// Must come before the rows of the new profile's values: the reading statements admit only rows
// numbered above the latest 'C' row of that number.
bool Registro::EscreveCriacaoDePerfil(int32_t numero, const QString &nome) {
    return sessao.Executa(Comando::InsereHistorico,
                          Argumentos(numero, StatusCriacaoDePerfil, Entrada{}, {}, nome)) >= 0;
}

std::vector<ArgumentoFormato> Registro::Argumentos(int32_t id, char status, const Entrada &e, const QString &antes,
                                                   const QString &depois) const {
    const Autoria &a = sessao.autoria;
    // The order is that of the column list in InsereHistorico, whose placeholders are filled by
    // position. An empty idLote is written as NULL, so HistoricoDoLote does not find the row.
    return {Dado{ParaBanco(idGravacao)}, TextoOuNulo(a.idLote), id, Trecho{std::string(1, status)}, e.secao, e.token,
            TextoOuNulo(antes), TextoOuNulo(depois), Dado{ParaBanco(a.usuario)}, Dado{ParaBanco(a.estacao)},
            Dado{ParaBanco(a.origem)}};
}

bool CampoConhecido(const Catalogo &catalogo, const std::vector<GravacaoPassada> &gravacoes,
                    std::pair<int32_t, int32_t> campo) {
    const auto [secao, token] = campo;
    if (PosicaoDe(catalogo, secao, token)) return true;
    // A field dropped from the catalogue still counts as known if one of the given saves changed
    // it, so the answer depends on which saves the caller has read.
    for (const GravacaoPassada &g : gravacoes)
        for (const Alteracao &a : g.alteracoes)
            if (a.secao == secao && a.token == token) return true;
    return false;
}

} // namespace nucleo
