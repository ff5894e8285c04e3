/*
 * Runs the query module: it sets the program profile, starts the system and opens the main window,
 * whose menu and side panels offer the school-year choice and the two global queries. Both queries
 * are enabled only while ano_letivo_atual is not zero, and verifica_ano re-checks this at start-up
 * and each time the year window closes. Every action goes through executa_item, which refuses
 * disabled items before it opens any window.
 */
#include "consultas/frm_principal_consulta.h"
#include "cadastros/frm_configuracao.h"
#include "consultas/frm_consulta_situacao_curso.h"
#include "consultas/frm_localiza_aluno.h"
#include "escola/frm_escolhe_ano.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/globais.h"
#include "nucleo/inicio.h"
#include "nucleo/perfil.h"
#include <QAction>
#include <QApplication>
#include <QMenuBar>

namespace {
// The items that need a selected year; "Ano Letivo" always responds.
const char* const ITENS_DO_ANO[] = {"MenuLocalizaAluno", "ConsultaSituacaoCurso"};
}

FrmPrincipalConsulta::FrmPrincipalConsulta(QWidget* pai) : JanelaPrincipal("Velinor - Módulo de Consultas", pai)
{
    QMenu* consultas = menuBar()->addMenu("Consultas");
    consultas->setObjectName("MenuConsultas");
    // Each item is registered by name, and the panels below reuse these names, so enabling or
    // running a name acts on the menu entry and its panel together.
    item_de_menu(consultas, "MenuLocalizaAluno", "Localizar Aluno");
    item_de_menu(consultas, "ConsultaSituacaoCurso", "Situação dos cursos");
    item_de_menu(nullptr, "SelecionaAno", "Ano Letivo");
    monta_paineis({{7, "Ano Letivo", "SelecionaAno", QStyle::SP_FileDialogDetailedView},
                   {1, "Localização do aluno", "MenuLocalizaAluno", QStyle::SP_FileDialogContentsView},
                   {2, "Situação dos cursos", "ConsultaSituacaoCurso", QStyle::SP_FileDialogListView}},
                  Qt::white);
    // Sets the first status text and enabled state before the window is shown; no year is selected
    // yet unless ano_letivo_atual was already set.
    verifica_ano();
}

void FrmPrincipalConsulta::verifica_ano()
{
    // A year value of 0 means no year is selected; any other value is shown in the status and
    // enables the queries.
    const bool ha_ano = ano_letivo_atual != 0;
    define_status("Velinor - Programa para controle escolar",
                  ha_ano ? "Ano letivo de " + QString::number(ano_letivo_atual) + " selecionado..."
                         : "Nenhum ano letivo selecionado...");
    // item by item: the menu entries and their side pairs
    for (const char* nome : ITENS_DO_ANO)
        habilita_item(nome, ha_ano);
}

bool FrmPrincipalConsulta::executa_item(const QString& nome)
{
    const QAction* a = item(nome);
    if (!a || !a->isEnabled())
        return false;
    // After the year window closes the selection may have changed, so verifica_ano runs again and
    // the status and query items follow the new year or its absence.
    if (nome == "SelecionaAno") {
        abre_janela<FrmEscolheAno>(this);
        verifica_ano();
    } else if (nome == "MenuLocalizaAluno") {
        abre_janela<FrmLocalizaAluno>(this);
    } else {
        abre_janela<FrmConsultaSituacaoCurso>(this);
    }
    return true;
}

void define_programa_consultas()
{
    PerfilModulo p;
    // Type 0 makes the lookups add no student-type condition to their statements.
    p.tipo_modulo = 0;
    p.nome_modulo = "Consultas";
    p.titulo = "VLN_CADASTROS";
    define_perfil(p);
    define_titulo_programa(p.titulo);
}

int executa_modcon()
{
    define_programa_consultas();
    return inicializa_sistema(
        [] {
            // none of the queries mends the rows the update left: nothing opens until they are mended
            if (banco_por_concluir()) {
                mensagem(mensagem_banco_por_concluir({}), "Velinor", Icone::Aviso);
                // The main window is never built in this case, and the start-up returns 1 as the
                // exit code.
                return 1;
            }
            FrmPrincipalConsulta principal;
            principal.show();
            return QApplication::exec();
        },
        [] { abre_janela<FrmConfiguracao>(); });
}
