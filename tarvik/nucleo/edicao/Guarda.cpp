#include "Guarda.h"

#include "Gravacao.h"
#include "nucleo/historico/Historico.h"

namespace nucleo {

namespace {

// Row locks where the database has them; SQLite holds the whole file once
// the save writes, and SQL Server takes them from the statement's hints.
Trecho Trava(Sessao &s) {
    const bool rowLocks = s.dialeto == Dialeto::Padrao && s.bd.NomeSgbd().find("SQLite") == std::string::npos;
    return Trecho{rowLocks ? "for update" : ""};
}

} // namespace

bool Sqlite(Sessao &s) { return s.bd.NomeSgbd().find("SQLite") != std::string::npos; }

std::vector<ArgumentoFormato> ArgumentosDaTrava(Sessao &s, Dono dono) {
    return {dono.id, Trecho{std::string(1, dono.status)}, Trava(s)};
}

void LeAtuais(Sessao &s, Valores &atuais) {
    atuais.assign(s.catalogo.size(), QString());
    while (s.bd.Proxima()) {
        const int32_t secao = s.bd.Inteiro(1), token = s.bd.Inteiro(2);
        const QString valor = s.bd.Texto(3);
        if (auto p = PosicaoDe(s.catalogo, secao, token)) atuais[*p] = valor;
    }
}

bool LeETrava(Sessao &s, Dono dono, Valores &atuais, bool tabelaTravada) {
    atuais.assign(s.catalogo.size(), QString());
    if (tabelaTravada) {
        if (s.Executa(Comando::TravaValores, {dono.id, Trecho{std::string(1, dono.status)}, Trecho{""}}) <= 0)
            return false;
        LeAtuais(s, atuais);
        return true;
    }
    // SQLite has one writer at a time for the whole file.
    if (!Sqlite(s) && s.Executa(Comando::TravaDono, {dono.id, Trecho{std::string(1, dono.status)}}) < 0)
        return false;
    if (s.Executa(Comando::TravaValores, ArgumentosDaTrava(s, dono)) <= 0) return false;
    LeAtuais(s, atuais);
    return true;
}

std::vector<Divergencia> Divergencias(const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                      const Valores &atuais) {
    std::vector<Divergencia> d;
    for (const Mudanca &m : mudancas) {
        if (m.posicao >= lidos.size() || m.posicao >= atuais.size()) continue;
        if (lidos[m.posicao] != atuais[m.posicao])
            d.push_back({m.posicao, lidos[m.posicao], atuais[m.posicao], {}});
    }
    return d;
}

std::vector<Divergencia> Diferencas(const Valores &lidos, const Valores &atuais) {
    std::vector<Divergencia> d;
    for (size_t p = 0; p < lidos.size() && p < atuais.size(); ++p)
        if (lidos[p] != atuais[p]) d.push_back({p, lidos[p], atuais[p], {}});
    return d;
}

void PreencheAutores(Sessao &s, Dono dono, std::vector<Divergencia> &divergencias) {
    if (!ComHistorico(s).value_or(false)) return;
    for (Divergencia &d : divergencias) {
        const Entrada &e = s.catalogo[d.posicao];
        if (s.Executa(Comando::AutorDoValor,
                      {dono.id, Trecho{std::string(1, dono.status)}, e.secao, e.token}) <= 0 ||
            !s.bd.Proxima())
            continue;
        d.autor = QString("%1@%2, %3").arg(s.bd.Texto(1), s.bd.Texto(2), s.bd.Texto(3));
    }
}

QString Descreve(const Catalogo &catalogo, Dono dono, const std::vector<Divergencia> &divergencias,
                 const QString &desfecho) {
    QString texto = QString::fromUtf8("Outro operador gravou este %1 depois que você o carregou:\n")
                        .arg(dono.Perfil() ? "perfil" : QString::fromUtf8("veículo"));
    for (const Divergencia &d : divergencias) {
        texto += QString::fromUtf8("• %1: você carregou \"%2\", agora está \"%3\"")
                     .arg(catalogo[d.posicao].descricao, d.carregado, d.atual);
        if (!d.autor.isEmpty()) texto += " (" + d.autor + ")";
        texto += "\n";
    }
    return texto + (desfecho.isEmpty() ? QString::fromUtf8("As alterações não foram gravadas.") : desfecho);
}

} // namespace nucleo
