// The checks of values before they are written: the text the database can
// hold, the fixed type check by section and token, and the stored rules.
#pragma once

#include "Donos.h"

namespace nucleo {

struct FalhaDeCampo {
    size_t posicao = 0;
    int32_t secao = 0;
    int32_t token = 0;
    QString mensagem;           // empty when the rule's statement itself failed
    bool regraInvalida = false; // the rule text does not fit its arguments (mensagem says how)
    bool semPermissao = false;  // this login may not change the field's section
};

// Values given by catalogue position; blank ones are not checked.
using ValoresAChecar = std::vector<std::pair<size_t, QString>>;

// The stored rules that a save checks before it writes: the model, the
// values; what refused comes back in falhas, as ValidaRegras gives it.
struct Checagem {
    QString modelo;
    ValoresAChecar valores;
    std::vector<FalhaDeCampo> falhas;
    // The vehicle as its values were loaded: the save reads it again and
    // refuses (Falha::VeiculoMudou) when its tracker, firmware or admission
    // changed, since the edits and rules were made for the old ones.
    std::optional<Veiculo> veiculo;
    // When the save was refused so: what changed ("o rastreador mudou de
    // 454 para 1310"), for a face that words the refusal its own way.
    QString mudancaDoVeiculo;
};

// Every stored rule that refuses its value for the model, in catalogue order.
std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores);
// The same, and whether the database answered every rule lookup: a value
// whose lookup failed was not checked, so a caller that must not write
// unchecked values learns it here (a Banco failure in consulta).
std::vector<FalhaDeCampo> ValidaRegras(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores,
                                       Resultado &consulta);

// How many stored rules the model has.
Resultado ContaRegras(Sessao &sessao, int32_t modelo, int32_t &quantas);

// ValidaRegras one rule at a time, whatever the connection takes: for a save
// whose batch failed, so that no rule runs a third time.
std::vector<FalhaDeCampo> ValidaRegrasUmAUm(Sessao &sessao, const QString &modelo, const ValoresAChecar &valores);

// Every value whose class (integer, IPv4, free text) refuses it.
std::vector<FalhaDeCampo> ValidaTipos(const Catalogo &catalogo, const ValoresAChecar &valores);

// Every value that Windows-1252 or its column cannot hold as shown.
std::vector<FalhaDeCampo> ValidaTextos(const Catalogo &catalogo, const ValoresAChecar &valores);

} // namespace nucleo
