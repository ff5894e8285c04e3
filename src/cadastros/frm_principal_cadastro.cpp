/*
 * Builds modcad's main window and sends every menu item and side icon, by its name, to the window
 * that name opens. The constructor adds the two menus and eight side panels, each tied to a name
 * that janelas() maps to a function opening its dialog. executa_item looks the name up and opens
 * the dialog only when item_habilitado agrees. executa_modcad sets the program title and gives
 * inicializa_sistema two callbacks: one runs the main window's event loop, the other opens the
 * database-access dialog.
 */
#include "cadastros/frm_principal_cadastro.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_ano.h"
#include "cadastros/frm_cad_escola_local.h"
#include "cadastros/frm_cad_usuario.h"
#include "cadastros/frm_configuracao.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/inicio.h"
#include <QApplication>
#include <QMenuBar>
#include <functional>

namespace {

// Every window of the program, by the name of the menu item that opens it.
const QMap<QString, std::function<void(QWidget*)>>& janelas()
{
    // A function-local static, built once on the first call and shared afterwards; a name missing
    // from this map opens nothing.
    static const QMap<QString, std::function<void(QWidget*)>> mapa = {
        {"Cadescola", [](QWidget* p) { abre_janela<FrmCadEscolaLocal>(p); }},
        {"CadEscolaExterna", [](QWidget* p) { abre_janela<FrmEscolaExterna>(p); }},
        {"professor", [](QWidget* p) { abre_janela<FrmCadProfessores>(p); }},
        {"Curso", [](QWidget* p) { abre_janela<FrmCadCurso>(p); }},
        {"disciplina", [](QWidget* p) { abre_janela<FrmCadDisciplinas>(p); }},
        {"CadClassificaClasse", [](QWidget* p) { abre_janela<FrmCadClasse>(p); }},
        {"IniciaAnoLetivo", [](QWidget* p) { abre_janela<FrmCadAno>(p); }},
        {"Cadusuario", [](QWidget* p) { abre_janela<FrmCadusuario>(p); }},
        {"ConfiguraBanco", [](QWidget* p) { abre_janela<FrmConfiguracao>(p); }},
    };
    return mapa;
}

}  // namespace

FrmPrincipalCadastro::FrmPrincipalCadastro(QWidget* pai) : JanelaPrincipal("Velinor - Módulo de Cadastro", pai)
{
    QMenu* cad = menuBar()->addMenu("Cadastros");
    cad->setObjectName("MenuCadastros");
    // The second argument is the key that janelas() must hold; the label and the shortcut are only
    // what the user sees.
    item_de_menu(cad, "Cadescola", "Dados da escola", QKeySequence("Ctrl+E"));
    item_de_menu(cad, "CadEscolaExterna", "Escolas", QKeySequence("Ctrl+S"));
    cad->addSeparator();
    item_de_menu(cad, "professor", "Professores", QKeySequence("Ctrl+P"));
    item_de_menu(cad, "Curso", "Cursos", QKeySequence("Ctrl+O"));
    item_de_menu(cad, "disciplina", "Disciplinas", QKeySequence("Ctrl+D"));
    cad->addSeparator();
    item_de_menu(cad, "CadClassificaClasse", "Tipos de turma", QKeySequence("Ctrl+T"));
    item_de_menu(cad, "IniciaAnoLetivo", "Ano Letivo");
    QMenu* conf = menuBar()->addMenu("Configurações");
    conf->setObjectName("MenuConfiguracao");
    item_de_menu(conf, "Cadusuario", "Gerenciamente de usuários");
    item_de_menu(conf, "ConfiguraBanco", "Banco de dados");

    // Each panel carries an order number, a caption, the item name it opens and a standard icon.
    // "ConfiguraBanco" has a menu entry but no panel.
    monta_paineis({{1, "Estabelecimento", "Cadescola", QStyle::SP_DirHomeIcon},
                   {2, "Professores", "professor", QStyle::SP_FileDialogContentsView},
                   {3, "Escolas", "CadEscolaExterna", QStyle::SP_ComputerIcon},
                   {4, "Cursos", "Curso", QStyle::SP_FileDialogListView},
                   {5, "Disciplinas", "disciplina", QStyle::SP_FileDialogDetailedView},
                   {6, "Tipo de turmas", "CadClassificaClasse", QStyle::SP_FileDialogNewFolder},
                   {7, "Ano Letivo", "IniciaAnoLetivo", QStyle::SP_FileDialogInfoView},
                   {8, "Usuários", "Cadusuario", QStyle::SP_DialogApplyButton}},
                  palette().color(QPalette::Window), 36, 6);
    define_status("Velinor - Programa para controle escolar", "Módulo de cadastro");
    // Rows the update left to mend: two users whose names differ only by case are renamed here.
    if (banco_por_concluir())
        oferece_so({"Cadusuario"});
}

bool FrmPrincipalCadastro::executa_item(const QString& nome)
{
    // An unknown name and a disabled item both return false, so a disabled item opens nothing even
    // when it is called directly.
    const auto j = janelas().constFind(nome);
    if (j == janelas().constEnd() || !item_habilitado(nome))
        return false;
    (*j)(this);
    return true;
}

int executa_modcad()
{
    define_titulo_programa("VLN_CADASTROS");
    return inicializa_sistema(
        [] {
            // The main window lives on the lambda's stack, so it is destroyed when the event loop
            // returns.
            FrmPrincipalCadastro principal;
            principal.show();
            return QApplication::exec();
        },
        [] { abre_janela<FrmConfiguracao>(); });
}
