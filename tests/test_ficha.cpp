// The grade and absence sheet against a real database: loading a student, the lock by situation, the
// computations as the user types, the save (rows written, all or nothing), closing and reopening the
// class, the report card through the report control and the result workbook.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_ficha_notas_faltas.h"
#include "nucleo/banco.h"
#include "nucleo/barra_progresso.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTextDocument>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Expected text of the refusal shown when a student of a finalized class is saved; it points to
// the reopen option and differs from FINALIZADA_FINALIZAR only in wording, so each message is
// compared on its own.
const QString FINALIZADA_GRAVAR = "Esta classe já foi finalizada, portanto não pode ser alterada! Se mesmo assim "
                                  "você deseja alterá-la, escolha a opção reabrir no botão abaixo!";
// Expected text when Finalizar is pressed on a class that already counts as finalized, including a
// class whose stored state is null.
const QString FINALIZADA_FINALIZAR = "Esta classe já foi finalizada, portanto não pode ser alterada! Se mesmo "
                                     "assim você quiser alterá-la, escolha a opção reabrir no botão ao lado!";
// Expected refusal when Finalizar finds any enrollment still in the Cursando situation; the class
// state then stays as stored.
const QString CURSANDO = "Esta classe possui alunos que estão cursando e portanto não pode ser finalizada!";
// Expected refusal of the report card when the class has too many lessons; boletim_limite puts the
// boundary between 13 and 14 lessons.
const QString LAYOUT = "A ficha de notas e freqüências desta classe não pode ser impressa pois o número de "
                       "disciplinas danificará o Layout da ficha!";

// Grade grid columns of the Regular sheet.
enum { B1 = 2, B2, B3, B4, TOTAL, MEDIA, CONCEITO, RECUPERACAO, MEDIA_FINAL, PROFESSOR, CONSELHO };

// Bundles the class built by the fixture with the codes of its two lessons, so a test can address
// the grid row and the database row of the same lesson.
struct Cenario {
    fixture::Turma t;                 // Carlos Lima (nº 1), Ana Beatriz (2), Bruno Costa (3)
    int matematica = 0, portugues = 0; // lessons of the class, rows 1 and 2 of the grade grid
};

// Builds a class with the given number of students and two lessons taught by the class's teacher.
// It then sets the globals the sheet reads when it opens: the school year, the chosen class and
// the course text. Call it before constructing Ficha.
Cenario cenario(int alunos = 3)
{
    Cenario c;
    c.t = fixture::turma(alunos);
    c.matematica = fixture::aula(c.t.classe, fixture::disciplina("Matemática"), c.t.professor);
    c.portugues = fixture::aula(c.t.classe, fixture::disciplina("Português"), c.t.professor);
    ano_letivo_atual = qint16(c.t.ano);
    codigo_curso_escolhido = qint32(c.t.classe);
    // retorno is the course text appended to the sheet's window title; abre_e_mostra_o_aluno
    // checks the resulting title.
    retorno = "Primeira Série - A - Anual";
    return c;
}

// Inserts one notas_bimestrais row for a student and a lesson. n must hold exactly eleven texts,
// in grid order from the first bimester grade to the result after council, because they fill the
// eleven placeholders that follow the two codes.
void grava_notas(int matricula, int aula, const QStringList& n)
{
    // QVERIFY inside a void helper only returns from the helper, so the calling test goes on after
    // a failed insert, though the failure is recorded.
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb,"
                            "cmedia_sb,cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,cconceito,crecuperacao,"
                            "cmedia_final,cconceito_professor,cresultado_final) values (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                            QVariantList{matricula, aula} + QVariantList(n.begin(), n.end())));
}

// Stores the four bimester absences with their sum as the total; for example 1, 2, 0, 3 gives 6,
// the value the sheet is then expected to show in box 5.
void grava_faltas(int matricula, int f1, int f2, int f3, int f4)
{
    QVERIFY(executa_comando("insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                            "ntotal_faltas) values (?,?,?,?,?,?)",
                            {matricula, f1, f2, f3, f4, f1 + f2 + f3 + f4}));
}

// Changes an enrollment's situation directly in the database, bypassing the sheet; tests call it
// before opening Ficha, or between selections to check what the sheet reads again.
void muda_situacao(int matricula, const QString& situacao)
{
    QVERIFY(executa_comando("update alunos_classe set csituacao = ? where ncodigo = ?", {situacao, matricula}));
}

// Takes a QVariant so that a test can store a null class state as well as a text.
void muda_classe(int classe, const QVariant& situacao)
{
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = ? where ncodigo = ?", {situacao, classe}));
}

// The row of notas_bimestrais as texts (columns 2 to 12 of the grid); "<null>" for a null column.
QStringList notas_gravadas(int matricula, int aula)
{
    // The select lists the columns in the grid's order, so index k of the result matches grid
    // column B1 + k.
    Registros r;
    r.abre("select cmedia_pb,cmedia_sb,cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,cconceito,crecuperacao,"
           "cmedia_final,cconceito_professor,cresultado_final from notas_bimestrais "
           "where naluno_classe = ? and ndisciplina_professor_classe = ?",
           {matricula, aula});
    QStringList l;
    // r.vazio() sits in the loop condition because row 0 may not exist; with no stored row the
    // list stays empty, and value(0) then gives an empty string, which tests use to assert that
    // nothing was saved.
    for (int c = 0; c < r.colunas() && !r.vazio(); ++c)
        l << (r.campo(0, c).isNull() ? QString("<null>") : r.campo(0, c).toString());
    return l;
}

QStringList faltas_gravadas(int matricula)
{
    // Flattens every stored absence row of the student. With no row the list is empty, and a
    // second row would add five more entries, so a comparison against five texts also proves there
    // is exactly one row.
    Registros r;
    r.abre("select nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas from faltas_bimestrais "
           "where naluno_classe = ?",
           {matricula});
    QStringList l;
    for (int i = 0; i < r.RecordCount(); ++i)
        for (int c = 0; c < r.colunas(); ++c)
            l << (r.campo(i, c).isNull() ? QString("<null>") : r.campo(i, c).toString());
    return l;
}

QString situacao_gravada(int matricula)
{
    // A missing enrollment and a null situation both read as an empty string through toString().
    return consulta("select csituacao from alunos_classe where ncodigo = ?", {matricula}).toString();
}

QString estado_da_classe(int classe)
{
    // A null class state reads as an empty string, which is why the null-state rows of finaliza
    // expect an empty final state.
    return consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {classe}).toString();
}

// The texts of a grade-grid row, columns 2 to 12.
QStringList linha_da_grade(QTableWidget* g, int linha)
{
    // Reads from B1 up to the last grid column, eleven texts on the 13-column grid, in the same
    // order grava_notas and notas_gravadas use.
    QStringList l;
    for (int c = B1; c < g->columnCount(); ++c)
        l << texto_da_celula(g, linha, c);
    return l;
}
}

// Each private slot is a QtTest case; a slot ending in _data supplies the rows that the slot of
// the same name without the suffix runs once per row.
class TesteFicha : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before every test function, so each case starts with the Regular profile,
    // whatever an earlier case set.
    void init() { define_perfil(perfil_regular()); }
    void abre_e_mostra_o_aluno();
    void situacao_e_trava_data();
    void situacao_e_trava();
    void opcoes_que_nao_se_escolhem();
    void calculos_ao_digitar_data();
    void calculos_ao_digitar();
    void conceito_pela_lista();
    void cabecalho_fixo_ao_rolar();
    void tecla_nao_move_a_celula();
    void conceito_pelas_teclas_data();
    void conceito_pelas_teclas();
    void observacao_no_limite_e_em_varias_linhas();
    void ponto_decimal_data();
    void ponto_decimal();
    void faltas_ao_sair_da_caixa();
    void linha_dispensada();
    void grava_aluno_sem_observacao();
    void grava_o_aluno_selecionado();
    void nota_so_o_que_a_mascara_deixa_data();
    void nota_so_o_que_a_mascara_deixa();
    void nao_grava_sobre_outra_gravacao_data();
    void nao_grava_sobre_outra_gravacao();
    void espera_limitada_pela_linha_presa();
    void grava_situacao_data();
    void grava_situacao();
    void gravacao_tudo_ou_nada_data();
    void gravacao_tudo_ou_nada();
    void faltas_coladas_data();
    void faltas_coladas();
    void classe_finalizada_nao_grava();
    void finaliza_data();
    void finaliza();
    void reabre_data();
    void reabre();
    void boletim();
    void boletim_limite_data();
    void boletim_limite();
    void resultado_final();
    void esc_fecha_data();
    void esc_fecha();
};

