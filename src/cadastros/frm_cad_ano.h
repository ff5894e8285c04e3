// Register of school years on the register pattern: the year is the key, typed by the user, with the
// start and end dates of its four bimesters and the numbers of lessons per semester and per year. Every
// box is required, the dates pass through the date converter, and the two semester rows show the
// bimesters' start and end (locked).
#pragma once
#include "nucleo/padrao_cadastro.h"

class QLineEdit;

class FrmCadAno : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadAno(QWidget* pai = nullptr);

    QLineEdit* Text[17] = {};          // Text[1]..Text[16]; Text[4] does not exist
    QPushButton* Command1 = nullptr;   // &Excluir

    bool modo_inclusao() const { return !modo_navegacao(); }

protected:
    void apos_mostrar() override;
    bool grava_registro() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool Verifica_campos();
};
