// Main window of the teaching-level programs: menus, the side column of icons and captions, the status
// bar with the selected school year, and the report control used by the printing windows.
#pragma once
#include "nucleo/janela_principal.h"
#include <QPointer>

class ControleRelatorio;
class QDialog;

class FrmPrincipal : public JanelaPrincipal {
    Q_OBJECT
public:
    explicit FrmPrincipal(QWidget* pai = nullptr);
    ~FrmPrincipal() override;

    void verifica_ano();
    void habilita_menus();
    void desabilita_menus();
    // Runs the item of the given name (menu item or side pair), as a click on it does; false when
    // nothing ran.
    bool executa_item(const QString& nome) override;

    // The main window of the running program (the report control lives on it).
    static FrmPrincipal* atual();

    // The report control the printing windows set up and run.
    ControleRelatorio* cr = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cria_menus();
    void liga_menus(bool habilitado);
    void abre_cadastro_alunos_sem_modal();

    QPointer<QDialog> cadastro_alunos_;   // the register opened beside the main window
};

// Opens the window of a menu item of the main window. Returns false for an unknown item.
bool abre_janela_do_item(FrmPrincipal* principal, const QString& item);
