// Register of the users of the launcher, on the register pattern. A stored password never leaves the
// database into this window: a new one typed here is stored as a salted hash of its proper-cased text.
#pragma once
#include "nucleo/padrao_cadastro.h"

class QLineEdit;

class FrmCadusuario : public PadraoCadastro {
    Q_OBJECT
public:
    explicit FrmCadusuario(QWidget* pai = nullptr);

    QLineEdit* Text1 = nullptr;   // name
    QLineEdit* Text2 = nullptr;   // new password, "*" for each character

    bool modo_inclusao() const { return !modo_navegacao(); }

protected:
    bool grava_registro() override;
};
