// Courses of the year: the list of the year's courses of the program's type, adding through the course
// (and period) lookups, deleting, the silent refusals and the grid size.
#include "apoio/apoio.h"
#include "apoio/planejamento_teste.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_principal.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Text of the refusal shown when deleting a course of the year that a class still uses;
// curso_com_classes_nao_sai compares the last dialog text with it.
const QString USADO = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";

// Looks the grid up by object name; findChild returns nullptr when no such child exists.
QTableWidget* grade(QWidget* w) { return w->findChild<QTableWidget*>("Grid1"); }
QPushButton* botao_de(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(nome); }
// Returns nullptr for a missing box, which lets the tests assert that the period box Text1 is
// absent under some profiles and present under others.
QLineEdit* caixa(QWidget* w, const char* nome) { return w->findChild<QLineEdit*>(nome); }
// Counts every row of periodo_cursos, whatever its year or type, so a write under the wrong year
// or type still changes the count.
int cursos_do_ano() { return conta("select count(*) from periodo_cursos"); }
}

class TesteCursosDoAno : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function, so the regular profile is back in place after
    // tests that switch to the infantil or etr profile.
    void init() { define_perfil(perfil_regular()); }
    void inclui_lista_exclui_data();
    void inclui_lista_exclui();
    void recusas_silenciosas_data();
    void recusas_silenciosas();
    void curso_com_classes_nao_sai();
    void so_o_ano_e_o_tipo();
    void periodo_escolhido_data();
    void periodo_escolhido();
    void tamanho_da_grade_data();
    void tamanho_da_grade();
    void abrem_pelo_menu_data();
    void abrem_pelo_menu();
};

// perfil 0 selects the regular profile and 1 the infantil one; tipo is the ntipo the saved row
// must carry, 2 for regular and 3 for infantil.
void TesteCursosDoAno::inclui_lista_exclui_data()
{
    QTest::addColumn<int>("perfil");
    QTest::addColumn<int>("tipo");
    QTest::newRow("regular") << 0 << 2;
    QTest::newRow("infantil") << 1 << 3;
}

