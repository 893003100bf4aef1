/*
 * Opens an output file, or ends the command with Invalido and the reason that the file object
 * gives.
 */
#include "Destino.h"

#include "Status.h"

namespace cli {

void AbreDestino(nucleo::ArquivoDeSaida &arquivo, const QString &caminho) {
    if (!arquivo.Abre(caminho))
        Recusa(Invalido, QString::fromUtf8("O arquivo %1 não pôde ser escrito (%2); nada foi alterado.")
                             .arg(caminho, arquivo.Erro()));
}

} // namespace cli
