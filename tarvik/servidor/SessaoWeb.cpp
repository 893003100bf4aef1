#include "SessaoWeb.h"

#include "Aleatorio.h"

#include <cstring>

namespace servidor {

SessaoWeb::SessaoWeb(const Conexoes &fonte, Credenciais c, std::unique_ptr<nucleo::Ligacao> l)
    : token(TokenAleatorio()), csrf(TokenAleatorio()), login(c.login), nomeSgbd(l->Sessao().bd.NomeSgbd()),
      conexoes(fonte), credenciais(std::move(c)), ligacao(std::move(l)) {
    Usada();
}

SessaoWeb::~SessaoWeb() {
    // The password leaves no copy of ours behind in freed memory.
    explicit_bzero(credenciais.senha.data(), credenciais.senha.size());
}

nucleo::Resultado SessaoWeb::Pronta() {
    if (ligacao && ligacao->Sessao().Livre()) return {};
    ligacao.reset();
    return conexoes.Abre(credenciais, ligacao);
}

} // namespace servidor
