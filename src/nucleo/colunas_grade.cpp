#include "colunas_grade.h"
#include <QScrollBar>
#include <QTableWidget>

void acerta_colunas(QTableWidget* grade, const QList<int>& centradas)
{
    for (int linha = 0; linha < grade->rowCount(); ++linha)
        for (int c : centradas)
            if (QTableWidgetItem* item = grade->item(linha, c))
                item->setTextAlignment(Qt::AlignCenter);
    int total = 0;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        const int definida = grade->columnWidth(c);
        grade->resizeColumnToContents(c);
        if (grade->columnWidth(c) < definida)
            grade->setColumnWidth(c, definida);
        total += grade->columnWidth(c);
    }
    grade->setMinimumWidth(total + grade->verticalScrollBar()->sizeHint().width() + 2 * grade->frameWidth());
}
