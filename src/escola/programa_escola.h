#pragma once
#include "nucleo/perfil.h"

// Start-up of a teaching-level program: the connection, then the main window until it closes.
int executa_programa_escola(int argc, char** argv, const PerfilModulo& p);
