// Finding a vehicle or a profile, and loading what an owner holds.
#pragma once

#include "nucleo/Sessao.h"

namespace nucleo {

// A vehicle ("P") or a profile ("F") and its number.
struct Dono {
    char status = 'P';
    int32_t id = 0;
    bool Perfil() const { return status == 'F'; }
    bool operator==(const Dono &) const = default;
};

struct Veiculo {
    int32_t numero = 0;
    QString nome;
    int32_t modelo = 0; // 1410 read as 1310
    QString versao;
    bool editavel = false;
    QString motivo;     // why not, when not
    std::string erroVersao; // the gate's error on a version text it cannot read (editavel is then false)
};

struct Perfil {
    int32_t numero = 0;
    QString nome;
};

// The next admitted vehicle from numero in a direction ("=", ">", "<");
// none found is not a failure. A failed statement drops the connection.
Resultado BuscaVeiculo(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Veiculo> &achado);
// BuscaVeiculo and the found vehicle's values (CarregaValores) in one round
// trip where the connection takes batches; elsewhere, or when the batch
// fails, the lookup alone, and valores stays empty for the caller to load.
// A changed catalogue fails it as CarregaValores does.
Resultado ConsultaVeiculo(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Veiculo> &achado,
                          std::optional<Valores> &valores);
Resultado BuscaPerfil(Sessao &sessao, const QString &sentido, int32_t numero, std::optional<Perfil> &achado);

// Every profile, and every vehicle (admitted by the tracker filter or not).
Resultado ListaPerfis(Sessao &sessao, std::vector<Perfil> &perfis);
Resultado ListaVeiculos(Sessao &sessao, std::vector<Veiculo> &veiculos);

// The vehicle on the current row of a vehicle lookup, with the gate's verdict.
Veiculo VeiculoDaLinha(Sessao &sessao);

// What changed in a vehicle since it was read that its edits, rules and
// plans depend on, in words: gone or no longer admitted, another tracker,
// another firmware, no longer editable. Empty when nothing did.
QString MudancaDoVeiculo(const Veiculo &antes, const Veiculo *agora);

// A model as the program reads it: a 1410 is a 1310, for the lookup, the
// listings and the rules alike.
int32_t ModeloLido(int32_t modelo);

// The model and firmware gate. Raises texto::ErroConversao on a
// version text it cannot read.
bool PermiteEditar(int32_t modelo, const QString &versao);

// The owner's values, one per entry of the catalogue that the same statement
// read. When that is no longer the session's, the session takes it and the
// load fails with Falha::CatalogoMudou: no value is given for another field.
Resultado CarregaValores(Sessao &sessao, Dono dono, Valores &valores);

} // namespace nucleo
