// Test support for the windows that plan the school year: finding and clicking grid rows, and the
// scripted answers of the lookups and dialogs they open.
#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QTableWidget;

// Grid row whose column holds exactly that text; -1 when none.
int linha_com(QTableWidget* grade, const QString& texto, int coluna = 1);
// Mouse click / double-click on a row (scrolled into view first).
void clica_linha(QTableWidget* grade, int linha);
void clica_duas_vezes(QTableWidget* grade, int linha);

using AcaoJanela = std::function<void(QDialog*)>;
// Runs the action on the window and rejects the window if the action left it open, so that a failed
// check inside the action fails the test instead of leaving the window waiting.
AcaoJanela no_dialogo(AcaoJanela acao);
// In a lookup: double-clicks the row showing that text (a choice, as the user makes it).
AcaoJanela escolhe_na_consulta(const QString& texto);
