/*
 * Records which students are exempt from a lesson. Grid1 lists the classes, grid2 the lessons of
 * the selected class and Grid3 the exemptions of the selected lesson, and every cursor move
 * refills the grids below it. Incluir opens FrmConsultaAlunoParaDispensa, which lists the
 * enrollments of the class held in codigo_curso_escolhido. It returns the chosen enrollment in
 * codigo_aluno_escolhido, the reason in retorno and the enrollment's listed version through
 * versao_escolhida. Incluir writes the exemption and marks the grades 'Disp.' in one transaction;
 * Excluir clears the grades and deletes the exemption in another. Both are checked against the
 * versions listed.
 */
#include "frm_dispensas.h"
#include "lancamentos.h"
#include "movimentos.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Columns of the exemption grid; the version of the exemption's row as listed is hidden.
enum { DISPENSA, MATRICULA, ALUNO_MOTIVO, VERSAO_DISPENSA };
// Columns of the lookup's grid; the version of the enrollment's row as listed is hidden.
enum { CONSULTA_MATRICULA, CONSULTA_NOME, CONSULTA_DATA, CONSULTA_VERSAO };

// The code column is hidden with width 0 and the text column is 4000 twips.
const OpcoesGrade GRADE_DISCIPLINAS{{}, {0, 4000}};
// Exemption code, enrollment and version are hidden (width 0); only the "name - reason" text
// shows.
const OpcoesGrade GRADE_DISPENSAS{{}, {0, 0, 4000, 0}};
}

// --- the window -------------------------------------------------------------------------------------

FrmDispensas::FrmDispensas(QWidget* pai) : QDialog(pai)
{
    auto* l = monta_janela(this, "FrmDispensas", "Lançamento de dispensas do aluno");
    Grid1 = cria_grade(this, "Grid1");
    grid2 = cria_grade(this, "grid2");
    Grid3 = cria_grade(this, "Grid3");
    Command1 = botao(this, "&Incluir", "Command1");
    Command2 = botao(this, "&Excluir", "Command2");
    Command3 = botao(this, "&Sair", "Command3");

    l->addWidget(rotulo(this, "Cursos"));
    l->addWidget(Grid1);
    auto* baixo = new QGridLayout;
    baixo->addWidget(rotulo(this, "Disciplinas"), 0, 0);
    baixo->addWidget(rotulo(this, "Alunos dispensados"), 0, 1);
    baixo->addWidget(grid2, 1, 0);
    baixo->addWidget(Grid3, 1, 1);
    l->addLayout(baixo);
    linha_de_botoes(l, {Command1, Command2, Command3});
    Grid1->setMinimumSize(twips(9000), twips(2400));
    for (QTableWidget* g : {grid2, Grid3})
        g->setMinimumSize(twips(4300), twips(3600));

    // A new class refills the lessons first, then the exemptions of the lesson grid2 ends on.
    connect(Grid1, &QTableWidget::cellClicked, this, [this] {
        mostra_disciplinas();
        escolhe_disciplina();
    });
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] {
        mostra_disciplinas();
        escolhe_disciplina();
    });
    // The exemption list always belongs to the lesson the cursor is on, whether it moved by mouse or
    // by keyboard: removing an exemption clears the grades of that lesson.
    connect(grid2, &QTableWidget::cellClicked, this, [this] { escolhe_disciplina(); });
    connect(grid2, &QTableWidget::currentCellChanged, this, [this] { escolhe_disciplina(); });
    connect(Command1, &QPushButton::clicked, this, [this] { inclui(); });
    connect(Command2, &QPushButton::clicked, this, [this] { exclui(); });
    // Sair is the cancel button: Esc closes the window too.
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    // The order matters: each step reads the current row of the grid filled by the one before.
    mostra_cursos();
    mostra_disciplinas();
    escolhe_disciplina();
}

void FrmDispensas::mostra_cursos()
{
    // Blocking signals keeps each row added during the fill from running currentCellChanged into
    // the lesson and exemption refills.
    const QSignalBlocker bloqueio(Grid1);
    comando_sql = sql_classes_em_texto();
    leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid1, registros, {{}, {0, 8700}});
    registros.fecha();
    acerta_colunas(Grid1, {});
}

void FrmDispensas::mostra_disciplinas()
{
    const qint32 classe = codigo_da_linha(Grid1);
    // With no class, grid2 is left as it was.
    if (classe == 0)
        return;
    const QSignalBlocker bloqueio(grid2);
    // Each lesson is shown as "subject - teacher".
    comando_sql = sql_aulas_da_classe("dpc.ncodigo, d.cnome||' - '||pr.cnome");
    leu_ou_avisa(registros.abre(comando_sql, {classe}));
    preenche_grade(grid2, registros, GRADE_DISCIPLINAS);
    registros.fecha();
    acerta_colunas(grid2, {});
}

