#include "frm_transferencias.h"
#include "turma.h"
#include "consultas.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QDate>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
QString n(int valor) { return QString::number(valor); }
}

// --- the transfer ----------------------------------------------------------------------------------

frmTransferencias::frmTransferencias(QWidget* pai)
    : JanelaMovimento(pai, "frmTransferencias", "Transferencia de alunos", "Transferência")
{
    Text1 = linha_de_escolha("Curso", "Text1", "Command1", [this] { escolhe_classe(); });
    Text2 = linha_de_escolha("Aluno", "Text2", "Command2", [this] { escolhe_aluno(); });
    Text3 = linha_de_escolha("Escola", "Text3", "Command3", [this] { escolhe_escola(); });

    Text4 = new QLineEdit(this);
    Text4->setObjectName("Text4");
    Text4->setMaxLength(10);
    Text4->setFixedWidth(twips(1400));
    instala_mascara(Text4, CampoData);
    Text4->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    linha_livre("Data", Text4);

    Text5 = new QPlainTextEdit(this);
    Text5->setObjectName("Text5");
    Text5->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text5->setTabChangesFocus(true);  // Enter becomes Tab here too: no line break is typed
    Text5->setFixedHeight(Text5->fontMetrics().lineSpacing() * 4 + 10);
    Text5->installEventFilter(this);
    connect(Text5, &QPlainTextEdit::textChanged, this, [this] {
        const QString texto = Text5->toPlainText();
        if (texto.size() <= TAMANHO_OBS)
            return;
        Text5->setPlainText(texto.left(TAMANHO_OBS));
        Text5->moveCursor(QTextCursor::End);
    });
    linha_livre("Obs.", Text5);

    Command4 = botao_de_acao("&Transferir", "Command4");
    Command5 = botao_de_acao("&Sair", "Command5");
    connect(Command4, &QPushButton::clicked, this, [this] { transfere(); });
    // Sair is the cancel button: Esc closes the window as well.
    connect(Command5, &QPushButton::clicked, this, &QDialog::reject);
    termina_montagem();
}

// The remark selects its whole text when it gets the focus, like the boxes.
bool frmTransferencias::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text5 && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Text5, [this] { Text5->selectAll(); });
    return JanelaMovimento::eventFilter(o, e);
}

void frmTransferencias::escolhe_classe() { escolhe_com<FrmConsultaCursosClassesDoAno>(this, codigo_curso_escolhido, Text1); }
void frmTransferencias::escolhe_aluno() { escolhe_matricula(Text2); }
void frmTransferencias::escolhe_escola() { escolhe_com<FrmConsultaEscola>(this, codigo_escola_escolhida, Text3); }

bool frmTransferencias::verifica_transferencia()
{
    if (!le_data(Text4, "A data informada esta incorreta!", false, ano_letivo_atual))
        return false;
    if (!matricula_.cursando()) {
        mensagem("Este aluno não pode ser transferido!");
        return false;
    }
    return true;
}

void frmTransferencias::transfere()
{
    if (!escolhas_preenchidas() || !verifica_transferencia())
        return;
    const QString data = conversor_data().converte_data(Text4->text());
    QString obs = Text5->toPlainText();
    if (obs.isNull())
        obs = QLatin1String("");  // an empty remark is stored as empty text, not as null
    const QString matricula = n(matricula_.codigo);
    // The transfer row and the enrollment's new situation are written together or not at all, and only
    // over the enrollment as it was when picked, under the lock of the class he leaves.
    const auto escrita = [&] {
        return transacao_das_matriculas({matricula_.codigo}, {}, [&] {
            comando_sql = "insert into transferencias values (null," + n(codigo_escola_escolhida) + "," + matricula + ",?)";
            if (!executa_comando(comando_sql, {data}))
                return false;
            comando_sql = "update alunos_classe set csituacao = 'Transferido', cobs = ? where ncodigo = " + matricula +
                          " and rdb$record_version = ?";
            return executa_sobre_o_mostrado(comando_sql, {texto_de_varias_linhas(obs), matricula_.versao});
        });
    };
    // Refused: the next attempt is checked against the enrollment as stored now; the boxes keep what was typed.
    const QString contexto = nada_do_movimento("transferir o aluno");
    if (!grava_sobre_o_mostrado(escrita, [this] { rele_matricula(); }, contexto, contexto))
        return;
    mensagem("Ok! O aluno foi transferido com sucesso!");
    accept();
}

// --- the list of transfers and the undo -------------------------------------------------------------

