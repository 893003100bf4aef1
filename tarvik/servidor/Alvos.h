// A vehicle or profile as the API shows it: looked up as the window does
// (a vehicle through the tracker filter), its values loaded, and as JSON.
#pragma once

#include "Corpo.h"
#include "nucleo/edicao/Donos.h"

namespace servidor {

struct Dono {
    nucleo::Dono chave;
    std::optional<nucleo::Veiculo> veiculo;
    std::optional<nucleo::Perfil> perfil;
    nucleo::Valores valores; // by catalogue position

    QString Nome() const; // "veículo 100000", "perfil -2"
    std::optional<int32_t> Modelo() const;
};

// The owner found from numero in the direction ("=", ">", "<"); 404 when
// there is none (saying when a vehicle is there but not admitted), 503 when
// the database fails.
Dono CarregaDono(nucleo::Sessao &sessao, nucleo::Dono chave, const QString &sentido = "=");

// {"tipo": "veiculo"|"perfil", "numero": N} in a request body.
nucleo::Dono LeAlvo(const Corpo &corpo);

QJsonObject CabecalhoJson(const Dono &dono);
// Whether a field may be changed here: what the model, the firmware and the
// login's rights leave open.
bool Alteravel(const nucleo::Entrada &e, const Dono &dono, const nucleo::Direitos &direitos);
// Every field the owner holds: section, token, legend, unit, range, type,
// value, and whether it may be changed here.
QJsonArray CamposJson(const nucleo::Catalogo &catalogo, const Dono &dono, const nucleo::Direitos &direitos);

} // namespace servidor