void TesteFicha::abre_e_mostra_o_aluno()
{
    // Every case creates a fresh BancoTeste and a DialogosTeste recorder before the scenario; the
    // recorder's mensagens() and registros return the texts, titles and icons the sheet showed.
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    // Carlos (nº 1) has grades in Matemática, absences, an observation and an exemption in Português.
    const int carlos = c.t.matriculas[0], ana = c.t.matriculas[1];
    // The mean is total / 4: 7 + 8 + 6,5 + 9 = 30,5, and 30,5 / 4 = 7,625, stored both as mean and
    // as final mean.
    grava_notas(carlos, c.matematica, {"7", "8", "6,5", "9", "30,5", "7,625", "Aprovado", "---", "7,625", "B", "Aprovado"});
    grava_faltas(carlos, 1, 2, 0, 3);
    QVERIFY(executa_comando("update alunos_classe set cobs = 'Chegou transferido' where ncodigo = ?", {carlos}));
    QVERIFY(executa_comando("insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) "
                            "values (?,?,'Atestado')",
                            {carlos, c.portugues}));
    // The exempted lesson's row holds " - " marks and "Disp." in the concept column, the row the
    // sheet is expected to tint as locked.
    grava_notas(carlos, c.portugues, {" - ", " - ", " - ", " - ", " - ", " - ", "Disp.", " - ", " - ", "", ""});
    // The second student has only a first grade, 3, so 3 / 4 = 0,75; every compared column then
    // differs from the first student's.
    grava_notas(ana, c.matematica, {"3", "", "", "", "3", "0,75", "", "", "0,75", "", ""});

    Ficha f;
    // f.ok tells whether the sheet opened; each case checks it before touching any widget.
    QVERIFY(f.ok);
    QCOMPARE(f.w.windowTitle(), QString("Ficha de notas e faltas do curso Primeira Série - A - Anual"));
    // Loading must raise no message.
    QCOMPARE(dialogos.mensagens(), QStringList());
    auto* a = f.alunos();
    QCOMPARE(a->rowCount(), 3);
    QCOMPARE(texto_da_celula(a, 0, 2), QString("Carlos Lima"));
    QCOMPARE(texto_da_celula(a, 2, 2), QString("Bruno Costa"));
    // Column 0 of the student list is hidden; codigo_da_linha reads the enrollment code kept for
    // each row.
    QVERIFY(a->isColumnHidden(0));

    auto* g = f.notas();
    QCOMPARE(g->rowCount(), 3);
    // Thirteen columns: two before B1 and then the eleven grade columns. Row 0 holds the column
    // titles, so lessons start at row 1.
    QCOMPARE(g->columnCount(), 13);
    QCOMPARE(texto_da_celula(g, 0, CONSELHO), QString("Resultado Final após conselho"));
    QCOMPARE(texto_da_celula(g, 1, 1), QString("Matemática"));
    QCOMPARE(codigo_da_linha(g, 1), qint32(c.matematica));
    QCOMPARE(linha_da_grade(g, 1),
             (QStringList{"7", "8", "6,5", "9", "30,5", "7,625", "Aprovado", "---", "7,625", "B", "Aprovado"}));
    // Row 2 is Português, the exempted lesson: its cells from B1 to CONSELHO are painted with
    // cor_bloqueio, while an ordinary row has no brush.
    QCOMPARE(g->item(2, CONCEITO)->text(), QString("Disp."));
    QCOMPARE(g->item(2, B1)->background().color(), FrmFichaNotasFaltas::cor_bloqueio());
    QCOMPARE(g->item(2, CONSELHO)->background().color(), FrmFichaNotasFaltas::cor_bloqueio());
    QVERIFY(g->item(1, B1)->background().style() == Qt::NoBrush);
    // The four bimester boxes read 1, 2, 0 and 3; box 5 holds their total, 6.
    QCOMPARE(f.caixa(1)->text() + f.caixa(2)->text() + f.caixa(3)->text() + f.caixa(4)->text(), QString("1203"));
    QCOMPARE(f.caixa(5)->text(), QString("6"));
    QCOMPARE(f.filho<QPlainTextEdit>("Text6")->toPlainText(), QString("Chegou transferido"));
    // Option 3 is Cursando, per situacao_e_trava_data. Option 7 is checked at the same time, so it
    // cannot share an exclusive group with option 3.
    QVERIFY(f.opcao(3)->isChecked());
    QVERIFY(f.opcao(7)->isChecked());
    QVERIFY(!f.travada());
    // Loading the three students reports progress in steps up to 100, then resets the bar to 0.
    QCOMPARE(f.progresso(), (QList<int>{20, 40, 60, 80, 100, 0}));

    // The arrow key shows the next student: his own grades, no absences, no tint, nothing of Carlos. The
    // grid takes his cells without a change signal each and is drawn once.
    f.alunos()->setFocus();
    // The spy counts dataChanged signals on the grid's model; a count of zero means the next
    // student's cells were filled without one signal per cell.
    QSignalSpy celulas(g->model(), &QAbstractItemModel::dataChanged);
    QTest::keyClick(f.alunos(), Qt::Key_Down);
    QCOMPARE(celulas.count(), 0);
    QCOMPARE(codigo_da_linha(a), qint32(ana));
    QCOMPARE(linha_da_grade(g, 1), (QStringList{"3", "", "", "", "3", "0,75", "", "", "0,75", "", ""}));
    // The previous student's exempted row leaves neither text nor tint behind.
    QCOMPARE(linha_da_grade(g, 2), QStringList(11));
    QVERIFY(g->item(2, B1)->background().style() == Qt::NoBrush);
    QCOMPARE(f.caixa(1)->text(), QString());
    QCOMPARE(f.filho<QPlainTextEdit>("Text6")->toPlainText(), QString());

    // Grades, absences and a remark typed and not saved are gone when another student is shown and back,
    // and the remark's undo does not bring them back.
    QVERIFY(f.digita(1, B2, "9"));
    QCOMPARE(texto_da_celula(g, 1, B2), QString("9"));
    auto* obs = f.filho<QPlainTextEdit>("Text6");
    QTest::keyClicks(obs, "Faltou");
    QTest::keyClicks(f.caixa(2), "4");
    QTest::keyClick(f.alunos(), Qt::Key_Up);
    QTest::keyClick(f.alunos(), Qt::Key_Down);
    QCOMPARE(texto_da_celula(g, 1, B2), QString());
    // The stored row still has no second grade: switching students discards what was typed without
    // saving it.
    QCOMPARE(notas_gravadas(ana, c.matematica).value(1), QString());
    QCOMPARE(f.caixa(2)->text(), QString());
    QCOMPARE(obs->toPlainText(), QString());
    // The remark's undo history is cleared on reload, so Ctrl+Z cannot bring back text entered for
    // another student.
    QVERIFY(!obs->document()->isUndoAvailable());

    // The lessons and the grid's shape are read once, when the class opens, not again at each student.
    QVERIFY(executa_comando("update disciplinas set cnome = 'Álgebra' where cnome = 'Matemática'"));
    fixture::aula(c.t.classe, fixture::disciplina("Ciências"), c.t.professor);
    QTest::keyClick(f.alunos(), Qt::Key_Down);
    QCOMPARE(codigo_da_linha(a), qint32(c.t.matriculas[2]));
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(texto_da_celula(g, 1, 1), QString("Matemática"));
    // The third student has no grade row, so row 1 is entirely empty.
    QCOMPARE(linha_da_grade(g, 1), QStringList(11));
}

// Each row gives the second student's stored situation, the option expected to be checked, whether
// the sheet locks, and whether the situation frame can be changed. Desistente shows as option 2,
// like Reprovado.
void TesteFicha::situacao_e_trava_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<int>("opcao");
    QTest::addColumn<bool>("travada");
    QTest::addColumn<bool>("alteravel");
    QTest::newRow("Cursando") << "Cursando" << 3 << false << true;
    QTest::newRow("Aprovado") << "Aprovado" << 1 << true << true;
    QTest::newRow("Reprovado") << "Reprovado" << 2 << true << true;
    QTest::newRow("Desistente") << "Desistente" << 2 << true << true;
    QTest::newRow("Remanejado") << "Remanejado" << 4 << true << false;
    QTest::newRow("Transferido") << "Transferido" << 5 << true << false;
}

void TesteFicha::situacao_e_trava()
{
    QFETCH(QString, situacao);
    QFETCH(int, opcao);
    QFETCH(bool, travada);
    QFETCH(bool, alteravel);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(2);
    // The student shown second, after a "Cursando" one, and after an "Aprovado" one.
    muda_situacao(c.t.matriculas[1], situacao);
    Ficha f;
    QVERIFY(f.ok);
    // The first student is put in each situation in turn and shown before the second student, so
    // neither a lock nor an option left by the previous student may carry over.
    for (const QString antes : {"Cursando", "Aprovado"}) {
        muda_situacao(c.t.matriculas[0], antes);
        // Selecting row 0 and then row 1 makes the sheet read both students again, including the
        // situation just written to the database.
        f.alunos()->setCurrentCell(0, 1);
        f.alunos()->setCurrentCell(1, 1);
        QVERIFY(f.opcao(opcao)->isChecked());
        QCOMPARE(f.travada(), travada);
        QCOMPARE(f.caixa(1)->isEnabled(), !travada);
        QCOMPARE(f.caixa(4)->isEnabled(), !travada);
        QCOMPARE(f.filho<QPlainTextEdit>("Text6")->isEnabled(), !travada);
        // A locked sheet paints the whole grid base with cor_bloqueio; an unlocked one uses white.
        QCOMPARE(f.notas()->palette().color(QPalette::Base),
                 travada ? FrmFichaNotasFaltas::cor_bloqueio() : QColor(Qt::white));
        QCOMPARE(f.filho<QGroupBox>("Frame3")->isEnabled(), alteravel);
        QCOMPARE(f.filho<QLabel>("Label8")->text(), alteravel ? QString("Situacao atual do aluno")
                                                               : QString("Situacao atual do aluno (não pode ser alterada)"));
    }
    // Setting the student back to "Cursando" unlocks the sheet; the class state plays no part.
    if (alteravel) {
        // Only changeable situations are clicked here: option 3 unlocks the sheet and option 1
        // locks it again, while the class keeps its fixture state.
        f.opcao(3)->click();
        QVERIFY(!f.travada());
        f.opcao(1)->click();
        QVERIFY(f.travada());
    }
}

void TesteFicha::opcoes_que_nao_se_escolhem()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    cenario(1);
    Ficha f;
    QVERIFY(f.ok);
    // A press and release on Transferido (5) and on Remanejado (4) each show a message instead of
    // selecting, which leaves two records and Cursando still checked.
    QTest::mousePress(f.opcao(5), Qt::LeftButton);
    QTest::mouseRelease(f.opcao(5), Qt::LeftButton);
    QTest::mousePress(f.opcao(4), Qt::LeftButton);
    QTest::mouseRelease(f.opcao(4), Qt::LeftButton);
    QCOMPARE(dialogos.registros.size(), 2);
    QVERIFY(dialogos.registros[0].texto.contains("Se você deseja transferir este aluno"));
    QVERIFY(dialogos.registros[1].texto.contains("Se você deseja reamejar este aluno"));
    QCOMPARE(dialogos.registros[0].titulo, QString("Velinor"));
    QCOMPARE(dialogos.registros[0].icone, Icone::Nenhum);
    QVERIFY(f.opcao(3)->isChecked());
    QVERIFY(!f.travada());
    // Nor with the arrow keys: from "Cursando" down to "Remanejado".
    f.opcao(3)->setFocus();
    // Key Down from Cursando lands on Remanejado, which again only shows the message and keeps
    // Cursando.
    QTest::keyClick(f.opcao(3), Qt::Key_Down);
    QCOMPARE(dialogos.registros.size(), 3);
    QVERIFY(dialogos.registros[2].texto.contains("Se você deseja reamejar este aluno"));
    QVERIFY(f.opcao(3)->isChecked());
    QVERIFY(!f.travada());
    // The other options move as usual.
    QTest::keyClick(f.opcao(3), Qt::Key_Right);
    // Key Right lands on Aprovado, which can be chosen: the sheet locks and no message is added.
    QVERIFY(f.opcao(1)->isChecked());
    QVERIFY(f.travada());
    QCOMPARE(dialogos.registros.size(), 3);
}

