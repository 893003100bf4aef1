/*
 * Works out what the connection's login may change and words the refusals. LeDireitos fills a
 * Direitos from the database's rows, or grants everything when the database has no logins or lacks
 * the permissions view. PodeAlterar then answers per section from that result, and the
 * SemPermissao functions build the matching error results.
 */
#include "Direitos.h"

#include "nucleo/edicao/Guarda.h"
#include "Sessao.h"
#include "nucleo/ajustes/uConfig.h"

namespace nucleo {

namespace {

// The view is absent: PostgreSQL's undefined table, SQL Server's invalid object.
bool SemAVisao(Sessao &s) {
    const std::optional<TBDados::Diagnostico> d = s.bd.UltimoDiagnostico();
    return d && (d->estado == "42P01" || d->estado == "42S02");
}

} // namespace

Direitos Direitos::Todos(Fonte fonte) {
    Direitos d;
    d.fonte = fonte;
    // The set secoes stays empty: PodeAlterar does not consult it for these sources, and perfis
    // keeps SoLeitura false.
    d.perfis = d.frota = d.restauracao = d.admin = true;
    return d;
}

bool Direitos::PodeAlterar(char status, int32_t secao) const {
    if (fonte != Fonte::DoBanco) return true;
    // For a profile the section is ignored; the one right covers its fields.
    if (status == 'F') return perfis;
    return secoes.count(secao) > 0;
}

bool Direitos::PodeAlterarTudo(char status) const {
    for (const QString &codigo : uConfig::CodigosSecao)
        if (!PodeAlterar(status, codigo.toInt())) return false;
    return true;
}

Resultado LeDireitos(Sessao &s, Direitos &direitos) {
    // The default is DoBanco with no rights, so each failure return below leaves nothing allowed.
    direitos = Direitos{};
    // Settled before the connection check and without a query.
    if (Sqlite(s)) {
        direitos = Direitos::Todos(Direitos::Fonte::SemLogins);
        return {};
    }
    if (!s.Livre()) return SemConexao();
    if (s.Executa(Comando::Direitos) <= 0) {
        // Only a missing view opens everything; another failure, such as a broken query, is
        // reported and grants nothing.
        if (SemAVisao(s)) {
            direitos = Direitos::Todos(Direitos::Fonte::SemPermissoes);
            return {};
        }
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler as permissões deste login no servidor."));
    }
    // Rows add up: each one grants a right, a repeated section changes nothing, and an unknown
    // word is ignored. Rows "secao" 18 and "frota" allow section 18 and fleet runs, but no
    // profiles.
    while (s.bd.Proxima()) {
        const QString direito = s.bd.Texto(1).trimmed();
        if (direito == "secao")
            direitos.secoes.insert(s.bd.Inteiro(2));
        else if (direito == "perfis")
            direitos.perfis = true;
        else if (direito == "frota")
            direitos.frota = true;
        else if (direito == "restauracao")
            direitos.restauracao = true;
        else if (direito == "admin")
            direitos.admin = true;
    }
    return {};
}

Resultado SemPermissao(char status, int32_t id, int32_t secao) {
    const QString dono =
        status == 'F' ? QString("perfil %1").arg(id) : QString::fromUtf8("veículo %1").arg(id);
    return Falhou(Falha::SemPermissao,
                  QString::fromUtf8("Sem permissão: este login do banco não pode alterar a seção %1 do %2.\n"
                                    "As alterações não foram gravadas.")
                      .arg(secao)
                      .arg(dono));
}

Resultado SemPermissaoDePerfis(const QString &consequencia) {
    return Falhou(Falha::SemPermissao,
                  QString::fromUtf8("Sem permissão: este login do banco não pode gravar nem apagar perfis "
                                    "(papel tarvik_perfis).\n") +
                      consequencia);
}

Resultado SemPermissaoDeLote() {
    return SemPermissaoPara(QString::fromUtf8("gravar em lote; nada foi gravado"), "tarvik_frota");
}

Resultado SemPermissaoPara(const QString &oQue, const QString &papel) {
    return Falhou(
        Falha::SemPermissao,
        QString::fromUtf8("Sem permissão: este login do banco não pode %1 (papel %2).").arg(oQue, papel));
}

} // namespace nucleo
