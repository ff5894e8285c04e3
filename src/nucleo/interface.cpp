/*
 * Builds and fills the widgets the windows share: read-only grids, labels, buttons, labelled line
 * edits, a length cap for multi-line boxes and a window-wide key filter. preenche_grade is the
 * centre: it sizes the grid, keeps the header texts in a hidden row 0 that the grid's own header
 * repeats, and puts each value's text into an item while the model's signals are blocked. It then
 * applies the widths and the scroll-bar policy, and cabecalho_inteiro sizes the header to its
 * texts. The dynamic property "linha_cabecalho", set there, is what primeira_linha,
 * codigo_da_linha and versao_da_linha read to skip the header row.
 */
#include "interface.h"
#include "banco.h"
#include <QAbstractButton>
#include <QDateTime>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <optional>

// Integer division drops the remainder: 1440 twips give 96 pixels, 1500 give 100, and anything
// below 15 gives 0.
int twips(int valor) { return valor / 15; }

QTableWidget* cria_grade(QWidget* pai, const QString& nome)
{
    auto* g = new QTableWidget(pai);
    g->setObjectName(nome);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setVisible(false);
    g->verticalHeader()->setVisible(false);
    // Row height is the font height plus 6 pixels; altura_do_cabecalho starts from this value, so
    // the header is never shorter than a data row.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->setWordWrap(false);
    // Tab and Shift+Tab leave the grid instead of stepping from cell to cell.
    g->setTabKeyNavigation(false);
    return g;
}

namespace {
// Room around a header text, on each side.
int margem_do_cabecalho(const QHeaderView* h) { return h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 1; }

// The header tall enough for its texts wrapped at blanks in their columns' widths (a data row at least).
void altura_do_cabecalho(QTableWidget* grade)
{
    QHeaderView* h = grade->horizontalHeader();
    const QFontMetrics fm = h->fontMetrics();
    const int margem = margem_do_cabecalho(h);
    int altura = grade->verticalHeader()->defaultSectionSize();
    for (int c = 0; c < grade->columnCount(); ++c) {
        const QString texto = grade->model()->headerData(c, Qt::Horizontal).toString();
        if (grade->isColumnHidden(c) || texto.isEmpty())
            continue;
        // The wrap width is the column less a margin on each side, kept at least 1. For example, a
        // column of 80 with a margin of 4 wraps at 72. The height of 10000 leaves room for any
        // number of lines.
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, grade->columnWidth(c) - 2 * margem), 10000),
                                        Qt::TextWordWrap, texto);
        altura = std::max(altura, r.height() + 2 * margem);
    }
    h->setMinimumHeight(altura);
}
}

// The grid's own header with every text whole: wrapped at blanks, never elided, a column widened where
// one word of its header is wider than it, the header as tall as its longest text needs.
void cabecalho_inteiro(QTableWidget* grade)
{
    QHeaderView* h = grade->horizontalHeader();
    // The property lets the one-time setup run once per grid, however often preenche_grade calls
    // this; without it, each fill would add another sectionResized connection.
    if (!grade->property("cabecalho_inteiro").toBool()) {
        grade->setProperty("cabecalho_inteiro", true);
        h->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
        h->setTextElideMode(Qt::ElideNone);
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        // Every column resize, by the user or by setColumnWidth below, measures the header height
        // again.
        QObject::connect(h, &QHeaderView::sectionResized, grade, [grade] { altura_do_cabecalho(grade); });
    }
    const QFontMetrics fm = h->fontMetrics();
    const int margem = margem_do_cabecalho(h);
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        int palavra = 0;
        // Takes the widest blank-separated word. For example, if "nascimento" is 70 px and the
        // margin is 4, the column needs 78: a column of 60 becomes 78, and a wider one stays as it
        // is.
        for (const QString& p : grade->model()->headerData(c, Qt::Horizontal).toString().split(' ', Qt::SkipEmptyParts))
            palavra = std::max(palavra, fm.horizontalAdvance(p));
        if (palavra > 0 && palavra + 2 * margem > grade->columnWidth(c))
            grade->setColumnWidth(c, palavra + 2 * margem);
    }
    // Runs even when no column was widened: then no sectionResized fired, yet the header texts may
    // have changed.
    altura_do_cabecalho(grade);
}