void TesteCursosDoAno::inclui_lista_exclui()
{
    QFETCH(int, perfil);
    QFETCH(int, tipo);
    define_perfil(perfil == 0 ? perfil_regular() : perfil_infantil());
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    fixture::curso("Primeira Série");
    const int segunda = fixture::curso("Segunda Série");
    // Both chosen codes are set to 9 so that the checks below show the form's constructor resets
    // them to 0.
    codigo_curso_escolhido = 9;
    codigo_periodo_escolhido = 9;
    frmPeriodoCursos w;
    QCOMPARE(w.windowTitle(), QString("Cadastro de cursos do ano letivo de 2013"));
    QCOMPARE(codigo_curso_escolhido, qint32(0));
    QCOMPARE(codigo_periodo_escolhido, qint32(0));
    // Under this profile there is no period box, and the saved period is 7, which the grid shows
    // as "Anual".
    QVERIFY(!caixa(&w, "Text1"));
    QCOMPARE(texto_da_celula(grade(&w), 0, 1), QString("Curso/Série"));
    QCOMPARE(texto_da_celula(grade(&w), 0, 2), QString("Período"));

    // The lookup's answer is queued before the click that opens it; the next check proves
    // FrmConsultaCursos was the window opened.
    dialogos.janelas << escolhe_na_consulta("Segunda Série");
    botao_de(&w, "Command4")->click();
    QCOMPARE(dialogos.janelas_abertas, QStringList{"FrmConsultaCursos"});
    QCOMPARE(caixa(&w, "Text2")->text(), QString("Segunda Série"));
    QCOMPARE(codigo_curso_escolhido, qint32(segunda));
    botao_de(&w, "CmdOk")->click();
    // Period, course, year and type are joined with slashes, so for the regular row the expected
    // text is "7/<segunda>/2013/2".
    QCOMPARE(consulta("select nperiodo||'/'||ncurso||'/'||nano_letivo||'/'||ntipo from periodo_cursos").toString(),
             QString("7/%1/2013/%2").arg(segunda).arg(tipo));
    const qint32 codigo = qint32(fixture::ultimo_codigo("periodo_cursos"));
    // Row 0 holds the column titles, so the first course of the year lands in row 1.
    QCOMPARE(codigo_da_linha(grade(&w), 1), codigo);
    QCOMPARE(texto_da_celula(grade(&w), 1, 1), QString("Segunda Série"));
    QCOMPARE(texto_da_celula(grade(&w), 1, 2), QString("Anual"));
    // After a save, both the course box and the chosen course code are cleared, ready for the next
    // entry.
    QCOMPARE(caixa(&w, "Text2")->text(), QString());
    QCOMPARE(codigo_curso_escolhido, qint32(0));

    // F12 in the course box opens the lookup too.
    w.show();
    // The window must be shown and active, because the F12 key click goes to the focused box.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    dialogos.janelas << escolhe_na_consulta("Primeira Série");
    caixa(&w, "Text2")->setFocus();
    QTest::keyClick(caixa(&w, "Text2"), Qt::Key_F12);
    // Only a second lookup has opened, so the count is 2 and not more.
    QCOMPARE(dialogos.janelas_abertas.size(), 2);
    QCOMPARE(caixa(&w, "Text2")->text(), QString("Primeira Série"));
    botao_de(&w, "CmdOk")->click();
    QCOMPARE(cursos_do_ano(), 2);
    QVERIFY(codigo_da_linha(grade(&w), 2) != 0);

    // Delete: No keeps the course, Yes removes it.
    grade(&w)->setCurrentCell(linha_com(grade(&w), "Segunda Série"), 1);
    // Two answers are queued, one per delete click: the first confirmation gets No and the second
    // gets Yes.
    dialogos.respostas << false << true;
    botao_de(&w, "CmdExcluir")->click();
    QCOMPARE(cursos_do_ano(), 2);
    botao_de(&w, "CmdExcluir")->click();
    QCOMPARE(dialogos.registros.last().texto, QString("Deseja realmente excluir este registro?"));
    QCOMPARE(conta("select count(*) from periodo_cursos where ncodigo=?", {codigo}), 0);
    // A result of -1 means no grid row holds that text any more.
    QCOMPARE(linha_com(grade(&w), "Segunda Série"), -1);
    // The grid is reloaded after the delete, so the remaining course moves up to row 1.
    QCOMPARE(linha_com(grade(&w), "Primeira Série"), 1);
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteCursosDoAno::recusas_silenciosas_data()
{
    // passos is a space-separated list of actions, run in order by the loop below.
    QTest::addColumn<QString>("passos");
    QTest::newRow("gravar sem curso") << "gravar";
    QTest::newRow("consulta cancelada") << "cancela-consulta gravar";
    QTest::newRow("escolha e Cancelar") << "escolhe cancelar gravar";
    QTest::newRow("escolha, consulta cancelada") << "escolhe cancela-consulta gravar";
    QTest::newRow("excluir linha vazia") << "linha-vazia excluir";
    QTest::newRow("excluir lista vazia") << "excluir";
}

// Nothing chosen, a cancelled choice or an empty row: nothing is written and nothing is said.
void TesteCursosDoAno::recusas_silenciosas()
{
    QFETCH(QString, passos);
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    fixture::curso("Primeira Série");
    // Only the linha-vazia case stores a course of the year; it fills row 1 and leaves row 5
    // empty, so the final count expects 1 only then.
    const bool com_linha = passos.contains("linha-vazia");
    if (com_linha)
        fixture::curso_do_ano(fixture::curso("Terceira Série"));
    frmPeriodoCursos w;
    for (const QString& passo : passos.split(' ')) {
        if (passo == "gravar")
            botao_de(&w, "CmdOk")->click();
        else if (passo == "excluir")
            botao_de(&w, "CmdExcluir")->click();
        else if (passo == "cancelar")
            botao_de(&w, "Command2")->click();
        else if (passo == "linha-vazia")
            grade(&w)->setCurrentCell(5, 1);
        else {
            // For cancela-consulta nothing is queued, and after the lookup the box must still be
            // empty.
            if (passo == "escolhe")
                dialogos.janelas << escolhe_na_consulta("Primeira Série");
            botao_de(&w, "Command4")->click();
            QCOMPARE(caixa(&w, "Text2")->text(), passo == "escolhe" ? QString("Primeira Série") : QString());
        }
    }
    QCOMPARE(cursos_do_ano(), com_linha ? 1 : 0);
    // Even after a choice followed by Cancelar, the course box ends up empty.
    QCOMPARE(caixa(&w, "Text2")->text(), QString());
    // No confirmation and no message is recorded, not even for the delete clicks.
    QVERIFY(dialogos.registros.isEmpty());
}

void TesteCursosDoAno::curso_com_classes_nao_sai()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    // fixture::turma(0) builds a class tied to a course of the year; the grid lists that course in
    // row 1.
    const fixture::Turma t = fixture::turma(0);
    ano_letivo_atual = qint16(t.ano);
    frmPeriodoCursos w;
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(t.curso_do_ano));
    botao_de(&w, "CmdExcluir")->click();
    // The delete is refused with the in-use text, and both the stored row and the grid row stay.
    QCOMPARE(dialogos.ultima(), USADO);
    QCOMPARE(cursos_do_ano(), 1);
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(t.curso_do_ano));
}

