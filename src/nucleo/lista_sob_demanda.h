// A list read as the clerk goes through it: the grid shows the first rows of its statement at once, then
// learns how many rows the statement has (a count of the same statement, worked out on a connection and a
// thread of its own while the window goes on answering: ContagemAparte) and holds that many, so that its
// scroll bar spans the whole list; the rows themselves are read when they come into view (the scroll bar
// moved or dragged anywhere, the current row moved with Down, PageDown or Ctrl+End), every row up to them
// in the statement's order. A list of every student opens as fast as a list of a few. A count not yet
// known when the list is opened again or goes is dropped.
//
// The statement stays open in the connection's read-only transaction of committed data (it holds nothing
// back on the server) until the list is opened again or the grid goes. A connection lost while rows are
// left is opened again and the statement run again, past the rows shown; when the rest cannot be read the
// list holds only the rows it shows and its owner is told (ao_ler_so_parte), to tell the clerk. The list
// shows no message itself: its owner reports its failures.
#pragma once
#include "contagem_aparte.h"
#include "interface.h"
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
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
    // are left, their count is started aside and the grid grows to it when it comes. A bound text longer
    // than its parameter (a search longer than the column it looks in) finds nothing: the list is emptied.
    // On any other failure the grid and the list shown before stay as they were and erro() says why.
    bool abre(const QString& sql, const QVariantList& valores, const OpcoesGrade& opcoes);
    // As abre, but the first rows are read away from the window (with the count, on its connection and
    // thread: a search for a name few rows hold would walk the whole index before its first rows), as
    // leitura says, and the grid keeps the list it shows until they come; aberta is then called with abre's
    // answer. The rows after them are read here as the clerk goes on, by the statement whose first rows they
    // are, run again past them; the count is leitura.sql's. Dropped, never answered, when the list is opened
    // again, emptied or goes before they come. When they cannot be read aside the list is opened here by
    // leitura.sql, as abre opens it.
    void abre_aparte(const LeituraAparte& leitura, const QVariantList& valores, const OpcoesGrade& opcoes,
                     std::function<void(bool)> aberta);
    // An empty list (its statement closed), the grid filled with no rows.
    void esvazia(const OpcoesGrade& opcoes);
    void le_mais();   // the next rows, if any are left
    void le_tudo();   // every row left
    int linhas() const { return linhas_; }  // data rows read into the grid
    bool completa() const;                  // every row of the statement is in the grid
    bool abrindo() const { return abrindo_; }  // abre_aparte's first rows not yet come
    static bool abrindo_em(const QObject* janela);  // some list of the window is
    bool contada() const { return total_ >= 0; }  // the grid holds every row of the list
    const QString& erro() const { return erro_; }
    // Called when the rest of the list could not be read (erro() says why): the list holds the rows it
    // shows, and the owner tells the clerk (incompleta() is the message), who would take it for the whole
    // list.
    std::function<void()> ao_ler_so_parte;
    QString incompleta() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostra(std::unique_ptr<CursorLeitura> cursor, const QVector<QVariantList>& primeiras, bool resta,
                const QString& sql, const QVariantList& valores, int lote, const OpcoesGrade& opcoes);
    int lote_de(const OpcoesGrade& opcoes) const;
    void le(int maximo);
    void le_ate(int linha_da_grade);
    void le_o_que_se_ve();
    bool retoma(int lidas);
    void acaba_em(int linhas);
    void recebe_total(qint64 total);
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
    std::unique_ptr<ContagemAparte> contagem_;  // the count running for the list shown
    QString erro_;
    bool lendo_ = false;
    bool retomar_ = false;  // rows left of rows read aside: the statement is run again past them
    bool abrindo_ = false;
};
