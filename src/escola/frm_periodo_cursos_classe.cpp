/*
 * Keeps the classes of the selected school year, each linking a course of the year, a class, a
 * shift, a number and, where the profile has them, a class teacher. carrega fills the grid, then
 * clique_lista copies the current row into the boxes through mostra_dados, which also keeps that
 * class's code, row version and shown shift and number. grava inserts in new mode or updates in
 * browse mode, and exclui deletes. Updates and deletes pass the kept version to
 * grava_sobre_o_mostrado and reload the grid on refusal. Lookups fill the read-only boxes and the
 * chosen codes.
 */
#include "frm_periodo_cursos_classe.h"
#include "consultas.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Sets both the grid's height and the row count given to preenche_grade, so the two stay in step.
constexpr int LINHAS_GRADE = 13;        // header included
constexpr int TAMANHO_TEXTO = 60;       // cTurno and cNumero hold 60 characters
}

FrmPeriodoCursosClasse::FrmPeriodoCursosClasse(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmPeriodoCursosClasse");
    setWindowTitle("Montagem de classes");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Read once here: without class teachers Text5 and Command1 stay nullptr, which is why later
    // loops test each box for null.
    const bool com_titular = perfil().tem_titular;

    auto* cabeca = titulo_planejamento(this, "Montagem de classes");

    auto* quadro = new QGroupBox("Dados da classe", this);
    auto* q = new QGridLayout(quadro);
    int linha = 0;
    Text2 = campo_texto(q, linha, "Curso:", "Text2", 0);
    Command4 = botao_consulta(quadro, "Command4");
    q->addWidget(Command4, linha++, 2);
    Text1 = campo_texto(q, linha, "Classe:", "Text1", 0);
    Command3 = botao_consulta(quadro, "Command3");
    q->addWidget(Command3, linha++, 2);
    if (com_titular) {
        Text5 = campo_texto(q, linha, "Professor titular:", "Text5", 0);
        Command1 = botao_consulta(quadro, "Command1");
        q->addWidget(Command1, linha++, 2);
    }
    Text3 = campo_texto(q, linha++, "Turno:", "Text3", TAMANHO_TEXTO);
    Text4 = campo_texto(q, linha++, "N.º da classe:", "Text4", TAMANHO_TEXTO);
    // These boxes change only through their lookups, which also set the chosen codes that grava
    // checks.
    for (QLineEdit* t : {Text2, Text1, Text5})
        if (t)
            t->setReadOnly(true);
    q->setColumnStretch(1, 1);

    Grid1 = cria_grade(this, "Grid1");
    // 8300 twips is the sum of the visible column widths 4900 + 600 + 2800 set in dados_da_grid.
    Grid1->setMinimumWidth(twips(8300) + 24);
    ajusta_altura(Grid1, LINHAS_GRADE);
    CmdNovo = botao(this, "&Novo", "CmdNovo");
    CmdExcluir = botao(this, "&Excluir", "CmdExcluir");
    CmdOk = botao(this, "&Gravar", "CmdOk");
    Cmdsair = botao(this, "&Sair", "Cmdsair");

    auto* l = new QVBoxLayout(this);
    l->addWidget(cabeca);
    l->addWidget(quadro);
    l->addWidget(rotulo(this, "Classes já cadastradas"));
    l->addWidget(Grid1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {CmdNovo, CmdExcluir, CmdOk, Cmdsair})
        botoes->addWidget(b);
    l->addLayout(botoes);

    // The teacher box and its lookup button join the chain only where they exist; each widget is
    // then linked to the next.
    QList<QWidget*> ordem{Text2, Text1};
    if (com_titular)
        ordem << Text5;
    ordem << Text3 << Text4 << CmdOk << CmdNovo << CmdExcluir << Cmdsair << Command4 << Command3;
    if (com_titular)
        ordem << Command1;
    ordem << Grid1;
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Both signals lead to clique_lista, so moving with the keyboard refreshes the boxes as a
    // click does.
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { clique_lista(); });
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { clique_lista(); });
    connect(Command4, &QPushButton::clicked, this, [this] { consulta_cursos_do_ano(); });
    connect(Command3, &QPushButton::clicked, this, [this] { consulta_classes(); });
    if (com_titular)
        connect(Command1, &QPushButton::clicked, this, [this] { consulta_professores(); });
    connect(CmdNovo, &QPushButton::clicked, this, [this] { novo_ou_cancela(); });
    connect(CmdOk, &QPushButton::clicked, this, [this] { grava(); });
    connect(CmdExcluir, &QPushButton::clicked, this, [this] { exclui(); });
    connect(Cmdsair, &QPushButton::clicked, this, &FrmPeriodoCursosClasse::reject);

    OpcoesTeclas teclas;
    // F12 opens the lookup of the focused box, and only the course and class boxes have one here.
    teclas.f12 = [this](QWidget* foco) {
        if (foco == Text2)
            consulta_cursos_do_ano();
        else if (foco == Text1)
            consulta_classes();
    };
    instala_teclas(this, teclas);
    seleciona_ao_entrar(quadro);

    // Runs last, once the grid, the buttons and the connections exist.
    carrega();
}

