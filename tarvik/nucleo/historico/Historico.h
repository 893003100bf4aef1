// The change history: one row per changed value, in the transaction of the
// save it describes.
#pragma once

#include "nucleo/edicao/Gravacao.h"

#include <limits>

namespace nucleo {

// Whether the history table that an insert would reach exists, asked
// outside any transaction; nothing when even that could not be asked.
std::optional<bool> ComHistorico(Sessao &sessao);

// The history row of a save was refused, and the save rolled back: why,
// when the database can tell (this login may not write the table), then
// consequencia; seCaiu when the connection was lost.
Resultado HistoricoRecusado(Sessao &sessao, const QString &consequencia, const Resultado &seCaiu);
// Whether this login may not write the history table at all (asked of the
// database; SQLite has no permissions).
bool HistoricoProibido(Sessao &sessao);

// The letter of the row that records a profile's creation (no field; its
// name as the value after): the profile's history begins there, so that a
// number given again does not show the saves of the profile deleted before.
inline constexpr char StatusCriacaoDePerfil = 'C';

// Whether the history can be read, and then the statement that reads it
// (its rows are the current result).
Resultado PedeHistorico(Sessao &sessao, Comando comando, const std::vector<ArgumentoFormato> &argumentos);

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
    QString dataHora; // when its row was written, by the server's clock
    QString usuario;
    QString estacao;
    QString origem;
    std::vector<Alteracao> alteracoes;
    int32_t ultimaLinha = 0; // its newest row, where the next older page starts
};

// A page of an owner's history: at most limite saves, all older than the
// save whose newest row is antesDe (the first page: older than any).
struct PaginaDoHistorico {
    int32_t antesDe = std::numeric_limits<int32_t>::max();
    int32_t limite = 200;
    static PaginaDoHistorico Depois(const GravacaoPassada &ultimaMostrada, int32_t limite);
};

// An owner's saves since its creation, newest first: one page of them.
Resultado LeHistorico(Sessao &sessao, char status, int32_t id, PaginaDoHistorico pagina,
                      std::vector<GravacaoPassada> &gravacoes);
// ... all of them.
Resultado LeHistorico(Sessao &sessao, char status, int32_t id, std::vector<GravacaoPassada> &gravacoes);

// Whether a field is in the catalogue or in these saves: one in neither is
// most likely a typo.
bool CampoConhecido(const Catalogo &catalogo, const std::vector<GravacaoPassada> &gravacoes,
                    std::pair<int32_t, int32_t> campo);
// ... the one with this id, if the owner has it.
Resultado LeGravacao(Sessao &sessao, char status, int32_t id, const QString &idGravacao,
                     std::optional<GravacaoPassada> &gravacao);

// What a restore of a past save writes: every field it changed back to
// its value from before, the fields a model keeps fixed included (as an
// undo does); the fields no longer in the catalogue cannot be, and are
// named so that the operator is told.
struct Restauracao {
    std::vector<Mudanca> mudancas;
    std::vector<Alteracao> foraDoCatalogo;
};
Restauracao ParaRestaurar(const Catalogo &catalogo, const GravacaoPassada &gravacao);
// "Campos que não estão mais no catálogo, não restaurados: 14.99, 30.1."; empty when none.
QString AvisoForaDoCatalogo(const Restauracao &restauracao);

// The fields of the restored save that hold now (atuais, by catalogue
// position) something other than what it wrote or what it would put back:
// a later save or fleet run changed them, and the restore would undo that. One Divergencia per
// field (carregado: what the save wrote; atual: now), in catalogue order.
std::vector<Divergencia> AlteradosDepois(const Catalogo &catalogo, const GravacaoPassada &gravacao,
                                         const Valores &atuais);
// A restore is refused while it would undo later saves, unless the caller
// chose to: Falha::Divergencia naming those fields and who changed them last
// (from the history); each face adds how to go on (consequencia).
std::optional<Resultado> RecusaAlteradosDepois(Sessao &sessao, Dono dono, const GravacaoPassada &gravacao,
                                               const Valores &atuais, const QString &consequencia);

// The rows of one save, under one save id.
class Registro {
  public:
    explicit Registro(Sessao &sessao);
    // antes/depois: empty means no row (NULL).
    bool Escreve(int32_t id, char status, const Entrada &e, const QString &antes, const QString &depois);
    // The creation of profile numero under nome (see StatusCriacaoDePerfil).
    bool EscreveCriacaoDePerfil(int32_t numero, const QString &nome);
    // The arguments of that row's InsereHistorico, for a batch.
    std::vector<ArgumentoFormato> Argumentos(int32_t id, char status, const Entrada &e, const QString &antes,
                                             const QString &depois) const;
    const QString &IdGravacao() const { return idGravacao; }

  private:
    Sessao &sessao;
    QString idGravacao;
};

} // namespace nucleo