void TesteFicha::calculos_ao_digitar_data()
{
    // A row as it stands, what is typed into which column, with or without the automatic calculation,
    // and the row that results (columns 2 to 12).
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("automatico");
    QTest::addColumn<QStringList>("depois");
    // vazia is eleven empty texts, the shape of a lesson with no grades.
    const QStringList vazia(11);
    const QString rec = "Recuperação";
    // A single grade becomes the total. The expected digits show 8,1 as a single-precision value
    // printed with 15 significant digits; the mean is that total over four, 2,025…, and there is
    // no concept while grades are missing.
    QTest::newRow("8,1 numa linha vazia") << vazia << int(B1) << "8,1" << true
                                          << QStringList{"8,1", "", "", "", "8,10000038146973", "2,02500009536743", "",
                                                         "", "2,02500009536743", "", ""};
    // With all four grades, 5 + 4 + 6 + 5 = 20 and the mean is 5, so the concept is Aprovado and
    // the recovery cell reads "---"; a mean of exactly 5 passes.
    QTest::newRow("quarta nota na média") << QStringList{"5", "4", "6", "", "", "", "", "", "", "", ""} << int(B4) << "5"
                                          << true
                                          << QStringList{"5", "4", "6", "5", "20", "5", "Aprovado", "---", "5", "", ""};
    // 19,9 / 4 = 4,975 is below 5, so the concept is Recuperação and the recovery cell is left
    // empty for a recovery grade.
    QTest::newRow("quarta nota abaixo") << QStringList{"5", "4", "6", "", "", "", "", "", "", "", ""} << int(B4)
                                        << "4,9" << true
                                        << QStringList{"5", "4", "6", "4,9", "19,9000000953674", "4,97500002384186", rec,
                                                       "", "4,97500002384186", "", ""};
    // With a grade still missing, the total and the means update (5 + 1 + 6 = 12, and 12 / 4 = 3),
    // but the stored concept and recovery mark are kept.
    QTest::newRow("três notas guardam o conceito")
        << QStringList{"5", "", "6", "", "", "", "Aprovado", "---", "", "", ""} << int(B2) << "1" << true
        << QStringList{"5", "1", "6", "", "12", "3", "Aprovado", "---", "3", "", ""};
    // A lone comma stays in the cell but counts as no grade: 15 / 4 = 3,75.
    QTest::newRow("vírgula sozinha é nota que falta")
        << QStringList{"5", "5", "5", "", "", "", "", "", "", "", ""} << int(B4) << "," << true
        << QStringList{"5", "5", "5", ",", "15", "3,75", "", "", "3,75", "", ""};
    // With the calculation on, a typed total is replaced by the sum of the grades.
    QTest::newRow("total digitado é recalculado")
        << QStringList{"6", "6", "6", "6", "24", "6", "Aprovado", "---", "6", "", ""} << int(TOTAL) << "99" << true
        << QStringList{"6", "6", "6", "6", "24", "6", "Aprovado", "---", "6", "", ""};
    // With a mean of 6 the row is Aprovado, so a typed recovery grade is replaced by "---".
    QTest::newRow("recuperação acima da média vira ---")
        << QStringList{"6", "6", "6", "6", "24", "6", "Aprovado", "---", "6", "", ""} << int(RECUPERACAO) << "7" << true
        << QStringList{"6", "6", "6", "6", "24", "6", "Aprovado", "---", "6", "", ""};
    // With Recuperação and a mean of 2, the typed recovery grade 7 does not stay; the cell returns
    // to empty.
    QTest::newRow("recuperação abaixo da média é esvaziada")
        << QStringList{"2", "2", "2", "2", "8", "2", rec, "", "2", "", ""} << int(RECUPERACAO) << "7" << true
        << QStringList{"2", "2", "2", "2", "8", "2", rec, "", "2", "", ""};
    // With CheckMedia off, only the typed cell changes, even a total that disagrees with the
    // grades.
    QTest::newRow("sem cálculo só a célula muda") << vazia << int(B1) << "8,1" << false
                                                  << QStringList{"8,1", "", "", "", "", "", "", "", "", "", ""};
    QTest::newRow("sem cálculo o total digitado fica")
        << QStringList{"6", "6", "6", "6", "24", "6", "Aprovado", "---", "6", "", ""} << int(TOTAL) << "99" << false
        << QStringList{"6", "6", "6", "6", "99", "6", "Aprovado", "---", "6", "", ""};
    // The teacher's concept keeps only digits and the comma, so "B+7,5" becomes 7,5. The row is
    // then recomputed with no grades, giving 0 for the total and the means.
    QTest::newRow("conceito do professor aceita só números") << vazia << int(PROFESSOR) << "B+7,5" << true
                                                             << QStringList{"", "", "", "", "0", "0", "", "", "0", "7,5", ""};
}

void TesteFicha::calculos_ao_digitar()
{
    QFETCH(QStringList, antes);
    QFETCH(int, coluna);
    QFETCH(QString, digitado);
    QFETCH(bool, automatico);
    QFETCH(QStringList, depois);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    grava_notas(c.t.matriculas[0], c.matematica, antes);
    Ficha f;
    QVERIFY(f.ok);
    // CheckMedia is the automatic-calculation switch; it is set before typing so the row under
    // test starts from its stored values.
    f.filho<QCheckBox>("CheckMedia")->setChecked(automatico);
    QVERIFY(f.digita(1, coluna, digitado));
    QCOMPARE(linha_da_grade(f.notas(), 1), depois);
    QCOMPARE(linha_da_grade(f.notas(), 2), QStringList(11));  // the other row is untouched
}

void TesteFicha::conceito_pela_lista()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    // The row is in Recuperação, with recovery grade 3 and mean 2.
    grava_notas(c.t.matriculas[0], c.matematica, {"2", "2", "2", "2", "8", "2", "Recuperação", "3", "2", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    auto* g = f.notas();
    // The list opens on the cell's concept.
    g->setCurrentCell(1, CONCEITO);
    // Enter on the concept cell opens the list with the cell's concept as the current entry.
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(f.conceitos()->isVisible());
    QCOMPARE(f.conceitos()->currentItem()->text(), QString("Recuperação"));
    QTest::keyClick(f.conceitos(), Qt::Key_Return);
    QCOMPARE(texto_da_celula(g, 1, RECUPERACAO), QString("3"));  // "Recuperação" keeps the recovery grade
    // Any concept other than Recuperação writes "---" over the recovery grade, and the mean stays
    // 2 because choosing a concept recomputes nothing.
    QVERIFY(f.escolhe_conceito(1, "Reprovado"));
    QCOMPARE(texto_da_celula(g, 1, CONCEITO), QString("Reprovado"));
    QCOMPARE(texto_da_celula(g, 1, RECUPERACAO), QString("---"));
    QCOMPARE(texto_da_celula(g, 1, MEDIA), QString("2"));  // nothing recomputed
    // Leaving the list without Enter writes nothing.
    g->setCurrentCell(1, CONCEITO);
    QTest::keyClick(g, Qt::Key_Return);
    // Moving the highlight and then the focus, without Enter, hides the list and leaves the cell
    // as it was.
    f.conceitos()->setCurrentRow(0);
    f.caixa(1)->setFocus();
    QVERIFY(!f.conceitos()->isVisible());
    QCOMPARE(texto_da_celula(g, 1, CONCEITO), QString("Reprovado"));
    // Same for the grade editor.
    g->setFocus();
    // The same rule holds for the grade editor: typing 9 and then taking the focus away leaves 2
    // in the cell.
    g->setCurrentCell(1, B1);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClicks(f.txtnota(), "9");
    f.caixa(1)->setFocus();
    QVERIFY(!f.txtnota()->isVisible());
    QCOMPARE(texto_da_celula(g, 1, B1), QString("2"));
}

// A class of 22 subjects: the grade grid's header stays above the rows however far they are scrolled,
// every header text whole.
void TesteFicha::cabecalho_fixo_ao_rolar()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    // Twenty lessons, numbered 3 to 22, are added to the scenario's two, so the grid has 22 lesson
    // rows plus the title row, 23 in all, enough to need scrolling.
    for (int n = 3; n <= 22; ++n)
        fixture::aula(c.t.classe, fixture::disciplina(QString("Disciplina %1").arg(n)), c.t.professor);
    Ficha f;
    QVERIFY(f.ok);
    auto* g = f.notas();
    QCOMPARE(g->rowCount(), 23);
    const QStringList cabecalho = f.cabecalho();
    QCOMPARE(cabecalho.first(), QString("Disciplina"));
    QCOMPARE(cabecalho.last(), QString("Resultado Final após conselho"));
    // cabecalho_a_vista reads the header texts visible above the rows; they must be the same
    // before and after scrolling to the bottom, and none may be cut off.
    QCOMPARE(cabecalho_a_vista(g), cabecalho);
    QVERIFY(g->verticalScrollBar()->maximum() > 0);
    g->scrollToBottom();
    QCOMPARE(cabecalho_a_vista(g), cabecalho);
    QCOMPARE(cabecalhos_cortados(g), QStringList());
    // The last subject is reached with the keys and its grade typed as in any other row.
    g->setFocus();
    // The last lesson is row 22; typing 6 there sets its total to 6, as in any other row.
    g->setCurrentCell(22, B1);
    QVERIFY(f.digita(22, B1, "6"));
    QCOMPARE(texto_da_celula(g, 22, TOTAL), QString("6"));
    QCOMPARE(cabecalho_a_vista(g), cabecalho);
}

