/*
 * A base modal lookup dialog, FrmConsulta, and its configured members. The constructor builds the
 * grid, an optional search box and the two buttons from a Configuracao. On first show the dialog
 * loads sql_lista into an on-demand list, ListaSobDemanda. Enter in the search box reads the
 * search statement away from the window and replaces the list when its rows arrive. A choice
 * writes the row's code into the configured global and the name into retorno. A cancel, whether
 * from the button, the close box or Esc, writes 0 and an empty text. Each member supplies only its
 * statements and a Configuracao built from the defaults in configuracao().
 */
#include "consultas.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/lista_sob_demanda.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/padrao_cadastro.h"
#include "nucleo/perfil.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The student-type condition of the lists: none in a program without a type of its own (tipo_modulo 0,
// modcon), whose lookups list the rows of every teaching level.
QString do_tipo()
{
    // The text is appended directly after existing conditions, so every statement that uses it
    // must already have a where clause. With tipo_modulo 3, for example, it adds " and ntipo=3".
    return perfil().tipo_modulo != 0 ? " and ntipo=" + QString::number(perfil().tipo_modulo) : QString();
}
// The global is read each time a statement is built, so a list reflects the year selected when it
// loads, not when the dialog was created.
QString ano() { return QString::number(ano_letivo_atual); }
}

FrmConsulta::FrmConsulta(QWidget* pai, const Configuracao& c) : QDialog(pai), cfg(c)
{
    setObjectName(cfg.nome);
    setWindowTitle(cfg.titulo);
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A fixed-size dialog gets no minimise or maximise buttons; a resizable one gets both.
    f |= cfg.redimensiona ? Qt::WindowMinMaxButtonsHint : Qt::MSWindowsFixedSizeDialogHint;
    setWindowFlags(f);

    auto* l = new QVBoxLayout(this);
    if (!cfg.legenda.isEmpty())
        l->addWidget(rotulo(this, cfg.legenda));
    grade = cria_grade(this, cfg.grade);
    lista_ = new ListaSobDemanda(grade);
    // Called when only part of the list could be read; it warns and reports whether the rows shown
    // are incomplete.
    lista_->ao_ler_so_parte = [this] { avisa_falha_banco(lista_->erro(), lista_->incompleta()); };
    // The filter lets eventFilter catch Enter in the grid before the grid or the dialog's default
    // button acts on it.
    grade->installEventFilter(this);
    connect(grade, &QTableWidget::cellDoubleClicked, this, [this] { escolhe(); });
    const int linha = grade->verticalHeader()->defaultSectionSize();
    // The width is the list column in pixels plus room for the vertical scroll bar, both frames
    // and a 4-pixel margin, so column 1 fits without a horizontal bar. For example, 6000 twips
    // become twips(6000) pixels plus those extras.
    const int largura = twips(cfg.largura) + grade->verticalScrollBar()->sizeHint().width() + 2 * grade->frameWidth() + 4;
    // A hand-filled grid is exactly minimo_linhas rows tall, header included (15 rows for the
    // teacher lookup). Any other grid gets 14 rows with no frame allowance.
    const int altura = cfg.minimo_linhas > 0 ? cfg.minimo_linhas * linha + 2 * grade->frameWidth() : 14 * linha;
    // A resizable dialog may grow beyond this size; a fixed one keeps the grid at exactly this
    // size.
    if (cfg.redimensiona)
        grade->setMinimumSize(largura, altura);
    else
        grade->setFixedSize(largura, altura);
    l->addWidget(grade);

    if (cfg.busca != Busca::Nenhuma) {
        // Created only for a lookup with a search; busca() and eventFilter both allow for the null
        // pointer left otherwise.
        CaixaDeBusca = new QLineEdit(this);
        CaixaDeBusca->setObjectName("CaixaDeBusca");
        CaixaDeBusca->installEventFilter(this);
        l->addWidget(CaixaDeBusca);
    }

    botao_ok = botao(this, cfg.texto_ok, cfg.ok);
    botao_cancela = botao(this, cfg.texto_cancela, cfg.cancela);
    connect(botao_ok, &QPushButton::clicked, this, &FrmConsulta::escolhe);
    connect(botao_cancela, &QPushButton::clicked, this, &FrmConsulta::cancela);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    // The two buttons are the same in both layouts; cancela_antes only decides which one stands
    // first after the stretch.
    botoes->addWidget(cfg.cancela_antes ? botao_cancela : botao_ok);
    botoes->addWidget(cfg.cancela_antes ? botao_ok : botao_cancela);
    l->addLayout(botoes);
    if (!cfg.redimensiona)
        l->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmConsulta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog shown again, for example after being hidden, is not re-centred and its list is not
    // reloaded, so the rows and current row stay as they were.
    if (carregada_)
        return;
    carregada_ = true;
    // Centred after the base showEvent, when the frame geometry is known; if neither the window's
    // screen nor a primary screen exists, the dialog keeps its position.
    if (cfg.centralizada) {
        if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(tela->availableGeometry().center());
            move(r.topLeft());
        }
    }
    carrega();
    // Focus goes to the grid so Enter and the arrow keys act on the list straight away.
    grade->setFocus();
}

