// The checks before a write, and what validar prints: the texts that the
// database can hold, the type of each value, then the stored rules.
#pragma once

#include "Alvo.h"
#include "Arquivo.h"
#include "Conexao.h"
#include "Saida.h"
#include "nucleo/edicao/Edicao.h"

#include <QCommandLineParser>

namespace cli {

// Every failure, in catalogue order. Rules are checked only for values that
// passed the first two checks, and only with a model (a profile has none).
// Gives up with status 3 when the rules could not be read.
std::vector<nucleo::FalhaDeCampo> Checa(Conexao &conexao, const Campos &campos,
                                        std::optional<int32_t> modelo);

// Checks, then writes the fields on the owner as gravar does (its options
// --simular and --sobrescrever); the exit status. The fields a model keeps
// fixed are left as they are, except by a restore (it puts back what its
// save changed, those too).
int GravaCampos(Conexao &conexao, const Dono &dono, const Campos &campos, const QCommandLineParser &p,
                Terminal &t, nucleo::Acao acao = nucleo::Acao::Edicao);

// The failures as a table: section, token, legend, message.
Tabela TabelaDeFalhas(const nucleo::Catalogo &catalogo, const std::vector<nucleo::FalhaDeCampo> &falhas);

} // namespace cli
