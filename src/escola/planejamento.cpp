/*
 * Helpers shared by the planning windows: a lookup button and a heading, sizing a grid to a row
 * count or to its texts, aligning a column, restoring the current row after a reload, and reading
 * a lesson count. Each function acts only on the widgets it is given.
 */
#include "planejamento.h"
#include "nucleo/funcoes.h"
#include "nucleo/interface.h"
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

QPushButton* botao_consulta(QWidget* pai, const QString& nome)
{
    QPushButton* b = botao(pai, "...", nome);
    // Just wide enough for the three dots plus 24 pixels of margin.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 24);
    return b;
}

QLabel* titulo_planejamento(QWidget* pai, const QString& texto)
{
    auto* l = rotulo(pai, texto);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    l->setFont(f);
    return l;
}

void ajusta_altura(QTableWidget* grade, int linhas)
{
    // Rows times the default row height, plus the frame on both sides, with the header not
    // counted: 5 rows of 30 with a frame of 1 give 152.
    grade->setFixedHeight(linhas * grade->verticalHeader()->defaultSectionSize() + 2 * grade->frameWidth());
}

void alinha_coluna(QTableWidget* grade, int coluna, Qt::Alignment alinhamento)
{
    for (int r = 0; r < grade->rowCount(); ++r)
        if (QTableWidgetItem* item = grade->item(r, coluna))
            item->setTextAlignment(alinhamento | Qt::AlignVCenter);
}

void ajusta_colunas(QTableWidget* grade)
{
    int total = 0;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        int largura = grade->columnWidth(c);
        for (int r = 0; r < grade->rowCount(); ++r)
            if (const QTableWidgetItem* item = grade->item(r, c))
                largura = std::max(largura, QFontMetrics(item->font()).horizontalAdvance(item->text()) + 12);
        grade->setColumnWidth(c, largura);
        total += grade->columnWidth(c);
    }
    // The grid's minimum width only grows, and covers the columns, the vertical scroll bar and
    // both frames.
    const int largura = total + grade->verticalScrollBar()->sizeHint().width() + 2 * grade->frameWidth();
    if (grade->minimumWidth() < largura)
        grade->setMinimumWidth(largura);
}

void volta_para_linha(QTableWidget* grade, int linha)
{
    if (grade->rowCount() == 0)
        return;
    // Kept between the first data row and the last: with 10 rows and a first row of 1, 15 becomes
    // 9 and 0 becomes 1.
    linha = std::clamp(linha, std::min(primeira_linha(grade), grade->rowCount() - 1), grade->rowCount() - 1);
    grade->setCurrentCell(linha, grade->currentColumn() >= 0 ? grade->currentColumn() : 1);
}

bool le_numero_aulas(const QString& texto, qint16& numero)
{
    // numero is written only when the text parses within 0 to MAXIMO_AULAS.
    const auto n = inteiro_do_texto(texto, 0, MAXIMO_AULAS);
    if (n)
        numero = qint16(*n);
    return n.has_value();
}
