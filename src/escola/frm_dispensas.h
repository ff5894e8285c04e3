// Exemptions: an enrolled student is exempted, with a reason, from one lesson of the class (a subject
// with its teacher); the student's grade row of that lesson shows the exemption. An exemption can be
// removed again.
#pragma once
#include <QDialog>
#include <QVariant>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmDispensas : public QDialog {
    Q_OBJECT
public:
    explicit FrmDispensas(QWidget* pai = nullptr);

private:
    void mostra_cursos();
    void mostra_disciplinas();
    void mostra_dispensa(qint32 ncurso, qint32 ndisciplina);
    // As a click on the lesson grid: the exemptions of the chosen lesson.
    void escolhe_disciplina();
    void inclui();
    void exclui();

    QTableWidget* Grid1;
    QTableWidget* grid2;
    QTableWidget* Grid3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};

// The enrollment to exempt and the reason. Input: codigo_curso_escolhido (the class). Output:
// codigo_aluno_escolhido (the enrollment, 0 when cancelled) and retorno (the reason, "" when cancelled).
class FrmConsultaAlunoParaDispensa : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsultaAlunoParaDispensa(QWidget* pai = nullptr);
    // The version of the chosen enrollment's row as the list showed it (null when none was chosen).
    QVariant versao_escolhida() const { return versao_; }

public slots:
    // Every way of closing but "Ok": nothing chosen.
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostra_alunos(qint32 ncurso);
    void escolhe();

    QTableWidget* Grid2;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QVariant versao_;
};
