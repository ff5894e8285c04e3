// A list read as the clerk goes through it: the grid shows the first rows of its statement at once, then
// learns how many rows the statement has (a count of the same statement) and holds that many, so that its
// scroll bar spans the whole list; the rows themselves are read when they come into view (the scroll bar
// moved or dragged anywhere, the current row moved with Down, PageDown or Ctrl+End), every row up to them
// in the statement's order. A list of every student opens as fast as a list of a few.
//
// The statement stays open in the connection's read-only transaction of committed data (it holds nothing
// back on the server) until the list is opened again or the grid goes. A connection lost while rows are
// left is opened again and the statement run again, past the rows shown; when the rest cannot be read the
// clerk is told that the list is not whole, and it holds only the rows it shows.
#pragma once
#include "interface.h"
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class CursorLeitura;
class QTableWidget;

// The statement's rows counted, not sent: its text without the order by at its end (the order of its rows
// changes nothing of their number, and an order read from an index would read every row through it).
QString comando_de_contagem(const QString& sql);

class ListaSobDemanda : public QObject {
public:
    // Rows read at a time: four times the rows the grid has in view, and no fewer than these.
    static constexpr int LOTE_MINIMO = 50;

    explicit ListaSobDemanda(QTableWidget* grade);
    ~ListaSobDemanda() override;

    // Runs the statement and shows its first rows in the grid (preenche_grade with the options); when rows
    // are left, their count follows as soon as the window is free. On failure the grid and the list shown
    // before stay as they were, erro() says why and, when avisa_falhas is set, the user is told.
    bool abre(const QString& sql, const QVariantList& valores, const OpcoesGrade& opcoes);
    // An empty list (its statement closed), the grid filled with no rows.
    void esvazia(const OpcoesGrade& opcoes);
    void le_mais();   // the next rows, if any are left
    void le_tudo();   // every row left
    void conta();     // the rows of the statement, into the grid's rows (done by itself after abre)
    int linhas() const { return linhas_; }  // data rows read into the grid
    bool completa() const;                  // every row of the statement is in the grid
    const QString& erro() const { return erro_; }
    // A failure to open the list is reported to the user when set. A list that cannot be read whole is
    // always reported: the clerk would take it for the whole list.
    bool avisa_falhas = true;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void le(int maximo);
    void le_ate(int linha_da_grade);
    void le_o_que_se_ve();
    bool retoma(int lidas);
    void acaba_em(int linhas);
    void avisa(const QString& erro) const;
    int linhas_em_vista() const;
    int lote_ = LOTE_MINIMO;

    QTableWidget* grade_;
    std::unique_ptr<CursorLeitura> cursor_;
    QString sql_;
    QVariantList valores_;
    int inicio_ = 0;      // grid rows before the first data row (a header row)
    int minimo_ = 0;      // grid rows kept, header row included
    int linhas_ = 0;
    int total_ = -1;      // data rows of the statement, once counted
    quint64 abertura_ = 0;  // bumped at every opening: a count asked for an earlier list is dropped
    QString erro_;
    bool lendo_ = false;
};
