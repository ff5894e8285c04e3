/*
 * Assembles the lessons of each class. Grid1 lists the classes of the year; Grid2 lists the
 * lessons of the selected class, each a subject, its teacher and a number of lessons. Incluir and
 * Alterar open FrmConsultaProfessoresDisciplinas modally and talk to it through shared globals.
 * They set inclusao and the chosen codes before opening; the dialog changes the codes on clicks
 * and sets numero_informado on Ok, and its cancel paths zero both codes, which the window reads as
 * "write nothing". Inserts go straight in, while changes and deletions are matched against the row
 * version in the hidden column, with mostra_disciplinas passed as the refill.
 */
#include "frm_disciplinas_professores_classes.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int LINHAS_GRADES = 10;         // class and lesson grids, header included
constexpr int LINHAS_DIALOGO = 15;        // subject and teacher grids of the dialog

// Columns of the lesson grid (the last three hidden; the version is the row's when the grid was filled).
enum {
    AULA_CODIGO, AULA_DISCIPLINA, AULA_PROFESSOR, AULA_QUANTIDADE, AULA_COD_DISCIPLINA, AULA_COD_PROFESSOR,
    AULA_VERSAO
};
}

// --- the window -------------------------------------------------------------------------------------

FrmDisciplinasProfessoresClasses::FrmDisciplinasProfessoresClasses(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmDisciplinasProfessoresClasses");
    setWindowTitle("Montagem de aulas");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    Grid1 = cria_grade(this, "Grid1");
    Grid2 = cria_grade(this, "Grid2");
    Command1 = botao(this, "&Incluir", "Command1");
    Command2 = botao(this, "&Excluir", "Command2");
    Command4 = botao(this, "&Alterar", "Command4");
    Command3 = botao(this, "&Sair", "Command3");

    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo_planejamento(this, "Montagem de Aulas"));
    l->addWidget(rotulo(this, "Cursos cadastros"));
    l->addWidget(Grid1);
    l->addWidget(rotulo(this, "Aulas montadas para o curso selecionado acima"));
    l->addWidget(Grid2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {Command1, Command2, Command4, Command3})
        botoes->addWidget(b);
    l->addLayout(botoes);
    for (QTableWidget* g : {Grid1, Grid2}) {
        g->setMinimumWidth(twips(9000));
        ajusta_altura(g, LINHAS_GRADES);
    }

    // Both a click and a keyboard move of the cursor reload the lessons, so Grid2 always belongs
    // to Grid1's current row.
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { mostra_disciplinas(); });
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { mostra_disciplinas(); });
    connect(Command1, &QPushButton::clicked, this, [this] { inclui(); });
    connect(Command2, &QPushButton::clicked, this, [this] { exclui(); });
    connect(Command4, &QPushButton::clicked, this, [this] { altera(); });
    // Sair is the cancel button: Esc closes the window as well.
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    // The classes go first, so that mostra_disciplinas reads the code of the row Grid1 ends on.
    mostra_cursos();
    mostra_disciplinas();
}

void FrmDisciplinasProfessoresClasses::mostra_cursos()
{
    // The current row is kept so that the refill after a deletion returns to the same class.
    const int linha = Grid1->currentRow();
    comando_sql = sql_classes_do_ano("periodo_cursos_classes.ncodigo,cursos.cnome,classes.cnome,"
                                     "periodos.cdescricao,periodo_cursos_classes.cturno");
    leu_ou_avisa(registros.abre(comando_sql));
    {
        // Signals are blocked while refilling, so that currentCellChanged does not run
        // mostra_disciplinas for every row. The callers refill Grid2 themselves afterwards.
        const QSignalBlocker bloqueio(Grid1);
        preenche_grade(Grid1, registros,
                       {{"", "Curso/Série", "Turma", "Período", "Turno"}, {0, 4400, 600, 2800, 600}, LINHAS_GRADES,
                        BarraDoMinimo::DaGrade});
        alinha_coluna(Grid1, 2, Qt::AlignHCenter);
        alinha_coluna(Grid1, 4, Qt::AlignHCenter);
        ajusta_colunas(Grid1);
        if (linha >= 0)
            volta_para_linha(Grid1, linha);
    }
    registros.fecha();
}

