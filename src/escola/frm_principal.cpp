#include "frm_principal.h"
#include "frm_cad_aluno.h"
#include "frm_escolhe_ano.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>

namespace {
FrmPrincipal* principal_atual = nullptr;

// Items enabled only while a school year is selected, in the order they are switched.
const char* const ITENS_DO_ANO[] = {"CursoDoAnoLetivo", "MontaClasse", "AtribuiAulas", "Matriculas",
                                    "LanctoAlunosDesistente", "LancaDispensa", "Ficha", "Rematricula",
                                    "RemanejamentoAlunos", "DesfazRemanejamento", "TransferenciaDeAlunos",
                                    "DesfazTransferencia"};
// Items whose side pair follows the year while the menu entry, if any, stays enabled.
const char* const PARES_DO_ANO[] = {"MenuCadastroAlunos", "Promocao"};
}

FrmPrincipal* FrmPrincipal::atual() { return principal_atual; }

FrmPrincipal::FrmPrincipal(QWidget* pai) : JanelaPrincipal("Velinor - Módulo " + perfil().nome_modulo, pai)
{
    principal_atual = this;
    cr = new ControleRelatorio(this);
    define_controle_relatorio(cr);
    define_volta_a_maximizar(perfil().volta_a_maximizar);
    cria_menus();
    monta_paineis(
        {{7, "Ano Letivo", "MenuSelecionaAnoLetivo", QStyle::SP_FileDialogDetailedView, perfil().ano_pelo_rotulo},
         {1, "Cadastro de alunos", "MenuCadastroAlunos", QStyle::SP_DirHomeIcon},
         {2, "Cursos do ano letivo", "CursoDoAnoLetivo", QStyle::SP_FileDialogListView},
         {3, "Montagem de classes", "MontaClasse", QStyle::SP_FileDialogNewFolder},
         {4, "Montagem de aulas", "AtribuiAulas", QStyle::SP_FileDialogContentsView},
         {5, "Matriculas", "Matriculas", QStyle::SP_FileIcon},
         perfil().tem_promocao ? ParLateral{6, "Promoção de classes", "Promocao", QStyle::SP_ArrowUp}
                               : ParLateral{6, "Ficha de notas e faltas", "Ficha", QStyle::SP_FileDialogInfoView}},
        palette().color(QPalette::Window));
    verifica_ano();
    // Rows the update left to mend: the year's choice and the windows that mend them (a course of the year
    // offered twice: its classes moved in "Montagem de classes", the repeat deleted; an enrollment
    // "Cursando" in a closed class: the class reopened on the grade sheet, or its promotion undone).
    if (banco_por_concluir())
        oferece_so({"MenuSelecionaAnoLetivo", "CursoDoAnoLetivo", "MontaClasse",
                    perfil().tem_ficha ? "Ficha" : "Promocao"});
}

FrmPrincipal::~FrmPrincipal()
{
    if (principal_atual == this)
        principal_atual = nullptr;
}

void FrmPrincipal::cria_menus()
{
    QMenu* cad = menuBar()->addMenu("Cadastros");
    cad->setObjectName("MenuCadastros");
    item_de_menu(cad, "MenuCadastroAlunos", "Alunos");
    QMenu* ano = menuBar()->addMenu("Ano Letivo");
    ano->setObjectName("MenuAnoLetivo");
    item_de_menu(ano, "MenuSelecionaAnoLetivo", "Selecionar Ano Letivo");
    QMenu* esp = menuBar()->addMenu("Processos");
    esp->setObjectName("Especificos");
    item_de_menu(esp, "CursoDoAnoLetivo", "Cursos do ano letivo");
    item_de_menu(esp, "MontaClasse", "Montagem de classes");
    item_de_menu(esp, "AtribuiAulas", "Montagem de aulas");
    item_de_menu(esp, "Matriculas", "Matriculas");
    esp->addSeparator();
    item_de_menu(esp, "LanctoAlunosDesistente", "Lançamento de alunos desistentes");
    item_de_menu(esp, "LancaDispensa", "Lançamento de dispensas do aluno");
    esp->addSeparator();
    if (perfil().tem_ficha) {
        item_de_menu(esp, "Ficha", "Ficha de notas e faltas");
        esp->addSeparator();
    }
    item_de_menu(esp, "Rematricula", "Rematricula");
    esp->addSeparator();
    item_de_menu(esp, "RemanejamentoAlunos", "Remanejamento de alunos");
    item_de_menu(esp, "DesfazRemanejamento", "Desfazer processo de remanejamento");
    esp->addSeparator();
    item_de_menu(esp, "TransferenciaDeAlunos", "Transferência de alunos");
    item_de_menu(esp, "DesfazTransferencia", "Desfazer processo de transeferência");
}

bool FrmPrincipal::eventFilter(QObject* o, QEvent* e)
{
    // Where the profile says so, the caption of the register opens it beside the main window.
    if (perfil().cadastro_alunos_sem_modal && e->type() == QEvent::MouseButtonRelease &&
        o->objectName() == "Label1" && static_cast<QWidget*>(o)->isEnabled() &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        abre_cadastro_alunos_sem_modal();
        return true;
    }
    return JanelaPrincipal::eventFilter(o, e);
}

void FrmPrincipal::liga_menus(bool habilitado)
{
    for (const char* nome : ITENS_DO_ANO)
        habilita_item(nome, habilitado);
    for (const char* nome : PARES_DO_ANO)
        habilita_pares(nome, habilitado);
}

void FrmPrincipal::habilita_menus() { liga_menus(true); }
void FrmPrincipal::desabilita_menus() { liga_menus(false); }

void FrmPrincipal::verifica_ano()
{
    define_status("Velinor - Programa para controle escolar",
                  ano_letivo_atual != 0 ? "Ano letivo de " + QString::number(ano_letivo_atual) + " selecionado..."
                                        : "Nenhum ano letivo selecionado...");
    liga_menus(ano_letivo_atual != 0);
}

bool FrmPrincipal::executa_item(const QString& nome)
{
    if (nome == "MenuSelecionaAnoLetivo") {
        abre_janela<FrmEscolheAno>(this);
        verifica_ano();
        return true;
    }
    return item_habilitado(nome) && abre_janela_do_item(this, nome);
}

void FrmPrincipal::abre_cadastro_alunos_sem_modal()
{
    // One register at a time beside the main window; a second click brings it forward.
    if (!cadastro_alunos_) {
        cadastro_alunos_ = new frmCadAluno(this);
        cadastro_alunos_->setAttribute(Qt::WA_DeleteOnClose);
        cadastro_alunos_->setWindowModality(Qt::NonModal);
    }
    cadastro_alunos_->show();
    cadastro_alunos_->raise();
    cadastro_alunos_->activateWindow();
}
