/*
 * Finds grid rows by the text of a cell and clicks them with real mouse events at the row's
 * centre, after scrolling the row into view. escolhe_na_consulta builds on these: it wraps a
 * double-click in no_dialogo, so a lookup whose row is missing still gets rejected.
 */
#include "planejamento_teste.h"
#include "nucleo/interface.h"
#include <QTableWidget>
#include <QtTest>

int linha_com(QTableWidget* grade, const QString& texto, int coluna)
{
    for (int r = 0; r < grade->rowCount(); ++r)
        if (texto_da_celula(grade, r, coluna) == texto)
            return r;
    return -1;
}

static QPoint centro_da_linha(QTableWidget* grade, int linha)
{
    // The click point is taken from column 1 when the grid has one, otherwise from column 0.
    const int coluna = grade->columnCount() > 1 ? 1 : 0;
    // visualRect of a row outside the viewport lies off-screen, so the click would miss without
    // the scroll first.
    grade->scrollTo(grade->model()->index(linha, coluna));
    return grade->visualRect(grade->model()->index(linha, coluna)).center();
}

void clica_linha(QTableWidget* grade, int linha)
{
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centro_da_linha(grade, linha));
}

void clica_duas_vezes(QTableWidget* grade, int linha)
{
    const QPoint p = centro_da_linha(grade, linha);
    // The single click makes the row current before the double-click arrives.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

AcaoJanela no_dialogo(AcaoJanela acao)
{
    return [acao](QDialog* d) {
        acao(d);
        if (d->isVisible())
            d->reject();
    };
}

AcaoJanela escolhe_na_consulta(const QString& texto)
{
    return no_dialogo([texto](QDialog* d) {
        auto* grade = d->findChild<QTableWidget*>();
        // A failed QVERIFY2 returns from the lambda and leaves the lookup open; no_dialogo then
        // rejects it.
        QVERIFY2(grade, qPrintable(d->objectName()));
        const int linha = linha_com(grade, texto);
        QVERIFY2(linha >= 0, qPrintable(d->objectName() + ": " + texto));
        clica_duas_vezes(grade, linha);
    });
}
