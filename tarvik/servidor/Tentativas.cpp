/*
 * Counts failed logins per address and works out how long each must wait. Falhou records a failure
 * and sets the release time; Espera only reads it.
 */
#include "Tentativas.h"

#include <algorithm>

namespace servidor {

int Tentativas::Espera(const std::string &endereco) {
    std::lock_guard<std::mutex> l(trava);
    const auto c = contas.find(endereco);
    if (c == contas.end()) return 0;
    // Rounded up, so 0.2 seconds left is told as 1 and not as free to try.
    const auto falta = std::chrono::ceil<std::chrono::seconds>(c->second.liberaEm - Relogio::now()).count();
    return falta > 0 ? static_cast<int>(falta) : 0;
}

void Tentativas::Falhou(const std::string &endereco) {
    std::lock_guard<std::mutex> l(trava);
    // Addresses whose wait is over are forgotten when many have failed.
    const auto agora = Relogio::now();
    if (contas.size() > 10000)
        std::erase_if(contas, [agora](const auto &c) { return c.second.liberaEm < agora; });
    Conta &c = contas[endereco];
    if (agora - c.ultima > Esquece) c.falhas = 0;
    c.ultima = agora;
    ++c.falhas;
    if (c.falhas < Livres) return;
    // 10, 20, 40 seconds, then a minute.
    const int segundos = std::min(EsperaMaxima, 10 << std::min(c.falhas - Livres, 3));
    c.liberaEm = agora + std::chrono::seconds(segundos);
}

} // namespace servidor
