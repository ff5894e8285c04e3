/*
 * Records and undoes a student's drop-out from a class. Grid1 lists the classes, and choosing one
 * fills Grid2 with that class's enrollments in every situation, each with its record version.
 * "Lançar" turns a "Cursando" enrollment into "Desistente" with the typed date and remark, and
 * "Estornar" turns a "Desistente" back into "Cursando" under the class's lock. Both updates apply
 * only if the row's version still matches the listed one. On success the class is reloaded with
 * the same enrollment selected and the boxes cleared; on a refusal it is reloaded but the typed
 * text is kept.
 */
#include "frm_alunos_desistentes.h"
#include "lancamentos.h"
#include "movimentos.h"
#include "turma.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Columns of the student grid; the version of the enrollment's row as listed is hidden.
enum { MATRICULA, NOME, SITUACAO, DATA_DESISTENCIA, OBSERVACAO, VERSAO };
// Both the enrollment code and the version columns have width 0, so neither is visible.
const OpcoesGrade GRADE_ALUNOS{{}, {0, 3000, 1000, 1000, 3500, 0}};
}

FrmAlunosDesistentes::FrmAlunosDesistentes(QWidget* pai) : QDialog(pai)
{
    auto* l = monta_janela(this, "FrmAlunosDesistentes", "Lançamento de alunos desistentes");
    Grid1 = cria_grade(this, "Grid1");
    Grid2 = cria_grade(this, "Grid2");
    Command1 = botao(this, "&Lançar", "Command1");
    Command2 = botao(this, "&Estornar", "Command2");
    Command3 = botao(this, "&Sair", "Command3");

    l->addWidget(rotulo(this, "Cursos"));
    l->addWidget(Grid1);
    l->addWidget(Grid2);
    auto* campos = new QGridLayout;
    Text1 = campo_texto(campos, 0, "Data da desistência", "Text1", 10);
    Text2 = campo_texto(campos, 1, "Observação", "Text2", 255);
    l->addLayout(campos);
    linha_de_botoes(l, {Command1, Command2, Command3});
    Grid1->setMinimumSize(twips(9000), twips(2400));
    Grid2->setMinimumSize(twips(9000), twips(3600));
    Text1->setMaximumWidth(twips(1500));

    instala_mascara(Text1, CampoData);
    seleciona_ao_entrar(this);
    instala_teclas(this, {});

    connect(Grid1, &QTableWidget::cellClicked, this, [this] { mostra_alunos(); });
    // Both a click and keyboard movement in Grid1 refill Grid2, so the enrollments always belong
    // to the current class.
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this] { mostra_alunos(); });
    connect(Grid2, &QTableWidget::cellClicked, this, [this] { mostra_desistencia(); });
    connect(Command1, &QPushButton::clicked, this, [this] { lanca(); });
    connect(Command2, &QPushButton::clicked, this, [this] { estorna(); });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    // Grid1 is filled with its signals blocked, so mostra_alunos is called here to fill Grid2 for
    // whatever row ended up current.
    mostra_cursos();
    mostra_alunos();
}

void FrmAlunosDesistentes::keyPressEvent(QKeyEvent* e)
{
    // The window has no cancel button: Esc does not close it, only "Sair" does.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FrmAlunosDesistentes::mostra_cursos()
{
    // Without the blocker, each row added to Grid1 would trigger currentCellChanged and run a
    // query for Grid2.
    const QSignalBlocker bloqueio(Grid1);
    comando_sql = sql_classes_em_texto();
    leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid1, registros, {{}, {0, 8500}});
    registros.fecha();
    acerta_colunas(Grid1, {});
}

void FrmAlunosDesistentes::mostra_alunos()
{
    const qint32 classe = codigo_da_linha(Grid1);
    // With no class chosen, Grid2 is emptied but keeps its columns.
    if (classe == 0) {
        preenche_grade(Grid2, QVector<QVariantList>{}, GRADE_ALUNOS);
        return;
    }
    // The record version is read with each row so that the later updates can refuse a row changed
    // since it was listed.
    comando_sql = "select alunos_classe.ncodigo as codigo,alunos.cnome,alunos_classe.csituacao,"
                  "alunos_classe.ddata_desistencia,alunos_classe.cobs,alunos_classe.rdb$record_version "
                  "from alunos_classe,alunos,"
                  "periodo_cursos_classes where alunos_classe.naluno = alunos.ncodigo and "
                  "alunos_classe.nperiodo_curso_classe = periodo_cursos_classes.ncodigo and "
                  "periodo_cursos_classes.ncodigo = " +
                  QString::number(classe);
    leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid2, registros, GRADE_ALUNOS);
    registros.fecha();
    acerta_colunas(Grid2, {});
}

