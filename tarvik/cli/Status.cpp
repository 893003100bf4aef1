/*
 * Turns a failed result of the core into the exit status and message of a thrown Erro.
 */
#include "Status.h"

#include "nucleo/Sessao.h"
#include "nucleo/banco/uBDados.h"

namespace cli {

int StatusDe(nucleo::Falha falha) {
    switch (falha) {
    case nucleo::Falha::Nenhuma: return Feito;
    case nucleo::Falha::Regra: return Falhas;
    case nucleo::Falha::NaoEncontrado:
    case nucleo::Falha::NaoEditavel:
    case nucleo::Falha::Entrada: return Invalido;
    case nucleo::Falha::SemPermissao: return SemPermissao;
    default: return BancoFalhou; // the server failed or changed under us: nothing was written
    }
}

void Exige(const nucleo::Resultado &r) {
    if (r.Ok()) return;
    // Recusa throws, so the line below runs only when the count is not zero, and then adds the
    // time-limit notice to the message.
    if (TBDados::EsgotadosNoProcesso() == 0) Recusa(StatusDe(r.falha), r.mensagem);
    Recusa(StatusDe(r.falha), r.mensagem + "\n" + nucleo::AvisoDeTempoLimite(TBDados::LimiteDoUltimoEsgotado()));
}

} // namespace cli