// Only the courses of the selected year and of the program's student type are listed.
void TesteCursosDoAno::so_o_ano_e_o_tipo()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    // A second year exists, so a course stored under 2014 must be left out of the list.
    fixture::ano(2014);
    const int c = fixture::curso("Primeira Série");
    // Only this row matches the selected year and the third argument 2; the rows for 2014, for 1
    // with period 5, and for 3 must not be listed.
    const int deste = fixture::curso_do_ano(c, 2013, 2);
    fixture::curso_do_ano(c, 2014, 2);
    fixture::curso_do_ano(c, 2013, 1, 5);
    fixture::curso_do_ano(c, 2013, 3);
    frmPeriodoCursos w;
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(deste));
    // Code 0 in row 2 means the row is empty, so exactly one course is listed.
    QCOMPARE(codigo_da_linha(grade(&w), 2), qint32(0));
}

void TesteCursosDoAno::periodo_escolhido_data()
{
    QTest::addColumn<bool>("escolhe_curso");
    QTest::addColumn<QString>("periodo");   // empty: the period lookup cancelled
    QTest::addColumn<bool>("grava");
    QTest::newRow("curso e período") << true << "Primeiro semestre" << true;
    QTest::newRow("só o curso") << true << "" << false;
    QTest::newRow("só o período") << false << "Segundo semestre" << false;
}

