// Where a student is in the selected school year, whatever the teaching level: course, class, class
// teacher, situation and roll number of the student's enrollment in that year.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

class FrmLocalizaAluno : public QDialog {
    Q_OBJECT
public:
    explicit FrmLocalizaAluno(QWidget* pai = nullptr);

private:
    void Command2_Click();   // "...": the student lookup
    void Command1_Click();   // "Pesquisar"
    void limpa_resultado();

    QLineEdit* Text2;        // the chosen student's name
    QLineEdit* Text5;        // course
    QLineEdit* Text6;        // class
    QLineEdit* text7;        // class teacher
    QLineEdit* Text8;        // situation of the enrollment
    QLineEdit* Text11;       // roll number
};