void FrmAlunosDesistentes::limpa_campos()
{
    Text1->clear();
    Text2->clear();
}

void FrmAlunosDesistentes::mostra_desistencia()
{
    // Ignores clicks on rows without a code; the boxes keep their previous text then.
    if (codigo_da_linha(Grid2) == 0)
        return;
    const int linha = Grid2->currentRow();
    Text1->setText(texto_da_celula(Grid2, linha, DATA_DESISTENCIA));
    Text2->setText(texto_da_celula(Grid2, linha, OBSERVACAO));
}

void FrmAlunosDesistentes::recarrega(qint32 matricula)
{
    mostra_alunos();
    seleciona_codigo(Grid2, matricula);
    // Clears the boxes only after a successful write; mostra_gravada keeps them.
    limpa_campos();
}

void FrmAlunosDesistentes::lanca()
{
    const qint32 matricula = codigo_da_linha(Grid2);
    if (codigo_da_linha(Grid1) == 0 || matricula == 0)
        return;
    // Only a "Cursando" enrollment can become a drop-out; any other situation, such as
    // "Desistente", is refused with a message.
    if (texto_da_celula(Grid2, Grid2->currentRow(), SITUACAO) != "Cursando") {
        mensagem("Este aluno não pode ser classificado como desistente, pois não está cursando!", "Velinor");
        return;
    }
    // Any real date: a drop-out does not look at the school year of its date (a school year may run past
    // its calendar year).
    if (!le_data(Text1))
        return;
    // The date typed in the box is converted into the form the update binds.
    const QString data = conversor_data().converte_data(Text1->text());
    // Only over the enrollment as listed: a student transferred or moved meanwhile keeps that.
    comando_sql = "update alunos_classe set csituacao = 'Desistente', ddata_desistencia = ?, cobs = ? "
                  "where ncodigo = " +
                  QString::number(matricula) + " and rdb$record_version = ?";
    // The version from the hidden column binds the last placeholder, so the update matches no row
    // if the enrollment changed after it was listed.
    const QVariant versao = versao_da_linha(Grid2, VERSAO);
    // Refused: the list shows the enrollment as stored, the typed date and remark stay in their boxes.
    if (grava_sobre_o_mostrado([&] { return executa_sobre_o_mostrado(comando_sql, {data, Text2->text(), versao}); },
                               [&] { mostra_gravada(matricula); }))
        recarrega(matricula);
}

void FrmAlunosDesistentes::mostra_gravada(qint32 matricula)
{
    mostra_alunos();
    seleciona_codigo(Grid2, matricula);
}

void FrmAlunosDesistentes::estorna()
{
    const qint32 matricula = codigo_da_linha(Grid2);
    if (codigo_da_linha(Grid1) == 0 || matricula == 0)
        return;
    // Only a "Desistente" enrollment can be undone, and the user must then confirm.
    if (texto_da_celula(Grid2, Grid2->currentRow(), SITUACAO) != "Desistente") {
        mensagem("Este aluno não possui desistência!", "Velinor");
        return;
    }
    if (!confirma_exclusao())
        return;
    // The student attends the class again: under the class's lock, so that a finalisation on another
    // desktop either comes after it (and sees him attending) or has come before and refuses it.
    const QString sql = "update alunos_classe set csituacao ='Cursando',ddata_desistencia=null,cobs=' ' "
                        "where ncodigo = " + QString::number(matricula) + " and rdb$record_version = ?";
    const QVariant versao = versao_da_linha(Grid2, VERSAO);
    comando_sql = sql;
    const bool estornada = grava_sobre_o_mostrado(
        [&] {
            // The class's current situation comes from inside the locked transaction; anything but
            // "Em andamento" refuses the undo with a message instead of updating.
            return transacao_da_turma(codigo_da_linha(Grid1), [&](const QString& situacao) {
                if (situacao != "Em andamento")
                    return mudou_desde_mostrado("Outro computador finalizou esta classe depois que ela foi mostrada.");
                return executa_sobre_o_mostrado(sql, {versao});
            });
        },
        [&] { mostra_gravada(matricula); });
    if (estornada)
        recarrega(matricula);
}
