// Lessons of the classes of the selected school year: each lesson is a subject, its teacher and the
// number of lessons, chosen in the dialog FrmConsultaProfessoresDisciplinas.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmDisciplinasProfessoresClasses : public QDialog {
    Q_OBJECT
public:
    explicit FrmDisciplinasProfessoresClasses(QWidget* pai = nullptr);

private:
    void mostra_cursos();
    void mostra_disciplinas();
    void inclui();
    void exclui();
    void altera();

    QTableWidget* Grid1;
    QTableWidget* Grid2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
};

// Subject, teacher and number of lessons of one lesson. Talks to its caller through the globals:
// inclusao (add or change), codigo_disciplina_escolhida, codigo_professor_escolhido, numero_informado.
class FrmConsultaProfessoresDisciplinas : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsultaProfessoresDisciplinas(QWidget* pai = nullptr);

public slots:
    // The close box: nothing chosen.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void confirma();
    void cancela();

    QTableWidget* Grid1;
    QTableWidget* Grid2;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;
};