// A character typed on the grid, without Enter first, neither moves the current cell nor writes.
void TesteFicha::tecla_nao_move_a_celula()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    grava_notas(c.t.matriculas[0], c.matematica, {"4", "", "", "", "", "", "", "", "", "", ""});
    grava_notas(c.t.matriculas[0], c.portugues, {"7", "", "", "", "", "", "", "", "", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    auto* g = f.notas();
    g->setFocus();
    g->setCurrentCell(1, B1);
    // Plain characters typed on the grid itself (a digit, a letter and a comma) neither open the
    // editor nor move the current cell.
    QTest::keyClicks(g, "7a,");
    QCOMPARE(g->currentRow(), 1);
    QCOMPARE(g->currentColumn(), int(B1));
    QVERIFY(!f.txtnota()->isVisible());
    // Enter opens the editor on Matemática, where the grade goes.
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(f.txtnota()->isVisible());
    QTest::keyClicks(f.txtnota(), "9");
    // The editor commits on Enter into the row where it was opened, row 1; row 2 keeps its stored
    // 7.
    QTest::keyClick(f.txtnota(), Qt::Key_Return);
    QCOMPARE(texto_da_celula(g, 1, B1), QString("9"));
    QCOMPARE(texto_da_celula(g, 2, B1), QString("7"));
    // The arrow keys still move.
    QTest::keyClick(g, Qt::Key_Down);
    // The arrow keys keep navigating the grid after the editor closes.
    QCOMPARE(g->currentRow(), 2);
    QTest::keyClick(g, Qt::Key_Right);
    QCOMPARE(g->currentColumn(), int(B2));
}

void TesteFicha::conceito_pelas_teclas_data()
{
    // The concept stored in the cell, the arrow keys pressed in the list (D down, U up), the entry then
    // highlighted, and the cell after Enter.
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("destacado");
    QTest::addColumn<QString>("gravado");
    const QString rec = "Recuperação";
    // The list holds Aprovado, Reprovado and Recuperação in that order. From an empty or unknown
    // concept nothing is highlighted, the first key lands on Aprovado, and the keys stop at either
    // end.
    QTest::newRow("vazia, só Enter") << "" << "" << "" << "";
    QTest::newRow("vazia, baixo") << "" << "D" << "Aprovado" << "Aprovado";
    QTest::newRow("vazia, baixo duas vezes") << "" << "DD" << "Reprovado" << "Reprovado";
    QTest::newRow("vazia, baixo três vezes") << "" << "DDD" << rec << rec;
    QTest::newRow("vazia, cima") << "" << "U" << "Aprovado" << "Aprovado";
    // An unknown stored text, Promovido, is kept by Enter alone and lost as soon as a key
    // highlights an entry.
    QTest::newRow("outro texto, baixo") << "Promovido" << "D" << "Aprovado" << "Aprovado";
    QTest::newRow("outro texto, só Enter") << "Promovido" << "" << "" << "Promovido";
    QTest::newRow("aprovado, só Enter") << "Aprovado" << "" << "Aprovado" << "Aprovado";
    QTest::newRow("aprovado, baixo") << "Aprovado" << "D" << "Reprovado" << "Reprovado";
    QTest::newRow("aprovado, cima") << "Aprovado" << "U" << "Aprovado" << "Aprovado";
    QTest::newRow("reprovado, baixo") << "Reprovado" << "D" << rec << rec;
    QTest::newRow("reprovado, cima") << "Reprovado" << "U" << "Aprovado" << "Aprovado";
    QTest::newRow("recuperação, baixo") << rec << "D" << rec << rec;
    QTest::newRow("recuperação, cima") << rec << "U" << "Reprovado" << "Reprovado";
}

void TesteFicha::conceito_pelas_teclas()
{
    QFETCH(QString, guardado);
    QFETCH(QString, teclas);
    QFETCH(QString, destacado);
    QFETCH(QString, gravado);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    // The recovery grade 3 is stored so the last check can tell whether the chosen concept wrote
    // "---" over it.
    grava_notas(c.t.matriculas[0], c.matematica, {"2", "2", "2", "2", "8", "2", guardado, "3", "2", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    auto* g = f.notas();
    auto* lista = f.conceitos();
    g->setFocus();
    g->setCurrentCell(1, CONCEITO);
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(lista->isVisible());
    // The three entries are seen whole: the cell's width, the list's height, no scroll bar.
    const QRect celula = g->visualRect(g->model()->index(1, CONCEITO));
    QCOMPARE(lista->geometry().left(), celula.left());
    QVERIFY(lista->width() >= celula.width());
    QVERIFY(!lista->verticalScrollBar()->isVisible());
    QVERIFY(g->viewport()->rect().contains(lista->geometry()));
    for (int i = 0; i < lista->count(); ++i) {
        const QRect r = lista->visualItemRect(lista->item(i));
        QVERIFY2(lista->viewport()->rect().contains(r), qPrintable(lista->item(i)->text()));
        QVERIFY(lista->fontMetrics().horizontalAdvance(lista->item(i)->text()) <= r.width());
    }
    // The letters D and U in the data become Key_Down and Key_Up on the list.
    for (QChar t : teclas)
        QTest::keyClick(lista, t == 'D' ? Qt::Key_Down : Qt::Key_Up);
    const QList<QListWidgetItem*> selecionados = lista->selectedItems();
    // The highlight is read from the selection; an empty selection reads as an empty string,
    // matching the rows that expect nothing highlighted.
    QCOMPARE(selecionados.isEmpty() ? QString() : selecionados.first()->text(), destacado);
    QTest::keyClick(lista, Qt::Key_Return);
    QVERIFY(!lista->isVisible());
    QCOMPARE(texto_da_celula(g, 1, CONCEITO), gravado);
    // Nothing chosen leaves the recovery grade; a concept other than "Recuperação" writes "---".
    QCOMPARE(texto_da_celula(g, 1, RECUPERACAO),
             destacado.isEmpty() || destacado == "Recuperação" ? QString("3") : QString("---"));
}

// The remark takes no more than its column holds (255 characters), typed or pasted; saved whole. It is a box
// of several lines: its line breaks, typed or pasted, are stored as they are.
void TesteFicha::observacao_no_limite_e_em_varias_linhas()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    Ficha f;
    QVERIFY(f.ok);
    auto* obs = f.filho<QPlainTextEdit>("Text6");
    obs->setFocus();
    // After 250 characters, only 5 of the next 9 fit ("bcdef"), reaching the 255-character limit.
    QTest::keyClicks(obs, QString(250, 'a'));
    QTest::keyClicks(obs, "bcdefghij");
    QCOMPARE(obs->toPlainText(), QString(250, 'a') + "bcdef");
    // Pasted into the middle: what is beyond the limit is not taken, the text already there stays.
    obs->setPlainText(QString(200, 'x'));
    QTextCursor cursor = obs->textCursor();
    cursor.setPosition(100);
    obs->setTextCursor(cursor);
    obs->insertPlainText(QString(100, 'y'));
    QCOMPARE(obs->toPlainText(), QString(100, 'x') + QString(55, 'y') + QString(100, 'x'));
    // grava_e_le saves with the Gravar button and reads the stored remark back, so each comparison
    // checks that the full text survives the save.
    const auto grava_e_le = [&] {
        f.botao("Gravar")->click();
        return consulta("select cobs from alunos_classe where ncodigo = ?", {c.t.matriculas[0]}).toString();
    };
    QCOMPARE(grava_e_le(), obs->toPlainText());
    QCOMPARE(dialogos.mensagens(), QStringList());
    obs->clear();
    QTest::keyClicks(obs, "Linha um");
    // A typed Return and a pasted newline both remain, in the box and in the stored remark.
    QTest::keyClick(obs, Qt::Key_Return);
    obs->insertPlainText("Linha dois\n");
    QCOMPARE(obs->toPlainText(), QString("Linha um\nLinha dois\n"));
    QCOMPARE(grava_e_le(), QString("Linha um\nLinha dois\n"));
    QCOMPARE(dialogos.mensagens(), QStringList());
}

void TesteFicha::ponto_decimal_data()
{
    QTest::addColumn<int>("modificador");
    // The rows cover the main keyboard's period and the keypad's period, which reaches the widget
    // with KeypadModifier.
    QTest::newRow("ponto do teclado") << int(Qt::NoModifier);
    QTest::newRow("ponto do teclado numérico") << int(Qt::KeypadModifier);
}

// The dot typed in a grade or in the total of absences is the decimal comma; the grade is stored so.
void TesteFicha::ponto_decimal()
{
    QFETCH(int, modificador);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    Ficha f;
    QVERIFY(f.ok);
    // Types 7, a period and 5 into a widget; the period is expected to become the decimal comma,
    // giving "7,5".
    const auto sete_e_meio = [&](QWidget* caixa) {
        QTest::keyClick(caixa, Qt::Key_7);
        QTest::keyClick(caixa, Qt::Key_Period, Qt::KeyboardModifiers(modificador));
        QTest::keyClick(caixa, Qt::Key_5);
    };
    f.notas()->setFocus();
    f.notas()->setCurrentCell(1, B1);
    QTest::keyClick(f.notas(), Qt::Key_Return);
    QVERIFY(f.txtnota()->isVisible());
    sete_e_meio(f.txtnota());
    QCOMPARE(f.txtnota()->text(), QString("7,5"));
    QTest::keyClick(f.txtnota(), Qt::Key_Return);
    QCOMPARE(texto_da_celula(f.notas(), 1, B1), QString("7,5"));
    // With a single grade, the total equals it: 7,5.
    QCOMPARE(texto_da_celula(f.notas(), 1, TOTAL), QString("7,5"));
    // Box 5, the total of absences, is the one box that takes a comma, so the same keys give "7,5"
    // there too.
    f.caixa(5)->setFocus();
    f.caixa(5)->clear();
    sete_e_meio(f.caixa(5));
    QCOMPARE(f.caixa(5)->text(), QString("7,5"));
    // The save must raise no message and must store the grade as "7,5".
    f.botao("Gravar")->click();
    QCOMPARE(dialogos.mensagens(), QStringList());
    QCOMPARE(notas_gravadas(c.t.matriculas[0], c.matematica).value(0), QString("7,5"));
}

void TesteFicha::faltas_ao_sair_da_caixa()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    cenario(1);
    Ficha f;
    QVERIFY(f.ok);
    // sai_da_caixa puts a value in a box and leaves it. With the calculation on, an empty box
    // becomes 0 and the total is rebuilt: 3 + 0 + 0 + 12 = 15.
    f.sai_da_caixa(1, "3");
    f.sai_da_caixa(2, "");
    QCOMPARE(f.caixa(2)->text(), QString("0"));
    f.sai_da_caixa(4, "12");
    QCOMPARE(f.caixa(5)->text(), QString("15"));
    // A comma alone in the total is not a number: it becomes 0 and is then recomputed back to 15.
    f.sai_da_caixa(5, ",");
    QCOMPARE(f.caixa(5)->text(), QString("15"));  // not a number: "0", then recomputed
    // Without the automatic calculation only a non-number is corrected.
    f.filho<QCheckBox>("CheckMedia")->setChecked(false);
    // Without the calculation, a new bimester value leaves the total at 15 although the boxes now
    // add up to 20, and an invalid total such as "1,," becomes 0.
    f.sai_da_caixa(3, "5");
    QCOMPARE(f.caixa(5)->text(), QString("15"));
    f.sai_da_caixa(5, "1,,");
    QCOMPARE(f.caixa(5)->text(), QString("0"));
    // The boxes take digits only (the total also the comma).
    f.caixa(1)->clear();
    // Typed keys are filtered: "1a,2" gives "12" in a bimester box, while the total keeps the
    // comma of "2,5x" and drops the letter.
    QTest::keyClicks(f.caixa(1), "1a,2");
    QCOMPARE(f.caixa(1)->text(), QString("12"));
    f.caixa(5)->clear();
    QTest::keyClicks(f.caixa(5), "2,5x");
    QCOMPARE(f.caixa(5)->text(), QString("2,5"));
}

void TesteFicha::linha_dispensada()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    // An exemption with an empty reason is enough to mark the row as exempt.
    QVERIFY(executa_comando("insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) values (?,?,'')",
                            {c.t.matriculas[0], c.matematica}));
    grava_notas(c.t.matriculas[0], c.matematica, {" - ", " - ", " - ", " - ", " - ", " - ", "Disp.", " - ", " - ", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    auto* g = f.notas();
    // On the exempt row, Enter opens neither the grade editor nor the concept list, in the grade,
    // concept or council columns.
    for (int coluna : {int(B1), int(CONCEITO), int(CONSELHO)}) {
        g->setCurrentCell(1, coluna);
        QTest::keyClick(g, Qt::Key_Return);
        QVERIFY(!f.txtnota()->isVisible());
        QVERIFY(!f.conceitos()->isVisible());
    }
    g->setCurrentCell(1, B2);
    // Delete still empties a cell of the exempt row, and the total keeps " - ".
    QTest::keyClick(g, Qt::Key_Delete);
    QCOMPARE(texto_da_celula(g, 1, B2), QString());
    QCOMPARE(texto_da_celula(g, 1, TOTAL), QString(" - "));  // Delete recomputes nothing
    // The row is saved with what it shows.
    f.botao("Gravar")->click();
    // The saved row is exactly what is displayed, including the emptied second grade.
    QCOMPARE(notas_gravadas(c.t.matriculas[0], c.matematica),
             (QStringList{" - ", "", " - ", " - ", " - ", " - ", "Disp.", " - ", " - ", "", ""}));
}

void TesteFicha::grava_aluno_sem_observacao()
{
    // A student whose enrollment never had a remark (NULL, as a re-enrollment makes it) is saved as any
    // other, his remark left NULL: the save's check of what the sheet showed is no refusal.
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int carlos = c.t.matriculas[0];
    // The remark is set to null directly, so the sheet loads a student whose remark was never
    // written.
    QVERIFY(executa_comando("update alunos_classe set cobs = null where ncodigo = ?", {carlos}));
    Ficha f;
    QVERIFY(f.ok);
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(carlos));
    QVERIFY(f.digita(1, B1, "7,5"));
    f.botao("Gravar")->click();
    QCOMPARE(dialogos.mensagens(), QStringList());
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString("7,5"));
    // conta with "is null" tells a null remark from an empty one, which consulta().toString()
    // cannot do.
    QCOMPARE(conta("select count(*) from alunos_classe where ncodigo = ? and cobs is null", {carlos}), 1);
    // Saved again, over what the first save left.
    QVERIFY(f.digita(1, B1, "8"));
    f.botao("Gravar")->click();
    QCOMPARE(dialogos.mensagens(), QStringList());
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString("8"));
}

