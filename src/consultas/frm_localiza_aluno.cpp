/*
 * Finds, for the student chosen through the student lookup, the course, class, head teacher, state
 * and roll number of their enrollment in the current school year. "..." opens the lookup and shows
 * the chosen name only when the lookup left both a name and a non-zero code. "Pesquisar" clears
 * the five result boxes and runs one joined query on ano_letivo_atual and codigo_aluno_escolhido.
 * It fills the boxes from the first row, or tells the user that nothing was found. All boxes are
 * read-only, so only the lookup and the search write them.
 */
#include "consultas/frm_localiza_aluno.h"
#include "escola/consultas.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString SEM_MOVIMENTO = "O aluno não possui movimentos neste ano!";

// Read-only boxes can still be selected and copied from, but not edited.
QLineEdit* caixa_travada(QWidget* pai, const QString& nome)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    c->setReadOnly(true);
    return c;
}

// One row of the result: a yellow caption box in bold, then the white value box.
QLineEdit* linha_resultado(QGridLayout* g, const QString& legenda, const QString& nome)
{
    // The boxes are parented to the group box that owns this layout. Each call adds its row at
    // rowCount, below the rows already filled.
    QWidget* pai = g->parentWidget();
    // The caption box gets no object name, so only the value boxes can be found by name.
    auto* titulo = caixa_travada(pai, QString());
    titulo->setText(legenda);
    // NoFocus keeps Tab from stopping on the captions.
    titulo->setFocusPolicy(Qt::NoFocus);
    QPalette amarela = titulo->palette();
    amarela.setColor(QPalette::Base, QColor(255, 255, 128));
    titulo->setPalette(amarela);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    titulo->setFixedWidth(twips(2000));

    auto* valor = caixa_travada(pai, nome);
    QPalette branca = valor->palette();
    branca.setColor(QPalette::Base, Qt::white);
    valor->setPalette(branca);
    valor->setMinimumWidth(twips(5000));

    const int linha = g->rowCount();
    g->addWidget(titulo, linha, 0);
    g->addWidget(valor, linha, 1);
    return valor;
}

}  // namespace

FrmLocalizaAluno::FrmLocalizaAluno(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmLocalizaAluno");
    setWindowTitle("Localizar a class do aluno");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* topo = new QHBoxLayout;
    Text2 = caixa_travada(this, "Text2");
    Text2->setMinimumWidth(twips(5000));
    auto* Command2 = botao(this, "...", "Command2");
    Command2->setFixedWidth(twips(400));
    auto* Command1 = botao(this, "Pesquisar", "Command1");
    topo->addWidget(rotulo(this, "Aluno:"));
    topo->addWidget(Text2, 1);
    topo->addWidget(Command2);
    topo->addWidget(Command1);

    auto* quadro = new QGroupBox("Resultado da pesquisa:", this);
    quadro->setObjectName("Frame1");
    auto* g = new QGridLayout(quadro);
    Text5 = linha_resultado(g, "Curso:", "Text5");
    Text6 = linha_resultado(g, "Classe", "Text6");
    text7 = linha_resultado(g, "Professor Titular:", "text7");
    Text8 = linha_resultado(g, "Situação:", "Text8");
    Text11 = linha_resultado(g, "N. de chamada:", "Text11");

    auto* Cmdsair = botao(this, "&Sair", "Cmdsair");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(Cmdsair);

    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(quadro);
    l->addLayout(rodape);
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command2, &QPushButton::clicked, this, &FrmLocalizaAluno::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmLocalizaAluno::Command1_Click);
    // "&Sair" is the cancel button: Esc (the dialog's reject) does what it does.
    connect(Cmdsair, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmLocalizaAluno::Command2_Click()
{
    abre_janela<FrmConsultaAlunos>(this);
    // An empty name or a code of 0 clears the box, so it never shows a name with no student code
    // behind it.
    Text2->setText(!retorno.isEmpty() && codigo_aluno_escolhido != 0 ? retorno : QString());
}

void FrmLocalizaAluno::limpa_resultado()
{
    // Run before every search, so a failed or empty search shows none of the previous student's
    // data.
    for (QLineEdit* c : {Text5, Text6, text7, Text8, Text11})
        c->clear();
}

// Searches the student last returned by the lookup (code 0 finds nothing), whatever Text2 shows. With
// several enrollments in the year the first row the database returns is shown.
void FrmLocalizaAluno::Command1_Click()
{
    // The seven tables are joined in the WHERE clause, so an enrollment whose class lacks a
    // matching teacher, course or period row gives no row. Both numbers go into the text as
    // integers.
    comando_sql =
        "select cursos.cnome as nomeCurso,nchamada,classes.cnome as nomeClasse,professores.cnome as "
        "nomeProfessor,alunos_classe.csituacao from alunos,alunos_classe,periodo_cursos_classes,classes,"
        "periodo_cursos,cursos,professores "
        " Where alunos.ncodigo = alunos_classe.nAluno And alunos_classe.nperiodo_curso_classe = "
        "periodo_cursos_classes.ncodigo And periodo_cursos_classes.nclasse = classes.ncodigo And "
        "periodo_cursos_classes.ntitular = professores.ncodigo And periodo_cursos_classes.nperiodo_curso = "
        "periodo_cursos.ncodigo And periodo_cursos.ncurso = cursos.ncodigo And periodo_cursos.nano_letivo = " +
        QString::number(ano_letivo_atual) + " And alunos.ncodigo = " + QString::number(codigo_aluno_escolhido);
    limpa_resultado();
    // A failed read has been reported with its own error; it is not a student without enrollments.
    if (!leu_ou_avisa(registros.abre(comando_sql))) {
        // The result is closed on each of the three ways out of this method.
        registros.fecha();
        return;
    }
    // Only an empty result is reported as a student with no movement this year.
    if (registros.vazio()) {
        registros.fecha();
        mensagem(SEM_MOVIMENTO, "Velinor", Icone::Informacao);
        return;
    }
    // a value without content is an empty box (a null roll number is not 0)
    auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    // Fields are read from row 0 by the aliases in the select list; nchamada and csituacao keep
    // their column names.
    Text5->setText(texto(registros.campo(0, "nomeCurso")));
    Text6->setText(texto(registros.campo(0, "nomeClasse")));
    text7->setText(texto(registros.campo(0, "nomeProfessor")));
    Text8->setText(texto(registros.campo(0, "csituacao")));
    Text11->setText(texto(registros.campo(0, "nchamada")));
    registros.fecha();
}
