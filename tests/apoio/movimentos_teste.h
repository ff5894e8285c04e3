// Test support for the windows that move enrollments (reallocation, transfer) and undo the moves: a
// picture of the tables they write, to show that a refused or failed move changed nothing, and a way
// to make the database refuse one statement in the middle of a move.
#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class DialogosTeste;
class QDialog;

// Every row of the tables that a move writes (enrollments, grades, absences, exemptions, transfers),
// one text per row, in a fixed order.
QStringList retrato_dos_movimentos();

// Makes the database refuse every statement of the kind ("insert", "update" or "delete") on the
// table, with a raised exception, until desfaz_falha() is called.
bool provoca_falha(const QString& evento, const QString& tabela);
bool desfaz_falha();

// Presses each button in turn, with the lookup it opens scripted to choose the row showing the text
// ("" cancels that lookup).
void escolhe_pelos_botoes(QDialog& janela, DialogosTeste& dialogos, const QList<QPair<QString, QString>>& passos);
// Row of an undo list (Grid1) whose hidden column 0 holds the enrollment; -1 when none.
int linha_da_matricula(QDialog& janela, int matricula);
// Clicks that row of the undo list and presses "&Estornar".
void estorna_na_linha(QDialog& janela, int linha);
// The modal windows that a main-window item opens: first with no school year selected, then with the
// year selected.
QPair<QStringList, QStringList> janelas_do_item(const QString& item, DialogosTeste& dialogos, int ano);

// Runs the statements in turn through executa (this desktop's or another's); false, with the statement
// and the database's reason in a warning, at the first one that fails.
bool executa_todos(const QStringList& comandos, const std::function<bool(const QString&)>& executa);