// Reloads the whole list from sql_lista; members expose it as mostra_dados or mostra_cursos so
// callers can refresh an open dialog.
void FrmConsulta::carrega() { dados_da_grid(sql_lista()); }

OpcoesGrade FrmConsulta::opcoes_da_lista() const
{
    OpcoesGrade o;
    // Column 0 holds the code and has width 0, so it is hidden; column 1 shows the text at the
    // configured width.
    o.larguras = {0, cfg.largura};
    if (!cfg.cabecalho.isEmpty()) {
        // Hand-filled under a header row, kept at its minimum of rows; the scroll bar shows once the
        // teachers fill the last of those rows.
        o.cabecalho = QStringList{QString(), cfg.cabecalho};
        o.minimo_linhas = cfg.minimo_linhas;
        o.barra = BarraDoMinimo::AoAtingir;
    }
    return o;
}

void FrmConsulta::dados_da_grid(const QString& sql, const QVariantList& valores)
{
    comando_sql = sql;
    // The optional values bind the statement's placeholders in order; the plain list passes none.
    lista_aberta(lista_->abre(sql, valores, opcoes_da_lista()));
}

void FrmConsulta::lista_aberta(bool aberta)
{
    if (!aberta) {
        avisa_falha_banco(lista_->erro(), "Não foi possível ler o banco de dados.");
        // After a failed read the grid is emptied with the same options, so a hand-filled grid
        // still shows its header and minimum rows instead of stale data.
        lista_->esvazia(opcoes_da_lista());
    }
    if (cfg.ponteiro)
        grade->viewport()->setCursor(lista_->linhas() > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FrmConsulta::busca()
{
    if (!CaixaDeBusca)
        return;
    // Busca::Comeca matches the typed text at the start of the name; Busca::Contem matches it
    // anywhere.
    const bool so_inicio = cfg.busca == Busca::Comeca;
    // Its first rows are read away from the window (a name few rows hold is looked for through the whole
    // list); the list shown stays until they come, and a newer search or the window closed drops it.
    const LeituraAparte leitura = leitura_da_busca();
    comando_sql = leitura.sql;
    // The pattern is the only bound value, and it fills the single placeholder that sql_busca
    // leaves after COMO_BUSCA.
    lista_->abre_aparte(leitura, {padrao_busca(CaixaDeBusca->text(), so_inicio)}, opcoes_da_lista(),
                        [this](bool aberta) { lista_aberta(aberta); });
}

void FrmConsulta::escolhe()
{
    // Only a data row that holds a code is a choice: the header, filler rows and an empty list are not.
    const qint32 codigo = codigo_da_linha(grade);
    if (codigo == 0)
        return;
    // A null code pointer still allows a choice; only retorno is set then.
    if (cfg.codigo)
        *cfg.codigo = codigo;
    // Column 1 is the visible text, for example "course - class - period" for classes of the year
    // or the student's name for enrollments.
    retorno = texto_da_celula(grade, grade->currentRow(), 1);
    accept();
}

void FrmConsulta::cancela()
{
    if (cfg.codigo)
        *cfg.codigo = 0;
    retorno.clear();
    // Calls the base reject directly, because this class's reject calls cancela and calling it
    // here would loop.
    QDialog::reject();
}

// The close box, the system menu and (where bound) Esc: a cancel.
void FrmConsulta::reject() { cancela(); }

void FrmConsulta::keyPressEvent(QKeyEvent* e)
{
    // With esc_cancela false (the teacher lookup), a plain Esc is swallowed and the dialog stays
    // open; Esc with a modifier still reaches the base handler.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && !cfg.esc_cancela) {
        e->accept();  // no button answers Esc here
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FrmConsulta::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (enter && o == CaixaDeBusca) {
            busca();
            return true;
        }
        if (enter && o == grade) {
            if (cfg.enter_escolhe)
                escolhe();
            // Enter in the grid is consumed whether or not it chooses, so with enter_escolhe false
            // it does nothing at all and the default button does not fire.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// --- the members ---------------------------------------------------------------------------------------

namespace {
// Sets only the fields that every member differs in; everything else keeps the defaults declared
// in Configuracao.
FrmConsulta::Configuracao configuracao(const QString& nome, const QString& titulo, qint32* codigo, int largura,
                                       FrmConsulta::Busca busca = FrmConsulta::Busca::Nenhuma)
{
    FrmConsulta::Configuracao c;
    c.nome = nome;
    c.titulo = titulo;
    c.codigo = codigo;
    c.largura = largura;
    c.busca = busca;
    return c;
}
}

FrmConsultaCursos::FrmConsultaCursos(QWidget* pai)
    : FrmConsulta(pai, configuracao("FrmConsultaCursos", "Consulta de cursos cadastrados", &codigo_curso_escolhido,
                                    6000, Busca::Contem))
{
}
QString FrmConsultaCursos::sql_lista() const { return "select ncodigo,cnome from cursos order by cnome"; }
QString FrmConsultaCursos::sql_busca() const
{
    // The pattern placeholder comes straight after the name column, as the search protocol
    // requires.
    return QString("select ncodigo,cnome from cursos where cnome") + COMO_BUSCA + " order by cnome";
}

namespace {
FrmConsulta::Configuracao periodos()
{
    auto c = configuracao("FrmConsultaPeriodos", "Consulta de períodos cadastrados", &codigo_periodo_escolhido, 6000);
    // The only member whose dialog can be resized and maximised; its grid size becomes a minimum.
    c.redimensiona = true;
    return c;
}
}
FrmConsultaPeriodos::FrmConsultaPeriodos(QWidget* pai) : FrmConsulta(pai, periodos()) {}
// Takes every column; the first two are used as the code and the text.
QString FrmConsultaPeriodos::sql_lista() const { return "select * from periodos where ncodigo >=5"; }

FrmConsultaCursosdoAno::FrmConsultaCursosdoAno(QWidget* pai)
    : FrmConsulta(pai, configuracao("FrmConsultaCursosdoAno", "Consulta de cursos/séries", &codigo_curso_escolhido, 5000))
{
}
QString FrmConsultaCursosdoAno::sql_lista() const
{
    // The code chosen is the course-of-year row, periodo_cursos.ncodigo, not cursos.ncodigo, but
    // it goes into the same global as FrmConsultaCursos.
    return "select periodo_cursos.ncodigo,cursos.cnome||' - '||periodos.cdescricao from periodos,periodo_cursos,cursos "
           " where periodos.ncodigo = periodo_cursos.nperiodo and periodo_cursos.ncurso = cursos.ncodigo and "
           "periodo_cursos.nano_letivo=" +
           ano() + do_tipo() + " order by cursos.cnome";
}

FrmConsultaClasses::FrmConsultaClasses(QWidget* pai)
    : FrmConsulta(pai, configuracao("FrmConsultaClasses", "Consulta de classes", &codigo_classe_escolhida, 3000))
{
}
QString FrmConsultaClasses::sql_lista() const { return "select * from classes order by cnome"; }

FrmConsultaAlunos::FrmConsultaAlunos(QWidget* pai)
    : FrmConsulta(pai, configuracao("FrmConsultaAlunos", "Consulta de alunos ", &codigo_aluno_escolhido, 5200,
                                    Busca::Contem))
{
}
QString FrmConsultaAlunos::sql_lista() const
{
    // Students with any "Cursando" enrollment are left out; the type condition is appended after
    // the closing bracket, so it filters alunos itself.
    return "SELECT alunos.ncodigo,alunos.cnome from alunos where not exists (select 1 from alunos_classe where "
           "alunos_classe.naluno = alunos.ncodigo and alunos_classe.csituacao='Cursando')" +
           do_tipo() + " order by cnome ";
}
LeituraAparte FrmConsultaAlunos::leitura_da_busca() const
{
    // Matched anywhere in the name: read as the student register's search (see there), in the order of the
    // names of the program's teaching level; every level's students (a program without one) sorted.
    if (perfil().tipo_modulo == 0)
        return {QString("select ncodigo,cnome from alunos where cnome") + COMO_BUSCA +
                " plan sort (alunos natural) order by cnome"};
    // With a program type the search is built around the named type-and-name index, ordered by
    // cnome; the last list names the code column, key and generator that the helper uses.
    return busca_pelo_indice("ncodigo,cnome", "alunos", "ntipo=" + QString::number(perfil().tipo_modulo),
                             "ix_alunos_tipo_nome", "cnome", {"ncodigo", "pk_alunos", "codigo_alunos"});
}
// sql_busca returns the same statement that leitura_da_busca reads, so both ways of reaching the
// search agree.
QString FrmConsultaAlunos::sql_busca() const { return leitura_da_busca().sql; }

namespace {
FrmConsulta::Configuracao cursos_classes()
{
    auto c = configuracao("FrmConsultaCursosClassesDoAno", "Consuta de cursos e classes", &codigo_curso_escolhido, 8000);
    c.legenda = "Cursos";
    // This member renames its buttons: Command2 chooses, Command1 cancels with the caption
    // "&Cancelar", and the cancel button stands first.
    c.ok = "Command2";
    c.cancela = "Command1";
    c.texto_cancela = "&Cancelar";
    c.cancela_antes = true;
    c.ponteiro = false;
    return c;
}
}
FrmConsultaCursosClassesDoAno::FrmConsultaCursosClassesDoAno(QWidget* pai) : FrmConsulta(pai, cursos_classes()) {}
QString FrmConsultaCursosClassesDoAno::sql_lista() const
{
    return sql_classes_do_ano("periodo_cursos_classes.ncodigo,"
                              "cursos.cnome||' - '||classes.cnome||' - '||periodos.cdescricao");
}

FrmConsultaAlunosDaClasse::FrmConsultaAlunosDaClasse(QWidget* pai)
    : FrmConsulta(pai, configuracao("FrmConsultaAlunosDaClasse", "Consulta de alunos da classe",
                                    &codigo_aluno_escolhido, 5200, Busca::Contem))
{
}
namespace {
QString alunos_da_classe()
{
    // codigo_curso_escolhido is read here as a class-of-year code
    // (periodo_cursos_classes.ncodigo), and the code returned is the enrollment
    // alunos_classe.ncodigo, not the student's own code. Every situation is listed.
    return "SELECT alunos_classe.ncodigo,alunos.cnome from alunos,alunos_classe,periodo_cursos_classes where "
           "alunos_classe.naluno = alunos.ncodigo and alunos_classe.nperiodo_curso_classe = "
           "periodo_cursos_classes.ncodigo  and periodo_cursos_classes.ncodigo = " +
           QString::number(codigo_curso_escolhido);
}
}
QString FrmConsultaAlunosDaClasse::sql_lista() const { return alunos_da_classe() + " order by alunos.cnome"; }
QString FrmConsultaAlunosDaClasse::sql_busca() const
{
    // The name condition is added after the class condition, so the search stays within the same
    // class.
    return alunos_da_classe() + " and alunos.cnome" + COMO_BUSCA + " order by alunos.cnome";
}

namespace {
FrmConsulta::Configuracao escolas()
{
    auto c = configuracao("FrmConsultaEscola", "Consulta de escolas cadastradas", &codigo_escola_escolhida, 4000,
                          FrmConsulta::Busca::Comeca);
    // Only the cancel button's object name changes; its caption stays "&Sair".
    c.cancela = "Cmdsair";
    return c;
}
}
FrmConsultaEscola::FrmConsultaEscola(QWidget* pai) : FrmConsulta(pai, escolas()) {}
QString FrmConsultaEscola::sql_lista() const { return "select ncodigo,cnome from escolas where nTipo=1 order by cnome"; }
QString FrmConsultaEscola::sql_busca() const
{
    return QString("select ncodigo,cnome from escolas where nTipo=1 and cnome") + COMO_BUSCA + " order by cnome";
}

namespace {
FrmConsulta::Configuracao professores()
{
    auto c = configuracao("frmConsultaProfessor", "Consulta de professores", &codigo_professor_escolhido, 6000);
    c.grade = "Grid2";
    c.ok = "Command1";
    c.cancela = "Command2";
    c.texto_cancela = "&Cancelar";
    // Esc does nothing and Enter in the grid does not choose, so a teacher is chosen only with the
    // button or a double click.
    c.esc_cancela = false;
    c.enter_escolhe = false;
    c.ponteiro = false;
    c.centralizada = false;
    c.cabecalho = "Professor";
    c.minimo_linhas = 15;
    return c;
}
}
frmConsultaProfessor::frmConsultaProfessor(QWidget* pai) : FrmConsulta(pai, professores()) {}
QString frmConsultaProfessor::sql_lista() const
{
    // ncodigo > 0 leaves out the row with code 0, which could not be chosen anyway because escolhe
    // treats code 0 as no choice.
    return "select ncodigo,cnome from professores where ncodigo >0 order by cnome ";
}
