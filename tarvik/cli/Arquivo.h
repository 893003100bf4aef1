// The configuration file read from disk; its form is the core's.
#pragma once

#include "nucleo/arquivos/ArquivoDeConfiguracao.h"

namespace cli {

using nucleo::ArquivoConfiguracao;
using nucleo::CampoDoArquivo;
using nucleo::Origem;
using nucleo::TextoDoArquivo;
using Campos = nucleo::CamposDoArquivo;

// Reads and checks the file ("-" is standard input); gives up with status 2
// on a file that is missing, too large, or that the core refuses.
ArquivoConfiguracao LeArquivo(const QString &caminho);

// The file's fields by catalogue position; gives up with status 2 when the
// core refuses them.
Campos CamposDoArquivo(const ArquivoConfiguracao &arquivo, const nucleo::Catalogo &catalogo);

} // namespace cli
