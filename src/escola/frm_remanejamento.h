// Reallocation: a student studying in a class of the selected year moves to another class of the same
// course of that year, taking along the grades and absences recorded so far. The old enrollment stays as
// "Remanejado"; the new one starts as "Cursando". FrmDesfazRemanejamento lists the reallocations of the
// year and undoes one.
#pragma once
#include "movimentos.h"

class QLineEdit;
class QPushButton;

// Works on the shared globals: codigo_origem (origin class, from the first "..."), codigo_aluno_escolhido
// (the enrollment to move, as the lookup leaves it; the window keeps it as picked) and codigo_curso_escolhido (the class of the latest class lookup: the
// destination). The boxes start empty and the globals keep what earlier windows left in them.
class FrmRemanejamento : public JanelaMovimento {
    Q_OBJECT
public:
    explicit FrmRemanejamento(QWidget* pai = nullptr);

    // The checks of a reallocation, in order; the first that fails shows its message.
    bool analisa_dados();

private:
    void escolhe_origem();
    void escolhe_aluno();
    void escolhe_destino();
    void remaneja();
    // Writes the reallocation as one transaction; false (nothing written) when the database refused it.
    bool grava_remanejamento();

    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command4;
    QPushButton* Command5;
};

class FrmDesfazRemanejamento : public JanelaDesfaz {
    Q_OBJECT
public:
    explicit FrmDesfazRemanejamento(QWidget* pai = nullptr);

    // The list's statement for a school year.
    static QString comando(qint16 ano);

    // Columns of the list.
    enum { COL_REMANEJADA, COL_ALUNO, COL_NOME, COL_ORIGEM, COL_OUTRA, COL_DESTINO,
           // hidden: the versions of both enrollments as listed
           COL_VERSAO, COL_VERSAO_OUTRA };

protected:
    void mostra() override { mostra_remanejados(); }
    void estorna() override;

private:
    void mostra_remanejados();
};
