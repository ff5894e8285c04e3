// A list read as the clerk goes through it: the grid shows the first rows of its statement at once and
// reads the next ones when the clerk comes near the end of what it holds (the scroll bar reaching its
// end, the current row nearing the last row read with Down or PageDown), and every row left at Ctrl+End.
// A list of every student opens as fast as a list of a few.
//
// The statement stays open in the connection's read-only transaction of committed data (it holds nothing
// back on the server) until the list is opened again or the grid goes. A cursor broken by a lost
// connection ends the list quietly at what it shows; the next opening reads anew.
#pragma once
#include "interface.h"
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

class CursorLeitura;
class QTableWidget;

class ListaSobDemanda : public QObject {
public:
    // Rows read at a time: four times the rows the grid has in view, and no fewer than these.
    static constexpr int LOTE_MINIMO = 50;

    explicit ListaSobDemanda(QTableWidget* grade);
    ~ListaSobDemanda() override;

    // Runs the statement and shows its first rows in the grid (preenche_grade with the options). On
    // failure the grid and the list shown before stay as they were, erro() says why and, when
    // avisa_falhas is set, the user is told.
    bool abre(const QString& sql, const QVariantList& valores, const OpcoesGrade& opcoes);
    // An empty list (its statement closed), the grid filled with no rows.
    void esvazia(const OpcoesGrade& opcoes);
    void le_mais();   // the next rows, if any are left
    void le_tudo();   // every row left
    int linhas() const { return linhas_; }  // data rows in the grid
    bool completa() const;                  // every row of the statement is in the grid
    const QString& erro() const { return erro_; }
    // A failure to open the list, or while reading on (other than a lost connection), is reported to the
    // user when set.
    bool avisa_falhas = true;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void le(int maximo);
    void avisa(const QString& erro) const;
    int linhas_em_vista() const;
    int lote_ = LOTE_MINIMO;

    QTableWidget* grade_;
    std::unique_ptr<CursorLeitura> cursor_;
    int linhas_ = 0;
    QString erro_;
    bool lendo_ = false;
};
