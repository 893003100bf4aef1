// One owner's edits on their way to the database, held alike by every face:
// the owner as it was loaded, the action the edits come from, and which of
// other operators' values the operator chose to write over. What the
// history records as the save's origin is decided here, not by the face.
#pragma once

#include "Gravacao.h"
#include "Validacao.h"

#include <map>

namespace nucleo {

// What the pending edits come from.
enum class Acao { Edicao, Importacao, Restauracao };

// "edicao", "importacao", "restauracao", as the API names them.
std::optional<Acao> AcaoDoNome(const QString &nome);

// The owner whose values were loaded, as a save must find it again.
struct DonoCarregado {
    Dono dono;
    QString nomePerfil;                // a profile's name as stored (a save and a delete check it)
    Valores guarda;                    // what it held when loaded: the lost-update guard compares with these
    std::optional<Veiculo> veiculo;    // a vehicle as looked up: a save refuses when it changed since
};

class Edicao {
  public:
    explicit Edicao(DonoCarregado carregado, Acao acao = Acao::Edicao);

    // A refused save listed these fields: the next save writes over exactly
    // the values listed, and anything stored after them is refused again. A
    // field whose listed value is already the one it would write is left
    // alone: nothing of another operator's is replaced there.
    void SobrescreveListados(const std::vector<Divergencia> &divergencias);
    // The next save writes over whatever other operators stored since.
    void SobrescreveTudo() { sobrescreveTudo = true; }

    // The save, all or nothing (nucleo::Grava), with the vehicle read again
    // and, given regras, its stored rules checked in the same round trips.
    // The history's origin: "sobrescrita" when it wrote over another
    // operator's value, else the action's ("importacao", "restauracao"),
    // else the face's own (the session's origin, which is left as it was).
    Resultado Salva(Sessao &sessao, const std::vector<Mudanca> &mudancas, Checagem *regras = nullptr);

  private:
    Resultado GravaComo(Sessao &sessao, const QString &origem, const std::vector<Mudanca> &mudancas,
                        Checagem *checagem);
    std::vector<Mudanca> SemOsJaGuardados(const Catalogo &catalogo, const std::vector<Mudanca> &mudancas) const;

    DonoCarregado carregado;
    Acao acao;
    Valores referencia; // the guard's: what was loaded, or what the operator chose to write over
    bool sobrescreveListados = false;
    std::map<size_t, QString> listados; // by position: what another operator stored, as the refusal listed it
    bool sobrescreveTudo = false;
};

} // namespace nucleo
