// Drop-outs: a student in course leaves a class of the selected year on a date, with an observation;
// the record can be reversed.
#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmAlunosDesistentes : public QDialog {
    Q_OBJECT
public:
    explicit FrmAlunosDesistentes(QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void mostra_cursos();
    void mostra_alunos();
    void limpa_campos();
    void mostra_desistencia();
    void lanca();
    void estorna();
    // Reloads the students and clears the boxes, keeping the student just changed selected.
    void recarrega(qint32 matricula);
    // After a write refused because the enrollment changed since it was listed: the students as stored,
    // the enrollment selected, what was typed kept.
    void mostra_gravada(qint32 matricula);

    QTableWidget* Grid1;
    QTableWidget* Grid2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};
