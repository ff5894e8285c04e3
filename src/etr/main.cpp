// modetr: the ETR teaching level (student type 1): upper grades, secondary school, adult education and
// technical courses. Each course of the year takes a period of its own, classes have no class teacher,
// enrollments no bus stop, and the grade sheet has two or four bimesters by the period of the class.
#include "escola/programa_escola.h"
#include "nucleo/perfil.h"

int main(int argc, char** argv) { return executa_programa_escola(argc, argv, perfil_etr()); }
