// The school's own record: row 1 of the schools, shown and corrected, never created or deleted here.
#pragma once
#include <QDialog>
#include <QVariant>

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
    // The record as stored into the boxes, with its version: a save carries it, so that a change another
    // desktop made since is not written over. False when it cannot be read (the clerk is told).
    bool mostra_gravado();
    QVariant versao_;
};
