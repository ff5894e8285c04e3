/*
 * Keeps the list of courses offered in the current school year for the profile's module type. The
 * clerk picks a course, and a period when the profile gives each course one; Gravar inserts it and
 * Excluir deletes the selected row. The search windows return their choices through the globals
 * codigo_curso_escolhido and codigo_periodo_escolhido, and carrega clears both, reloads the grid
 * and empties the boxes after each change. A deletion holds only while the row's version matches
 * the one the list read.
 */
#include "frm_periodo_cursos.h"
#include "consultas.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int LINHAS_GRADE = 17;   // header included
constexpr int PERIODO_ANUAL = 7;   // the period of every course where courses take no chosen period
constexpr int COLUNA_VERSAO = 3;   // hidden: the version of the row when the list was read
}

frmPeriodoCursos::frmPeriodoCursos(QWidget* pai) : QDialog(pai)
{
    setObjectName("frmPeriodoCursos");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The period box and its search button are created only when this setting is on. Later code
    // checks for a missing Text1.
    const bool com_periodo = perfil().periodo_por_curso;

    auto* cabeca = titulo_planejamento(this, "Cursos do ano letivo");

    auto* quadro = new QGroupBox("Escolha o curso e o período", this);
    auto* q = new QGridLayout(quadro);
    Text2 = campo_texto(q, 0, "Curso:", "Text2", 0);
    Text2->setReadOnly(true);
    Command4 = botao_consulta(quadro, "Command4");
    q->addWidget(Command4, 0, 2);
    if (com_periodo) {
        Text1 = campo_texto(q, 1, "Período:", "Text1", 0);
        Text1->setReadOnly(true);
        Command3 = botao_consulta(quadro, "Command3");
        q->addWidget(Command3, 1, 2);
    }
    CmdOk = botao(quadro, "&Gravar", "CmdOk");
    Command2 = botao(quadro, "&Cancelar", "Command2");
    q->addWidget(CmdOk, 0, 3);
    // With a period row, Cancelar goes under Gravar; without one, it sits beside Gravar in column
    // 4.
    q->addWidget(Command2, com_periodo ? 1 : 0, com_periodo ? 3 : 4);
    q->setColumnStretch(1, 1);

    Grid1 = cria_grade(this, "Grid1");
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setMinimumWidth(twips(8100) + 24);
    ajusta_altura(Grid1, LINHAS_GRADE);
    CmdExcluir = botao(this, "&Excluir", "CmdExcluir");
    Command1 = botao(this, "&Sair", "Command1");

    auto* l = new QVBoxLayout(this);
    l->addWidget(cabeca);
    l->addWidget(quadro);
    l->addWidget(Grid1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(CmdExcluir);
    botoes->addWidget(Command1);
    l->addLayout(botoes);

    QList<QWidget*> ordem{Text2, Command4};
    if (com_periodo)
        ordem << Text1 << Command3;
    ordem << CmdOk << Command2 << Command1 << CmdExcluir << Grid1;
    // Tab order is chained pair by pair through the list, so the period widgets are skipped when
    // they do not exist.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    connect(Command4, &QPushButton::clicked, this, [this] { consulta_cursos(); });
    if (com_periodo)
        connect(Command3, &QPushButton::clicked, this, [this] { consulta_periodos(); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { grava(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancela(); });
    connect(CmdExcluir, &QPushButton::clicked, this, [this] { exclui(); });
    // Sair is the cancel button: Esc closes the window too.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);

    OpcoesTeclas teclas;
    // The key opens the search for whichever box has focus.
    teclas.f12 = [this](QWidget* foco) {
        if (foco == Text2)
            consulta_cursos();
        else if (foco == Text1 && Text1)
            consulta_periodos();
    };
    instala_teclas(this, teclas);
    seleciona_ao_entrar(this);

    carrega();
}

void frmPeriodoCursos::carrega()
{
    codigo_periodo_escolhido = 0;
    codigo_curso_escolhido = 0;
    // The year shown in the title is the global ano_letivo_atual, which carrega reads again on
    // every reload.
    setWindowTitle("Cadastro de cursos do ano letivo de " + QString::number(ano_letivo_atual));
    carrega_cursos_do_ano();
    limpa_campos();
}

void frmPeriodoCursos::limpa_campos()
{
    Text2->clear();
    if (Text1)
        Text1->clear();
}

void frmPeriodoCursos::carrega_cursos_do_ano()
{
    // Only rows of the current year and of the profile's module type are listed. The version is
    // selected last so it lands in the hidden COLUNA_VERSAO.
    comando_sql = "select periodo_cursos.ncodigo,cursos.cnome,periodos.cdescricao,"
                  "periodo_cursos.rdb$record_version from cursos,periodo_cursos,"
                  "periodos,ano_letivo where periodo_cursos.ncurso = cursos.ncodigo and "
                  "periodo_cursos.nano_letivo = ano_letivo.nano and periodo_cursos.nperiodo = periodos.ncodigo "
                  " and ano_letivo.nano = " +
                  QString::number(ano_letivo_atual) + " and ntipo=" + QString::number(perfil().tipo_modulo);
    // If the read fails, the grid keeps its previous rows.
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return;
    preenche_grade(Grid1, registros,
                   {{"", "Curso/Série", "Período", ""}, {0, 5100, 3000, 0}, LINHAS_GRADE, BarraDoMinimo::AoAtingir});
    ajusta_colunas(Grid1);
    registros.fecha();
}

void frmPeriodoCursos::consulta_cursos() { escolhe_com<FrmConsultaCursos>(this, codigo_curso_escolhido, Text2); }

void frmPeriodoCursos::consulta_periodos()
{
    escolhe_com<FrmConsultaPeriodos>(this, codigo_periodo_escolhido, Text1);
}

void frmPeriodoCursos::grava()
{
    const bool com_periodo = perfil().periodo_por_curso;
    // A save with no course, or with no period when periods are required, does nothing and shows
    // no message.
    if (codigo_curso_escolhido == 0 || (com_periodo && codigo_periodo_escolhido == 0))
        return;
    comando_sql = "insert into periodo_cursos(nperiodo,ncurso,nano_letivo,ntipo)values(?,?,?,?)";
    const qint32 periodo = com_periodo ? codigo_periodo_escolhido : qint32(PERIODO_ANUAL);
    // The parameters follow the insert's column order: period, course, year, type.
    if (!executa_comando(comando_sql, {periodo, codigo_curso_escolhido, ano_letivo_atual, perfil().tipo_modulo})) {
        trata_erro(erro_banco());
        return;
    }
    // Reloading clears the chosen codes, so the next save needs a fresh choice.
    carrega();
}

void frmPeriodoCursos::cancela()
{
    limpa_campos();
    codigo_curso_escolhido = 0;
    codigo_periodo_escolhido = 0;
}

void frmPeriodoCursos::exclui()
{
    const qint32 codigo = codigo_da_linha(Grid1);
    if (codigo == 0)
        return;
    if (!confirma_exclusao())
        return;
    // The delete matches the row's code and also its version as listed. A refusal runs carrega and
    // shows "Nada foi excluído."; a success reloads the list here.
    if (grava_sobre_o_mostrado("delete from periodo_cursos where ncodigo=" + QString::number(codigo) +
                                   " and rdb$record_version = ?",
                               {}, versao_da_linha(Grid1, COLUNA_VERSAO), [this] { carrega(); },
                               "Nada foi excluído."))
        carrega();
}
