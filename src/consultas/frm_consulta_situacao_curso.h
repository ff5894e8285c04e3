// The state of the classes of the selected school year, of every teaching level, or of one chosen
// class: course, class type, period, shift and "Em andamento" or "Finalizada".
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableWidget;

class FrmConsultaSituacaoCurso : public QDialog {
    Q_OBJECT
public:
    // Rows the grid keeps, header row included.
    static constexpr int LINHAS_GRADE = 23;

    explicit FrmConsultaSituacaoCurso(QWidget* pai = nullptr);

    void mostra_cursos();

private:
    void Command1_Click();   // "...": the class lookup

    QComboBox* Combo1;
    QLineEdit* Text1;        // the chosen class
    QTableWidget* Grid1;
};
