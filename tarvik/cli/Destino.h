// The files that tarvik-cli writes where it is told (--saida, --relatorio).
#pragma once

#include "nucleo/arquivos/ArquivoDeSaida.h"

namespace cli {

// Opens it before anything else is done; gives up with status 2, nothing
// written, when it is a folder or cannot be written.
void AbreDestino(nucleo::ArquivoDeSaida &arquivo, const QString &caminho);

} // namespace cli