void FrmDispensas::escolhe_disciplina()
{
    const qint32 aula = codigo_da_linha(grid2);
    // With no class, nothing is changed.
    if (codigo_da_linha(Grid1) == 0)
        return;
    // When a class has no lesson selected, Grid3 is emptied so the previous lesson's exemptions do
    // not linger.
    if (aula == 0) {
        preenche_grade(Grid3, QVector<QVariantList>{}, GRADE_DISPENSAS);
        return;
    }
    mostra_dispensa(codigo_da_linha(Grid1), aula);
}

void FrmDispensas::mostra_dispensa(qint32 ncurso, qint32 ndisciplina)
{
    // The reason is coalesced to '', because concatenating a null in SQL yields null and would
    // blank the student's name.
    comando_sql = "select dispensas.ncodigo,alunos_classe.ncodigo,alunos.cnome||' - '||coalesce(dispensas.cmotivo,''),"
                  "dispensas.rdb$record_version "
                  "from dispensas,alunos_classe,alunos,disciplinas_professores_classes,disciplinas,"
                  "periodo_cursos_classes where dispensas.naluno_classe = alunos_classe.ncodigo and "
                  "alunos_classe.naluno = alunos.ncodigo and "
                  "dispensas.ndisciplina_professor_classe = disciplinas_professores_classes.ncodigo and "
                  "disciplinas_professores_classes.ndisciplina = disciplinas.ncodigo and "
                  "disciplinas_professores_classes.nperiodo_curso_classe = periodo_cursos_classes.ncodigo and "
                  "periodo_cursos_classes.ncodigo = " +
                  QString::number(ncurso) + " and disciplinas_professores_classes.ncodigo = " +
                  QString::number(ndisciplina);
    leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid3, registros, GRADE_DISPENSAS);
    registros.fecha();
    acerta_colunas(Grid3, {});
}

void FrmDispensas::inclui()
{
    const qint32 aula = codigo_da_linha(grid2);
    if (aula == 0)
        return;
    // The dialog's constructor reads this global to list the class's enrollments.
    codigo_curso_escolhido = codigo_da_linha(Grid1);
    QVariant versao;
    {
        FrmConsultaAlunoParaDispensa consulta(this);
        mostra_modal(&consulta);
        versao = consulta.versao_escolhida();
    }
    // Cancel and the close box zero this code, and escolhe never sets 0, so 0 means nothing was
    // chosen.
    if (codigo_aluno_escolhido == 0)
        return;
    // The exemption and the marks on the student's grade row of the lesson go in together, for the
    // enrollment as the lookup showed it: the exemption's row is made from the enrollment's row at the
    // version shown, so one moved out of the class or changed meanwhile is not exempted.
    const qint32 matricula = codigo_aluno_escolhido;
    // retorno holds the reason typed in the dialog. It may be empty.
    const QString motivo = retorno;
    const bool gravou = grava_sobre_o_mostrado(
        [&] {
            return transacao([&] {
                // The row is selected from alunos_classe at the listed version, so a changed
                // enrollment inserts nothing. The casts give the parameters a type inside the
                // select list.
                comando_sql = "insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) "
                              "select ncodigo, cast(? as integer), cast(? as varchar(255)) from alunos_classe "
                              "where ncodigo = ? and rdb$record_version = ?";
                // When this returns false, the grade update never runs.
                if (!executa_sobre_o_mostrado(comando_sql, {aula, motivo, matricula, versao}))
                    return false;
                // Only the grade row of this enrollment and lesson is marked. If no such row
                // exists, the update touches nothing.
                comando_sql = "update notas_bimestrais set cmedia_pb = ' - ', cmedia_sb = ' - ', cmedia_tb = ' - ', "
                              "cmedia_qb = ' - ', ctotal_de_pontos = ' - ', cmedia = ' - ', crecuperacao = ' - ', "
                              "cmedia_final = ' - ', cconceito = 'Disp.' where naluno_classe = " +
                              QString::number(matricula) + " and ndisciplina_professor_classe = " + QString::number(aula);
                return executa_comando(comando_sql);
            });
        },
        [this] { escolhe_disciplina(); });
    if (gravou)
        escolhe_disciplina();
}

