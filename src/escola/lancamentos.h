// Pieces shared by the windows that record what happens to an enrollment during the year (drop-outs,
// exemptions, re-enrollment): the list of the classes of the selected year and the window's title.
#pragma once
#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QWidget;
class QPushButton;
class QVBoxLayout;

// The classes of the selected year of this program's student type, each as its code and the text
// "course - period - class type".
QString sql_classes_em_texto();
// The big title label at the top of a window without a title bar of its own.
QLabel* titulo_da_janela(QWidget* pai, const QString& texto);
// Sets up a task window without border or title bar: its name, its caption and the big title label at
// the top; returns the window's layout.
QVBoxLayout* monta_janela(QDialog* janela, const QString& nome, const QString& titulo);
// The buttons in one row, aligned right, at the bottom of the layout.
void linha_de_botoes(QVBoxLayout* l, const QList<QPushButton*>& botoes);

class QTableWidget;
// Makes the row whose code (column 0) is codigo the grid's current row; false when there is none.
bool seleciona_codigo(QTableWidget* grade, int codigo);
