// The school-year chooser: choosing a year in the list selects it at once.
#pragma once
#include <QDialog>

class QComboBox;

class FrmEscolheAno : public QDialog {
    Q_OBJECT
public:
    explicit FrmEscolheAno(QWidget* pai = nullptr);

private:
    QComboBox* Combo1;
};
