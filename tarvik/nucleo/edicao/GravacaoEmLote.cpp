#include "GravacaoComum.h"
#include "Guarda.h"
#include "nucleo/historico/Historico.h"
#include "nucleo/Lote.h"
#include "RegrasEmLote.h"
#include "nucleo/valores/IpParaInteiro.h"
#include "texto/Cp1252.h"

#include <climits>

namespace nucleo {

namespace {

constexpr size_t Nenhum = SIZE_MAX;

// What the first round trip read, inside the transaction.
struct Abertura {
    std::optional<bool> historico; // asked while the table is not known to exist
    std::optional<QString> nomePerfil;
    Valores antes;
    Regras regras;
    Catalogo catalogo; // as the database holds it inside the transaction
    std::optional<Veiculo> veiculo; // read again, when the save was given the one loaded
};

// Begins, holds the owner and reads what the save decides on. False when
// the batch failed or a query came back without its rows.
bool Abre(Sessao &s, Dono dono, const std::string *modelo, const Veiculo *lido, Abertura &a) {
    const Trecho letra{std::string(1, dono.status)};
    Lote lote(s);
    lote.Acrescenta(Comando::BeginTran);
    const size_t iHistorico = s.autoria.comHistorico.value_or(false)
                                  ? Nenhum
                                  : lote.Acrescenta(Sqlite(s) ? Comando::TabelaHistoricoSqlite : Comando::TabelaHistoricoPg);
    size_t iNome = Nenhum;
    if (dono.Perfil()) {
        lote.Acrescenta(Comando::TravaPerfil, {dono.id});
        iNome = lote.Acrescenta(Comando::NomePerfil, {dono.id});
    }
    if (!Sqlite(s)) lote.Acrescenta(Comando::TravaDono, {dono.id, letra});
    const size_t iValores = lote.Acrescenta(Comando::TravaValores, ArgumentosDaTrava(s, dono));
    const size_t iRegras = modelo ? lote.Acrescenta(Comando::RegrasDoModelo, {Trecho{*modelo}}) : Nenhum;
    const size_t iCatalogo = lote.Acrescenta(Comando::Catalogo);
    const size_t iVeiculo = lido ? lote.Acrescenta(Comando::Veiculo, {Trecho{"="}, lido->numero, Trecho{""}}) : Nenhum;
    bool completo = true;
    const bool foi = lote.Envia([&](size_t i, int32_t colunas) {
        if (i != iHistorico && i != iNome && i != iValores && i != iRegras && i != iCatalogo && i != iVeiculo)
            return;
        if (colunas <= 0) {
            completo = false;
            return;
        }
        if (i == iHistorico) completo = completo && s.bd.Proxima() && (a.historico = s.bd.Inteiro(1) > 0, true);
        if (i == iNome && s.bd.Proxima()) a.nomePerfil = s.bd.Texto(1);
        if (i == iValores) LeAtuais(s, a.antes);
        if (i == iRegras) a.regras = LeRegras(s);
        if (i == iCatalogo)
            while (s.bd.Proxima()) a.catalogo.push_back(EntradaDaLinha(s, 3, 5));
        if (i == iVeiculo)
            while (s.bd.Proxima()) a.veiculo = VeiculoDaLinha(s);
    });
    if (!foi || !completo) return false;
    if (iHistorico != Nenhum) s.autoria.comHistorico = a.historico;
    return true;
}

// The writes of the changed values, with their history rows, into the
// batch; the first value whose type refuses it ends them.
std::optional<Resultado> Escritas(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &antes,
                                  Registro &registro, Lote &lote) {
    const bool historico = s.autoria.comHistorico.value_or(false);
    for (const Mudanca &m : mudancas) {
        if (m.posicao >= s.catalogo.size()) continue;
        QString gravado;
        const std::optional<std::vector<Passo>> passos = PassosDoValor(s, dono, m, gravado);
        if (!passos) return ValorInvalido(m.posicao);
        for (const Passo &p : *passos) lote.Acrescenta(p.comando, p.argumentos);
        if (historico)
            lote.Acrescenta(Comando::InsereHistorico,
                            registro.Argumentos(dono.id, dono.status, s.catalogo[m.posicao],
                                                m.posicao < antes.size() ? antes[m.posicao] : QString(), gravado));
    }
    return std::nullopt;
}

// A batch failed: rolled back. On a live connection the caller saves again
// one statement at a time; on a lost one, or when the batch ran out of time
// (one at a time would wait as long), the operator is told now.
std::optional<Resultado> Desiste(Sessao &s, const Resultado &seCaiu, uint64_t esgotadosAntes) {
    s.Desfaz();
    if (!s.Livre() || s.bd.Esgotados() != esgotadosAntes) return seCaiu;
    return std::nullopt;
}

} // namespace

std::optional<Resultado> GravaEmLote(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                     const QString &nomePerfil, bool sobrescrever, Checagem *checagem) {
    const std::string modelo = checagem ? ParaBanco(checagem->modelo) : std::string();
    // No model (a profile): no rule can be found for it, as one at a time.
    const bool comRegras = checagem && !Apara(modelo).empty();
    const uint64_t esgotados = s.bd.Esgotados();
    Abertura a;
    const Veiculo *lido = checagem && checagem->veiculo ? &*checagem->veiculo : nullptr;
    if (!Abre(s, dono, comRegras ? &modelo : nullptr, lido, a)) return Desiste(s, NaoIniciouAGravacao(), esgotados);
    // The rules and fixed fields were those of the vehicle as it was loaded.
    if (lido)
        if (Resultado r = VeiculoMudou(*checagem, a.veiculo); !r.Ok()) {
            s.Desfaz();
            return r;
        }
    // The edits' positions are those of the catalogue they were made on.
    if (Resultado r = ConfereCatalogo(s, std::move(a.catalogo)); !r.Ok()) {
        s.Desfaz();
        return r;
    }
    if (checagem) {
        const RegrasPreenchidas regras = PreencheRegras(s.catalogo, a.regras, modelo, checagem->valores);
        std::optional<std::vector<FalhaDeCampo>> falhas = RodaEmLote(s, regras);
        if (!falhas) return Desiste(s, FalhaDeEscrita(), esgotados);
        checagem->falhas = ComInvalida(std::move(*falhas), regras);
        if (!checagem->falhas.empty()) {
            s.Desfaz();
            return Falhou(Falha::Regras, {});
        }
    }
    if (dono.Perfil() && a.nomePerfil != nomePerfil) {
        s.Desfaz();
        return PerfilMudou(nomePerfil, NaoGravadas());
    }
    if (auto r = RecusaDivergentes(s, dono, mudancas, lidos, sobrescrever, a.antes)) return r;
    Lote escrita(s);
    Registro registro(s);
    if (auto invalido = Escritas(s, dono, mudancas, a.antes, registro, escrita)) {
        s.Desfaz();
        return invalido;
    }
    escrita.Acrescenta(Comando::Commit);
    if (escrita.Envia([](size_t, int32_t) {})) return Resultado{};
    s.Desfaz();
    if (!s.Livre()) {
        // The commit went with the writes: it may have landed before the connection dropped.
        Resultado r = FalhaDeEscrita();
        r.semResposta = SemResposta{registro.IdGravacao(), s.autoria.comHistorico.value_or(false)};
        return r;
    }
    if (s.bd.Esgotados() != esgotados) return FalhaDeEscrita();
    if (OutroGravou(s, dono, lidos)) return Conflito(dono);
    return std::nullopt;
}

} // namespace nucleo