void TesteFicha::grava_o_aluno_selecionado()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int carlos = c.t.matriculas[0], ana = c.t.matriculas[1];
    // A stored Português row for the second student, with empty recovery and teacher fields,
    // checks that an untouched row is rewritten exactly as shown.
    grava_notas(ana, c.portugues, {"1", "1", "1", "1", "4", "1", "Recuperação", "", "1", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    // Move to Ana with the arrow key, type, save: the rows are hers.
    f.alunos()->setFocus();
    // The selection moves by keyboard, so the save must follow the current row and not the student
    // shown first.
    QTest::keyClick(f.alunos(), Qt::Key_Down);
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(ana));
    QVERIFY(f.digita(1, B1, "7,5"));
    QVERIFY(f.digita(1, B2, "8"));
    QVERIFY(f.digita(1, PROFESSOR, "8"));
    // Absences of 2 and 4 are entered in boxes 1 and 3; the other boxes stay 0, so the total is 6.
    f.sai_da_caixa(1, "2");
    f.sai_da_caixa(3, "4");
    // The remark holds a semicolon, quotes and a double dash, and must be stored unchanged.
    f.filho<QPlainTextEdit>("Text6")->setPlainText("Boa aluna; 'aspas' e -- nada mais");
    f.opcao(1)->click();
    // Progress values from before the save are skipped; the save itself reports 33, 66 and 100,
    // then resets to 0.
    const int antes = f.progresso().size();
    f.botao("Gravar")->click();
    QCOMPARE(dialogos.mensagens(), QStringList());
    QCOMPARE(f.progresso().mid(antes), (QList<int>{33, 66, 100, 0}));

    QCOMPARE(faltas_gravadas(ana), (QStringList{"2", "0", "4", "0", "6"}));
    QCOMPARE(situacao_gravada(ana), QString("Aprovado"));
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {ana}).toString(),
             QString("Boa aluna; 'aspas' e -- nada mais"));
    // The mean comes from two grades: 7,5 + 8 = 15,5, and 15,5 / 4 = 3,875. With grades still
    // missing, the concept and recovery cells stay empty.
    QCOMPARE(notas_gravadas(ana, c.matematica),
             (QStringList{"7,5", "8", "", "", "15,5", "3,875", "", "", "3,875", "8", ""}));
    // The row typed nothing into is rewritten as shown, empty texts and not nulls included.
    QCOMPARE(notas_gravadas(ana, c.portugues), (QStringList{"1", "1", "1", "1", "4", "1", "Recuperação", "", "1", "", ""}));
    // She has exactly two grade rows, one per lesson.
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {ana}), 2);
    // Nothing of Carlos was written; the sheet was not reloaded.
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {carlos}), 0);
    QCOMPARE(faltas_gravadas(carlos), QStringList());
    // The typed 7,5 is still in the grid, which shows the sheet was not reloaded after saving.
    QCOMPARE(texto_da_celula(f.notas(), 1, B1), QString("7,5"));

    // The statements of the save, as the database lists them for this connection.
    const auto comandos_da_gravacao = [] {
        // Lists, from the Firebird monitoring table mon$statements, the sorted ids of this
        // connection's statements whose text starts like the save's grade insert, grade delete or
        // travas_classes update.
        Registros r;
        r.abre("select mon$statement_id from mon$statements where mon$attachment_id = current_connection and "
               "(mon$sql_text starting with 'insert into notas_bimestrais' or mon$sql_text starting with "
               "'delete from notas_bimestrais' or mon$sql_text starting with 'update travas_classes') order by 1");
        QStringList ids;
        for (const QVariantList& l : r.linhas())
            ids << l.value(0).toString();
        return ids;
    };
    const QStringList preparados = comandos_da_gravacao();
    // One save leaves three such statements: the insert and the delete on notas_bimestrais and the
    // update of travas_classes.
    QCOMPARE(preparados.size(), 3);

    // Saved again: still one absence row, one grade row per lesson.
    f.opcao(3)->click();
    // The second save puts her back in Cursando and must not duplicate her absence row or her
    // grade rows.
    f.botao("Gravar")->click();
    QCOMPARE(conta("select count(*) from faltas_bimestrais where naluno_classe = ?", {ana}), 1);
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {ana}), 2);
    QCOMPARE(situacao_gravada(ana), QString("Cursando"));

    // A student whose boxes were never touched gets zeros in every absence column.
    f.alunos()->setCurrentCell(2, 1);
    // The third student's boxes were never touched: saving writes zeros in all five absence
    // columns and empty texts in his grade rows.
    f.botao("Gravar")->click();
    QCOMPARE(faltas_gravadas(c.t.matriculas[2]), (QStringList{"0", "0", "0", "0", "0"}));
    QCOMPARE(notas_gravadas(c.t.matriculas[2], c.matematica), QStringList(11));
    // Every save ran the statements prepared for the first one: the sheet prepares them once.
    QCOMPARE(comandos_da_gravacao(), preparados);
}

void TesteFicha::nota_so_o_que_a_mascara_deixa_data()
{
    QTest::addColumn<QString>("caminho");   // how the text reaches the cell's editor
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("gravado");   // null: refused, the cell as it was
    // Each text goes through three ways that bypass the key filter: an input-method commit,
    // insert() and a Ctrl+V paste.
    for (const char* caminho : {"método de entrada", "insert()", "Ctrl+V"}) {
        const QString c = caminho;
        // The text is refused when the mask still rejects it. A single trailing line end is
        // dropped, so one spreadsheet cell is accepted, while two cells of a column are refused.
        QTest::newRow(qPrintable(c + ": emoji")) << c << "😀" << QString();
        QTest::newRow(qPrintable(c + ": letra")) << c << "7a" << QString();
        QTest::newRow(qPrintable(c + ": sinal")) << c << "-1" << QString();
        QTest::newRow(qPrintable(c + ": expoente")) << c << "1e3" << QString();
        QTest::newRow(qPrintable(c + ": tabulação")) << c << "7\t" << QString();
        QTest::newRow(qPrintable(c + ": duas células de uma coluna")) << c << "9,5\n8\n" << QString();
        QTest::newRow(qPrintable(c + ": decimal")) << c << "7,5" << "7,5";
        QTest::newRow(qPrintable(c + ": ponto")) << c << "7.5" << "7,5";
        QTest::newRow(qPrintable(c + ": célula de planilha")) << c << "9,5\n" << "9,5";
        QTest::newRow(qPrintable(c + ": célula de planilha do Windows")) << c << "9.5\r\n" << "9,5";
        QTest::newRow(qPrintable(c + ": entre brancos")) << c << " 8 " << "8";
    }
    // The typed path goes through the key filter, where the period becomes the comma, as in
    // ponto_decimal.
    QTest::newRow("digitado: ponto") << "digitado" << "9.5" << "9,5";
    QTest::newRow("digitado: decimal") << "digitado" << "9,5" << "9,5";
}

// A grade reaches the cell as the same text typed would, whatever the way it was put into the editor: the
// blanks and line ends of a paste dropped, its point the decimal comma; what the mask still refuses leaves
// the cell as it was. The save stores what the cell holds.
void TesteFicha::nota_so_o_que_a_mascara_deixa()
{
    QFETCH(QString, caminho);
    QFETCH(QString, texto);
    QFETCH(QString, gravado);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    const int carlos = c.t.matriculas[0];
    grava_notas(carlos, c.matematica, {"6", "", "", "", "6", "1,5", "", "", "1,5", "", ""});
    Ficha f;
    QVERIFY(f.ok);
    f.notas()->setFocus();
    f.notas()->setCurrentCell(1, B1);
    QTest::keyClick(f.notas(), Qt::Key_Return);
    QVERIFY(f.txtnota()->isVisible());
    // The editor is cleared so the text arrives on its own, without the stored 6.
    f.txtnota()->clear();
    if (caminho == "método de entrada") {
        // An input-method event carrying only a commit string inserts the text without any key
        // event.
        QInputMethodEvent e;
        e.setCommitString(texto);
        QApplication::sendEvent(f.txtnota(), &e);
    } else {
        poe_texto(f.txtnota(), caminho, texto);
    }
    // For every path except typing, the editor still holds the raw text; the check happens on
    // Enter, not in the key filter.
    if (caminho != "digitado")
        QCOMPARE(f.txtnota()->text(), texto);  // the key filter did not see it
    QTest::keyClick(f.txtnota(), Qt::Key_Return);
    f.botao("Gravar")->click();
    // For an accepted text there is no message, and the cell and the stored grade both hold the
    // normalized text.
    if (!gravado.isNull()) {
        QCOMPARE(dialogos.mensagens(), QStringList());
        QCOMPARE(texto_da_celula(f.notas(), 1, B1), gravado);
        QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), gravado);
        return;
    }
    // For a refused text there is exactly this message, and both the cell and the stored grade
    // keep 6.
    QCOMPARE(dialogos.mensagens(),
             QStringList{"A nota deve ter apenas algarismos e a vírgula decimal! A célula ficou como estava."});
    QCOMPARE(texto_da_celula(f.notas(), 1, B1), QString("6"));
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString("6"));
}

