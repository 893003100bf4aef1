// What a step of the core ends with: a kind and, on failure, a Portuguese
// message. Failures travel as values; nothing is thrown across the core.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace nucleo {

enum class Falha {
    Nenhuma,
    SemConexao,    // the connection is not free (dropped, or an attempt owns it)
    Banco,         // a statement failed; nothing was written
    NaoEncontrado, // no such vehicle or profile
    NaoEditavel,   // the model or firmware does not allow editing
    Entrada,       // a value or file that cannot be stored as it is
    Regra,         // a type check or a stored rule refused a value
    Regras,        // stored rules checked inside a save refused values (Checagem::falhas)
    NaoIniciou,    // "begin" failed
    NaoConfirmou,  // "commit" failed
    Conflito,      // another operator saved the same owner at the same moment
    Divergencia,   // a field changed by another save since it was loaded
    PerfilMudou,   // the profile was deleted or replaced meanwhile
    NomeRecusado,  // the new profile's row was refused
    LoginRecusado, // the server asked for a login, or refused the one given
    SemPermissao,  // the database refused a write to this login (Direitos)
    CatalogoMudou, // the parameter catalogue changed since it was read; the session now holds the new one
    VeiculoMudou,  // the vehicle's tracker, firmware or admission changed since its values were loaded
};

// A field that another save changed after this one loaded it: its catalogue
// position, the value loaded and the value stored now.
struct Divergencia {
    size_t posicao = 0;
    QString carregado;
    QString atual;
    QString autor; // login@host and when, from the history, if it has them
};

// A save whose commit went out when the connection dropped: whether it
// landed is not known on this connection; a new one can ask by its id.
struct SemResposta {
    QString idGravacao;
    bool comHistorico = false; // its history rows went with it, under idGravacao
};

struct Resultado {
    Falha falha = Falha::Nenhuma;
    QString mensagem;
    // On a type check failure: the catalogue position of the value.
    int posicao = -1;
    // On Falha::Divergencia: every field concerned, as the message lists them.
    std::vector<Divergencia> divergencias;
    std::optional<SemResposta> semResposta;

    bool Ok() const { return falha == Falha::Nenhuma; }
};

inline Resultado Falhou(Falha f, const QString &mensagem, int posicao = -1) {
    return {f, mensagem, posicao, {}, {}};
}

} // namespace nucleo
