// The student register: the students of this program's teaching level, with the move of a student to
// another teaching level.
#pragma once
#include "nucleo/padrao_cadastro.h"

class QLabel;

class frmCadAluno : public PadraoCadastro {
    Q_OBJECT
public:
    explicit frmCadAluno(QWidget* pai = nullptr);

    // Moves the student of the list's current row to the teaching level the user answers.
    void transfere_modulo();

protected:
    // Novo proposes the registry number the database is expected to give the new student.
    void apos_novo() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* Label30 = nullptr;
    QLabel* Image5 = nullptr;
};