// Another connection to the database (another desktop) changes the student shown after the sheet showed
// him, or after the sheet saved him: the next save writes nothing and says so.
void TesteFicha::nao_grava_sobre_outra_gravacao_data()
{
    QTest::addColumn<bool>("depois_de_gravar");
    QTest::addColumn<QString>("mudanca");
    // The changes the other connection makes: the remark, the first absence, or the deletion of
    // the whole absence row.
    const QString obs = "update alunos_classe set cobs = 'Outro' where ncodigo = ?";
    const QString faltas = "update faltas_bimestrais set nfalta_pb = 9 where naluno_classe = ?";
    QTest::newRow("observação depois de mostrar") << false << obs;
    QTest::newRow("observação depois de gravar") << true << obs;
    QTest::newRow("faltas depois de mostrar") << false << faltas;
    QTest::newRow("faltas depois de gravar") << true << faltas;
    QTest::newRow("faltas excluídas depois de mostrar")
        << false << "delete from faltas_bimestrais where naluno_classe = ?";
}

void TesteFicha::nao_grava_sobre_outra_gravacao()
{
    QFETCH(bool, depois_de_gravar);
    QFETCH(QString, mudanca);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int carlos = c.t.matriculas[0];
    // The stored absences give the sheet something to compare; the "excluídas" row deletes them.
    grava_faltas(carlos, 1, 2, 0, 3);
    Ficha f;
    QVERIFY(f.ok);
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(carlos));
    // With depois_de_gravar set, the sheet saves first, so what it compares against is its own
    // save rather than what it loaded.
    if (depois_de_gravar) {
        f.filho<QPlainTextEdit>("Text6")->setPlainText("Minha");
        f.botao("Gravar")->click();
        QCOMPARE(dialogos.mensagens(), QStringList());
    }
    {
        // A second named connection makes and commits the change. The block ends before
        // removeDatabase, so no QSqlDatabase or QSqlQuery for "outra" is still alive, which Qt
        // requires to remove a connection.
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outra");
        outra.setDatabaseName(banco.arquivo());
        outra.setUserName("SYSDBA");
        QVERIFY(outra.open());
        QSqlQuery q(outra);
        QVERIFY(q.prepare(mudanca));
        q.addBindValue(carlos);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
    // The values left by the other connection are captured, to prove the refused save leaves them
    // as they are.
    const QString obs_antes = consulta("select cobs from alunos_classe where ncodigo = ?", {carlos}).toString();
    const QStringList faltas_antes = faltas_gravadas(carlos);
    f.filho<QPlainTextEdit>("Text6")->setPlainText("Minha de novo");
    QVERIFY(f.digita(1, B1, "7"));
    f.botao("Gravar")->click();
    // Exactly one message, about a change made on another computer; the remark, the absences and
    // the grade 7 are all left unwritten.
    QCOMPARE(dialogos.mensagens().size(), 1);
    QVERIFY(dialogos.mensagens().first().contains("outro computador alterou", Qt::CaseInsensitive));
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {carlos}).toString(), obs_antes);
    QCOMPARE(faltas_gravadas(carlos), faltas_antes);
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString());
}

// Another connection holds the version of the student's grades (it is saving them), uncommitted, longer than
// the bounded wait: the save gives up after that wait, says another desktop is changing the record (not that
// it changed what the sheet showed), writes nothing, and the next save goes through once the row is free.
void TesteFicha::espera_limitada_pela_linha_presa()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int carlos = c.t.matriculas[0];
    // The current bound is read first and restored before the retry, so the rest of the run uses
    // the usual bound.
    const int espera = espera_maxima_s();
    // A one-second bound keeps the blocked save short.
    define_espera_maxima_s(1);
    Ficha f;
    QVERIFY(f.ok);
    QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outra");
    outra.setDatabaseName(banco.arquivo());
    outra.setUserName("SYSDBA");
    QVERIFY(outra.open());
    // The other connection opens a transaction and updates the student's versoes_notas row without
    // committing, so the row stays held while the sheet saves.
    QVERIFY(outra.transaction());
    QSqlQuery q(outra);
    QVERIFY(q.prepare("update versoes_notas set nversao = nversao + 1 where naluno_classe = ?"));
    q.addBindValue(carlos);
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));

    // The other connection lives in this same thread and lets go only after the click: without the bound
    // the save would wait for ever.
    QVERIFY(f.digita(1, B1, "7"));
    f.botao("Gravar")->click();
    // The message says another computer is changing the record, which differs from the message
    // about a changed record in nao_grava_sobre_outra_gravacao; the grade stays unsaved.
    QCOMPARE(dialogos.mensagens().size(), 1);
    QVERIFY2(dialogos.mensagens().first().contains("Outro computador está alterando"),
             qPrintable(dialogos.mensagens().first()));
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString());

    // The rollback frees the row. The query and connection handles are reset before removeDatabase
    // so that no reference to "outra" remains.
    QVERIFY(outra.rollback());
    outra.close();
    q = QSqlQuery();
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase("outra");
    define_espera_maxima_s(espera);
    // The message count stays at 1: the retry adds no message and stores the 7 that was still on
    // the sheet.
    f.botao("Gravar")->click();
    QCOMPARE(dialogos.mensagens().size(), 1);
    QCOMPARE(notas_gravadas(carlos, c.matematica).value(0), QString("7"));
}

void TesteFicha::grava_situacao_data()
{
    QTest::addColumn<QString>("guardada");
    QTest::addColumn<int>("clique");  // option clicked before saving (0: none)
    QTest::addColumn<QString>("gravada");
    // Desistente is saved as Reprovado, Remanejado and Transferido stay as they are, and a clicked
    // option is saved as clicked.
    QTest::newRow("desistente vira reprovado") << "Desistente" << 0 << "Reprovado";
    QTest::newRow("remanejado fica") << "Remanejado" << 0 << "Remanejado";
    QTest::newRow("transferido fica") << "Transferido" << 0 << "Transferido";
    QTest::newRow("aprovado volta a cursar") << "Aprovado" << 3 << "Cursando";
    QTest::newRow("cursando reprova") << "Cursando" << 2 << "Reprovado";
}

void TesteFicha::grava_situacao()
{
    QFETCH(QString, guardada);
    QFETCH(int, clique);
    QFETCH(QString, gravada);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    muda_situacao(c.t.matriculas[0], guardada);
    Ficha f;
    QVERIFY(f.ok);
    if (clique)
        f.opcao(clique)->click();
    // Each row also sets a remark, which must be stored together with the situation.
    f.filho<QPlainTextEdit>("Text6")->setPlainText("observação");
    f.botao("Gravar")->click();
    QCOMPARE(situacao_gravada(c.t.matriculas[0]), gravada);
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {c.t.matriculas[0]}).toString(),
             QString("observação"));
}

void TesteFicha::gravacao_tudo_ou_nada_data()
{
    QTest::addColumn<QString>("falha");
    // Three ways for the save to fail partway: a database rule refusing the situation change, a
    // lesson deleted before the save reaches it, and an absence beyond the integer range.
    QTest::newRow("situação recusada pelo banco") << "situacao";
    QTest::newRow("aula excluída em outra mesa") << "aula";
    QTest::newRow("faltas além do inteiro") << "faltas";
}

void TesteFicha::gravacao_tudo_ou_nada()
{
    QFETCH(QString, falha);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    const int carlos = c.t.matriculas[0];
    // The row already stored, which must be exactly what remains after the failed save.
    const QStringList antigas{"5", "5", "5", "5", "20", "5", "Aprovado", "---", "5", "", ""};
    grava_notas(carlos, c.matematica, antigas);
    grava_faltas(carlos, 1, 1, 1, 1);
    Ficha f;
    QVERIFY(f.ok);
    // Grades are typed in both lessons, an absence is entered and Aprovado is clicked, so every
    // part of the save has something to write.
    QVERIFY(f.digita(1, B1, "9"));
    QVERIFY(f.digita(2, B1, "8"));
    f.sai_da_caixa(1, "7");
    f.opcao(1)->click();
    // recusa_no_banco makes the database refuse any update that changes csituacao. The faltas case
    // writes 99999999999, above 2 147 483 647, the largest signed 32-bit integer.
    if (falha == "situacao")  // after the absences, before the grades
        recusa_no_banco("alunos_classe", "update", "new.csituacao <> old.csituacao", "Situação bloqueada");
    else if (falha == "aula")  // the last lesson disappears before the save reaches it
        QVERIFY(executa_comando("delete from disciplinas_professores_classes where ncodigo = ?", {c.portugues}));
    else
        f.caixa(4)->setText("99999999999");
    f.botao("Gravar")->click();

    // After the failure there is one message, the progress bar is back at 0, and every table is as
    // before: the old grades, a single grade row, absences of 1, 1, 1, 1 with a total of 4,
    // Cursando, and an empty remark.
    QCOMPARE(dialogos.mensagens().size(), 1);
    QCOMPARE(f.progresso().last(), 0);
    QCOMPARE(notas_gravadas(carlos, c.matematica), antigas);
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {carlos}), 1);
    QCOMPARE(faltas_gravadas(carlos), (QStringList{"1", "1", "1", "1", "4"}));
    QCOMPARE(situacao_gravada(carlos), QString("Cursando"));
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {carlos}).toString(), QString(""));
    // What was typed is still on the sheet; a lesson deleted since the sheet showed it is said so, and the
    // sheet shows the student as stored.
    if (falha == "aula") {
        // For a deleted lesson, the message names the deletion and the sheet reloads the student,
        // so the grid shows the stored 5; in the other cases the typed 9 stays for another try.
        QVERIFY2(dialogos.ultima().contains("excluiu uma aula desta classe"), qPrintable(dialogos.ultima()));
        QCOMPARE(texto_da_celula(f.notas(), 1, B1), QString("5"));
    } else {
        QCOMPARE(texto_da_celula(f.notas(), 1, B1), QString("9"));
    }
}

