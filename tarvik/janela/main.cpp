/*
 * Program entry: passes the command line to ExecutaTarvik and returns its result.
 */
#include "janela/inicio/Inicio.h"

int main(int argc, char **argv) { return ExecutaTarvik(argc, argv); }