void FrmDisciplinasProfessoresClasses::mostra_disciplinas()
{
    // A code of 0 means no class is selected, and the three editing buttons are disabled.
    const qint32 classe = codigo_da_linha(Grid1);
    for (QPushButton* b : {Command1, Command2, Command4})
        b->setEnabled(classe != 0);
    // Seven widths for four headings: the subject code, teacher code and version columns are
    // hidden with width 0.
    const OpcoesGrade opcoes{{"", "Disciplina", "Professor", "Quantidade de aulas"}, {0, 3600, 3000, 1900, 0, 0, 0},
                             LINHAS_GRADES, BarraDoMinimo::DaGrade};
    // With no class, Grid2 is emptied using the same options, so its headings and size stay.
    if (classe == 0) {
        preenche_grade(Grid2, QVector<QVariantList>{}, opcoes);
        ajusta_colunas(Grid2);
        return;
    }
    comando_sql = sql_aulas_da_classe(
        "dpc.ncodigo, d.cnome, pr.cnome, dpc.nnumeroaulas, dpc.ndisciplina, dpc.nprofessor, dpc.rdb$record_version");
    // The class code is bound as a parameter of the query.
    leu_ou_avisa(registros.abre(comando_sql, {classe}));
    preenche_grade(Grid2, registros, opcoes);
    alinha_coluna(Grid2, AULA_QUANTIDADE, Qt::AlignHCenter);
    ajusta_colunas(Grid2);
    registros.fecha();
}

void FrmDisciplinasProfessoresClasses::inclui()
{
    // inclusao is read by the dialog's constructor. The codes are zeroed so that a dialog closed
    // without clicks leaves 0 and nothing is inserted.
    inclusao = true;
    codigo_professor_escolhido = 0;
    codigo_disciplina_escolhida = 0;
    abre_janela<FrmConsultaProfessoresDisciplinas>(this);
    // A count of 0 passes the dialog's range check (0 to MAXIMO_AULAS), but here it writes
    // nothing, just like a cancel.
    if (codigo_professor_escolhido == 0 || codigo_disciplina_escolhida == 0 || numero_informado == 0)
        return;
    comando_sql = "insert into disciplinas_professores_classes(ndisciplina,nprofessor,nperiodo_curso_classe,"
                  "nnumeroaulas) values (?,?,?,?)";
    // Grid1 cannot change while the modal dialog is open, so its code is still the class that was
    // selected.
    if (!executa_comando(comando_sql, {codigo_disciplina_escolhida, codigo_professor_escolhido,
                                       codigo_da_linha(Grid1), numero_informado})) {
        trata_erro(erro_banco());
        return;
    }
    mostra_disciplinas();
}

void FrmDisciplinasProfessoresClasses::exclui()
{
    const qint32 aula = codigo_da_linha(Grid2);
    // Both a class and a lesson row must be selected.
    if (codigo_da_linha(Grid1) == 0 || aula == 0)
        return;
    if (!confirma_exclusao())
        return;
    // The delete only matches the row at the version Grid2 listed. The refill lambda and "Nada foi
    // excluído." are the refusal path's arguments.
    if (!grava_sobre_o_mostrado("delete from disciplinas_professores_classes where ncodigo = " +
                                    QString::number(aula) + " and rdb$record_version = ?",
                                {}, versao_da_linha(Grid2, AULA_VERSAO), [this] { mostra_disciplinas(); },
                                "Nada foi excluído."))
        return;
    // Grid1 is refilled as well; mostra_cursos restores its row, and then the lessons are listed
    // again.
    mostra_cursos();
    mostra_disciplinas();
}

