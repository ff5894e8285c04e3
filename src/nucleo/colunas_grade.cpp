#include "colunas_grade.h"
#include "interface.h"
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

namespace {
// The rows a column is fitted to: those the grid shows from where it is scrolled to (a grid not laid out
// yet counts the rows its height holds), and its header row wherever it is scrolled.
QList<int> linhas_a_vista(const QTableWidget* grade)
{
    QList<int> linhas;
    const int total = grade->rowCount();
    if (total == 0)
        return linhas;
    const int topo = std::max(0, grade->verticalHeader()->logicalIndexAt(0));
    const int altura = std::max({grade->viewport()->height(), grade->minimumHeight(), grade->height()});
    const int cabem = altura / std::max(1, grade->verticalHeader()->defaultSectionSize()) + 1;
    if (primeira_linha(grade) == 1 && topo > 0)
        linhas << 0;
    for (int r = topo; r < std::min(total, topo + cabem); ++r)
        linhas << r;
    return linhas;
}
}

void acerta_colunas(QTableWidget* grade, const QList<int>& centradas)
{
    {
        // One repaint for the whole grid, not a change signal per cell.
        const QSignalBlocker bloqueio(grade->model());
        for (int linha = 0; linha < grade->rowCount(); ++linha)
            for (int c : centradas)
                if (QTableWidgetItem* item = grade->item(linha, c))
                    item->setTextAlignment(Qt::AlignCenter);
    }
    grade->viewport()->update();
    const QList<int> linhas = linhas_a_vista(grade);
    const int grade_visivel = grade->showGrid() ? 1 : 0;
    int total = 0;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        int largura = grade->horizontalHeader()->isHidden() ? 0 : grade->horizontalHeader()->sectionSizeHint(c);
        for (int r : linhas)
            if (grade->item(r, c))
                largura = std::max(largura, grade->sizeHintForIndex(grade->model()->index(r, c)).width() + grade_visivel);
        if (largura > grade->columnWidth(c))
            grade->setColumnWidth(c, largura);
        total += grade->columnWidth(c);
    }
    grade->setMinimumWidth(total + grade->verticalScrollBar()->sizeHint().width() + 2 * grade->frameWidth());
}
