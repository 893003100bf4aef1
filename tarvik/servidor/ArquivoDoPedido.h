// A configuration file sent as a request's text: read with the checks
// that tarvik-cli gives a file on disk.
#pragma once

#include "nucleo/arquivos/ArquivoDeConfiguracao.h"

namespace servidor {

// The file's fields by catalogue position, and the tracker model it names;
// 400 for a file too large, malformed or naming fields the catalogue lacks.
nucleo::CamposDoArquivo LeCamposDoArquivo(const nucleo::Catalogo &catalogo, const QString &texto,
                                          std::optional<int32_t> &rastreador);

} // namespace servidor