void FrmDisciplinasProfessoresClasses::altera()
{
    const int linha = Grid2->currentRow();
    const qint32 aula = codigo_da_linha(Grid2);
    if (aula == 0 || codigo_da_linha(Grid1) == 0)
        return;
    // The hidden columns seed the globals before the dialog opens, so it preselects this lesson's
    // subject and teacher and shows its count.
    inclusao = false;
    codigo_disciplina_escolhida = qint32(texto_da_celula(Grid2, linha, AULA_COD_DISCIPLINA).toInt());
    codigo_professor_escolhido = qint32(texto_da_celula(Grid2, linha, AULA_COD_PROFESSOR).toInt());
    // The version is taken from the row as listed, so a lesson changed elsewhere since the grid
    // was filled is not overwritten.
    const QVariant versao = versao_da_linha(Grid2, AULA_VERSAO, linha);
    qint16 numero = 0;
    le_numero_aulas(texto_da_celula(Grid2, linha, AULA_QUANTIDADE), numero);
    numero_informado = numero;
    abre_janela<FrmConsultaProfessoresDisciplinas>(this);
    if (codigo_professor_escolhido == 0 || codigo_disciplina_escolhida == 0 || numero_informado == 0)
        return;
    // All four columns are rewritten, including the class, which stays that of Grid1's current
    // row.
    if (!grava_sobre_o_mostrado("update disciplinas_professores_classes set ndisciplina = ?, nprofessor = ?, "
                                "nperiodo_curso_classe = ?, nnumeroaulas = ? where ncodigo = " +
                                    QString::number(aula) + " and rdb$record_version = ?",
                                {codigo_disciplina_escolhida, codigo_professor_escolhido, codigo_da_linha(Grid1),
                                 numero_informado},
                                versao, [this] { mostra_disciplinas(); }))
        return;
    mostra_disciplinas();
}

// --- the dialog -------------------------------------------------------------------------------------

