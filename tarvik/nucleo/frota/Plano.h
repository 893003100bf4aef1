// The dry run of a fleet change: for each vehicle, what would change
// (each field old -> new), or why it is skipped or refused. Nothing is
// written.
#pragma once

#include "nucleo/Campo.h"
#include "Frota.h"
#include "nucleo/edicao/Validacao.h"

#include <atomic>
#include <functional>
#include <map>

namespace nucleo {

// Values by field ("" empties the field).
using Campos = std::map<Campo, QString>;

struct Pedido {
    Campos campos;                        // the same for every vehicle...
    std::map<int32_t, Campos> porVeiculo; // ...or each vehicle its own (an undo)
    // Fields a model keeps fixed are written too, as an imported profile's
    // are; otherwise they are left as they are and said so.
    bool escreveFixos = false;
    // An undo: the values each vehicle must still hold; a vehicle whose
    // value moved on since is skipped unless sobrescrever.
    std::map<int32_t, Campos> esperados;
    bool sobrescrever = false;
};

enum class Desfecho {
    Mudaria,    // dry run: would change
    Nada,       // nothing to change
    Pulado,     // not editable (model, firmware, tracker filter), or changed after the run being undone
    Recusado,   // a type check or a stored rule refuses a value
    Gravado,    // apply: written
    Divergente, // apply: saved by another operator since the dry run; left as it is
    Falhou,     // apply: the save failed; left as it is
    NaoFeito,   // apply: not reached (cancelled, or the server was lost)
    Incerto,    // apply: the commit went out and the connection dropped; not known whether it landed
};

QString NomeDoDesfecho(Desfecho d);

struct PlanoDoVeiculo {
    Veiculo veiculo;
    Desfecho desfecho = Desfecho::Nada;
    QString motivo;                    // skipped, refused or failed: why
    std::vector<CampoMudado> campos;   // would change / changed
    std::vector<FalhaDeCampo> falhas;  // refused: every field and message (positions in the plan's catalogue)
    std::vector<Campo> fixos;          // fields left because the model keeps them fixed
    std::vector<Campo> foraDoCatalogo; // fields asked for that the catalogue does not have
    // What the dry run read, the apply's guard's reference: by position in
    // the plan's catalogue, "" where no value is stored.
    Valores lidos;
    std::optional<SemResposta> semResposta; // Incerto: the save whose commit went unanswered
};

struct Plano {
    // The catalogue the dry run read: an apply on another refuses.
    Catalogo catalogo;
    std::vector<PlanoDoVeiculo> veiculos;
    std::vector<int32_t> inexistentes;
    size_t checagensDeRegra = 0; // distinct (model, field, value) sent to the stored rules
};

// Progress (done, total) and a cancel flag, looked at between vehicles.
using Progresso = std::function<void(size_t feitos, size_t total)>;

// Each vehicle as soon as the dry run has decided it, in the selection's order.
using Decidido = std::function<void(PlanoDoVeiculo &&)>;

// The dry run, handing each vehicle on as it is decided and keeping none: a
// few hundred vehicles are read and checked at a time. Rules depend on the
// model and the value only: each distinct (model, field, value) is checked
// once for the whole run (counted in checagensDeRegra). Fails only when the
// database does; the vehicles handed on before stay decided.
Resultado Simula(Sessao &sessao, const Escolha &escolha, const Pedido &pedido, const Decidido &decidido,
                 size_t &checagensDeRegra, const Progresso &progresso = {},
                 const std::atomic<bool> *cancelar = nullptr);

// The dry run kept whole, as a window shows it. Rules depend on the model and the value only: each distinct
// (model, field, value) is checked once for the whole fleet. Fails only when
// the database does (a rule that could not be asked included).
Resultado Planeja(Sessao &sessao, const Escolha &escolha, const Pedido &pedido, Plano &plano,
                  const Progresso &progresso = {}, const std::atomic<bool> *cancelar = nullptr);

// What a run's summary counts: vehicles per outcome, and per field the
// vehicles whose value it empties (or would, in a dry run): an imported
// profile empties what it lacks, and that is told before anything is written.
class ResumoDoLote {
  public:
    void Conta(const PlanoDoVeiculo &v);
    void ContaInexistentes(size_t n) { inexistentes += n; }
    size_t Quantos(Desfecho d) const;
    // One line per outcome ("mudaria: 12", ...), the numbers no vehicle
    // has, then one per field emptied ("esvaziaria 25.3 APN: 12").
    QString Texto(const Catalogo &catalogo) const;

  private:
    std::map<Desfecho, size_t> porDesfecho;
    std::map<std::pair<bool, Campo>, size_t> esvaziados; // (written, field)
    size_t inexistentes = 0;
};

// The summary of a whole plan.
QString Resumo(const Plano &plano);

// Whether a vehicle ended as the dry run planned it: written, nothing to
// change, skipped, or (nothing written) would change.
bool Planejado(Desfecho d);

// "14.1 Tempo de Ignição: "30" → "33"; ..." (changed), or the failures.
QString Detalhe(const Catalogo &catalogo, const PlanoDoVeiculo &v);
inline QString Detalhe(const Plano &plano, const PlanoDoVeiculo &v) { return Detalhe(plano.catalogo, v); }

} // namespace nucleo
