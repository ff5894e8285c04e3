// Shared building blocks of the windows: twips, grids, rows of labels and fields, button rows and the
// key filter (Enter as Tab, F5 to the save button, F12 to a lookup).
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QAbstractButton;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class Registros;

// Widths given in twips (15 twips per pixel at 96 dpi).
int twips(int valor);

// A grid (QTableWidget) read-only, whole rows selected, one row at a time; Tab leaves it.
QTableWidget* cria_grade(QWidget* pai, const QString& nome);

// When a grid kept at a minimum of rows shows its vertical scroll bar.
enum class BarraDoMinimo {
    AlemDoMinimo,     // only when the rows, header included, exceed the minimum
    AoAtingir,        // once the rows, header included, reach it (the last kept row is filled)
    DaGrade,          // left to the grid: shown when the rows do not fit its height
};

struct OpcoesGrade {
    QStringList cabecalho;        // header row texts (empty: no header row)
    QVector<int> larguras;        // column widths in twips (0 hides the column); -1 keeps the default
    int minimo_linhas = 0;        // rows kept, header row included, filled with empty rows
    BarraDoMinimo barra = BarraDoMinimo::AlemDoMinimo;
};

// Fills a grid with the rows (column 0 is the code, usually hidden). With a header the header texts are
// row 0 of the grid, as the hand-filled grids keep them, shown by the grid's own header fixed above the
// rows (row 0 itself is not drawn); otherwise the rows start at 0.
void preenche_grade(QTableWidget* grade, const QVector<QVariantList>& linhas, const OpcoesGrade& opcoes);
void preenche_grade(QTableWidget* grade, const Registros& r, const OpcoesGrade& opcoes);
// Puts rows into a grid filled by preenche_grade from its row primeira on (a list read a part at a time,
// into rows it holds already or added after its last row); the current row and the scroll position stay.
void poe_linhas_a_partir(QTableWidget* grade, const QVector<QVariantList>& linhas, int primeira);
// Makes every text of the grid's own header show whole (wrapped, columns widened for a long word);
// preenche_grade does it for the grids with a header.
void cabecalho_inteiro(QTableWidget* grade);
// Index of the first data row (1 when the grid has a header row, else 0).
int primeira_linha(const QTableWidget* grade);
// Code (column 0) of the grid's current row; 0 when there is no data row or no code.
qint32 codigo_da_linha(const QTableWidget* grade, int linha = -1);
QString texto_da_celula(const QTableWidget* grade, int linha, int coluna);
// The version a row had when the grid was filled, from the hidden column that holds it (the list's query
// reads "t.rdb$record_version"), for a write over what the grid showed; null when the row has none.
QVariant versao_da_linha(const QTableWidget* grade, int coluna, int linha = -1);
// Whether the grid shows its vertical scroll bar.
bool barra_vertical_visivel(const QTableWidget* grade);

// A labelled field: adds "rotulo" and a line edit named nome to a grid layout row; returns the box.
QLineEdit* campo_texto(QGridLayout* l, int linha, const QString& rotulo, const QString& nome, int tamanho_max,
                       int coluna = 0, int extensao = 1);
// A multi-line box that takes at most maximo characters while the user types or pastes: what goes
// beyond is dropped where it was inserted, the text already there stays.
void limita_texto(QPlainTextEdit* caixa, int maximo);
QLabel* rotulo(QWidget* pai, const QString& texto, const QString& nome = QString());
QPushButton* botao(QWidget* pai, const QString& texto, const QString& nome);

// Key filter for a window: Enter on a focused push button presses it; anywhere else (but in the excluded
// widgets) it moves the focus to the next control as Tab does, leaving a list without changing its
// current row. F5 moves the focus to the save button if enabled, F12 runs a lookup.
struct OpcoesTeclas {
    QAbstractButton* gravar = nullptr;                // F5 target
    std::function<void(QWidget* foco)> f12;           // F12 action (may be empty)
    QList<QWidget*> enter_proprio;                    // widgets that handle Enter themselves
};
void instala_teclas(QWidget* janela, const OpcoesTeclas& opcoes);