void FrmDispensas::exclui()
{
    const qint32 dispensa = codigo_da_linha(Grid3);
    const qint32 aula = codigo_da_linha(grid2);
    // Both an exemption and a lesson must be selected.
    if (dispensa == 0 || aula == 0)
        return;
    if (!confirma_exclusao())
        return;
    const int linha = Grid3->currentRow();
    // The enrollment comes from Grid3's hidden MATRICULA column of the selected exemption.
    const int matricula = texto_da_celula(Grid3, linha, MATRICULA).toInt();
    // The grades the exemption covered are cleared with it: both or neither, and only while the
    // exemption is still there as listed (grades typed after another desktop removed it stay).
    const bool excluiu = grava_sobre_o_mostrado(
        [&] {
            return transacao([&] {
                // The grades are nulled and cmedia is set to two spaces. This runs before the
                // delete, whose version check decides the outcome.
                comando_sql = "update notas_bimestrais set cmedia_pb = null, cmedia_sb = null, cmedia_tb = null, "
                              "cmedia_qb = null, ctotal_de_pontos = null, cconceito = null, crecuperacao = null, "
                              "cmedia_final = null, cmedia = '  ' where naluno_classe = " +
                              QString::number(matricula) + " and ndisciplina_professor_classe = " + QString::number(aula);
                if (!executa_comando(comando_sql))
                    return false;
                comando_sql = "delete from dispensas where ncodigo = " + QString::number(dispensa) +
                              " and rdb$record_version = ?";
                // The version is the one in the hidden column when Grid3 was filled.
                return executa_sobre_o_mostrado(comando_sql, {versao_da_linha(Grid3, VERSAO_DISPENSA, linha)});
            });
        },
        [this] { escolhe_disciplina(); }, "Nada foi excluído.");
    if (excluiu)
        escolhe_disciplina();
}

// --- the dialog -------------------------------------------------------------------------------------

FrmConsultaAlunoParaDispensa::FrmConsultaAlunoParaDispensa(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmConsultaAlunoParaDispensa");
    setWindowTitle("Consulta de alunos para dispensa");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Grid2 = cria_grade(this, "Grid2");
    Command1 = botao(this, "&Cancelar", "Command1");
    Command2 = botao(this, "&Ok", "Command2");

    auto* l = new QVBoxLayout(this);
    l->addWidget(Grid2);
    auto* campos = new QGridLayout;
    Text1 = campo_texto(campos, 0, "Motivo da dispensa", "Text1", 255);
    l->addLayout(campos);
    linha_de_botoes(l, {Command2, Command1});
    Grid2->setMinimumSize(twips(6400), twips(3600));
    // The window takes the layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Grid2->installEventFilter(this);
    connect(Grid2, &QTableWidget::cellDoubleClicked, this, [this] { escolhe(); });
    connect(Command2, &QPushButton::clicked, this, [this] { escolhe(); });
    connect(Command1, &QPushButton::clicked, this, &FrmConsultaAlunoParaDispensa::reject);

    // Reads the class that inclui put in the shared global before constructing the dialog.
    mostra_alunos(codigo_curso_escolhido);
}

void FrmConsultaAlunoParaDispensa::mostra_alunos(qint32 ncurso)
{
    // Lists every enrollment of the class, whatever its situation, with its row version in a
    // hidden column.
    comando_sql = "select alunos_classe.ncodigo as codigo,alunos.cnome,alunos_classe.ddata_matricula,"
                  "alunos_classe.rdb$record_version from alunos_classe,alunos,periodo_cursos_classes where alunos_classe.naluno = alunos.ncodigo and "
                  "alunos_classe.nperiodo_curso_classe = periodo_cursos_classes.ncodigo and "
                  "periodo_cursos_classes.ncodigo = " +
                  QString::number(ncurso);
    leu_ou_avisa(registros.abre(comando_sql));
    // Code and version are hidden; the name gets 5000 twips and the enrollment date 1000.
    preenche_grade(Grid2, registros, {{}, {0, 5000, 1000, 0}});
    registros.fecha();
    acerta_colunas(Grid2, {});
}

bool FrmConsultaAlunoParaDispensa::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the grid chooses, as a double-click does.
    if (o == Grid2 && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            escolhe();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmConsultaAlunoParaDispensa::escolhe()
{
    // With no row selected, nothing happens and the dialog stays open.
    const qint32 matricula = codigo_da_linha(Grid2);
    if (matricula == 0)
        return;
    codigo_aluno_escolhido = matricula;
    // Kept in versao_ for versao_escolhida, which inclui calls after the dialog closes.
    versao_ = versao_da_linha(Grid2, CONSULTA_VERSAO);
    retorno = Text1->text();
    accept();
}

void FrmConsultaAlunoParaDispensa::reject()
{
    // Cancelar, the close box and Esc all land here and clear both results, so inclui writes
    // nothing.
    retorno = "";
    codigo_aluno_escolhido = 0;
    QDialog::reject();
}
