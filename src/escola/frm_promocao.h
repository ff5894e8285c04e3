// Promotion of whole classes: the classes of the selected year with their state; promoting one closes
// it and approves its enrollments that are "Cursando", undoing the promotion reopens it and puts its
// "Aprovado" enrollments back to "Cursando". Students who left keep their situation.
#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

class FrmPromocao : public QDialog {
    Q_OBJECT
public:
    explicit FrmPromocao(QWidget* pai = nullptr);

    void mostra_cursos();
    // The two actions on the class of the grid's current row (the clicks of Image5 and Image1).
    void promove();
    void desfaz_promocao();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Mudanca;
    void muda_situacao(const Mudanca& m);
    void mostra_situacao(qint32 classe);

    QTableWidget* Grid1;
    QLabel* Image5;
    QLabel* Image1;
    QPushButton* Command2;
};
