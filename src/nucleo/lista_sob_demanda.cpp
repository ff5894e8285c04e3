#include "lista_sob_demanda.h"
#include "banco.h"
#include "contagem_aparte.h"
#include "funcoes.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <cstring>

QString comando_de_contagem(const QString& sql)
{
    // The last "order by" outside parentheses and quoted text, followed by nothing but the columns it
    // names, is left out, and with it a plan that reads the rows in that order through an index (a plan
    // that names an order no statement asks for is refused); any other statement is counted whole.
    int profundidade = 0, ordem = -1, plano = -1;
    bool aspas = false;
    const auto palavra = [&](int i, const char* p) {
        const int n = int(std::strlen(p));
        return sql.mid(i, n).compare(p, Qt::CaseInsensitive) == 0 && (i == 0 || !sql[i - 1].isLetterOrNumber()) &&
               (i + n >= sql.size() || !sql[i + n].isLetterOrNumber());
    };
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'')
            aspas = !aspas;
        else if (aspas)
            continue;
        else if (c == '(')
            ++profundidade;
        else if (c == ')')
            --profundidade;
        else if (profundidade == 0 && palavra(i, "order by"))
            ordem = i;
        else if (profundidade == 0 && palavra(i, "plan"))
            plano = i;
    }
    static const QRegularExpression colunas(R"(^order by\s+[\w$.]+(\s+(asc|desc))?(\s*,\s*[\w$.]+(\s+(asc|desc))?)*\s*$)",
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression em_ordem(R"(^plan\s*\(\s*[\w$]+\s+order\s+[\w$]+\s*\)\s*$)",
                                             QRegularExpression::CaseInsensitiveOption);
    QString corpo = sql;
    if (ordem >= 0 && colunas.match(sql.mid(ordem)).hasMatch()) {
        corpo = sql.left(ordem);
        if (plano >= 0 && plano < ordem && em_ordem.match(corpo.mid(plano)).hasMatch())
            corpo = corpo.left(plano);
    }
    return "select count(*) from (" + corpo + ")";
}

ListaSobDemanda::ListaSobDemanda(QTableWidget* grade) : QObject(grade), grade_(grade)
{
    grade_->installEventFilter(this);
    grade_->viewport()->installEventFilter(this);
    // The rows in view, and a page beyond them, are read: wherever the scroll bar goes (wheel, drag,
    // arrows) and wherever the current row goes.
    connect(grade_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { le_o_que_se_ve(); });
    connect(grade_, &QTableWidget::currentCellChanged, this, [this](int linha) {
        if (linha >= 0)
            le_ate(linha + linhas_em_vista());
    });
}

ListaSobDemanda::~ListaSobDemanda() = default;

bool ListaSobDemanda::abrindo_em(const QObject* janela)
{
    const auto objetos = janela->findChildren<QObject*>();
    return std::any_of(objetos.begin(), objetos.end(), [](const QObject* o) {
        const auto* l = dynamic_cast<const ListaSobDemanda*>(o);
        return l && l->abrindo();
    });
}

bool ListaSobDemanda::completa() const { return !retomar_ && (!cursor_ || !cursor_->aberto()); }

int ListaSobDemanda::linhas_em_vista() const
{
    const int altura = std::max(1, grade_->verticalHeader()->defaultSectionSize());
    return std::max(1, grade_->viewport()->height() / altura);
}

int ListaSobDemanda::lote_de(const OpcoesGrade& opcoes) const
{
    // At least the rows of a grid kept at a minimum of rows.
    return std::max({LOTE_MINIMO, opcoes.minimo_linhas, 4 * linhas_em_vista()});
}

bool ListaSobDemanda::abre(const QString& sql, const QVariantList& valores, const OpcoesGrade& opcoes)
{
    erro_.clear();
    auto cursor = std::make_unique<CursorLeitura>();
    QVector<QVariantList> primeiras;
    const int lote = lote_de(opcoes);
    if (cursor->abre(sql, valores))
        cursor->le(primeiras, lote);
    if (!cursor->erro().isEmpty()) {
        // No stored text is longer than its column: a longer one looked for matches no row.
        if (motivo_da_falha(cursor->erro()) == MotivoFalha::TextoLongo && !valores.isEmpty()) {
            esvazia(opcoes);
            return true;
        }
        erro_ = cursor->erro();
        if (std::exchange(abrindo_, false))
            contagem_.reset();  // a read aside still awaited is dropped: the list shown stays
        return false;
    }
    mostra(std::move(cursor), primeiras, false, sql, valores, lote, opcoes);
    return true;
}

void ListaSobDemanda::abre_aparte(const LeituraAparte& leitura, const QVariantList& valores, const OpcoesGrade& opcoes,
                                  std::function<void(bool)> aberta)
{
    erro_.clear();
    const int lote = lote_de(opcoes);
    abrindo_ = true;
    const QString sql = leitura.sql;
    // The count of the list shown before is dropped with it; the list shown stays until the rows come.
    contagem_ = std::make_unique<ContagemAparte>(
        leitura, lote, comando_de_contagem(sql), valores,
        [=, this](const QVector<QVariantList>& primeiras, bool resta, const QString& lido) {
            {
                // Its owner learns of the rows through aberta, not from the grid's moves while it fills.
                const QSignalBlocker bloqueio(grade_);
                mostra(nullptr, primeiras, resta, lido, valores, lote, opcoes);
            }
            aberta(true);
        },
        [=, this] { aberta(abre(sql, valores, opcoes)); },
        [this](qint64 n) { recebe_total(n); });
}

