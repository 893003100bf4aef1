/*
 * Keeps the open sessions in a map by token, with one lock over the map and the entry token.
 * Expiry is checked both on lookup and by the periodic sweep, so an idle session is refused even
 * before it is swept.
 */
#include "Sessoes.h"

#include "Aleatorio.h"

namespace servidor {

bool Sessoes::Guarda(const std::shared_ptr<SessaoWeb> &sessao) {
    std::lock_guard<std::mutex> l(trava);
    if (abertas.size() >= SessoesAbertas) return false;
    int doLogin = 0;
    // Expired sessions not yet swept do not count against their login, though they still count in
    // the total above.
    for (const auto &[token, aberta] : abertas)
        doLogin += aberta->login == sessao->login && !aberta->Expirou(ociosa);
    if (doLogin >= SessoesPorLogin) return false;
    abertas[sessao->token] = sessao;
    return true;
}

std::shared_ptr<SessaoWeb> Sessoes::Acha(const std::string &token) {
    std::shared_ptr<SessaoWeb> achada;
    {
        std::lock_guard<std::mutex> l(trava);
        const auto s = abertas.find(token);
        if (s == abertas.end()) return nullptr;
        if (s->second->Expirou(ociosa)) {
            achada = std::move(s->second); // its connection closes outside the lock
            abertas.erase(s);
            return nullptr;
        }
        s->second->Usada();
        return s->second;
    }
}

void Sessoes::Fecha(const std::string &token) {
    // Declared before the lock, so it is destroyed after the unlock: closing a connection does not
    // hold up other requests.
    std::shared_ptr<SessaoWeb> fechada;
    std::lock_guard<std::mutex> l(trava);
    const auto s = abertas.find(token);
    if (s == abertas.end()) return;
    fechada = std::move(s->second);
    abertas.erase(s);
}

bool Sessoes::Aberta(const std::string &token) {
    std::lock_guard<std::mutex> l(trava);
    return abertas.count(token) > 0;
}

void Sessoes::Varre() {
    // Collects the expired sessions so that their connections close after the lock is released.
    std::vector<std::shared_ptr<SessaoWeb>> fechadas;
    {
        std::lock_guard<std::mutex> l(trava);
        for (auto s = abertas.begin(); s != abertas.end();)
            if (s->second->Expirou(ociosa)) {
                fechadas.push_back(std::move(s->second));
                s = abertas.erase(s);
            } else
                ++s;
    }
}

std::string Sessoes::NovaEntrada() {
    std::lock_guard<std::mutex> l(trava);
    entrada = TokenAleatorio();
    return entrada;
}

bool Sessoes::UsaEntrada(const std::string &token) {
    std::lock_guard<std::mutex> l(trava);
    // With no token pending, even an empty one is refused. Test and clearing share one lock, so a
    // token works once.
    if (entrada.empty() || !IguaisEmTempoConstante(entrada, token)) return false;
    entrada.clear();
    return true;
}

} // namespace servidor
