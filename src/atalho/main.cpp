// atalho: the launcher. Login against the users table, then the list of module programs.
#include "atalho/atalho.h"
#include "nucleo/dialogos.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    define_titulo_programa("Velinor");
    return inicializa_atalho([&app] { return app.exec(); });
}
