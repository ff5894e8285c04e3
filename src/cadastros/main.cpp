// modcad: the master-data program (school years, courses, class types, subjects, teachers, schools,
// the school's own record, users and the database-access settings).
#include "cadastros/frm_principal_cadastro.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return executa_modcad();
}
