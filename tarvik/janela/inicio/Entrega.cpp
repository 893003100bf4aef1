/*
 * Writes and reads the one-line hand-off, "12 3" and a newline for vehicle 12 and tab 3; the
 * reader answers nullopt to any other shape.
 */
#include "Entrega.h"

#include "texto/InteiroTexto.h"

#include <QList>
#include <string_view>

QByteArray MontaEntrega(const Entrega &e) {
    return QByteArray::number(e.veiculo) + ' ' + QByteArray::number(e.aba) + '\n';
}

std::optional<Entrega> LeEntrega(const QByteArray &mensagem) {
    if (mensagem.size() > TamanhoMaximoEntrega || !mensagem.endsWith('\n')) return std::nullopt;
    // split keeps empty parts, so a doubled space gives three and the message is refused.
    const QList<QByteArray> partes = mensagem.chopped(1).split(' ');
    if (partes.size() != 2) return std::nullopt;
    auto veiculo = TextoParaInteiro(std::string_view(partes[0].constData(), static_cast<size_t>(partes[0].size())));
    auto aba = TextoParaInteiro(std::string_view(partes[1].constData(), static_cast<size_t>(partes[1].size())));
    if (!veiculo || !aba || *aba < 0 || *aba > 5) return std::nullopt;
    return Entrega{*veiculo, *aba};
}