// Text put into an absence box past its key filter (a paste, a drop) and saved before the box is left: a
// number with the blanks or the line end a copy brings is read as the same number typed; what is not a
// number of absences is refused with the message, and nothing of the student is written.
void TesteFicha::faltas_coladas_data()
{
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("gravado");   // null: refused
    // Each invalid text is tried in boxes 1, 4 and 5: a letter among digits, a sign, a number past
    // the integer range, and a comma alone.
    for (int caixa : {1, 4, 5})
        for (const QString& t : {QString("20x7"), QString("-1"), QString("99999999999"), QString(",")})
            QTest::addRow("caixa %d '%s'", caixa, qPrintable(t)) << "setText" << caixa << t << QString();
    // A fraction is refused in a bimester box, although the total box takes a comma.
    QTest::newRow("bimestre com fração") << "setText" << 2 << "2,5" << QString();
    // A pasted cell, a leading blank, and a Windows line end with blanks are each trimmed to the
    // plain number.
    QTest::newRow("célula de planilha") << "Ctrl+V" << 1 << "3\n" << "3";
    QTest::newRow("com branco") << "insert()" << 3 << " 12" << "12";
    QTest::newRow("do Windows, entre brancos") << "Ctrl+V" << 4 << " 5\r\n" << "5";
    QTest::newRow("digitado") << "digitado" << 2 << "7" << "7";
}

void TesteFicha::faltas_coladas()
{
    QFETCH(QString, caminho);
    QFETCH(int, caixa);
    QFETCH(QString, colado);
    QFETCH(QString, gravado);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    const int carlos = c.t.matriculas[0];
    grava_faltas(carlos, 1, 1, 1, 1);
    Ficha f;
    QVERIFY(f.ok);
    QVERIFY(f.digita(1, B1, "9"));
    if (gravado.isNull())
        f.opcao(1)->click();   // "Aprovado", not saved either (it locks the boxes: a paste still reaches them)
    f.caixa(caixa)->setFocus();
    // The box is cleared so the text stands alone, and the save follows without leaving the box,
    // so it is the save's own check that is exercised.
    f.caixa(caixa)->clear();
    poe_texto(f.caixa(caixa), caminho, colado);
    f.botao("Gravar")->click();
    if (!gravado.isNull()) {
        QCOMPARE(dialogos.mensagens(), QStringList());
        // Box k is entry k - 1 of faltas_gravadas; the fifth entry is the total.
        QCOMPARE(faltas_gravadas(carlos).value(caixa - 1), gravado);
        return;
    }
    // A refusal writes nothing of the student: the absences are unchanged, there is no grade row
    // for the typed 9, the situation is still Cursando, and the box keeps the pasted text.
    QCOMPARE(dialogos.mensagens(), QStringList{"O número de faltas informado não é válido. Por favor verifique!"});
    QCOMPARE(faltas_gravadas(carlos), (QStringList{"1", "1", "1", "1", "4"}));
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 0);
    QCOMPARE(situacao_gravada(carlos), QString("Cursando"));
    QCOMPARE(f.caixa(caixa)->text(), colado);
}

void TesteFicha::classe_finalizada_nao_grava()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    muda_situacao(c.t.matriculas[0], "Aprovado");
    // The class is stored as Finalizada, with its only student Aprovado, before the sheet opens.
    muda_classe(c.t.classe, "Finalizada");
    Ficha f;
    QVERIFY(f.ok);
    // For a finalized class, the sheet is expected to show option 6 checked and Frame5 disabled.
    QVERIFY(f.opcao(6)->isChecked());
    QVERIFY(!f.filho<QGroupBox>("Frame5")->isEnabled());
    // Set back to "Cursando": the sheet unlocks, the save is refused all the same.
    f.opcao(3)->click();
    QVERIFY(!f.travada());
    QVERIFY(f.digita(1, B1, "9"));
    f.botao("Gravar")->click();
    // The save shows only the refusal, with the information icon, and writes no grade, no absence
    // and no situation.
    QCOMPARE(dialogos.mensagens(), QStringList{FINALIZADA_GRAVAR});
    QCOMPARE(dialogos.registros[0].icone, Icone::Informacao);
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 0);
    QCOMPARE(conta("select count(*) from faltas_bimestrais"), 0);
    QCOMPARE(situacao_gravada(c.t.matriculas[0]), QString("Aprovado"));
}

void TesteFicha::finaliza_data()
{
    QTest::addColumn<QStringList>("situacoes");
    QTest::addColumn<QVariant>("estado");  // stored class state
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("estado_final");
    // The five closed situations; finalizing requires every enrollment to be outside Cursando.
    const QStringList encerradas{"Aprovado", "Reprovado", "Desistente", "Remanejado", "Transferido"};
    QTest::newRow("nenhum cursando, sem notas") << encerradas << QVariant("Em andamento") << true
                                                << "Classe finalizada com sucesso!" << "Finalizada";
    QTest::newRow("um cursando") << QStringList{"Aprovado", "Cursando", "Reprovado", "Aprovado", "Aprovado"}
                                 << QVariant("Em andamento") << true << CURSANDO << "Em andamento";
    // Answering no to the confirmation shows nothing more and keeps the state.
    QTest::newRow("resposta não") << encerradas << QVariant("Em andamento") << false << "" << "Em andamento";
    QTest::newRow("já finalizada") << encerradas << QVariant("Finalizada") << true << FINALIZADA_FINALIZAR
                                   << "Finalizada";
    // A null stored state counts as finalized: the refusal appears and the state reads back empty.
    QTest::newRow("estado nulo aparece fechada") << encerradas << QVariant(QMetaType(QMetaType::QString)) << true
                                                 << FINALIZADA_FINALIZAR << "";
}

void TesteFicha::finaliza()
{
    QFETCH(QStringList, situacoes);
    QFETCH(QVariant, estado);
    QFETCH(bool, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, estado_final);
    BancoTeste banco;
    DialogosTeste dialogos;
    // One student per listed situation, five in every row.
    const Cenario c = cenario(int(situacoes.size()));
    for (int i = 0; i < situacoes.size(); ++i)
        muda_situacao(c.t.matriculas[i], situacoes[i]);
    muda_classe(c.t.classe, estado);
    Ficha f;
    QVERIFY(f.ok);
    // The answer is queued before the click, for the confirmation question the sheet asks.
    dialogos.respostas << resposta;
    f.botao("Finalizar")->click();
    QCOMPARE(dialogos.ultima(), mensagem);
    QCOMPARE(estado_da_classe(c.t.classe), estado_final);
    const bool finalizou = mensagem == "Classe finalizada com sucesso!";
    // A successful finalization closes the window; any other outcome leaves it open.
    QCOMPARE(f.w.isVisible(), !finalizou);
    if (finalizou) {
        // On success, the progress bar ends at 100 and the first record is the confirmation
        // question, asked without an icon.
        QCOMPARE(f.progresso().last(), 100);
        QCOMPARE(dialogos.registros[0].tipo, QString("pergunta"));
        QCOMPARE(dialogos.registros[0].texto, QString("Deseja realmente finalizar esta classe?"));
        QCOMPARE(dialogos.registros[0].icone, Icone::Nenhum);
    }
    // The enrollments keep their situations.
    for (int i = 0; i < situacoes.size(); ++i)
        QCOMPARE(situacao_gravada(c.t.matriculas[i]), situacoes[i]);
}

void TesteFicha::reabre_data()
{
    QTest::addColumn<QVariant>("estado");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("estado_final");
    QTest::newRow("finalizada") << QVariant("Finalizada") << true << "Ok! A classe está ativa novamente!"
                                << "Em andamento";
    // A null state is reopened too, and becomes Em andamento.
    QTest::newRow("estado nulo") << QVariant(QMetaType(QMetaType::QString)) << true
                                 << "Ok! A classe está ativa novamente!" << "Em andamento";
    QTest::newRow("resposta não") << QVariant("Finalizada") << false << "" << "Finalizada";
    // An open class only gets a notice.
    QTest::newRow("já aberta") << QVariant("Em andamento") << true << "Esta classe ja está aberta!" << "Em andamento";
}

void TesteFicha::reabre()
{
    QFETCH(QVariant, estado);
    QFETCH(bool, resposta);
    QFETCH(QString, mensagem);
    QFETCH(QString, estado_final);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(2);
    muda_situacao(c.t.matriculas[0], "Aprovado");
    muda_situacao(c.t.matriculas[1], "Reprovado");
    muda_classe(c.t.classe, estado);
    Ficha f;
    QVERIFY(f.ok);
    dialogos.respostas << resposta;
    f.botao("Reabrir")->click();
    QCOMPARE(dialogos.ultima(), mensagem);
    QCOMPARE(estado_da_classe(c.t.classe), estado_final);
    // A message starting with "Ok!" means the class was reopened, which closes the window and ends
    // the bar at 100.
    const bool reabriu = mensagem.startsWith("Ok!");
    QCOMPARE(f.w.isVisible(), !reabriu);
    if (reabriu)
        QCOMPARE(f.progresso().last(), 100);
    // Reopening leaves the enrollments' situations as they were.
    QCOMPARE(situacao_gravada(c.t.matriculas[0]), QString("Aprovado"));
    QCOMPARE(situacao_gravada(c.t.matriculas[1]), QString("Reprovado"));
}