void ListaSobDemanda::mostra(std::unique_ptr<CursorLeitura> cursor, const QVector<QVariantList>& primeiras,
                             bool resta, const QString& sql, const QVariantList& valores, int lote,
                             const OpcoesGrade& opcoes)
{
    abrindo_ = false;
    if (cursor)
        contagem_.reset();        // the count of the list shown before is dropped
    cursor_ = std::move(cursor);  // and its statement closed
    retomar_ = resta;
    sql_ = sql;
    valores_ = valores;
    lote_ = lote;
    linhas_ = int(primeiras.size());
    inicio_ = opcoes.cabecalho.isEmpty() ? 0 : 1;
    minimo_ = opcoes.minimo_linhas;
    total_ = completa() ? linhas_ : -1;
    {
        const QScopedValueRollback enchendo(lendo_, true);  // the grid's own moves while it fills read nothing
        preenche_grade(grade_, primeiras, opcoes);
    }
    // Rows read aside are counted by the same reader, which goes on to count them.
    if (!completa() && cursor_)
        contagem_ = std::make_unique<ContagemAparte>(comando_de_contagem(sql), valores,
                                                     [this](qint64 n) { recebe_total(n); });
}

void ListaSobDemanda::esvazia(const OpcoesGrade& opcoes)
{
    contagem_.reset();
    cursor_.reset();
    retomar_ = false;
    abrindo_ = false;
    linhas_ = 0;
    total_ = 0;
    const QScopedValueRollback enchendo(lendo_, true);
    preenche_grade(grade_, QVector<QVariantList>{}, opcoes);
}

void ListaSobDemanda::recebe_total(qint64 total)
{
    contagem_.reset();
    if (completa() || total_ >= 0)
        return;  // read to its end meanwhile: the rows read are the list
    total_ = int(std::max<qint64>(linhas_, total));
    {
        const QScopedValueRollback lendo(lendo_, true);
        grade_->setRowCount(std::max(inicio_ + total_, minimo_));
    }
    le_o_que_se_ve();
}

void ListaSobDemanda::le_mais() { le(lote_); }
void ListaSobDemanda::le_tudo() { le(-1); }

void ListaSobDemanda::le_ate(int linha_da_grade)
{
    const int faltam = linha_da_grade - inicio_ + 1 - linhas_;
    if (faltam > 0)
        le(std::max(faltam, lote_));
}

void ListaSobDemanda::le_o_que_se_ve()
{
    if (lendo_)
        return;
    int ultima = grade_->rowAt(grade_->viewport()->height() - 1);
    if (ultima < 0)
        ultima = grade_->rowCount() - 1;
    le_ate(ultima + linhas_em_vista());
}

void ListaSobDemanda::le(int maximo)
{
    if (completa() || lendo_)
        return;
    const QScopedValueRollback lendo(lendo_, true);
    QVector<QVariantList> mais;
    if (std::exchange(retomar_, false))
        retoma(linhas_);  // the rows after those read aside; a failure is the list's, as any other below
    cursor_->le(mais, maximo);
    // A lost connection: the statement again, past the rows read, for the rows still wanted.
    if (!cursor_->erro().isEmpty() && motivo_da_falha(cursor_->erro()) == MotivoFalha::ForaDeAlcance) {
        const int lidas = linhas_ + int(mais.size());
        if (retoma(lidas) && (maximo < 0 || mais.size() < maximo))
            cursor_->le(mais, maximo < 0 ? -1 : maximo - int(mais.size()));
    }
    poe_linhas_a_partir(grade_, mais, inicio_ + linhas_);
    linhas_ += int(mais.size());
    const QString erro = cursor_->erro();
    if (!erro.isEmpty()) {
        // The list holds the rows it shows, and the clerk knows it is not whole.
        erro_ = erro;
        cursor_.reset();
        acaba_em(linhas_);
        if (ao_ler_so_parte)
            ao_ler_so_parte();
    } else if (completa()) {
        acaba_em(linhas_);
    }
}

bool ListaSobDemanda::retoma(int lidas)
{
    auto cursor = std::make_unique<CursorLeitura>();
    if (!cursor->abre(sql_, valores_)) {
        cursor_ = std::move(cursor);  // its failure is the list's
        return false;
    }
    QVector<QVariantList> descartadas;
    for (int faltam = lidas; faltam > 0 && cursor->aberto(); faltam -= int(descartadas.size())) {
        descartadas.clear();
        if (cursor->le(descartadas, std::min(faltam, 1000)) == 0)
            break;
    }
    cursor_ = std::move(cursor);
    return cursor_->erro().isEmpty();
}

void ListaSobDemanda::acaba_em(int linhas)
{
    contagem_.reset();
    total_ = linhas;
    const int grade = std::max(inicio_ + linhas, minimo_);
    if (grade_->rowCount() != grade)
        grade_->setRowCount(grade);
}

QString ListaSobDemanda::incompleta() const
{
    return QString("A lista não pôde ser lida inteira: mostra só as suas %1 primeiras linhas.").arg(linhas_);
}

bool ListaSobDemanda::eventFilter(QObject* o, QEvent* e)
{
    // Ctrl+End goes to the last row of the list, not of the rows read so far.
    if (o == grade_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_End && (k->modifiers() & Qt::ControlModifier))
            le_tudo();
    }
    // More rows in view.
    if (o == grade_->viewport() && e->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { le_o_que_se_ve(); });
    return QObject::eventFilter(o, e);
}
