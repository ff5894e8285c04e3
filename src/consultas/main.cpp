// modcon: the global queries (where a student is enrolled in the selected year, and whether the classes
// of that year are in progress or closed), across every teaching level.
#include "consultas/frm_principal_consulta.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return executa_modcon();
}
