// Statements sent to the server in one call and their results read in
// order: one round trip instead of one per statement. Only for connections
// that take several statements per call (TBDados::EmLotes); every caller
// keeps its one-by-one path for the others and for when a batch fails.
#pragma once

#include "Sessao.h"

#include <functional>

namespace nucleo {

class Lote {
  public:
    explicit Lote(Sessao &s) : sessao(s) {}
    // Each returns the statement's place in the batch.
    size_t Acrescenta(Comando comando, const std::vector<ArgumentoFormato> &argumentos = {});
    size_t AcrescentaTexto(std::string sql);
    bool Vazio() const { return textos.empty(); }
    size_t Tamanho() const { return textos.size(); }
    // Sends the batch; le(i, colunas) reads statement i's rows (colunas as
    // ExecSQL counts them). False when the call failed or the results do not
    // pair one to one with the statements (a text holding two statements, or
    // none): then nothing read from it may be trusted.
    bool Envia(const std::function<void(size_t, int32_t)> &le);

  private:
    Sessao &sessao;
    std::vector<std::string> textos;
};

} // namespace nucleo
