/*
 * Carries out a fleet plan on the database and writes each vehicle's outcome back into the plan.
 * Aplica marks the session's authorship with the run's id, then picks one of two strategies.
 * TudoOuNada puts the vehicles in a single transaction and rolls it back at the first failure,
 * refused divergence or cancellation; UmPorUm gives each vehicle its own Grava, so earlier ones
 * stay saved when a later one fails. Both write only vehicles marked Mudaria, and ComoPlanejado
 * judges the outcomes afterwards.
 */
#include "Aplicacao.h"

#include "Gravacao.h"
#include "Guarda.h"
#include "Historico.h"
#include "editor/ClasseValor.h"
#include "shell/Cp1252.h"

#include <QUuid>

namespace nucleo {

namespace {

// The run's origin and id on the session's authorship, put back after.
class AutoriaDoLote {
  public:
    // The old origin and id are copied in the initialiser list, before the body overwrites them
    // through the reference.
    AutoriaDoLote(Autoria &autoria, const QString &idLote) : a(autoria), origem(autoria.origem), lote(autoria.idLote) {
        a.origem = "lote";
        a.idLote = idLote;
    }
    ~AutoriaDoLote() {
        a.origem = origem;
        a.idLote = lote;
    }

  private:
    Autoria &a;
    QString origem, lote;
};

std::vector<Mudanca> MudancasDe(const PlanoDoVeiculo &p) {
    std::vector<Mudanca> m;
    for (const CampoMudado &c : p.campos)
        m.push_back({c.posicao, c.depois});
    return m;
}

// Counts the vehicles still to be written, as the total for the progress callback: outcomes
// Mudaria, Nada, Mudaria give 2.
size_t AGravar(const Plano &plano) {
    size_t n = 0;
    for (const PlanoDoVeiculo &p : plano.veiculos)
        n += p.desfecho == Desfecho::Mudaria;
    return n;
}

// Gravado is reset too, because a rollback also undoes the vehicles already written in the same
// transaction. Falhou and Divergente stay, so the vehicle that stopped the run keeps its own
// reason.
void NaoFeitos(Plano &plano, const QString &motivo) {
    for (PlanoDoVeiculo &p : plano.veiculos)
        if (p.desfecho == Desfecho::Mudaria || p.desfecho == Desfecho::Gravado) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo = motivo;
        }
}

// One vehicle's values inside the run's transaction, as Grava writes them
// (delete, insert, the section's control row, the history row); Grava
// itself begins and commits, so it cannot run inside an outer transaction.
bool EscreveVeiculo(Sessao &s, const PlanoDoVeiculo &p, const Valores &antes, bool historico) {
    const Trecho letra{"P"};
    const int32_t id = p.veiculo.numero;
    // One Registro per vehicle, so its changed fields share one save id in the history.
    Registro registro(s);
    for (const CampoMudado &m : p.campos) {
        const Entrada &e = s.catalogo[m.posicao];
        QString gravado;
        // Deleting first makes the insert work whether or not a row existed. A false return from
        // here on leaves the vehicle half written, and the caller must roll back.
        if (s.Executa(Comando::ApagaValor, {id, e.secao, e.token, letra}) < 0) return false;
        // An empty new value means no row: the delete stands alone and gravado stays empty, which
        // the history stores as NULL.
        if (!m.depois.isEmpty()) {
            const std::optional<std::string> valor = PreparaValor(e.secao, e.token, ParaBanco(m.depois));
            if (!valor || s.Executa(Comando::InsereValor, {id, e.secao, e.token, letra, Dado{*valor}}) < 0 ||
                s.Executa(Comando::ApagaControle, {id, e.secao, letra}) < 0 ||
                s.Executa(Comando::InsereControle, {id, e.secao, letra, Dado{ParaBanco(DataHoraTexto())}}) <
                    0)
                return false;
            // The history receives the prepared value that went into the table, not the text held
            // in the plan.
            gravado = DoBanco(*valor);
        }
        if (historico &&
            !registro.Escreve(id, 'P', e, m.posicao < antes.size() ? antes[m.posicao] : QString(), gravado))
            return false;
    }
    return true;
}

Resultado TudoOuNada(Sessao &s, Plano &plano, const OpcoesDeAplicacao &o, const Progresso &progresso,
                     const std::atomic<bool> *cancelar) {
    const QString nada = QString::fromUtf8("Nada foi gravado (tudo ou nada).");
    if (!s.Livre()) return SemConexao();
    if (s.Executa(Comando::BeginTran) < 0) {
        s.Desfaz();
        return Falhou(Falha::NaoIniciou, QString::fromUtf8("O servidor não iniciou a gravação.\n") + nada);
    }
    // No answer stops the run, since changes might otherwise go unrecorded; an answer of false
    // lets it go on without history rows.
    const std::optional<bool> historico = ComHistorico(s);
    if (!historico) {
        s.Desfaz();
        return Falhou(Falha::Banco,
                      QString::fromUtf8("Falha ao consultar o histórico no servidor.\n") + nada);
    }
    const size_t total = AGravar(plano);
    size_t feitos = 0;
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        // Cancellation is looked at between vehicles, and the rollback also discards those written
        // so far.
        if (cancelar && cancelar->load()) {
            s.Desfaz();
            NaoFeitos(plano, QString::fromUtf8("cancelado"));
            return Falhou(Falha::Entrada, QString::fromUtf8("Cancelado. ") + nada);
        }
        // The stored values are read under lock before the comparison, so what Divergencias checks
        // is still what EscreveVeiculo replaces. With sobrescrever a divergence is accepted, and
        // the history's old value is then the one just read, not the one the plan loaded.
        const Dono dono{'P', p.veiculo.numero};
        Valores antes;
        if (!LeETrava(s, dono, antes)) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = QString::fromUtf8("Falha ao ler os valores no servidor.");
        } else if (auto d = Divergencias(MudancasDe(p), p.lidos, antes); !d.empty() && !o.sobrescrever) {
            p.desfecho = Desfecho::Divergente;
            p.motivo = Descreve(s.catalogo, dono, d);
        } else if (!EscreveVeiculo(s, p, antes, *historico)) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = QString::fromUtf8("Falha ao gravar no servidor.");
        } else {
            // Provisional until the commit: a later rollback turns this into NaoFeito.
            p.desfecho = Desfecho::Gravado;
            if (progresso) progresso(++feitos, total);
            continue;
        }
        const int32_t numero = p.veiculo.numero;
        s.Desfaz();
        NaoFeitos(plano, QString::fromUtf8("desfeito: o veículo %1 não foi gravado").arg(numero));
        // The two-argument arg fills both places in one pass, so a percent sign followed by a
        // digit inside the reason is not taken for a placeholder.
        return Falhou(Falha::Banco, QString::fromUtf8("Veículo %1: %2\n%3").arg(numero).arg(p.motivo, nada));
    }
    // Without a confirmed commit the vehicles marked Gravado cannot count as saved, so they are
    // set back to NaoFeito.
    if (s.Executa(Comando::Commit) < 0) {
        s.Desfaz();
        NaoFeitos(plano, QString::fromUtf8("o servidor não confirmou"));
        return Falhou(Falha::NaoConfirmou,
                      QString::fromUtf8("O servidor não confirmou a gravação.\n") + nada);
    }
    return {};
}

