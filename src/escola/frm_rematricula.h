// Re-enrollment: the approved students of a closed class of the selected year are enrolled into a
// class of another course, of the same or a later year.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmRematricula : public QDialog {
    Q_OBJECT
public:
    explicit FrmRematricula(QWidget* pai = nullptr);

private:
    void escolhe_origem();
    void escolhe_destino();
    void limpa_destino();
    // The checks before re-enrolling, each refusal with its message; true when it may go on.
    bool verifica_rematricula();
    void rematricula();
    void mostra_aprovados();
    void recarrega_origem();

    qint32 ncurso_origem = 0;
    qint32 ncurso_destino = 0;

    QLineEdit* TextCurso;
    QPushButton* Command4;
    QComboBox* Combo2;
    QLineEdit* Textmu1;
    QPushButton* Command3;
    QLineEdit* Text1;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
};

// The whole number a text begins with (blanks before it skipped); 0 when it begins with none or the
// number does not fit a year code.
qint16 ano_do_texto(const QString& texto);
