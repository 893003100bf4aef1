// The change history: one row per changed value, in the transaction of the
// save it describes.
#pragma once

#include "Sessao.h"

namespace nucleo {

// Whether the database has the history table, asked outside any
// transaction; nothing when even that could not be asked.
std::optional<bool> ComHistorico(Sessao &sessao);

// What is said, once, on a database without the table.
QString AvisoSemHistorico(Sessao &sessao);

// One field of a past save (empty: no value).
struct Alteracao {
    int32_t secao = 0;
    int32_t token = 0;
    QString antes;
    QString depois;
};

// One past save and what it changed.
struct GravacaoPassada {
    QString id;
    QString dataHora;
    QString usuario;
    QString estacao;
    QString origem;
    std::vector<Alteracao> alteracoes;
};

// An owner's saves, newest first.
Resultado LeHistorico(Sessao &sessao, char status, int32_t id, std::vector<GravacaoPassada> &gravacoes);

// The changes that put back the values from before a past save.
std::vector<struct Mudanca> MudancasParaRestaurar(const Catalogo &catalogo, const GravacaoPassada &gravacao);

// The rows of one save, under one save id.
class Registro {
  public:
    explicit Registro(Sessao &sessao);
    // antes/depois: empty means no row (NULL).
    bool Escreve(int32_t id, char status, const Entrada &e, const QString &antes, const QString &depois);
    // The arguments of that row's InsereHistorico, for a batch.
    std::vector<ArgumentoFormato> Argumentos(int32_t id, char status, const Entrada &e, const QString &antes,
                                             const QString &depois) const;
    const QString &IdGravacao() const { return idGravacao; }

  private:
    Sessao &sessao;
    QString idGravacao;
};

} // namespace nucleo
