// A connection of its own, for what runs without the window (the command
// line, tests, benchmarks): connected, dialect chosen, catalogue read.
#pragma once

#include "Sessao.h"
#include "dbvia.h"
#include "nucleo/banco/Credenciais.h"

#include <memory>
#include <string>

namespace nucleo {

class Ligacao {
  public:
    Ligacao() = default;
    Ligacao(const Ligacao &) = delete;
    Ligacao &operator=(const Ligacao &) = delete;
    ~Ligacao();

    // dialetoConfigurado: "tsql", "padrao" or "" (chosen from the DBMS).
    // With credenciais, they stand for any login and password of the text
    // (ComCredenciais). A login the server asks for or refuses ends as
    // Falha::LoginRecusado.
    Resultado Abre(const std::string &textoConexao, const std::string &dialetoConfigurado,
                   const Credenciais *credenciais = nullptr);
    nucleo::Sessao &Sessao() { return *sessao; }
    void PermiteLotes(bool sim) { bd.PermiteLotes(sim); }
    void DefineTempoLimite(int32_t segundos) { bd.DefineTempoLimite(segundos); }
    nucleo::Autoria &Autoria() { return autoria; }

  private:
    TConexaoSql conexao{};
    TBDados bd{conexao};
    Catalogo catalogo;
    nucleo::Autoria autoria = AutoriaLocal("linha-de-comando");
    std::unique_ptr<nucleo::Sessao> sessao;
};

} // namespace nucleo
