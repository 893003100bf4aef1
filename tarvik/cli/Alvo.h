// What a command works on: a vehicle ("100000"), a profile ("perfil:-2")
// or, where a command reads one, a configuration file ("arquivo:CAMINHO").
#pragma once

#include "Arquivo.h"
#include "Conexao.h"
#include "nucleo/edicao/Donos.h"

namespace cli {

struct Alvo {
    enum class Tipo { Veiculo, Perfil, Arquivo };
    Tipo tipo = Tipo::Veiculo;
    int32_t numero = 0;
    QString caminho;
};

// Gives up with status 2 on a text of none of the accepted forms.
Alvo LeAlvo(const QString &texto, bool aceitaArquivo);

// A vehicle or profile as the database has it.
struct Dono {
    Alvo alvo;
    std::optional<nucleo::Veiculo> veiculo;
    std::optional<nucleo::Perfil> perfil;
    nucleo::Valores valores; // by catalogue position

    nucleo::Dono Chave() const { return {alvo.tipo == Alvo::Tipo::Perfil ? 'F' : 'P', alvo.numero}; }
    QString Nome() const; // "veículo 100000", "perfil -2"
};

// Looks the owner up as the window does (a vehicle through the tracker
// filter) and loads its values; gives up with status 2 when there is none
// and with status 3 when the database fails.
Dono CarregaDono(Conexao &conexao, const Alvo &alvo);

// What an owner holds, every catalogue position.
Campos CamposDe(const Dono &dono);

} // namespace cli
