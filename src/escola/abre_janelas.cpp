// Which window each item of the main window opens. Each task window is shown modally.
#include "frm_principal.h"
#include "frm_disciplinas_professores_classes.h"
#include "frm_periodo_cursos.h"
#include "frm_periodo_cursos_classe.h"
#include "frm_matriculas.h"
#include "frm_cad_aluno.h"
#include "guarda_ficha.h"
#include "frm_ficha_notas_faltas.h"
#include "frm_promocao.h"
#include "frm_alunos_desistentes.h"
#include "frm_dispensas.h"
#include "frm_rematricula.h"
#include "frm_remanejamento.h"
#include "frm_transferencias.h"
#include "nucleo/dialogos.h"

// Maps an item name of the school main window to its task window and returns true once the name is
// recognised, even when no window ends up open; an unknown name returns false so the caller can
// treat it as unhandled. The names are checked in turn, and at most one window opens per call.
bool abre_janela_do_item(FrmPrincipal* principal, const QString& item)
{
    Q_UNUSED(principal);
    Q_UNUSED(item);
    if (item == "MenuCadastroAlunos")
        return abre_janela<frmCadAluno>(principal), true;
    if (item == "Matriculas")
        return abre_janela<FrmMatriculas>(principal), true;
    if (item == "CursoDoAnoLetivo")
        return abre_janela<frmPeriodoCursos>(principal), true;
    if (item == "MontaClasse")
        return abre_janela<FrmPeriodoCursosClasse>(principal), true;
    if (item == "AtribuiAulas")
        return abre_janela<FrmDisciplinasProfessoresClasses>(principal), true;
    if (item == "LanctoAlunosDesistente")
        return abre_janela<FrmAlunosDesistentes>(principal), true;
    if (item == "LancaDispensa")
        return abre_janela<FrmDispensas>(principal), true;
    if (item == "Rematricula")
        return abre_janela<FrmRematricula>(principal), true;
    if (item == "Ficha")  // the grade sheet of the chosen class opens when the guard lets it
        return (guarda_ficha_notas(principal) ? abre_janela<FrmFichaNotasFaltas>(principal) : 0), true;
    if (item == "Promocao")
        return abre_janela<FrmPromocao>(principal), true;
    if (item == "RemanejamentoAlunos")
        return abre_janela<FrmRemanejamento>(principal), true;
    if (item == "DesfazRemanejamento")
        return abre_janela<FrmDesfazRemanejamento>(principal), true;
    if (item == "TransferenciaDeAlunos")
        return abre_janela<frmTransferencias>(principal), true;
    if (item == "DesfazTransferencia")
        return abre_janela<frmDesfazTransferencia>(principal), true;
    // Any name not listed above, including the names of items this window does not own, falls
    // through to here.
    return false;
}