static QString texto_de(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString("dd/MM/yyyy");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15).replace('.', ',');
    return v.toString();
}

// The rows' texts into the grid's items from row inicio on (the rows are there already).
static void poe_linhas(QTableWidget* grade, const QVector<QVariantList>& linhas, int inicio)
{
    // setItem replaces whatever item the cell held. A row shorter than the column count leaves its
    // remaining cells untouched.
    for (int r = 0; r < linhas.size(); ++r) {
        const QVariantList& l = linhas[r];
        for (int c = 0; c < l.size(); ++c)
            grade->setItem(r + inicio, c, new QTableWidgetItem(texto_de(l[c])));
    }
}

void preenche_grade(QTableWidget* grade, const QVector<QVariantList>& linhas, const OpcoesGrade& o)
{
    const bool com_cabecalho = !o.cabecalho.isEmpty();
    // The column count is the largest of the header, any row and the widths list: a header of 3, a
    // row of 5 and 4 widths give 5 columns.
    int colunas = o.cabecalho.size();
    for (const auto& l : linhas)
        colunas = std::max(colunas, int(l.size()));
    colunas = std::max(colunas, int(o.larguras.size()));
    const int inicio = com_cabecalho ? 1 : 0;
    // The data rows plus the header row, raised to minimo_linhas: 2 rows with a header and a
    // minimum of 10 give 10 rows, 7 of them empty.
    const int total = std::max(int(linhas.size()) + inicio, o.minimo_linhas);

    grade->setUpdatesEnabled(false);
    grade->clearContents();
    grade->setColumnCount(colunas);
    grade->setRowCount(total);
    grade->setProperty("linha_cabecalho", com_cabecalho);
    // The items go in without a change signal each (the view would work out every cell's place on the
    // screen); the grid is painted once, afterwards.
    if (com_cabecalho) {
        // The header texts stay in row 0, where the windows read them, but that row is not drawn: the
        // grid's own header shows them, fixed above the rows however far these are scrolled.
        QStringList rotulos = o.cabecalho;
        // Pads the labels with empty texts up to the column count, so every column gets a label
        // rather than keeping one set by an earlier fill.
        while (rotulos.size() < colunas)
            rotulos << QString();
        grade->setHorizontalHeaderLabels(rotulos);
    }
    std::optional<QSignalBlocker> sem_sinais(grade->model());
    if (com_cabecalho) {
        for (int c = 0; c < o.cabecalho.size(); ++c) {
            auto* item = new QTableWidgetItem(o.cabecalho[c]);
            // Only enabled, not selectable, so the selection never lands on the header row.
            item->setFlags(Qt::ItemIsEnabled);
            grade->setItem(0, c, item);
        }
    }
    // Without a header, row 0 is a data row and is shown again, as when a grid filled with a
    // header is refilled without one.
    if (total > 0)
        grade->setRowHidden(0, com_cabecalho);
    grade->horizontalHeader()->setVisible(com_cabecalho);
    poe_linhas(grade, linhas, inicio);
    sem_sinais.reset();
    // The model's signals were blocked, so the view is told to repaint.
    grade->viewport()->update();
    // A width of 0 hides the column, a positive width shows it at twips(width) pixels, and a
    // negative width leaves the column's visibility and width as they were.
    for (int c = 0; c < o.larguras.size(); ++c) {
        if (o.larguras[c] == 0)
            grade->setColumnHidden(c, true);
        else if (o.larguras[c] > 0) {
            grade->setColumnHidden(c, false);
            grade->setColumnWidth(c, twips(o.larguras[c]));
        }
    }
    if (com_cabecalho)
        cabecalho_inteiro(grade);
    // DaGrade leaves the policy as it was. With a minimum of 10, a header and 9 rows give ocupadas
    // 10: AoAtingir shows the bar (10 >= 10), while AlemDoMinimo waits for an 11th row.
    if (o.minimo_linhas > 0 && o.barra != BarraDoMinimo::DaGrade) {
        const int ocupadas = int(linhas.size()) + inicio;
        const bool barra = o.barra == BarraDoMinimo::AoAtingir ? ocupadas >= o.minimo_linhas
                                                               : ocupadas > o.minimo_linhas;
        grade->setVerticalScrollBarPolicy(barra ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    grade->setUpdatesEnabled(true);
    // The current cell is the first data row, in column 1 when there are two or more columns
    // (column 0 holds the code), else column 0.
    if (grade->rowCount() > inicio)
        grade->setCurrentCell(inicio, std::min(1, colunas - 1));
}

void poe_linhas_a_partir(QTableWidget* grade, const QVector<QVariantList>& linhas, int primeira)
{
    if (linhas.isEmpty())
        return;
    grade->setUpdatesEnabled(false);
    // Rows are only added, never removed. Items are not cleared, so the current row and the scroll
    // position stay.
    if (grade->rowCount() < primeira + int(linhas.size()))
        grade->setRowCount(primeira + int(linhas.size()));
    {
        const QSignalBlocker sem_sinais(grade->model());
        poe_linhas(grade, linhas, primeira);
    }
    grade->viewport()->update();
    grade->setUpdatesEnabled(true);
}

void preenche_grade(QTableWidget* grade, const Registros& r, const OpcoesGrade& opcoes)
{
    preenche_grade(grade, r.linhas(), opcoes);
}

// A grid that preenche_grade never filled has no such property and so reads 0.
int primeira_linha(const QTableWidget* grade) { return grade->property("linha_cabecalho").toBool() ? 1 : 0; }

QString texto_da_celula(const QTableWidget* grade, int linha, int coluna)
{
    const QTableWidgetItem* item = grade->item(linha, coluna);
    return item ? item->text() : QString();
}

qint32 codigo_da_linha(const QTableWidget* grade, int linha)
{
    // -1 stands for the current row. A header row, a row out of range or a cell that is not an
    // integer gives 0, so a code of 0 looks the same as no row.
    if (linha < 0)
        linha = grade->currentRow();
    if (linha < primeira_linha(grade) || linha >= grade->rowCount())
        return 0;
    bool ok = false;
    const int codigo = texto_da_celula(grade, linha, 0).toInt(&ok);
    return ok ? qint32(codigo) : 0;
}

QVariant versao_da_linha(const QTableWidget* grade, int coluna, int linha)
{
    if (linha < 0)
        linha = grade->currentRow();
    bool ok = false;
    const qint64 versao = texto_da_celula(grade, linha, coluna).toLongLong(&ok);
    // A missing cell has empty text, which fails toLongLong, so the result is null. The header row
    // is null even when its text is numeric.
    return ok && linha >= primeira_linha(grade) ? QVariant(versao) : QVariant();
}

bool barra_vertical_visivel(const QTableWidget* grade)
{
    // AlwaysOn counts as visible; AsNeeded counts only when there is something to scroll (maximum
    // > 0); AlwaysOff never does.
    return grade->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ||
           (grade->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && grade->verticalScrollBar()->maximum() > 0);
}

void limita_texto(QPlainTextEdit* caixa, int maximo)
{
    QObject::connect(caixa, &QPlainTextEdit::textChanged, caixa, [caixa, maximo] {
        // Cuts the excess just before the cursor, that is, from what was just typed or pasted. For
        // example, with a maximum of 10, pasting 5 characters at the end of 8 gives an excess of
        // 3, and positions 10 to 13 are removed. The removal fires textChanged again, which then
        // finds no excess.
        const int excesso = int(caixa->toPlainText().size()) - maximo;
        if (excesso <= 0)
            return;
        QTextCursor c = caixa->textCursor();
        const int fim = c.position();
        if (fim >= excesso) {
            c.setPosition(fim - excesso);
            c.setPosition(fim, QTextCursor::KeepAnchor);
        } else {
            // The cursor is nearer the start than the excess, so everything past maximo is cut
            // instead.
            c.setPosition(maximo);
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    });
}

QLabel* rotulo(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* l = new QLabel(texto, pai);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

QPushButton* botao(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    // Enter never presses the button through the window's default; the key filter presses a button
    // only when it has the focus.
    b->setAutoDefault(false);
    return b;
}

QLineEdit* campo_texto(QGridLayout* l, int linha, const QString& texto, const QString& nome, int tamanho_max,
                       int coluna, int extensao)
{
    // The layout must already be set on its widget, which becomes the parent of both the label and
    // the box.
    QWidget* pai = l->parentWidget();
    auto* caixa = new QLineEdit(pai);
    caixa->setObjectName(nome);
    if (tamanho_max > 0)
        caixa->setMaxLength(tamanho_max);
    auto* r = rotulo(pai, texto);
    // As buddy, the label's mnemonic moves the focus to the box. The box spans extensao columns
    // right of the label, and a tamanho_max of 0 or less keeps QLineEdit's own limit.
    r->setBuddy(caixa);
    l->addWidget(r, linha, coluna);
    l->addWidget(caixa, linha, coluna + 1, 1, extensao);
    return caixa;
}

namespace {
// One filter per window, parented to it so it goes with the window, and installed on each of its
// children by instala_teclas.
class FiltroTeclas : public QObject {
public:
    FiltroTeclas(QWidget* janela, OpcoesTeclas o) : QObject(janela), janela_(janela), o_(std::move(o)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        QWidget* foco = QApplication::focusWidget();
        // Only keys whose focus lies in this window are handled; a dialog that is its own window
        // is left alone, even if its widgets were filtered.
        if (!foco || foco->window() != janela_)
            return false;
        if (k->key() == Qt::Key_F5 && o_.gravar) {
            if (e->type() == QEvent::KeyPress && o_.gravar->isEnabled())
                o_.gravar->setFocus();
            // For ShortcutOverride, the F5 and F12 branches return false; only the key press acts
            // and is swallowed, even when the save button is disabled.
            return e->type() == QEvent::KeyPress;
        }
        if (k->key() == Qt::Key_F12 && o_.f12) {
            if (e->type() == QEvent::KeyPress)
                o_.f12(foco);
            return e->type() == QEvent::KeyPress;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && e->type() == QEvent::KeyPress) {
            // The excluded widgets and everything inside them keep Enter for themselves.
            if (o_.enter_proprio.contains(foco))
                return false;
            for (QWidget* w : o_.enter_proprio)
                if (w->isAncestorOf(foco))
                    return false;
            // A focused push button is pressed; anywhere else the focus moves on as Tab moves it from the
            // window, never by the focused control's own Tab (a list would step to its next row).
            auto* botao = qobject_cast<QAbstractButton*>(foco);
            // Checkable buttons (check boxes, radio buttons) fall through to the Tab move. Enter
            // on a disabled push button is swallowed and does nothing.
            if (botao && !botao->isCheckable()) {
                if (botao->isEnabled())
                    botao->click();
                return true;
            }
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(janela_, &tab);
            return true;
        }
        return false;
    }

private:
    QWidget* janela_;
    OpcoesTeclas o_;
};
}

void instala_teclas(QWidget* janela, const OpcoesTeclas& opcoes)
{
    auto* filtro = new FiltroTeclas(janela, opcoes);
    // Only widgets that exist at this call are filtered, so it runs once the window is built; the
    // window itself is not among its children.
    for (QWidget* w : janela->findChildren<QWidget*>())
        w->installEventFilter(filtro);
}
