// modreg: the Regular teaching level (student type 2).
#include "escola/programa_escola.h"
#include "nucleo/perfil.h"

int main(int argc, char** argv) { return executa_programa_escola(argc, argv, perfil_regular()); }
