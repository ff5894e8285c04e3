// Pieces shared by the windows that plan the school year (courses of the year, classes, lessons):
// the minimum-rows rule of their hand-filled grids, column alignment and the number of lessons.
#pragma once
#include "nucleo/dialogos.h"
#include "nucleo/globais.h"
#include <QLineEdit>
#include <QString>
#include <QtGlobal>

class QLabel;
class QTableWidget;
class QWidget;

class QPushButton;

// The "..." button beside a field that opens its lookup.
QPushButton* botao_consulta(QWidget* pai, const QString& nome);
// The heading label of a planning window.
QLabel* titulo_planejamento(QWidget* pai, const QString& texto);

// Opens a lookup for one field of the entry: the code global starts at 0, and the box shows the chosen
// text, or is emptied when the lookup was cancelled (the code global then stays 0).
template <class Consulta> void escolhe_com(QWidget* pai, qint32& codigo, QLineEdit* caixa)
{
    codigo = 0;
    abre_janela<Consulta>(pai);
    caixa->setText(!retorno.isEmpty() && codigo != 0 ? retorno : QString());
}

// Height that shows exactly n rows of the grid.
void ajusta_altura(QTableWidget* grade, int linhas);
void alinha_coluna(QTableWidget* grade, int coluna, Qt::Alignment alinhamento);
// Widens the visible columns that are narrower than their header or their texts (the widths are given
// for a narrower font), and the grid with them.
void ajusta_colunas(QTableWidget* grade);
// Puts the grid's current row back where it was after a reload (the last row when it got shorter).
void volta_para_linha(QTableWidget* grade, int linha);

// The largest number of lessons a lesson row holds.
constexpr int MAXIMO_AULAS = 32767;
// Reads a typed number of lessons: digits only, 0 to MAXIMO_AULAS.
bool le_numero_aulas(const QString& texto, qint16& numero);
