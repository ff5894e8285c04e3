// Transfers: a student studying in a class of the selected year leaves for another school on a date.
// The enrollment becomes "Transferido" with the remark typed, and a row of transferencias names the
// school and the date. frmDesfazTransferencia lists the transfers of the year and undoes one.
#pragma once
#include "movimentos.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Works on the globals the lookups fill: codigo_aluno_escolhido (the enrollment, kept as it was when
// picked) and codigo_escola_escolhida (the destination school). The class box only serves to list the
// students.
class frmTransferencias : public JanelaMovimento {
    Q_OBJECT
public:
    explicit frmTransferencias(QWidget* pai = nullptr);

    // The remark holds at most this many characters.
    static constexpr int TAMANHO_OBS = 255;

    // The checks of a transfer, in order; the first that fails shows its message.
    bool verifica_transferencia();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void escolhe_classe();
    void escolhe_aluno();
    void escolhe_escola();
    void transfere();

    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QPlainTextEdit* Text5;
    QPushButton* Command4;
    QPushButton* Command5;
};

class frmDesfazTransferencia : public JanelaDesfaz {
    Q_OBJECT
public:
    explicit frmDesfazTransferencia(QWidget* pai = nullptr);

    // Columns of the list.
    enum { COL_MATRICULA, COL_ALUNO, COL_CURSO, COL_CLASSE, COL_PERIODO, COL_DATA, COL_ESCOLA,
           // hidden: the rows as listed (the enrollment's version, the transfer row and its version)
           COL_VERSAO, COL_TRANSFERENCIA, COL_VERSAO_TRANSFERENCIA };

protected:
    void mostra() override { mostra_transferidos(); }
    void estorna() override;

private:
    void mostra_transferidos();
};