// Where each course of the year takes a chosen period, saving needs both the course and the period.
void TesteCursosDoAno::periodo_escolhido()
{
    QFETCH(bool, escolhe_curso);
    QFETCH(QString, periodo);
    QFETCH(bool, grava);
    // The etr profile shows the period box Text1 and saves rows with ntipo 1.
    define_perfil(perfil_etr());
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    const int c = fixture::curso("Primeiro Ano");
    frmPeriodoCursos w;
    QVERIFY(caixa(&w, "Text1"));
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    if (escolhe_curso) {
        dialogos.janelas << escolhe_na_consulta("Primeiro Ano");
        botao_de(&w, "Command4")->click();
    }
    // The period lookup lists the periods 5, 6 and 7 only; an empty period cancels it.
    dialogos.janelas << no_dialogo([periodo](QDialog* d) {
        auto* g = d->findChild<QTableWidget*>();
        QVERIFY(g);
        QCOMPARE(g->rowCount(), 3);
        if (!periodo.isEmpty())
            escolhe_na_consulta(periodo)(d);
    });
    w.activateWindow();   // back from the course lookup
    QVERIFY(QTest::qWaitForWindowActive(&w));
    caixa(&w, "Text1")->setFocus();
    QTest::keyClick(caixa(&w, "Text1"), Qt::Key_F12);
    // The period lookup opens exactly once, through F12 and not through any other path.
    QCOMPARE(dialogos.janelas_abertas.count("FrmConsultaPeriodos"), 1);
    QCOMPARE(caixa(&w, "Text1")->text(), periodo);
    botao_de(&w, "CmdOk")->click();
    QCOMPARE(cursos_do_ano(), grava ? 1 : 0);
    QVERIFY(dialogos.mensagens().isEmpty());
    if (grava) {
        // "Primeiro semestre" is saved as period 5, with type 1 under this profile.
        QCOMPARE(consulta("select nperiodo||'/'||ncurso||'/'||ntipo from periodo_cursos").toString(),
                 QString("5/%1/1").arg(c));
        QCOMPARE(texto_da_celula(grade(&w), 1, 2), QString("Primeiro semestre"));
        QCOMPARE(caixa(&w, "Text1")->text(), QString());
        QCOMPARE(codigo_periodo_escolhido, qint32(0));
    }
}

void TesteCursosDoAno::tamanho_da_grade_data()
{
    QTest::addColumn<int>("cursos");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("barra");
    // The row count works out to max(17, cursos + 1): for example 0→17, 15→17, 16→17 and 20→21,
    // with the title row included.
    QTest::newRow("nenhum") << 0 << 17 << false;
    QTest::newRow("15") << 15 << 17 << false;
    QTest::newRow("16") << 16 << 17 << true;
    QTest::newRow("20") << 20 << 21 << true;
}

// Up to 15 courses: 17 rows and no scroll bar; from 16 on the vertical scroll bar.
void TesteCursosDoAno::tamanho_da_grade()
{
    QFETCH(int, cursos);
    QFETCH(int, linhas);
    QFETCH(bool, barra);
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    for (int i = 0; i < cursos; ++i)
        fixture::curso_do_ano(fixture::curso(QString("Curso %1").arg(i + 10)));
    frmPeriodoCursos w;
    QCOMPARE(grade(&w)->rowCount(), linhas);
    QCOMPARE(barra_vertical_visivel(grade(&w)), barra);
    // Row 16 holds a course code only when there are at least 16 courses; otherwise it is one of
    // the blank filler rows.
    QCOMPARE(codigo_da_linha(grade(&w), 16) != 0, cursos >= 16);
}

void TesteCursosDoAno::abrem_pelo_menu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    // Each menu item name is paired with the class name of the window it must open.
    QTest::newRow("cursos do ano") << "CursoDoAnoLetivo" << "frmPeriodoCursos";
    QTest::newRow("classes") << "MontaClasse" << "FrmPeriodoCursosClasse";
    QTest::newRow("aulas") << "AtribuiAulas" << "FrmDisciplinasProfessoresClasses";
}

// The planning windows open from their menu items once a year is selected (and not before).
void TesteCursosDoAno::abrem_pelo_menu()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    BancoTeste banco;
    DialogosTeste dialogos;
    fixture::ano(2013);
    FrmPrincipal principal;
    // A year exists in the database, but ano_letivo_atual is not set yet, so the item opens no
    // window.
    principal.executa_item(item);
    QVERIFY(dialogos.janelas_abertas.isEmpty());
    ano_letivo_atual = 2013;
    // Once the year is set, verifica_ano must be called before the item opens exactly the expected
    // window.
    principal.verifica_ano();
    principal.executa_item(item);
    QCOMPARE(dialogos.janelas_abertas, QStringList{janela});
}

// QTEST_MAIN builds the application object and runs every private slot as a test, with its _data
// rows.
QTEST_MAIN(TesteCursosDoAno)
#include "test_cursos_do_ano.moc"
