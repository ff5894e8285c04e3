// Main window of modcad: the menus and the column of side icons from which every register opens,
// and the fixed status bar. It holds no data of its own.
#pragma once
#include "nucleo/janela_principal.h"

class FrmPrincipalCadastro : public JanelaPrincipal {
    Q_OBJECT
public:
    explicit FrmPrincipalCadastro(QWidget* pai = nullptr);

    // Opens the window of a menu item or side icon by its name, as a click on it does.
    // False for a name that opens nothing.
    bool executa_item(const QString& nome) override;
};

// The whole of modcad after QApplication exists: start-up, then the main window or, when the database
// cannot be reached, the database-access window; returns the exit code.
int executa_modcad();
