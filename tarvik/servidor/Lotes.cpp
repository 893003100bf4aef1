/*
 * Keeps simulated fleet plans in memory and applies each at most once, on a thread of its own. A
 * plan goes from Simulado to Aplicando in Aplica and to Terminado at the end of Roda. While it is
 * Aplicando the thread works on the plan without the mutex, so readers get only the state and the
 * atomic counters. Lotes holds the plans under its own mutex and takes a plan's mutex inside it;
 * the opposite order could deadlock.
 */
#include "Lotes.h"

#include "Aleatorio.h"
#include "LinhasDoLote.h"
#include "nucleo/frota/VezDoLote.h"

#include <QJsonArray>
#include <algorithm>

namespace servidor {

namespace {

const char *NomeDoEstado(EstadoDoLote e) {
    switch (e) {
    case EstadoDoLote::Simulado: return "simulado";
    case EstadoDoLote::Aplicando: return "aplicando";
    case EstadoDoLote::Terminado: return "terminado";
    }
    return "";
}

bool Algum(const nucleo::Plano &plano, nucleo::Desfecho d) {
    return std::any_of(plano.veiculos.begin(), plano.veiculos.end(),
                       [d](const nucleo::PlanoDoVeiculo &v) { return v.desfecho == d; });
}

} // namespace

// veiculos is declared before plano, so p is counted before it is moved from; swapping the two
// declarations would count a moved-from plan.
TrabalhoDeLote::TrabalhoDeLote(std::string s, nucleo::Plano p, nucleo::OpcoesDeAplicacao o, bool d)
    : id(TokenAleatorio().substr(0, 32)), sessao(std::move(s)), veiculos(p.veiculos.size()), plano(std::move(p)),
      opcoes(o), desfazer(d) {
    // Only the vehicles that would change count as work: a plan of 10 with 7 marked Mudaria starts
    // at 0 of 7.
    total = static_cast<size_t>(
        std::count_if(plano.veiculos.begin(), plano.veiculos.end(),
                      [](const nucleo::PlanoDoVeiculo &v) { return v.desfecho == nucleo::Desfecho::Mudaria; }));
}

TrabalhoDeLote::~TrabalhoDeLote() {
    // Set before the join, so that a running apply is told to stop instead of being waited for to
    // its end. A plan never applied has no thread to join.
    cancelar = true;
    if (linha.joinable()) linha.join();
}

QString TrabalhoDeLote::Impedimento() const {
    std::lock_guard<std::mutex> l(m);
    // An empty answer is no promise that Aplica will start: a plan already applied gets one too.
    if (estado != EstadoDoLote::Simulado || !opcoes.tudoOuNada) return {};
    // An undo that must skip a vehicle changed since the run is not whole.
    if (Algum(plano, nucleo::Desfecho::Recusado) || (desfazer && Algum(plano, nucleo::Desfecho::Pulado)))
        return QString::fromUtf8("Há veículos recusados ou pulados: nada foi gravado (tudo ou nada).");
    return {};
}

bool TrabalhoDeLote::Aplica(std::unique_ptr<nucleo::Ligacao> nova, AbreLigacao abridor) {
    std::lock_guard<std::mutex> l(m);
    if (estado != EstadoDoLote::Simulado) return false;
    // Changed under the same lock as the test above, so of two simultaneous calls only one starts
    // a thread.
    estado = EstadoDoLote::Aplicando;
    // Told before the writes, so that an interrupted run can still be undone.
    lote = nucleo::NovoIdDeLote();
    ligacao = std::move(nova);
    abre = std::move(abridor);
    // Started last, because Roda uses ligacao and abre without the lock and needs them in place.
    linha = std::thread([this] { Roda(); });
    return true;
}

void TrabalhoDeLote::Roda() {
    nucleo::Sessao &s = ligacao->Sessao();
    QString id;
    {
        // Copied once, so that the long work below runs without the mutex and Estado, Json and
        // Cancela can answer meanwhile.
        std::lock_guard<std::mutex> l(m);
        id = lote;
    }
    // On the embedded database, another run (here, in the window or in tarvik-cli) first ends.
    nucleo::VezDoLote vez;
    nucleo::Resultado r = vez.Toma(s, {}, &cancelar);
    // When the turn is not obtained, no vehicle is applied and that failure becomes the result.
    if (r.Ok())
        r = nucleo::Aplica(
            s, plano, opcoes, id,
            [this](size_t f, size_t t) {
                feitos = f;
                total = t;
            },
            &cancelar);
    // A commit that went out unanswered: asked on a new connection, so that
    // the report says what the server holds.
    if (nucleo::HaIncertos(plano)) {
        std::unique_ptr<nucleo::Ligacao> outra;
        nucleo::ConfereIncertos(abre(outra).Ok() ? &outra->Sessao() : nullptr, plano);
    }
    std::lock_guard<std::mutex> l(m);
    ligacao.reset();
    abre = nullptr; // the password's copy goes with it
    resultado = r;
    // Set under the same lock as resultado, so whoever sees Terminado also finds the outcome and
    // may read the plan.
    estado = EstadoDoLote::Terminado;
}

bool TrabalhoDeLote::Cancela() {
    std::lock_guard<std::mutex> l(m);
    // The flag is not reset anywhere, so a cancel accepted before the start would stop the later
    // apply.
    if (estado != EstadoDoLote::Aplicando) return false;
    cancelar = true;
    return true;
}

EstadoDoLote TrabalhoDeLote::Estado() const {
    std::lock_guard<std::mutex> l(m);
    return estado;
}

QString TrabalhoDeLote::Lote() const {
    std::lock_guard<std::mutex> l(m);
    return lote;
}

QJsonObject TrabalhoDeLote::Json() const {
    std::lock_guard<std::mutex> l(m);
    QJsonObject o{{"id", QString::fromStdString(id)},
                  {"estado", NomeDoEstado(estado)},
                  {"feitos", static_cast<qint64>(feitos.load())},
                  {"total", static_cast<qint64>(total.load())},
                  {"cancelado", cancelar.load()}};
    // Null until Aplica has given the run its id.
    o["lote"] = lote.isEmpty() ? QJsonValue() : QJsonValue(lote);
    if (resultado) {
        o["ok"] = resultado->Ok();
        if (!resultado->Ok()) o["mensagem"] = resultado->mensagem;
    }
    // The plan belongs to the thread now, and reading its rows here would race with it.
    if (estado == EstadoDoLote::Aplicando) return o;
    QJsonArray inexistentes;
    for (int32_t n : plano.inexistentes)
        inexistentes.append(n);
    o["inexistentes"] = inexistentes;
    o["resumo"] = nucleo::Resumo(plano);
    o["linhas"] = LinhasJson(plano);
    return o;
}

std::optional<std::string> TrabalhoDeLote::Csv() const {
    std::lock_guard<std::mutex> l(m);
    if (estado == EstadoDoLote::Aplicando) return std::nullopt;
    return RelatorioCsv(plano);
}

std::shared_ptr<TrabalhoDeLote> Lotes::Guarda(std::unique_ptr<TrabalhoDeLote> novo) {
    std::vector<std::shared_ptr<TrabalhoDeLote>> esquecidos; // ended outside the lock
    std::lock_guard<std::mutex> l(m);
    size_t daSessao = 0;
    // Counts the session's plans; each comparison adds 0 or 1.
    for (auto it = planos.rbegin(); it != planos.rend(); ++it)
        daSessao += (*it)->sessao == novo->sessao;
    // Walks from the oldest and stops as soon as there is room: with 4 kept, one idle plan goes,
    // leaving 3 and the new one. Plans being applied are stepped over.
    for (auto it = planos.begin(); it != planos.end() && daSessao >= PlanosPorSessao;) {
        if ((*it)->sessao == novo->sessao && (*it)->Estado() != EstadoDoLote::Aplicando) {
            esquecidos.push_back(std::move(*it));
            it = planos.erase(it);
            --daSessao;
        } else {
            ++it;
        }
    }
    if (daSessao >= PlanosPorSessao) return nullptr;
    size_t guardados = novo->veiculos;
    for (const auto &p : planos)
        guardados += p->veiculos;
    // With 190000 vehicles kept, a plan of 20000 makes 210000 and is refused, while one of 10000
    // just fits.
    if (guardados > VeiculosGuardados) return nullptr;
    planos.push_back(std::move(novo));
    return planos.back();
}

std::shared_ptr<TrabalhoDeLote> Lotes::Acha(const std::string &id, const std::string &sessao) {
    std::lock_guard<std::mutex> l(m);
    for (const auto &p : planos)
        if (p->id == id && p->sessao == sessao) return p;
    return nullptr;
}

bool Lotes::Aplicando(const QString &lote) {
    std::lock_guard<std::mutex> l(m);
    return std::any_of(planos.begin(), planos.end(), [&](const auto &p) {
        // Aplica sets the state and the run id under one lock, so a plan seen as Aplicando already
        // has its id.
        return p->Estado() == EstadoDoLote::Aplicando && p->Lote() == lote;
    });
}

// aberta is called with the mutex held and must not call back into Lotes, as the mutex is not
// recursive.
void Lotes::Esquece(const std::function<bool(const std::string &)> &aberta) {
    // Declared before the lock, so it is destroyed after the unlock and a plan's destructor does
    // not run while the list is held.
    std::vector<std::shared_ptr<TrabalhoDeLote>> esquecidos;
    std::lock_guard<std::mutex> l(m);
    for (auto it = planos.begin(); it != planos.end();) {
        // A closed session's running plan stays and goes in a later call, once it has finished.
        if (!aberta((*it)->sessao) && (*it)->Estado() != EstadoDoLote::Aplicando) {
            esquecidos.push_back(std::move(*it));
            it = planos.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace servidor