Resultado UmPorUm(Sessao &s, Plano &plano, const OpcoesDeAplicacao &o, const Progresso &progresso,
                  const std::atomic<bool> *cancelar) {
    const size_t total = AGravar(plano);
    size_t feitos = 0, gravados = 0;
    std::optional<int32_t> paradoEm;
    bool cancelado = false;
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        // Once the connection is lost, cancellation is no longer looked at, so at most one of the
        // two causes is set and the vehicles left over carry a single reason.
        if (!cancelado && !paradoEm && cancelar && cancelar->load()) cancelado = true;
        if (cancelado || paradoEm) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo =
                cancelado ? QString::fromUtf8("cancelado") : QString::fromUtf8("a conexão caiu antes dele");
            continue;
        }
        // Grava has its own transaction and compares with p.lidos itself, so a failure here leaves
        // the other vehicles' saves alone.
        const Resultado r = Grava(s, {'P', p.veiculo.numero}, MudancasDe(p), p.lidos, {}, o.sobrescrever);
        if (r.Ok()) {
            p.desfecho = Desfecho::Gravado;
            ++gravados;
        } else {
            p.desfecho = r.falha == Falha::Divergencia ? Desfecho::Divergente : Desfecho::Falhou;
            p.motivo = r.mensagem;
            // Rolled back; without a connection the rest cannot be written.
            if (!s.Livre()) paradoEm = p.veiculo.numero;
        }
        // Counts attempts, failed ones included; vehicles skipped after a stop are not reported.
        // With 5 to write and the connection lost at the third, the last call is 3 of 5.
        if (progresso) progresso(++feitos, total);
    }
    if (paradoEm)
        return Falhou(
            Falha::SemConexao,
            QString::fromUtf8("A conexão com o servidor caiu no veículo %1, que ficou como estava; %2 antes "
                              "dele. Rode de novo para continuar: os já gravados não têm mais nada a mudar.")
                .arg(*paradoEm)
                .arg(gravados == 1 ? QString::fromUtf8("1 veículo foi gravado")
                                   : QString::fromUtf8("%1 veículos foram gravados").arg(gravados)));
    if (cancelado)
        return Falhou(Falha::Entrada,
                      QString::fromUtf8("Cancelado: %1 gravados antes do cancelamento ficam gravados.")
                          .arg(gravados == 1 ? QString::fromUtf8("1 veículo")
                                             : QString::fromUtf8("%1 veículos").arg(gravados)));
    // Success here means that the run reached its end. Single vehicles may still be Falhou or
    // Divergente, which the caller learns from the plan.
    return {};
}

} // namespace

Resultado Aplica(Sessao &s, Plano &plano, const OpcoesDeAplicacao &opcoes, QString &idLote,
                 const Progresso &progresso, const std::atomic<bool> *cancelar) {
    // A new id is handed back through the reference; an id that the caller already has is kept, so
    // several calls can belong to one run.
    if (idLote.isEmpty()) idLote = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Must live until the chosen strategy returns, because its destructor puts the session's
    // authorship back on every way out.
    AutoriaDoLote autoria(s.autoria, idLote);
    if (opcoes.tudoOuNada) return TudoOuNada(s, plano, opcoes, progresso, cancelar);
    return UmPorUm(s, plano, opcoes, progresso, cancelar);
}

// Mudaria passes as well, so a plan that was only computed counts as planned, while a single
// vehicle number that does not exist fails it.
bool ComoPlanejado(const Plano &plano) {
    if (!plano.inexistentes.empty()) return false;
    for (const PlanoDoVeiculo &p : plano.veiculos)
        if (p.desfecho != Desfecho::Gravado && p.desfecho != Desfecho::Nada &&
            p.desfecho != Desfecho::Pulado && p.desfecho != Desfecho::Mudaria)
            return false;
    return true;
}

} // namespace nucleo
