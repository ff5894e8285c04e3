// Courses of the selected school year for this program's teaching level: a course is added to the year
// by choosing it (and, where the program offers courses by period, its period) and saving; a course of
// the year is never changed, only deleted.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class frmPeriodoCursos : public QDialog {
    Q_OBJECT
public:
    explicit frmPeriodoCursos(QWidget* pai = nullptr);

private:
    void carrega();
    void limpa_campos();
    void carrega_cursos_do_ano();
    void consulta_cursos();
    void consulta_periodos();
    void grava();
    void cancela();
    void exclui();

    QLineEdit* Text2;
    QLineEdit* Text1 = nullptr;   // period, only where each course takes a chosen period
    QPushButton* Command4;
    QPushButton* Command3 = nullptr;
    QPushButton* CmdOk;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* CmdExcluir;
    QTableWidget* Grid1;
};
