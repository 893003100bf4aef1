// The configuration file: UTF-8 JSON, one object with "formato",
// "versao", "origem" and "campos". Fields are matched by section and
// token; the legend is for a reader. Read and written the same by every face.
#pragma once

#include "nucleo/Catalogo.h"
#include "nucleo/edicao/Donos.h"
#include "nucleo/Resultado.h"

#include <QByteArray>
#include <map>
#include <optional>

namespace nucleo {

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
    QString caminho; // as messages name it
    Origem origem;
    std::vector<CampoDoArquivo> campos; // in the file's order
};

// Values by catalogue position: an owner has every position, a file only
// the fields it holds.
using CamposDoArquivo = std::map<size_t, QString>;

// A configuration holds one owner's fields, a few KB: anything far larger
// is not one, and is refused before it is read.
inline constexpr qint64 TamanhoMaximoDoArquivo = 1024 * 1024;

// Checks the file's form: Falha::Entrada, naming caminho, on bytes that are
// empty, malformed, not UTF-8, or hold a key, a type or a format version
// that this program does not know.
Resultado LeArquivoConfiguracao(const QString &caminho, QByteArray bytes, ArquivoConfiguracao &arquivo);

// The file's fields by catalogue position; Falha::Entrada, naming them, on
// sections or tokens that the catalogue does not have and on fields given twice.
Resultado CamposDe(const ArquivoConfiguracao &arquivo, const Catalogo &catalogo, CamposDoArquivo &campos);

// Where an owner's file says it came from, exported at exportadoEm.
Origem OrigemDe(const std::optional<Veiculo> &veiculo, const std::optional<Perfil> &perfil, int32_t numero,
                const QString &exportadoEm);

// The file of an owner: every catalogue field, empty ones as "".
QString TextoDoArquivo(const Origem &origem, const Catalogo &catalogo, const Valores &valores);

} // namespace nucleo
