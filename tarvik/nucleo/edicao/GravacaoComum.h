// What the save says and checks, shared by its one-statement-at-a-time path
// and its batched one, so that both end and speak alike. Inside the core only.
#pragma once

#include "Gravacao.h"
#include "Validacao.h"

namespace nucleo {

QString NaoGravadas();
Resultado FalhaDeEscrita();
Resultado NaoIniciouAGravacao();
// A value that its type check refuses.
Resultado ValorInvalido(size_t posicao);
Resultado PerfilMudou(const QString &nome, const QString &consequencia);
// The vehicle read again is not checagem's, the one the edits were made
// for: the refusal, with checagem.mudancaDoVeiculo filled.
Resultado VeiculoMudou(Checagem &checagem, const std::optional<Veiculo> &agora);
// Inside the transaction, with the stored values read: rolls back and says
// which fields another save changed since they were loaded.
std::optional<Resultado> RecusaDivergentes(Sessao &sessao, Dono dono, const std::vector<Mudanca> &mudancas,
                                           const Valores &lidos, bool sobrescrever, const Valores &antes);
// After a refused write: the stored values are no longer those loaded, so
// another save came in between (a duplicate key, most often).
bool OutroGravou(Sessao &sessao, Dono dono, const Valores &lidos);
Resultado Conflito(Dono dono);

struct Passo {
    Comando comando;
    std::vector<ArgumentoFormato> argumentos;
};
// The statements that write one changed value (its delete; unless emptied,
// its insert and the section's control row) and the text stored; nothing
// when the value's type refuses it.
std::optional<std::vector<Passo>> PassosDoValor(Sessao &sessao, Dono dono, const Mudanca &mudanca, QString &gravado);

// The save in three round trips where the connection takes batches: the
// reads that hold the owner (with the model's rules), the filled rules, the
// writes with the commit. Nothing when a batch failed and was rolled back on
// a live connection: the caller then saves one statement at a time, which
// tells what went wrong as it always has.
std::optional<Resultado> GravaEmLote(Sessao &sessao, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                     const QString &nomePerfil, bool sobrescrever, Checagem *checagem);

} // namespace nucleo