// New mode has no flag of its own, so novo_ou_cancela and grava must keep Sair's enabled state in
// step with it.
bool FrmPeriodoCursosClasse::modo_novo() const { return !Cmdsair->isEnabled(); }

void FrmPeriodoCursosClasse::reject()
{
    if (Cmdsair->isEnabled())
        QDialog::reject();
}

void FrmPeriodoCursosClasse::carrega()
{
    // The grid is filled first because clique_lista reads the code of its current row.
    dados_da_grid();
    clique_lista();
}

void FrmPeriodoCursosClasse::limpa_campos()
{
    for (QLineEdit* t : {Text2, Text1, Text3, Text4, Text5})
        if (t)
            t->clear();
    if (perfil().tem_titular)
        codigo_professor_escolhido = 0;
    codigo_classe_escolhida = 0;
    codigo_curso_escolhido = 0;
}

void FrmPeriodoCursosClasse::dados_da_grid()
{
    const bool com_titular = perfil().tem_titular;
    // Without class teachers the last column shows the period of the course of the year.
    comando_sql = sql_classes_do_ano(
        QString("periodo_cursos_classes.ncodigo,cursos.cnome,classes.cnome,") +
            (com_titular ? "professores.cnome" : "periodos.cdescricao"),
        com_titular ? " join professores on professores.ncodigo = periodo_cursos_classes.ntitular" : "");
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return;
    // The row is kept so the refill can return to it; the blocker stops currentCellChanged from
    // calling clique_lista on a half-filled grid.
    const int linha = Grid1->currentRow();
    {
        const QSignalBlocker bloqueio(Grid1);
        preenche_grade(Grid1, registros,
                       {{"", "Curso/Série", "Turma", com_titular ? "Professor titular" : "Período"},
                        {0, 4900, 600, 2800}, LINHAS_GRADE, BarraDoMinimo::DaGrade});
        alinha_coluna(Grid1, 2, Qt::AlignHCenter);
        ajusta_colunas(Grid1);
        if (linha >= 0)
            volta_para_linha(Grid1, linha);
    }
    registros.fecha();
}

void FrmPeriodoCursosClasse::mostra_dados(qint32 codigo)
{
    const bool com_titular = perfil().tem_titular;
    // Reset before reading, so a failed or empty read leaves no version for a later save or delete
    // to carry.
    codigo_mostrado_ = 0;
    versao_mostrada_ = QVariant();
    // Field 0 is the course of the year's code, not the course's, which is the value
    // nperiodo_curso takes in grava.
    comando_sql = QString("select periodo_cursos.ncodigo,cursos.cnome,classes.ncodigo,classes.cnome,cTurno,cNumero,"
                          "periodo_cursos_classes.rdb$record_version as versao") +
                  (com_titular ? ",professores.ncodigo as codigo_professor,professores.cnome as nome_professor" : "") +
                  " from periodo_cursos_classes,periodo_cursos,cursos,classes" + (com_titular ? ",professores" : "") +
                  " where periodo_cursos_classes.nclasse = classes.ncodigo and "
                  "periodo_cursos_classes.nperiodo_curso = periodo_cursos.ncodigo and " +
                  (com_titular ? "periodo_cursos_classes.ntitular = professores.ncodigo and " : "") +
                  "periodo_cursos.ncurso = cursos.ncodigo  and periodo_cursos_classes.ncodigo = " +
                  QString::number(codigo) + " and ntipo =" + QString::number(perfil().tipo_modulo);
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return;
    if (!registros.vazio()) {
        codigo_mostrado_ = codigo;
        versao_mostrada_ = registros.campo(0, "versao");
        Text2->setText(registros.campo(0, 1).toString());
        Text1->setText(registros.campo(0, 3).toString());
        Text3->setText(registros.campo(0, "cturno").toString());
        Text4->setText(registros.campo(0, "cnumero").toString());
        // Kept for the refusal message in grava.
        mostrados_ = {Text3->text(), Text4->text()};
        codigo_classe_escolhida = qint32(registros.campo(0, 2).toInt());
        codigo_curso_escolhido = qint32(registros.campo(0, 0).toInt());
        if (com_titular) {
            Text5->setText(registros.campo(0, "nome_professor").toString());
            codigo_professor_escolhido = qint32(registros.campo(0, "codigo_professor").toInt());
        }
    }
    registros.fecha();
}

QVariant FrmPeriodoCursosClasse::versao_da_classe(qint32 codigo) const
{
    return codigo == codigo_mostrado_ ? versao_mostrada_ : QVariant();
}

void FrmPeriodoCursosClasse::clique_lista()
{
    const qint32 codigo = codigo_da_linha(Grid1);
    // In new mode a grid click clears the boxes instead of loading the row.
    const bool mostra = codigo != 0 && !modo_novo();
    if (mostra)
        mostra_dados(codigo);
    else
        limpa_campos();
    CmdExcluir->setEnabled(mostra);
    CmdOk->setEnabled(mostra);
}

