/*
 * Drives the record windows from tests: it finds grid rows by text, clicks them with the mouse,
 * answers lookup dialogs and installs database triggers that refuse chosen statements.
 */
#include "lancamentos_teste.h"
#include "nucleo/banco.h"
#include "nucleo/interface.h"
#include <QAbstractButton>
#include <QTableWidget>
#include <QtTest>

int linha_com_texto(const QTableWidget* grade, const QString& texto, int coluna)
{
    // The cell only has to contain the text, so the first row holding it as a substring wins.
    for (int linha = 0; linha < grade->rowCount(); ++linha)
        if (texto_da_celula(grade, linha, coluna).contains(texto))
            return linha;
    return -1;
}

void clica_na_linha(QTableWidget* grade, int linha)
{
    int coluna = 0;
    while (coluna < grade->columnCount() && grade->isColumnHidden(coluna))
        ++coluna;
    // The row is scrolled into view first, so its visual rectangle lies inside the viewport and
    // the click lands on it.
    grade->scrollToItem(grade->item(linha, coluna));
    const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
}

std::function<void(QDialog*)> responde_consulta(const QString& texto, QStringList* listados)
{
    return [texto, listados](QDialog* d) {
        // The lookup's first QTableWidget child is used. Its column-1 texts are recorded before
        // any choice, even when the lookup ends up cancelled.
        auto* grade = d->findChild<QTableWidget*>();
        if (listados && grade)
            for (int linha = 0; linha < grade->rowCount(); ++linha)
                *listados << texto_da_celula(grade, linha, 1);
        const int linha = grade ? linha_com_texto(grade, texto) : -1;
        if (linha < 0) {
            d->reject();
            return;
        }
        grade->setCurrentCell(linha, 1);
        // The button is found by its text "&Ok", not by its object name.
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == "&Ok") {
                b->click();
                return;
            }
        d->reject();
    };
}

void recusa_no_banco(const QString& tabela, const QString& evento, const QString& condicao, const QString& texto)
{
    // A process-wide counter names each exception and trigger uniquely, so several refusals can be
    // active at once.
    static int n = 0;
    const QString nome = QString("teste_recusa_%1").arg(++n);
    if (!executa_comando("create exception " + nome + " '{ini}" + texto + "{ini}'"))
        qFatal("recusa_no_banco: %s", qPrintable(erro_banco()));
    // The trigger raises the exception only when condicao holds, so other rows still pass.
    if (!executa_comando("create trigger t_" + nome + " for " + tabela + " before " + evento +
                         " as begin if (" + condicao + ") then exception " + nome + "; end"))
        qFatal("recusa_no_banco: %s", qPrintable(erro_banco()));
}
