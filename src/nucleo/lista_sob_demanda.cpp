#include "lista_sob_demanda.h"
#include "banco.h"
#include "funcoes.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableWidget>

ListaSobDemanda::ListaSobDemanda(QTableWidget* grade) : QObject(grade), grade_(grade)
{
    grade_->installEventFilter(this);
    // Near the end of the rows read: by the scroll bar (wheel, drag, arrows) or by the current row.
    connect(grade_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        const QScrollBar* barra = grade_->verticalScrollBar();
        if (valor + barra->pageStep() >= barra->maximum())
            le_mais();
    });
    connect(grade_, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (linha >= 0 && linha + linhas_em_vista() + 1 >= grade_->rowCount())
            le_mais();
    });
}

ListaSobDemanda::~ListaSobDemanda() = default;

bool ListaSobDemanda::completa() const { return !cursor_ || !cursor_->aberto(); }

int ListaSobDemanda::linhas_em_vista() const
{
    const int altura = std::max(1, grade_->verticalHeader()->defaultSectionSize());
    return std::max(1, grade_->viewport()->height() / altura);
}

bool ListaSobDemanda::abre(const QString& sql, const QVariantList& valores, const OpcoesGrade& opcoes)
{
    erro_.clear();
    auto cursor = std::make_unique<CursorLeitura>();
    QVector<QVariantList> primeiras;
    // At least the rows of a grid kept at a minimum of rows.
    const int lote = std::max({LOTE_MINIMO, opcoes.minimo_linhas, 4 * linhas_em_vista()});
    if (cursor->abre(sql, valores))
        cursor->le(primeiras, lote);
    if (!cursor->erro().isEmpty()) {
        erro_ = cursor->erro();
        avisa(erro_);
        return false;
    }
    cursor_ = std::move(cursor);  // the statement of the list shown before is closed
    lote_ = lote;
    linhas_ = int(primeiras.size());
    const QScopedValueRollback enchendo(lendo_, true);  // the grid's own moves while it fills read nothing
    preenche_grade(grade_, primeiras, opcoes);
    return true;
}

void ListaSobDemanda::esvazia(const OpcoesGrade& opcoes)
{
    cursor_.reset();
    linhas_ = 0;
    const QScopedValueRollback enchendo(lendo_, true);
    preenche_grade(grade_, QVector<QVariantList>{}, opcoes);
}

void ListaSobDemanda::le_mais() { le(lote_); }
void ListaSobDemanda::le_tudo() { le(-1); }

void ListaSobDemanda::le(int maximo)
{
    if (completa() || lendo_)
        return;
    const QScopedValueRollback lendo(lendo_, true);
    QVector<QVariantList> mais;
    cursor_->le(mais, maximo);
    linhas_ += int(mais.size());
    acrescenta_linhas(grade_, mais);
    const QString erro = cursor_->erro();
    if (!erro.isEmpty()) {
        // The list ends at what it shows; a lost connection is found again by the next statement.
        erro_ = erro;
        if (motivo_da_falha(erro) != MotivoFalha::ForaDeAlcance)
            avisa(erro);
    }
}

void ListaSobDemanda::avisa(const QString& erro) const
{
    if (avisa_falhas)
        avisa_falha_banco(erro, "Não foi possível ler o banco de dados.");
}

bool ListaSobDemanda::eventFilter(QObject* o, QEvent* e)
{
    // Ctrl+End goes to the last row of the list, not of the rows read so far.
    if (o == grade_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier))
            le_tudo();
    }
    return QObject::eventFilter(o, e);
}
