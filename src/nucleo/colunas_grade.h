// Columns of a hand-filled grid after it is filled: centred columns, and a column whose header or text
// would not fit its set width widened to fit (the grid keeps room for every column). The text measured
// is that of the header and of the rows in view, so that a long list costs no more than a short one.
#pragma once
#include <QList>

class QTableWidget;

void acerta_colunas(QTableWidget* grade, const QList<int>& centradas);
