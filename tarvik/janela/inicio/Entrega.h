// The message with which a second start hands its vehicle and tab to the
// running instance.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

constexpr int TamanhoMaximoEntrega = 64;

struct Entrega {
    int32_t veiculo;
    int32_t aba;
};

// The hand-off message, checked: exactly two integers, the tab 0 to 5.
QByteArray MontaEntrega(const Entrega &e);
std::optional<Entrega> LeEntrega(const QByteArray &mensagem);