FrmConsultaProfessoresDisciplinas::FrmConsultaProfessoresDisciplinas(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmConsultaProfessoresDisciplinas");
    setWindowTitle("Consulta de professores e disciplinas");
    // A fixed-size dialog with a title and a close box, whose close goes through the reject
    // override.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Grid1 = cria_grade(this, "Grid1");
    Grid2 = cria_grade(this, "Grid2");
    Text2 = new QLineEdit(this);
    Text2->setObjectName("Text2");
    Text2->setMaximumWidth(100);
    // The count box takes only integers.
    instala_mascara(Text2, CampoInteiro);
    Command2 = botao(this, "&Cancelar", "Command2");
    Command1 = botao(this, "&Ok", "Command1");

    auto* l = new QVBoxLayout(this);
    auto* grades = new QHBoxLayout;
    grades->addWidget(Grid1);
    grades->addWidget(Grid2);
    l->addLayout(grades);
    auto* baixo = new QHBoxLayout;
    auto* carga = rotulo(this, "Carga horária:");
    carga->setBuddy(Text2);
    baixo->addWidget(carga);
    baixo->addWidget(Text2);
    baixo->addStretch();
    baixo->addWidget(Command2);
    baixo->addWidget(Command1);
    l->addLayout(baixo);

    // One loop fills both grids. codigo copies the global's value at construction, that is, what
    // altera set, and the preselection compares against it.
    struct Lista { QTableWidget* grade; QString cabecalho; QString sql; qint32 codigo; };
    const Lista listas[] = {
        {Grid1, "Disciplina", "select * from disciplinas order by cnome", codigo_disciplina_escolhida},
        {Grid2, "Professor", "select ncodigo,cnome from professores where ncodigo >0 order by cnome ",
         codigo_professor_escolhido},
    };
    for (const Lista& lista : listas) {
        comando_sql = lista.sql;
        leu_ou_avisa(registros.abre(comando_sql));
        preenche_grade(lista.grade, registros,
                       {{"", lista.cabecalho}, {0, 4000}, LINHAS_DIALOGO, BarraDoMinimo::AoAtingir});
        lista.grade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        registros.fecha();
        // The width is the 4000-twip column plus the vertical bar plus both frame edges, so the
        // column fits with the horizontal bar turned off.
        lista.grade->setFixedWidth(twips(4000) + lista.grade->verticalScrollBar()->sizeHint().width() +
                                   2 * lista.grade->frameWidth());
        ajusta_altura(lista.grade, LINHAS_DIALOGO);
        lista.grade->installEventFilter(this);
        // With no current cell, an inclusion starts with nothing highlighted until a row is
        // clicked.
        lista.grade->setCurrentCell(-1, -1);
        if (!inclusao) {
            // Pre-selection when changing: the lesson's row, scrolled to the top. It is no click: the
            // codes stay as the caller set them.
            for (int r = primeira_linha(lista.grade); r < lista.grade->rowCount(); ++r) {
                // A code of 0 never preselects a row.
                if (codigo_da_linha(lista.grade, r) == lista.codigo && lista.codigo != 0) {
                    lista.grade->setCurrentCell(r, 1);
                    lista.grade->scrollToItem(lista.grade->item(r, 1), QAbstractItemView::PositionAtTop);
                    break;
                }
            }
        }
    }
    // Only a change shows the current count. An inclusion starts with an empty box, which confirma
    // refuses.
    if (!inclusao)
        Text2->setText(QString::number(numero_informado));

    // A click stores the clicked row's code in the shared global. This is the only way the dialog
    // changes the codes apart from clearing them.
    connect(Grid1, &QTableWidget::cellClicked, this,
            [this](int linha) { codigo_disciplina_escolhida = codigo_da_linha(Grid1, linha); });
    connect(Grid2, &QTableWidget::cellClicked, this,
            [this](int linha) { codigo_professor_escolhido = codigo_da_linha(Grid2, linha); });
    // Double-click and Ok both confirm with whatever codes are already set. A grid that was never
    // clicked keeps the value the caller put there.
    for (QTableWidget* g : {Grid1, Grid2})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] { confirma(); });
    connect(Command1, &QPushButton::clicked, this, [this] { confirma(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancela(); });
}

void FrmConsultaProfessoresDisciplinas::confirma()
{
    // An empty box is refused with a message, and the dialog stays open.
    if (Text2->text().isEmpty()) {
        mensagem("Informe o número de aulas!", "Velinor", Icone::Informacao);
        return;
    }
    // le_inteiro yields no value for text outside 0 to MAXIMO_AULAS, shows the given message, and
    // the dialog stays open.
    const auto numero = le_inteiro(Text2, 0, MAXIMO_AULAS,
                                   QString("O número de aulas deve ser um número inteiro de 0 a %1!").arg(MAXIMO_AULAS));
    if (!numero)
        return;
    numero_informado = qint16(*numero);
    // accept leaves the codes as chosen, for the caller to read.
    accept();
}

// Cancelar zeroes the codes but calls QDialog::reject directly, skipping the override, so retorno
// is left as it was.
void FrmConsultaProfessoresDisciplinas::cancela()
{
    codigo_professor_escolhido = 0;
    codigo_disciplina_escolhida = 0;
    QDialog::reject();
}

void FrmConsultaProfessoresDisciplinas::reject()
{
    // The close box and Esc reach this override; besides the codes, it also empties retorno.
    codigo_professor_escolhido = 0;
    codigo_disciplina_escolhida = 0;
    retorno.clear();
    QDialog::reject();
}

void FrmConsultaProfessoresDisciplinas::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the cancel or the default button: Esc and Enter do nothing here.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FrmConsultaProfessoresDisciplinas::eventFilter(QObject* o, QEvent* e)
{
    // Enter in either grid confirms, as a double-click does.
    if ((o == Grid1 || o == Grid2) && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            confirma();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