frmDesfazTransferencia::frmDesfazTransferencia(QWidget* pai)
    : JanelaDesfaz(pai, "frmDesfazTransferencia", "Relação de alunos transferidos", "Alunos Transferidos",
                   3000 + 3000 + 600 + 1500 + 1000 + 2000)
{
    recarrega();
}

// The transferred enrollments of the selected year, of every student type, with their school and date:
// read from the transferred enrollments through the index of their situation (named: without statistics
// the optimizer would read every enrollment of the year), so that what is read grows with the transfers
// made, not with the school.
void frmDesfazTransferencia::mostra_transferidos()
{
    comando_sql = "select alunos_classe.ncodigo,alunos.cnome,cursos.cnome,classes.cnome,periodos.cdescricao,"
                  "transferencias.ddata,escolas.cnome,alunos_classe.rdb$record_version,transferencias.ncodigo,"
                  "transferencias.rdb$record_version "
                  "from alunos_classe "
                  "join alunos on alunos.ncodigo = alunos_classe.naluno "
                  "join periodo_cursos_classes on periodo_cursos_classes.ncodigo = alunos_classe.nperiodo_curso_classe "
                  "join periodo_cursos on periodo_cursos.ncodigo = periodo_cursos_classes.nperiodo_curso "
                  "join cursos on cursos.ncodigo = periodo_cursos.ncurso "
                  "join classes on classes.ncodigo = periodo_cursos_classes.nclasse "
                  "join periodos on periodos.ncodigo = periodo_cursos.nperiodo "
                  "join transferencias on transferencias.naluno_classe = alunos_classe.ncodigo "
                  "join escolas on escolas.ncodigo = transferencias.nescola "
                  "where alunos_classe.csituacao = 'Transferido' and periodo_cursos.nano_letivo = " +
                  n(ano_letivo_atual) +
                  " plan join (alunos_classe index (ix_alunos_classe_situacao), "
                  "periodo_cursos_classes index (pk_periodo_cursos_classes), periodo_cursos index (pk_periodo_cursos), "
                  "alunos index (pk_alunos), cursos index (pk_cursos), classes index (pk_classes), "
                  "periodos index (pk_periodos), transferencias index (fk_transferencias_matricula), "
                  "escolas index (pk_escolas))";
    const bool ok = leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid1, ok ? registros.linhas() : QVector<QVariantList>{},
                   {{"", "Aluno", "Curso", "Classe", "Período", "Data", "Escola"},
                    {0, 3000, 3000, 600, 1500, 1000, 2000, 0, 0, 0},
                    LINHAS_LISTA});
    registros.fecha();
    acerta_colunas(Grid1, {COL_CLASSE, COL_PERIODO, COL_DATA});
}

void frmDesfazTransferencia::estorna()
{
    const int linha = Grid1->currentRow();
    const qint32 matricula = codigo_da_linha(Grid1);
    if (matricula == 0)
        return;
    if (!pergunta("Deseja realmente desfazer a transferência do aluno(a) " +
                  texto_da_celula(Grid1, linha, COL_ALUNO) + "?"))
        return;
    const QVariant transferencia = texto_da_celula(Grid1, linha, COL_TRANSFERENCIA).toInt();
    const QVariant versao_transferencia = versao_da_linha(Grid1, COL_VERSAO_TRANSFERENCIA, linha);
    const QVariant versao = versao_da_linha(Grid1, COL_VERSAO, linha);
    // Only the transfer as listed is undone: its row and the enrollment still as the list showed them.
    // Every transfer row of the enrollment goes; the remark stays in the enrollment. Under the lock of the
    // class he is back in.
    const auto escrita = [&] {
        return transacao_das_matriculas({matricula}, {}, [&] {
            comando_sql = "delete from transferencias where ncodigo = ? and rdb$record_version = ?";
            if (!executa_sobre_o_mostrado(comando_sql, {transferencia, versao_transferencia}))
                return false;
            comando_sql = "delete from transferencias where naluno_classe = " + n(matricula);
            if (!executa_comando(comando_sql))
                return false;
            comando_sql = "update alunos_classe set csituacao =  'Cursando' where ncodigo = " + n(matricula) +
                          " and rdb$record_version = ?";
            return executa_sobre_o_mostrado(comando_sql, {versao});
        });
    };
    // The list shows what is stored, then the clerk is told why nothing was written.
    const QString contexto = nada_do_movimento("desfazer a transferência");
    if (grava_sobre_o_mostrado(escrita, [this] { recarrega(); }, contexto, contexto))
        recarrega();
}