void FrmPeriodoCursosClasse::consulta_cursos_do_ano()
{
    escolhe_com<FrmConsultaCursosdoAno>(this, codigo_curso_escolhido, Text2);
}

void FrmPeriodoCursosClasse::consulta_classes()
{
    escolhe_com<FrmConsultaClasses>(this, codigo_classe_escolhida, Text1);
}

// Cancelling the teacher lookup is how a class loses its class teacher.
void FrmPeriodoCursosClasse::consulta_professores()
{
    escolhe_com<frmConsultaProfessor>(this, codigo_professor_escolhido, Text5);
}

void FrmPeriodoCursosClasse::novo_ou_cancela()
{
    // Cancelling new mode restores the browse buttons and reloads, which shows the current row
    // again.
    if (modo_novo()) {
        CmdNovo->setText("&Novo");
        CmdExcluir->setEnabled(true);
        Cmdsair->setEnabled(true);
        carrega();
        return;
    }
    Text2->setFocus();
    // Entering new mode clears every box and code, enables Gravar without a row and disables
    // Excluir and Sair.
    limpa_campos();
    CmdNovo->setText("&Cancelar");
    CmdExcluir->setEnabled(false);
    CmdOk->setEnabled(true);
    Cmdsair->setEnabled(false);
}

void FrmPeriodoCursosClasse::grava()
{
    // A zero code means that lookup was never completed. The teacher is not checked, so a teacher
    // code of 0 passes.
    if (codigo_curso_escolhido == 0 || codigo_classe_escolhida == 0) {
        mensagem("Verifique se os campos foram preenchidos corretamente!", "Velinor", Icone::Informacao);
        return;
    }
    const bool com_titular = perfil().tem_titular;
    // The order matches the placeholders: course of the year, class, shift, number, then the
    // teacher where one is bound.
    QVariantList valores{codigo_curso_escolhido, codigo_classe_escolhida, Text3->text(), Text4->text()};
    if (modo_novo()) {
        comando_sql = "insert into periodo_cursos_classes(nperiodo_curso,nclasse,cTurno,cNumero,ntitular) "
                      "values (?,?,?,?,?)";
        // Without class teachers a new class stores 0 as its teacher.
        valores << (com_titular ? codigo_professor_escolhido : qint32(0));
        if (!executa_comando(comando_sql, valores)) {
            trata_erro(erro_banco());
            return;
        }
    } else {
        // Without class teachers an edit leaves the teacher a class already has.
        const qint32 codigo = codigo_da_linha(Grid1);
        if (com_titular)
            valores << codigo_professor_escolhido;
        // Refused: the boxes show the class as stored, and the message repeats the shift and number typed
        // over what they showed.
        const QStringList digitados{Text3->text(), Text4->text()};
        // Example: shown "Manhã", typed "Tarde", stored now "Manhã" lists "Turno: Tarde"; if the
        // stored shift is now "Tarde", nothing is listed for it.
        const auto nao_mostrado = [this, digitados, mostrados = mostrados_] {
            const QStringList agora{Text3->text(), Text4->text()};
            const QStringList rotulos{"Turno", "N.º da classe"};
            QStringList linhas;
            for (int i = 0; i < digitados.size(); ++i)
                if (digitados[i] != mostrados.value(i) && digitados[i] != agora[i])
                    linhas << rotulos[i] + ": " + digitados[i];
            return linhas;
        };
        if (!grava_sobre_o_mostrado(QString("update periodo_cursos_classes set nperiodo_curso = ?, nclasse = ?, "
                                            "cTurno = ?, cNumero = ?") +
                                        (com_titular ? ", ntitular = ?" : "") + " where ncodigo = " +
                                        QString::number(codigo) + " and rdb$record_version = ?",
                                    valores, versao_da_classe(codigo), [this] { carrega(); }, {}, nao_mostrado))
            return;
    }
    // Both a successful insert and a successful update return to browse mode and reload the grid.
    CmdExcluir->setEnabled(true);
    Cmdsair->setEnabled(true);
    CmdNovo->setText("&Novo");
    Text2->setFocus();
    carrega();
}

void FrmPeriodoCursosClasse::exclui()
{
    const qint32 codigo = codigo_da_linha(Grid1);
    // Nothing is deleted in new mode or when the current row has no code.
    if (codigo == 0 || modo_novo())
        return;
    if (!confirma_exclusao())
        return;
    // The delete matches only the row version shown. If refused, the grid is reloaded and "Nada
    // foi excluído." is reported.
    if (!grava_sobre_o_mostrado("delete from periodo_cursos_classes where ncodigo = " + QString::number(codigo) +
                                    " and rdb$record_version = ?",
                                {}, versao_da_classe(codigo), [this] { carrega(); }, "Nada foi excluído."))
        return;
    limpa_campos();
    carrega();
}
