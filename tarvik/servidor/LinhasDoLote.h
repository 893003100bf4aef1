// A fleet plan's rows as the API hands them out: JSON with each field's
// change or refusal named by section and token, or the command line's CSV
// report.
#pragma once

#include "nucleo/frota/Plano.h"

#include <QJsonArray>
#include <string>

namespace servidor {

QJsonArray LinhasJson(const nucleo::Plano &plano);
std::string RelatorioCsv(const nucleo::Plano &plano);

} // namespace servidor
