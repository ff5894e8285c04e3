// Main window of modcon: the school-year choice and the two global queries, which respond only while
// a year is selected.
#pragma once
#include "nucleo/janela_principal.h"

class FrmPrincipalConsulta : public JanelaPrincipal {
    Q_OBJECT
public:
    explicit FrmPrincipalConsulta(QWidget* pai = nullptr);

    // Status panel 2 and the enabled state of the queries follow the selected year.
    void verifica_ano();
    // False when the item is disabled or unknown.
    bool executa_item(const QString& nome) override;
};

// The settings of the program: no student type of its own (its lookups list every teaching level) and
// "VLN_CADASTROS" as the title of message boxes without one of their own.
void define_programa_consultas();

// The whole of modcon after QApplication exists: start-up, then the main window or, when the database
// cannot be reached, the database-access window; returns the exit code.
int executa_modcon();
