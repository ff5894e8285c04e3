/*
 * Lists the classes of the school year with their course, class type, period, shift and state, or
 * only one class picked through a lookup. The constructor builds the filter combo, the read-only
 * class box and a fixed-height grid, then shows the year's classes at once. "..." opens the lookup
 * dialog and copies what it left in retorno into the box. "Mostra" rebuilds the query from the
 * combo and from either ano_letivo_atual or codigo_curso_escolhido, reads the rows into the grid
 * and maps each state to one of two words.
 */
#include "consultas/frm_consulta_situacao_curso.h"
#include "escola/consultas.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString EM_ANDAMENTO = "Em andamento";
const QString FINALIZADA = "Finalizada";

// These values are stored as the combo items' data, so a test on the data does not depend on the
// item text.
enum Filtro { TodosDoAno = 0, ClasseEscolhida = 1 };

// One width per grid column, in the order of the header; the first, code, column gets 0.
const QVector<int> LARGURAS = {0, 4400, 600, 2800, 600, 2400};

}  // namespace

FrmConsultaSituacaoCurso::FrmConsultaSituacaoCurso(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmConsultaSituacaoCurso");
    setWindowTitle("Consulta...");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* quadro = new QGroupBox("Filtro da pesquisa", this);
    quadro->setObjectName("Frame1");
    auto* filtro = new QHBoxLayout(quadro);
    Combo1 = new QComboBox(quadro);
    Combo1->setObjectName("Combo1");
    // The combo is editable, but NoInsert keeps typed text from becoming a new entry;
    // mostra_cursos decides how typed text counts.
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->addItem("Mostrar a situação de todos cursos do ano letivo", TodosDoAno);
    Combo1->addItem("Mostrar a situação apenas do curso selecionado", ClasseEscolhida);
    Combo1->setMinimumWidth(twips(4800));
    Text1 = new QLineEdit(quadro);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);   // only the lookup fills it
    Text1->setMinimumWidth(twips(3600));
    auto* Command1 = botao(quadro, "...", "Command1");
    Command1->setFixedWidth(twips(400));
    filtro->addWidget(rotulo(quadro, "Mostrar:"));
    filtro->addWidget(Combo1);
    filtro->addWidget(rotulo(quadro, "Classe:"));
    filtro->addWidget(Text1, 1);
    filtro->addWidget(Command1);

    auto* Command3 = botao(this, "Mostra", "Command3");
    auto* topo = new QHBoxLayout;
    topo->addWidget(quadro, 1);
    topo->addWidget(Command3, 0, Qt::AlignBottom);

    Grid1 = cria_grade(this, "Grid1");
    Grid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid1->verticalHeader()->setDefaultSectionSize(20);
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->horizontalHeader()->setStretchLastSection(true);   // no blank strip right of the state
    // The height fits exactly LINHAS_GRADE rows of the fixed 20-pixel size plus the top and bottom
    // frame. Example: 23 rows give 460 plus twice the frame width.
    Grid1->setFixedHeight(LINHAS_GRADE * 20 + 2 * Grid1->frameWidth());

    auto* Command2 = botao(this, "&Sair", "Command2");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(Command2);

    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(Grid1);
    l->addLayout(rodape);
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, &FrmConsultaSituacaoCurso::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &FrmConsultaSituacaoCurso::mostra_cursos);
    // "&Sair" is the cancel button: Esc (the dialog's reject) does what it does.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    // Opening shows the classes of the selected year at once.
    Combo1->setCurrentIndex(0);
    mostra_cursos();
}

void FrmConsultaSituacaoCurso::Command1_Click()
{
    abre_janela<FrmConsultaCursosClassesDoAno>(this);
    // This runs after the modal lookup closes and copies retorno as the lookup left it, even when
    // it is empty. The query later uses codigo_curso_escolhido, not this text.
    Text1->setText(retorno);
}

void FrmConsultaSituacaoCurso::mostra_cursos()
{
    // Typed text that is not one of the entries selects no entry: the chosen class is shown then.
    const bool entrada = Combo1->currentIndex() >= 0 && Combo1->currentText() == Combo1->itemText(Combo1->currentIndex());
    const bool todos = entrada && Combo1->currentData().toInt() == TodosDoAno;
    // The filter is either every class of ano_letivo_atual or the single periodo_cursos_classes
    // row coded codigo_curso_escolhido. Both are numbers, so they go into the text without
    // quoting.
    comando_sql = sql_classes(
        "periodo_cursos_classes.ncodigo,cursos.cnome,classes.cnome,periodos.cdescricao,periodo_cursos_classes.cturno,"
        "periodo_cursos_classes.csituacao",
        todos ? "ano_letivo.nano = " + QString::number(ano_letivo_atual)
              : "periodo_cursos_classes.ncodigo = " + QString::number(codigo_curso_escolhido));

    QVector<QVariantList> linhas;
    // When the read fails, leu_ou_avisa reports it and the grid is filled with no rows instead of
    // keeping the old ones.
    if (leu_ou_avisa(registros.abre(comando_sql)))
        linhas = registros.linhas();
    registros.fecha();
    // Only the exact text "Em andamento" is a class in progress; any other state reads as closed.
    for (QVariantList& l : linhas)
        l[5] = l[5].toString() == EM_ANDAMENTO ? EM_ANDAMENTO : FINALIZADA;

    OpcoesGrade o;
    o.cabecalho = QStringList{QString(), "Curso/Série", "Turma", "Período", "Turno", "Situação"};
    o.larguras = LARGURAS;
    o.minimo_linhas = LINHAS_GRADE;
    preenche_grade(Grid1, linhas, o);
    // Columns 2 and 4 are Turma and Turno, the two 600-wide columns.
    acerta_colunas(Grid1, {2, 4});
}
