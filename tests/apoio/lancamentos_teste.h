// Test support for the windows that record drop-outs, exemptions and re-enrollments: clicking grid rows,
// answering a lookup, and a database rule that refuses a statement half-way through an operation.
#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QTableWidget;

// Row of the grid whose cell in the column holds the text (-1 when none).
int linha_com_texto(const QTableWidget* grade, const QString& texto, int coluna = 1);
// A mouse click on the first visible cell of the row (the window must be shown).
void clica_na_linha(QTableWidget* grade, int linha);
// Action for a lookup window: records the texts of its list in listados (column 1), makes the row
// holding texto current and presses its "&Ok" button. Without such a row the lookup is cancelled.
std::function<void(QDialog*)> responde_consulta(const QString& texto, QStringList* listados = nullptr);
// Makes the database refuse "evento" (insert, update, delete) on the table for rows matching the condition
// (written over new./old.), with the message texto as a rule of the database raises it.
void recusa_no_banco(const QString& tabela, const QString& evento, const QString& condicao, const QString& texto);
