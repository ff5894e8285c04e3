// Enrollment of students into the classes of the selected school year: roll numbers, bus stops,
// renumbering by name and the printing of the class list and of the enrollment forms.
#pragma once
#include <QDialog>
#include <QVariant>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolBar;

// Roll number proposed for a new enrollment from the class's highest one (max(nchamada) as read, null
// when the class has no numbered enrollment): that plus one, or 1.
int chamada_proposta(const QVariant& maior);

// The enrollment the dialog opens on: the class and the proposed roll number when adding, the row of
// the enrollment window when changing. grava, when given, writes what "&Gravar" accepted (through the
// globals) while the dialog is still open: false keeps it open with what was typed.
class frmDadosDaMatricula;

struct DadosMatricula {
    qint32 classe = 0;
    qint32 aluno = 0;
    QString nome, data, chamada, ponto;
    // Writes what the dialog accepted; false keeps the dialog open.
    std::function<bool(frmDadosDaMatricula&)> grava;
};

// The data of one enrollment. Returns through the globals: codigo_aluno_escolhido, numero_informado,
// data_matricula and retorno (the bus stop); all cleared when cancelled.
class frmDadosDaMatricula : public QDialog {
    Q_OBJECT
public:
    explicit frmDadosDaMatricula(const DadosMatricula& dados, QWidget* pai = nullptr);
    void reject() override;
    // After a save refused because another desktop changed the enrollment: the boxes still showing what the
    // dialog opened with (mostrada) show what is stored (gravada); what the clerk typed stays.
    void mostra_gravada(const DadosMatricula& mostrada, const DadosMatricula& gravada);

private:
    void consulta_aluno();
    void grava();

    std::function<bool(frmDadosDaMatricula&)> grava_no_banco_;

    QLineEdit* Text1;     // date
    QLineEdit* Text2;     // student (read-only)
    QLineEdit* Text3;     // roll number
    QLineEdit* Text4 = nullptr;  // bus stop (not in programs without one)
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};

class FrmMatriculas : public QDialog {
    Q_OBJECT
public:
    explicit FrmMatriculas(QWidget* pai = nullptr);

    void mostra_cursos();
    void mostra_alunos();
    void inclui();
    void altera();
    void exclui();
    void reclassifica();
    // Runs the print of the toolbar's menu item with that key.
    void imprime(const QString& chave);

private:
    qint32 classe_atual() const;
    qint32 matricula_atual() const;
    DadosMatricula dados_da_linha(int linha) const;  // the enrollment of a row of Grid2, as listed
    void limpa_retorno();
    bool grava_inclusao(qint32 classe, int proposta);
    bool grava_alteracao(qint32 matricula, const QVariant& versao);

    QTableWidget* Grid1;
    QTableWidget* Grid2;
    QToolBar* Toolbar1;
};
