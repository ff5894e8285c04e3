// The school's own record: row 1 of the schools, shown and corrected, never created or deleted here.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class FrmCadEscolaLocal : public QDialog {
    Q_OBJECT
public:
    explicit FrmCadEscolaLocal(QWidget* pai = nullptr);

    QLineEdit* Text[11] = {};   // Text[1]..Text[10]
    QPushButton* CmdOk = nullptr;
    QPushButton* Cmdsair = nullptr;

private:
    void CmdOk_Click();
};
