// Statements sent to the server in one call and their results read in
// order: one round trip instead of one per statement. Only for connections
// that take several statements per call (TBDados::EmLotes); every caller
// keeps its one-by-one path for the others and for when a batch fails.
#pragma once

#include "Sessao.h"
#include "nucleo/sql/LeitorSql.h"

#include <functional>

namespace nucleo {

class Lote {
  public:
    explicit Lote(Sessao &s);
    // Each returns the statement's place in the batch. Only a text that is
    // provably one statement goes in, so that each result is its own
    // statement's: AcrescentaTexto leaves any other out (nothing comes back,
    // and the caller runs it alone); a statement of the index that is not
    // one spoils the batch, which Envia then does not send.
    size_t Acrescenta(Comando comando, const std::vector<ArgumentoFormato> &argumentos = {});
    std::optional<size_t> AcrescentaTexto(std::string sql);
    bool Vazio() const { return textos.empty(); }
    size_t Tamanho() const { return textos.size(); }
    // Sends the batch; le(i, colunas) reads statement i's rows (colunas as
    // ExecSQL counts them). False when the call failed, the batch was
    // spoilt, or the results do not pair one to one with the statements:
    // then nothing read from it may be trusted. linhas > 0: at most that
    // many rows of each result are read.
    bool Envia(const std::function<void(size_t, int32_t)> &le, int32_t linhas = 0);

  private:
    bool UmaSo(const std::string &sql) const;

    Sessao &sessao;
    std::vector<Lexico> lexicos; // every reading the server may give a text
    std::vector<std::string> textos;
    bool estragado = false;
};

} // namespace nucleo