void TesteFicha::boletim()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(2);
    const int carlos = c.t.matriculas[0], ana = c.t.matriculas[1];
    // The second student has complete grades and a council result; the first student's row carries
    // a different council result, which must not appear on her card.
    grava_notas(ana, c.matematica, {"7", "8", "6,5", "9", "30,5", "7,625", "Aprovado", "---", "7,625", "B", "Promovida"});
    grava_faltas(ana, 1, 2, 0, 3);
    grava_notas(carlos, c.matematica, {"1", "1", "1", "1", "4", "1", "Recuperação", "", "1", "", "Retido"});
    QList<Impressao> impressas;
    // define_captura hands each print to the lambda instead of printing it, so the test reads what
    // would be printed; the capture is cleared right after the action.
    ControleRelatorio::define_captura([&](const Impressao& i) { impressas << i; });
    Ficha f;
    QVERIFY(f.ok);
    // Row 1 of the student list is selected, so the card is for the second student.
    f.alunos()->setCurrentCell(1, 1);
    QVERIFY(f.digita(1, B1, "10"));  // typed, not saved: not on the card
    f.acao("FichaNotaFrequencia")->trigger();
    ControleRelatorio::define_captura(nullptr);

    QCOMPARE(dialogos.mensagens(), QStringList());
    QCOMPARE(impressas.size(), 1);
    const Impressao& i = impressas[0];
    QCOMPARE(i.tipo, TipoExecucao::Unica);
    QCOMPARE(i.arquivo, ControleRelatorio::caminho_modelo("ficha_anual_Reg.rpt"));
    // The report formula selects her enrollment code, and the Regular annual template is used at
    // zoom 63.
    QCOMPARE(i.formula, QString("{CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE}=%1").arg(ana));
    QCOMPARE(i.zoom, 63);
    QCOMPARE(i.registros, 2);  // one line per lesson
    QVERIFY(i.texto.contains("Ana Beatriz"));
    QVERIFY(!i.texto.contains("Carlos Lima"));
    QVERIFY(i.texto.contains("Matemática"));
    QVERIFY(i.texto.contains("Português"));
    QVERIFY(i.texto.contains("7,625"));
    QVERIFY(i.texto.contains("Promovida"));
    QVERIFY(!i.texto.contains("Retido"));
    // The typed, unsaved 10 does not appear: the card is built from stored data, not from the
    // grid.
    QVERIFY(!i.texto.contains("10"));
    QVERIFY(f.w.isVisible());
}

void TesteFicha::boletim_limite_data()
{
    QTest::addColumn<int>("aulas");
    QTest::addColumn<bool>("imprime");
    // 13 lessons print; 14 are refused with LAYOUT.
    QTest::newRow("13 aulas") << 13 << true;
    QTest::newRow("14 aulas") << 14 << false;
}

void TesteFicha::boletim_limite()
{
    QFETCH(int, aulas);
    QFETCH(bool, imprime);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(1);
    // Lessons 3 up to aulas are added to the scenario's two, giving aulas lessons in all.
    for (int n = 3; n <= aulas; ++n)
        fixture::aula(c.t.classe, fixture::disciplina(QString("Disciplina %1").arg(n)), c.t.professor);
    int impressas = 0;
    // A print with the right number of lines adds 1 and any other print adds 100, so a final count
    // of 1 means one correct print and 0 means none.
    ControleRelatorio::define_captura([&](const Impressao& i) { impressas += i.registros == aulas ? 1 : 100; });
    Ficha f;
    QVERIFY(f.ok);
    // The grid has one row per lesson plus the title row.
    QCOMPARE(f.notas()->rowCount(), aulas + 1);
    f.acao("FichaNotaFrequencia")->trigger();
    ControleRelatorio::define_captura(nullptr);
    QCOMPARE(impressas, imprime ? 1 : 0);
    QCOMPARE(dialogos.mensagens(), imprime ? QStringList() : QStringList{LAYOUT});
}

void TesteFicha::resultado_final()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    // The programs' folder cannot be written; the workbook goes to the user's ~/Velinor.
    QTemporaryDir pasta, casa;
    // The programs folder is made read-only so the workbook cannot be written there, and HOME is
    // pointed at a temporary folder so the user's folder is created inside it.
    define_pasta_programas(pasta.path());
    QVERIFY(QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::ExeOwner));
    // HOME is saved so it can be restored at the end, together with the write permission that
    // QTemporaryDir needs to delete the folder.
    const QByteArray casa_antes = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(casa.path()));
    const Cenario c = cenario();
    // Roll numbers out of name order; Bruno (nº 3) has grades, Ana none, Carlos an exemption mark.
    grava_notas(c.t.matriculas[2], c.matematica,
                {"7", "8", "6,5", "9", "30,5", "7,625", "Recuperação", "8", "7,625", "B", "Aprovado pelo conselho"});
    grava_notas(c.t.matriculas[0], c.portugues, {" - ", " - ", " - ", " - ", " - ", " - ", "Disp.", " - ", " - ", "", ""});
    // The third student has six absences (1 + 2 + 0 + 3) and is Aprovado.
    grava_faltas(c.t.matriculas[2], 1, 2, 0, 3);
    muda_situacao(c.t.matriculas[2], "Aprovado");
    QStringList abertos;
    bool abre = true;
    // define_abertura replaces opening the file: the hook records the path and returns abre, so
    // the test can act out both a present and a missing spreadsheet program.
    define_abertura([&](const QString& arquivo) {
        abertos << arquivo;
        return abre;
    });

    Ficha f;
    QVERIFY(f.ok);
    f.acao("ResultadoFinal")->trigger();
    QCOMPARE(dialogos.mensagens(), QStringList());
    // The action records the class in sistema.nperiodo_curso_classe, from which the workbook's
    // data is read.
    QCOMPARE(consulta("select nperiodo_curso_classe from sistema where ncodigo = 1").toInt(), c.t.classe);
    QCOMPARE(abertos.size(), 1);
    const QFileInfo livro(abertos[0]);
    QCOMPARE(livro.absolutePath(), QDir(casa.path()).filePath("Velinor"));
    // The file name starts with "resultado_" and ends with the class code and .xlsx, so each class
    // gets its own file.
    QVERIFY2(livro.fileName().startsWith("resultado_") && livro.fileName().endsWith(QString("_%1.xlsx").arg(c.t.classe)),
             qPrintable(livro.fileName()));
    QFile arquivo(livro.filePath());
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray conteudo = arquivo.readAll();
    QVERIFY(conteudo.startsWith("PK"));                       // a zip: the .xlsx container
    QVERIFY(conteudo.contains("xl/worksheets/sheet1.xml"));    // with its sheet
    // Nothing is left in the read-only programs folder.
    QVERIFY(QDir(pasta.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // What the workbook presents: the class named in sistema, with its final results per lesson.
    ResultadoDaClasse r;
    // le_resultado_final reads back what the workbook presents for the class named in sistema.
    QVERIFY(le_resultado_final(classe_do_resultado(), r));
    QVERIFY(r.conselho);
    QCOMPARE(r.disciplinas, (QStringList{"Matemática", "Português"}));
    // Students are listed by roll number; the third has grades in Matemática and nothing in
    // Português.
    QCOMPARE(r.alunos.size(), 3);
    QCOMPARE(r.alunos[0].nome, QString("Carlos Lima"));
    QCOMPARE(r.alunos[2].nome, QString("Bruno Costa"));
    QCOMPARE(r.alunos[2].chamada, QString("3"));
    QCOMPARE(r.alunos[2].medias, (QStringList{"7,625", ""}));
    QCOMPARE(r.alunos[2].conceitos, (QStringList{"Recuperação", ""}));
    QCOMPARE(r.alunos[2].recuperacoes, (QStringList{"8", ""}));
    QCOMPARE(r.alunos[2].conceitos_professor, (QStringList{"B", ""}));
    QCOMPARE(r.alunos[2].resultados, (QStringList{"Aprovado pelo conselho", ""}));
    QCOMPARE(r.alunos[2].faltas, QString("6"));
    QCOMPARE(r.alunos[2].situacao, QString("Aprovado"));
    // The first student's exemption shows as "Disp." in the Português concept; the second student,
    // with no grades, has empty means.
    QCOMPARE(r.alunos[0].conceitos, (QStringList{"", "Disp."}));
    QCOMPARE(r.alunos[1].medias, (QStringList{"", ""}));
    QCOMPARE(r.curso, QString("Primeira Série"));
    QCOMPARE(r.professor, QString("Maria Souza"));

    // Another class's workbook is a file of its own: the first stays.
    const int outra = fixture::classe(c.t.curso_do_ano, fixture::tipo_classe("B"));
    // A second class gets its own workbook, and the first file stays where it was.
    QVERIFY(executa_comando("update sistema set nperiodo_curso_classe = ?", {outra}));
    QString segundo;
    QVERIFY(gera_resultado_final(&segundo));
    QVERIFY(segundo != livro.filePath());
    QVERIFY(QFile::exists(segundo) && QFile::exists(livro.filePath()));

    // No spreadsheet program: the user is told where the file is, the sheet stays open, sistema keeps
    // the class.
    QVERIFY(executa_comando("update sistema set nperiodo_curso_classe = null"));
    // sistema was cleared just before, so reading the class back afterwards proves the action
    // wrote it again, even though the file could not be opened.
    abre = false;
    f.acao("ResultadoFinal")->trigger();
    // Exactly one message, giving the file's path with native separators; the sheet stays visible.
    QCOMPARE(dialogos.mensagens().size(), 1);
    QVERIFY2(dialogos.ultima().contains(QDir::toNativeSeparators(livro.filePath())), qPrintable(dialogos.ultima()));
    QVERIFY(f.w.isVisible());
    QCOMPARE(consulta("select nperiodo_curso_classe from sistema where ncodigo = 1").toInt(), c.t.classe);
    // The hooks, HOME and the folder's permissions are restored, so later cases and the cleanup of
    // the temporary folders see the usual setup.
    define_abertura(nullptr);
    define_pasta_programas(QString());
    qputenv("HOME", casa_antes);
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TesteFicha::esc_fecha_data()
{
    QTest::addColumn<QString>("onde");
    // Escape is pressed in each widget that can hold the focus: the grade editor, the concept
    // list, the grade grid, the student list and an absence box.
    QTest::newRow("editor de nota") << "txtnota";
    QTest::newRow("lista de conceitos") << "ListConceito";
    QTest::newRow("grade de notas") << "GridNotas";
    QTest::newRow("lista de alunos") << "GridAlunos";
    QTest::newRow("caixa de faltas") << "Text1";
}

void TesteFicha::esc_fecha()
{
    QFETCH(QString, onde);
    BancoTeste banco;
    DialogosTeste dialogos;
    cenario(1);
    Ficha f;
    QVERIFY(f.ok);
    // The concept list needs the concept column; the other widgets use the first grade column.
    f.notas()->setCurrentCell(1, onde == "ListConceito" ? int(CONCEITO) : int(B1));
    // Enter opens the editor or the list, and 7 is typed into the grade editor, so in the editor's
    // row Escape meets an unsaved grade.
    if (onde == "txtnota" || onde == "ListConceito") {
        QTest::keyClick(f.notas(), Qt::Key_Return);
        QTest::keyClicks(f.txtnota(), "7");
    }
    QWidget* alvo = f.filho<QWidget>(qPrintable(onde));
    QVERIFY(alvo->isVisible());
    alvo->setFocus();
    // Escape from any of these widgets rejects the dialog and saves nothing.
    QTest::keyClick(alvo, Qt::Key_Escape);
    QVERIFY(!f.w.isVisible());
    QCOMPARE(f.w.result(), int(QDialog::Rejected));
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 0);
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot of
// TesteFicha.
QTEST_MAIN(TesteFicha)
#include "test_ficha.moc"
