/*
 * Gives a session its random tokens and keeps its database connection usable, reopening it with
 * the stored login when needed.
 */
#include "SessaoWeb.h"

#include "Aleatorio.h"

namespace servidor {

// The login and the database name are read before the moves, because their members are declared
// earlier in the class.
SessaoWeb::SessaoWeb(const Conexoes &fonte, std::optional<::Credenciais> c,
                     std::unique_ptr<nucleo::Ligacao> l)
    : token(TokenAleatorio()), csrf(TokenAleatorio()), login(c ? c->login : QString()),
      nomeSgbd(l->Sessao().bd.NomeSgbd()), conexoes(fonte), credenciais(std::move(c)), ligacao(std::move(l)) {
    Usada();
}

nucleo::Resultado SessaoWeb::Pronta() {
    if (ligacao && ligacao->Sessao().Livre()) return {};
    // The old connection is dropped before a new one is opened.
    ligacao.reset();
    return conexoes.Abre(credenciais ? &*credenciais : nullptr, ligacao);
}

AbreLigacao SessaoWeb::Abridor() const {
    // Copies the credentials, so it can outlive the session, but refers to conexoes, which must
    // outlive it.
    return [&c = conexoes, login = credenciais](std::unique_ptr<nucleo::Ligacao> &outra) {
        return c.Abre(login ? &*login : nullptr, outra);
    };
}

} // namespace servidor
