// The lookup dialogs: a small modal list from which the user picks a course, a period, a class type, a
// class of the year, a student, an enrollment, another school or a teacher.
//
// Protocol: the caller sets the input globals (ano_letivo_atual, codigo_curso_escolhido for the students
// of one class), shows the lookup with abre_janela<...>(this) and then reads the chosen code from the
// dialog's code global and its text from `retorno`. Code 0 and an empty `retorno` mean cancelled.
//
// Every member is FrmConsulta configured: its list and search statements, its buttons and which keys
// choose or cancel. A variant (another list, another filter) derives from a member and overrides
// sql_lista() / sql_busca().
#pragma once
#include "nucleo/contagem_aparte.h"
#include <QDialog>
#include <QVariant>

class ListaSobDemanda;
struct OpcoesGrade;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmConsulta : public QDialog {
    Q_OBJECT
public:
    // Search of a lookup: how the typed text reaches the statement.
    enum class Busca { Nenhuma, Contem, Comeca };

    struct Configuracao {
        QString nome;                  // objectName of the window
        QString titulo;                // caption
        qint32* codigo = nullptr;      // code global the choice goes into
        int largura = 6000;            // width of column 1, in twips
        QString grade = "grid1";       // objectName of the grid
        QString legenda;               // label above the list (empty: none)
        Busca busca = Busca::Nenhuma;  // the search box CaixaDeBusca exists unless Nenhuma
        // Buttons: objectName and caption of the choose and cancel buttons, left to right.
        QString ok = "CmdOk", texto_ok = "&Ok";
        QString cancela = "Command2", texto_cancela = "&Sair";
        bool cancela_antes = false;    // the cancel button stands left of the choose button
        bool esc_cancela = true;       // Esc presses the cancel button
        bool enter_escolhe = true;     // Enter in the grid chooses
        bool ponteiro = true;          // custom mouse pointer over the grid while it has rows
        bool centralizada = true;      // opens centred on the screen
        bool redimensiona = false;     // resizable, with minimise and maximise buttons
        QString cabecalho;             // hand-filled grid: header text of column 1 (empty: bound grid)
        int minimo_linhas = 0;         // hand-filled grid: rows kept, header included
    };

    // The loaded list (first shown), the search run, a choice and a cancel, also callable from code.
    void escolhe();
    void cancela();
    void busca();

protected:
    FrmConsulta(QWidget* pai, const Configuracao& c);

    // The list statement, and the search statement with one placeholder for the search pattern
    // (written as the name column followed by COMO_BUSCA, so that signs typed in the text are taken literally).
    virtual QString sql_lista() const = 0;
    virtual QString sql_busca() const { return {}; }
    // How the search is read aside (LeituraAparte): sql_busca, unless a long list's search says otherwise.
    virtual LeituraAparte leitura_da_busca() const { return {sql_busca()}; }
    // Runs a list statement and shows its first rows in the grid; the rest are read as the user scrolls
    // (ListaSobDemanda).
    void dados_da_grid(const QString& sql, const QVariantList& valores = {});
    OpcoesGrade opcoes_da_lista() const;
    void lista_aberta(bool aberta);  // what follows the list opened (or not)
    void carrega();

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    Configuracao cfg;
    QTableWidget* grade = nullptr;
    QLineEdit* CaixaDeBusca = nullptr;
    QPushButton* botao_ok = nullptr;
    QPushButton* botao_cancela = nullptr;

private:
    void reject() override;
    bool carregada_ = false;
    ListaSobDemanda* lista_ = nullptr;
};

// Courses: codigo_curso_escolhido = cursos.ncodigo.
class FrmConsultaCursos : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaCursos(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
    QString sql_busca() const override;
};

// Period kinds offered (codes 5 and above): codigo_periodo_escolhido.
class FrmConsultaPeriodos : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaPeriodos(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
};

// Courses of the selected year of this program's student type: codigo_curso_escolhido =
// periodo_cursos.ncodigo.
class FrmConsultaCursosdoAno : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaCursosdoAno(QWidget* pai = nullptr);
    void mostra_dados() { carrega(); }
protected:
    QString sql_lista() const override;
};

// Class types: codigo_classe_escolhida = classes.ncodigo.
class FrmConsultaClasses : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaClasses(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
};

// Students of this program's type without an enrollment "Cursando" (the search finds them all):
// codigo_aluno_escolhido = alunos.ncodigo.
class FrmConsultaAlunos : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaAlunos(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
    QString sql_busca() const override;
    LeituraAparte leitura_da_busca() const override;
};

// Classes of the selected year of this program's type: codigo_curso_escolhido =
// periodo_cursos_classes.ncodigo.
class FrmConsultaCursosClassesDoAno : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaCursosClassesDoAno(QWidget* pai = nullptr);
    void mostra_cursos() { carrega(); }
protected:
    QString sql_lista() const override;
};

// Enrollments (any situation) of the class in codigo_curso_escolhido: codigo_aluno_escolhido =
// alunos_classe.ncodigo, retorno = the student's name.
class FrmConsultaAlunosDaClasse : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaAlunosDaClasse(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
    QString sql_busca() const override;
};

// Other schools (nTipo 1), searched by the start of the name: codigo_escola_escolhida.
class FrmConsultaEscola : public FrmConsulta {
    Q_OBJECT
public:
    explicit FrmConsultaEscola(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
    QString sql_busca() const override;
};

// Teachers but the no-teacher row, in a hand-filled grid of at least 15 rows:
// codigo_professor_escolhido.
class frmConsultaProfessor : public FrmConsulta {
    Q_OBJECT
public:
    explicit frmConsultaProfessor(QWidget* pai = nullptr);
protected:
    QString sql_lista() const override;
};
