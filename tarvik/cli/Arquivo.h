// The configuration file: UTF-8 JSON, one object with "formato",
// "versao", "origem" and "campos". Fields are matched by section and
// token; the legend is for a reader.
#pragma once

#include "nucleo/Catalogo.h"

#include <map>
#include <optional>

namespace cli {

struct CampoDoArquivo {
    int32_t secao = 0;
    int32_t token = 0;
    QString legenda;
    QString valor;
};

struct Origem {
    QString tipo; // "veiculo" or "perfil"
    std::optional<int32_t> numero;
    QString nome;
    std::optional<int32_t> rastreador;
    QString firmware;
    QString exportadoEm;
};

struct ArquivoConfiguracao {
    QString caminho;
    Origem origem;
    std::vector<CampoDoArquivo> campos; // in the file's order
};

// Values by catalogue position: an owner has every position, a file only
// the fields it holds.
using Campos = std::map<size_t, QString>;

// Reads and checks the file's form ("-" is standard input); gives up with
// status 2 on a file that is missing, malformed, truncated, not UTF-8, or
// holds a key, a type or a format version that this program does not know.
ArquivoConfiguracao LeArquivo(const QString &caminho);

// The file's fields by catalogue position; gives up with status 2, naming
// them, on sections or tokens that the catalogue does not have and on
// fields given twice.
Campos CamposDoArquivo(const ArquivoConfiguracao &arquivo, const nucleo::Catalogo &catalogo);

// The file of an owner: every catalogue field, empty ones as "".
QString TextoDoArquivo(const Origem &origem, const nucleo::Catalogo &catalogo,
                       const nucleo::Valores &valores);

} // namespace cli
