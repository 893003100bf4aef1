// The server's fleet runs: each dry run kept as a plan that only its own
// session may apply, follow, cancel and report on. An apply runs on a
// thread and a connection of its own, so that its session, and every
// other, goes on meanwhile.
#pragma once

#include "Conexoes.h"
#include "nucleo/frota/Aplicacao.h"

#include <QJsonObject>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace servidor {

// A session keeps its last few plans: a run's rows can be thousands. A
// dry run on the server takes so many vehicles at most, and all the plans
// kept hold so many in all, so that no login can fill the server's memory.
constexpr size_t PlanosPorSessao = 4;
constexpr size_t VeiculosPorSimulacao = 20000;
constexpr size_t VeiculosGuardados = 200000;

enum class EstadoDoLote { Simulado, Aplicando, Terminado };

class TrabalhoDeLote {
  public:
    TrabalhoDeLote(std::string sessao, nucleo::Plano plano, nucleo::OpcoesDeAplicacao opcoes, bool desfazer);
    // A running apply is cancelled and waited for.
    ~TrabalhoDeLote();
    TrabalhoDeLote(const TrabalhoDeLote &) = delete;
    TrabalhoDeLote &operator=(const TrabalhoDeLote &) = delete;

    const std::string id;
    const std::string sessao; // the token of the session that planned it
    const size_t veiculos;    // in the plan

    // Why the plan may not be applied (all or nothing, with refusals); empty when it may.
    QString Impedimento() const;
    // Starts the apply on its own connection; false when it was started before.
    bool Aplica(std::unique_ptr<nucleo::Ligacao> ligacao, AbreLigacao abre);
    // False when it is not being applied.
    bool Cancela();
    EstadoDoLote Estado() const;
    // The state and progress; the rows too unless it is being applied.
    QJsonObject Json() const;
    // The report as CSV; none while it is being applied.
    std::optional<std::string> Csv() const;
    QString Lote() const;

  private:
    void Roda();

    mutable std::mutex m; // guards estado, lote, resultado; plano too unless Aplicando
    EstadoDoLote estado = EstadoDoLote::Simulado;
    nucleo::Plano plano; // the apply's own while Aplicando
    const nucleo::OpcoesDeAplicacao opcoes;
    const bool desfazer;
    QString lote;
    std::optional<nucleo::Resultado> resultado;
    std::atomic<size_t> feitos{0}, total{0};
    std::atomic<bool> cancelar{false};
    std::unique_ptr<nucleo::Ligacao> ligacao;
    AbreLigacao abre;
    std::thread linha;
};

class Lotes {
  public:
    // Keeps a new plan, forgetting its session's oldest that are not being
    // applied; none when all of them are, or when the plans kept would hold
    // more vehicles than the server keeps.
    std::shared_ptr<TrabalhoDeLote> Guarda(std::unique_ptr<TrabalhoDeLote> plano);
    // The plan of that session; none for another session's.
    std::shared_ptr<TrabalhoDeLote> Acha(const std::string &id, const std::string &sessao);
    // Whether the run of that id is being applied here now.
    bool Aplicando(const QString &lote);
    // Forgets the plans of closed sessions, once they are not being applied.
    void Esquece(const std::function<bool(const std::string &sessao)> &aberta);

  private:
    std::mutex m;
    std::deque<std::shared_ptr<TrabalhoDeLote>> planos; // oldest first
};

} // namespace servidor
