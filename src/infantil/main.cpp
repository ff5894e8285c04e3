// modinf: the Infantil teaching level (student type 3), with the promotion of whole classes.
#include "escola/programa_escola.h"
#include "nucleo/perfil.h"

int main(int argc, char** argv) { return executa_programa_escola(argc, argv, perfil_infantil()); }
