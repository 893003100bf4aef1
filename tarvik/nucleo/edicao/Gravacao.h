// Writing an owner's changed values in one transaction, with a control row
// per stored value; and the profiles' own writes.
#pragma once

#include "Donos.h"

namespace nucleo {

struct Checagem;

// The new text of one catalogue entry ("" empties it).
struct Mudanca {
    size_t posicao = 0;
    QString texto;
};

// The save, all or nothing. A profile is checked to still exist under
// nomePerfil inside the transaction. A changed field whose stored value is
// no longer the one loaded refuses the save (Falha::Divergencia) unless
// sobrescrever. With checagem, the stored rules are checked first, in the
// same round trips where the connection takes batches (Falha::Regras when
// they refuse). Every failure has rolled back.
Resultado Grava(Sessao &sessao, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                const QString &nomePerfil = {}, bool sobrescrever = false, Checagem *checagem = nullptr);

// A new profile holding the non-empty values; its number comes back.
Resultado GravaComoPerfil(Sessao &sessao, const QString &nome, const Valores &valores, int32_t &numero);

// Deletes a profile, its values and control rows, if it still has that name.
Resultado ApagaPerfil(Sessao &sessao, int32_t numero, const QString &nome);

// The text a save would store (an integer in its canonical form), so that
// "0x1E" and "30" are the same value.
QString ComoGravado(const Entrada &e, const QString &texto);

// The changes an import makes to a vehicle: every entry gets the profile's
// value, empty where the profile has none.
std::vector<Mudanca> MudancasDaImportacao(const Catalogo &catalogo, const Valores &valoresDoPerfil);

// The fields an import empties: held by the vehicle (by position), not by
// the profile. Every face shows them before anything is written.
std::vector<size_t> EsvaziadosPelaImportacao(const Catalogo &catalogo, const Valores &valoresDoPerfil,
                                             const Valores &valoresDoVeiculo);
// "A importação esvazia 2 campos que o perfil não tem: 25.3 APN, 25.4 IP
// primário."; empty when none.
QString AvisoDeEsvaziados(const Catalogo &catalogo, const std::vector<size_t> &esvaziados);

} // namespace nucleo

// The date and time of a save: the locale's short date, one space, the
// time with hours, minutes and seconds.
QString DataHoraTexto();
