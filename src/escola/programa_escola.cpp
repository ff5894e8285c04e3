/*
 * Creates the application and applies the profile and title, then runs the main window's event
 * loop inside inicializa_sistema and returns its exit code.
 */
#include "programa_escola.h"
#include "frm_principal.h"
#include "nucleo/dialogos.h"
#include "nucleo/inicio.h"
#include <QApplication>

int executa_programa_escola(int argc, char** argv, const PerfilModulo& p)
{
    QApplication app(argc, argv);
    define_perfil(p);
    define_titulo_programa("Velinor");
    return inicializa_sistema([&app] {
        FrmPrincipal principal;
        principal.show();
        return app.exec();
    });
}
