// Start-up: the command line, the single instance, the windows, the loop.
#pragma once

#include "nucleo/ajustes/uConfig.h"

#include <QStringList>

// Checks the command line; on an error shows the usage box and answers false.
bool ParametrosValidos(const QStringList &parametros, ParametrosIniciais &saida);

int ExecutaTarvik(int argc, char **argv);
