// Classes of the year: the register of classes with their course of the year, class type, class teacher,
// shift and number; the three lookups, the modes, the refusals and the grid size.
#include "apoio/apoio.h"
#include "apoio/planejamento_teste.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Expected text when a delete is refused because an enrollment or a lesson still points at the
// class; classe_em_uso_nao_sai compares the last dialog message with it word for word.
const QString USADO = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
// Refusal shown when a new class is saved without a course of the year or without a class type.
const QString VERIFIQUE = "Verifique se os campos foram preenchidos corretamente!";

// Finds a child by object name and type; Qt's findChild gives null when nothing matches, which
// sem_titular uses to prove that the teacher box and its button were never created.
QTableWidget* grade(QWidget* w) { return w->findChild<QTableWidget*>("Grid1"); }
QPushButton* botao_de(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(nome); }
QLineEdit* caixa(QWidget* w, const char* nome) { return w->findChild<QLineEdit*>(nome); }
// QAbstractButton::click emits clicked at once, so the form's handler has finished, modal lookups
// included, before the next statement runs.
void clica(QWidget* w, const char* nome) { botao_de(w, nome)->click(); }

// Codes of the rows that cenario() inserts, kept so the expected database strings can be built
// from them.
struct Cenario {
    int ano, curso, curso_do_ano, a, b, maria;
};

// Sets up year 2013 with one course, its course of the year, class types A and B and one teacher,
// then makes 2013 the current school year; the form must be built after this, because it lists the
// classes of ano_letivo_atual when it is constructed.
Cenario cenario()
{
    Cenario c;
    c.ano = fixture::ano(2013);
    c.curso = fixture::curso("Primeira Série");
    c.curso_do_ano = fixture::curso_do_ano(c.curso);
    c.a = fixture::tipo_classe("A");
    c.b = fixture::tipo_classe("B");
    c.maria = fixture::professor("Maria Souza");
    // The global is 16-bit, as the cast shows; a year such as 2013 fits.
    ano_letivo_atual = qint16(c.ano);
    return c;
}

// Joins course of the year, class type, shift, number, teacher and situation with '/', so one
// comparison checks every stored column; a cleared teacher shows as 0 and an empty shift and
// number as '//'.
QString classe(int codigo)
{
    return consulta("select nperiodo_curso||'/'||nclasse||'/'||cturno||'/'||cnumero||'/'||ntitular||'/'||csituacao "
                    "from periodo_cursos_classes where ncodigo=?",
                    {codigo})
        .toString();
}

// In new-record mode the form disables its exit button, so a disabled Cmdsair marks that mode; the
// tests also check that CmdNovo then reads "&Cancelar".
bool modo_novo(QWidget* w) { return !botao_de(w, "Cmdsair")->isEnabled(); }
}

class TesteClassesDoAno : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function; sem_titular replaces this profile with the one that has no
    // class teachers.
    void init() { define_perfil(perfil_regular()); }
    void inclui_lista_altera_exclui();
    void gravar_pede_curso_e_classe_data();
    void gravar_pede_curso_e_classe();
    void clique_na_lista_em_modo_novo();
    void classe_em_uso_nao_sai_data();
    void classe_em_uso_nao_sai();
    void exclusao_mostra_a_classe_da_mesma_linha();
    void so_o_ano_e_o_tipo();
    void sem_titular();
    void esc_so_fecha_navegando();
    void tamanho_da_grade_data();
    void tamanho_da_grade();
};

void TesteClassesDoAno::inclui_lista_altera_exclui()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    FrmPeriodoCursosClasse w;
    QCOMPARE(w.windowTitle(), QString("Montagem de classes"));
    // With no class there are still 13 rows, the header plus 12 empty ones; tamanho_da_grade
    // covers the counts.
    QCOMPARE(grade(&w)->rowCount(), 13);
    QCOMPARE(texto_da_celula(grade(&w), 0, 3), QString("Professor titular"));
    // With no class loaded, Gravar and Excluir start disabled and only Novo can be used.
    QVERIFY(!botao_de(&w, "CmdOk")->isEnabled());
    QVERIFY(!botao_de(&w, "CmdExcluir")->isEnabled());
    QVERIFY(botao_de(&w, "CmdNovo")->isEnabled());
    QVERIFY(!modo_novo(&w));

    clica(&w, "CmdNovo");
    QCOMPARE(botao_de(&w, "CmdNovo")->text(), QString("&Cancelar"));
    QVERIFY(modo_novo(&w));
    QVERIFY(botao_de(&w, "CmdOk")->isEnabled());
    // Each queued action answers the next modal window, in the order the windows open: the course
    // of the year (Command4), then the class type (Command3), then the teacher (Command1); the
    // janelas_abertas check confirms that order.
    dialogos.janelas << escolhe_na_consulta("Primeira Série - Anual") << escolhe_na_consulta("A")
                     << escolhe_na_consulta("Maria Souza");
    clica(&w, "Command4");
    clica(&w, "Command3");
    clica(&w, "Command1");
    QCOMPARE(dialogos.janelas_abertas, QStringList({"FrmConsultaCursosdoAno", "FrmConsultaClasses", "frmConsultaProfessor"}));
    QCOMPARE(caixa(&w, "Text2")->text(), QString("Primeira Série - Anual"));
    QCOMPARE(caixa(&w, "Text1")->text(), QString("A"));
    QCOMPARE(caixa(&w, "Text5")->text(), QString("Maria Souza"));
    // Shift and number are free text, stored as typed.
    const QString turno = "Manhã d'Oeste; --", numero = "1º \"B\" %_";
    // The apostrophe, the semicolon, the double dash, the quotes, % and _ all have meaning in SQL
    // text and in LIKE patterns; reading the row back through classe() shows they were stored
    // unchanged.
    caixa(&w, "Text3")->setText(turno);
    caixa(&w, "Text4")->setText(numero);
    clica(&w, "CmdOk");
    // The only class in the table, so the highest code is the one just inserted.
    const int codigo = fixture::ultimo_codigo("periodo_cursos_classes");
    // The row stores the code of the course of the year, not the course itself, and a new class
    // starts as "Em andamento".
    QCOMPARE(classe(codigo), QString("%1/%2/%3/%4/%5/Em andamento").arg(c.curso_do_ano).arg(c.a).arg(turno, numero).arg(c.maria));
    QVERIFY(!modo_novo(&w));
    QCOMPARE(botao_de(&w, "CmdNovo")->text(), QString("&Novo"));
    // Row 0 is the header, so row 1 is the first class; its hidden code must be the inserted
    // row's.
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(codigo));
    QCOMPARE(texto_da_celula(grade(&w), 1, 1), QString("Primeira Série"));
    QCOMPARE(texto_da_celula(grade(&w), 1, 2), QString("A"));
    QCOMPARE(texto_da_celula(grade(&w), 1, 3), QString("Maria Souza"));
    // The saved class is shown: the course name alone, without its period.
    QCOMPARE(caixa(&w, "Text2")->text(), QString("Primeira Série"));
    QCOMPARE(caixa(&w, "Text3")->text(), turno);
    QCOMPARE(caixa(&w, "Text4")->text(), numero);
    // After saving, the form is back in browse mode on the saved class, so it can be saved again
    // or deleted.
    QVERIFY(botao_de(&w, "CmdOk")->isEnabled());
    QVERIFY(botao_de(&w, "CmdExcluir")->isEnabled());

    // Change class type and shift; the teacher lookup cancelled takes the class teacher off.
    dialogos.janelas << escolhe_na_consulta("B") << AcaoJanela{};
    clica(&w, "Command3");
    clica(&w, "Command1");
    QCOMPARE(caixa(&w, "Text5")->text(), QString());
    caixa(&w, "Text3")->setText("Tarde");
    clica(&w, "CmdOk");
    // The cancelled teacher lookup stores 0, which the grid shows as "Nenhum"; the count of 1
    // shows that this save changed the row and did not add one.
    QCOMPARE(classe(codigo), QString("%1/%2/Tarde/%3/0/Em andamento").arg(c.curso_do_ano).arg(c.b).arg(numero));
    QCOMPARE(texto_da_celula(grade(&w), 1, 3), QString("Nenhum"));
    QCOMPARE(conta("select count(*) from periodo_cursos_classes"), 1);
    QVERIFY(dialogos.mensagens().isEmpty());

    // Delete: No changes nothing; Yes deletes and empties the entry.
    dialogos.respostas << false << true;
    clica(&w, "CmdExcluir");
    QCOMPARE(conta("select count(*) from periodo_cursos_classes"), 1);
    clica(&w, "CmdExcluir");
    QCOMPARE(dialogos.registros.last().texto, QString("Deseja realmente excluir este registro?"));
    QCOMPARE(conta("select count(*) from periodo_cursos_classes"), 0);
    QCOMPARE(caixa(&w, "Text2")->text(), QString());
    // Code 0 marks an empty row: after the only class is deleted, row 1 is empty and both buttons
    // are disabled again.
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(0));
    QVERIFY(!botao_de(&w, "CmdOk")->isEnabled());
    QVERIFY(!botao_de(&w, "CmdExcluir")->isEnabled());
}

// Three cases, each with an empty course, an empty type or both; an empty string is answered with
// a cancelled lookup.
void TesteClassesDoAno::gravar_pede_curso_e_classe_data()
{
    QTest::addColumn<QString>("curso");
    QTest::addColumn<QString>("tipo");
    QTest::newRow("nada") << "" << "";
    QTest::newRow("sem classe") << "Primeira Série - Anual" << "";
    QTest::newRow("sem curso") << "" << "A";
}

// A new class needs a course of the year and a class type (a cancelled lookup counts as none).
void TesteClassesDoAno::gravar_pede_curso_e_classe()
{
    QFETCH(QString, curso);
    QFETCH(QString, tipo);
    BancoTeste banco;
    DialogosTeste dialogos;
    cenario();
    FrmPeriodoCursosClasse w;
    clica(&w, "CmdNovo");
    // The teacher lookup is still answered, so the refusal can only come from the missing course
    // or type.
    dialogos.janelas << (curso.isEmpty() ? AcaoJanela{} : escolhe_na_consulta(curso))
                     << (tipo.isEmpty() ? AcaoJanela{} : escolhe_na_consulta(tipo))
                     << escolhe_na_consulta("Maria Souza");
    clica(&w, "Command4");
    clica(&w, "Command3");
    clica(&w, "Command1");
    QCOMPARE(caixa(&w, "Text2")->text(), curso);
    QCOMPARE(caixa(&w, "Text1")->text(), tipo);
    caixa(&w, "Text3")->setText("Manhã");
    clica(&w, "CmdOk");
    // Exactly one message is shown, the refusal, and no row is inserted.
    QCOMPARE(dialogos.mensagens(), QStringList{VERIFIQUE});
    QCOMPARE(dialogos.registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from periodo_cursos_classes"), 0);
    // The refusal keeps new-record mode and the typed shift, so the entry can be completed and
    // saved again.
    QVERIFY(modo_novo(&w));
    QCOMPARE(caixa(&w, "Text3")->text(), QString("Manhã"));
}

// In new-record mode a click on the list empties the entry and disables Gravar; only Cancelar is left.
void TesteClassesDoAno::clique_na_lista_em_modo_novo()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    // An existing class gives the list a row to click; the form loads the first class on opening,
    // as the next two checks show.
    const int existente = fixture::classe(c.curso_do_ano, c.a, c.maria, "Manhã", "1");
    FrmPeriodoCursosClasse w;
    QCOMPARE(caixa(&w, "Text1")->text(), QString("A"));
    QCOMPARE(caixa(&w, "Text5")->text(), QString("Maria Souza"));
    clica(&w, "CmdNovo");
    QCOMPARE(caixa(&w, "Text1")->text(), QString());
    dialogos.janelas << escolhe_na_consulta("B");
    clica(&w, "Command3");
    // Selecting a cell fires the form's row handler while new-record mode is on.
    grade(&w)->setCurrentCell(1, 2);
    QCOMPARE(caixa(&w, "Text1")->text(), QString());
    // The class type chosen in the lookup above is dropped as well: the shared code goes back to
    // 0.
    QCOMPARE(codigo_classe_escolhida, qint32(0));
    QVERIFY(!botao_de(&w, "CmdOk")->isEnabled());
    QVERIFY(modo_novo(&w));
    // Qt ignores click() on a disabled button, so the count stays 1.
    clica(&w, "CmdOk");
    QCOMPARE(conta("select count(*) from periodo_cursos_classes"), 1);
    // In new-record mode CmdNovo cancels; the form goes back to browsing and reloads the class of
    // the current row.
    clica(&w, "CmdNovo");   // Cancelar
    QVERIFY(!modo_novo(&w));
    QCOMPARE(caixa(&w, "Text1")->text(), QString("A"));
    QCOMPARE(codigo_da_linha(grade(&w)), qint32(existente));

    // In browse mode a change not saved is dropped by a click on the list.
    caixa(&w, "Text3")->setText("Noite");
    // Selecting a cell on the same row and then clicking it makes the form reload that class from
    // the database, which drops the unsaved "Noite".
    grade(&w)->setCurrentCell(1, 1);
    clica_linha(grade(&w), 1);
    QCOMPARE(caixa(&w, "Text3")->text(), QString("Manhã"));
    QVERIFY(dialogos.mensagens().isEmpty());
}

// Two kinds of reference, an enrollment or a lesson; either one must block the delete.
void TesteClassesDoAno::classe_em_uso_nao_sai_data()
{
    QTest::addColumn<bool>("matricula");
    QTest::newRow("com matrícula") << true;
    QTest::newRow("com aula") << false;
}

void TesteClassesDoAno::classe_em_uso_nao_sai()
{
    QFETCH(bool, matricula);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int codigo = fixture::classe(c.curso_do_ano, c.a, c.maria, "Manhã", "1");
    if (matricula)
        fixture::matricula(fixture::aluno("Carlos Lima"), codigo);
    else
        fixture::aula(codigo, fixture::disciplina(), c.maria);
    FrmPeriodoCursosClasse w;
    // The form opened on the first row, so Excluir targets the class just made.
    clica(&w, "CmdExcluir");
    QCOMPARE(dialogos.ultima(), USADO);
    QCOMPARE(conta("select count(*) from periodo_cursos_classes where ncodigo=?", {codigo}), 1);
    QCOMPARE(caixa(&w, "Text1")->text(), QString("A"));
    QCOMPARE(codigo_da_linha(grade(&w)), qint32(codigo));
}

// After a delete the list keeps its position: the class now on that row is shown.
void TesteClassesDoAno::exclusao_mostra_a_classe_da_mesma_linha()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    QList<int> codigos;
    // Four classes, numbered 1 to 4, with teacher 0, fill rows 1 to 4.
    for (const char* n : {"1", "2", "3", "4"})
        codigos << fixture::classe(c.curso_do_ano, c.a, 0, "Manhã", n);
    FrmPeriodoCursosClasse w;
    // Row 3 holds the third class; after the delete the fourth class moves up into it.
    grade(&w)->setCurrentCell(3, 1);
    const qint32 apagada = codigo_da_linha(grade(&w));
    clica(&w, "CmdExcluir");
    QCOMPARE(conta("select count(*) from periodo_cursos_classes where ncodigo=?", {apagada}), 0);
    // The current row stays 3 instead of going back to the top.
    QCOMPARE(grade(&w)->currentRow(), 3);
    const qint32 agora = codigo_da_linha(grade(&w));
    QVERIFY(agora != 0 && agora != apagada);
    QCOMPARE(caixa(&w, "Text4")->text(), consulta("select cnumero from periodo_cursos_classes where ncodigo=?", {agora}).toString());
    // The last class: the row under it is empty, so the entry empties.
    grade(&w)->setCurrentCell(3, 1);
    clica(&w, "CmdExcluir");
    QCOMPARE(codigo_da_linha(grade(&w)), qint32(0));
    QCOMPARE(caixa(&w, "Text4")->text(), QString());
    QVERIFY(!botao_de(&w, "CmdOk")->isEnabled());
}

// Only classes whose course of the year is in the current year, and of the type given by default,
// are listed: of the three classes, only the first one shows.
void TesteClassesDoAno::so_o_ano_e_o_tipo()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    // The 2014 year is added so a course of the year can belong to it.
    fixture::ano(2014);
    const int deste = fixture::classe(c.curso_do_ano, c.a);
    fixture::classe(fixture::curso_do_ano(c.curso, 2014), c.a);
    // Same year as the current one, but with type argument 3, so it is filtered out by type and
    // not by year.
    fixture::classe(fixture::curso_do_ano(c.curso, 2013, 3), c.a);
    FrmPeriodoCursosClasse w;
    QCOMPARE(codigo_da_linha(grade(&w), 1), qint32(deste));
    QCOMPARE(codigo_da_linha(grade(&w), 2), qint32(0));
}

// Without class teachers: no teacher row, the period in the list, new classes with teacher 0 and edits
// that leave the teacher a class already has.
void TesteClassesDoAno::sem_titular()
{
    // Set before the form is built, because the form creates the teacher box and button only under
    // a profile that has them.
    define_perfil(perfil_etr());
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    // The extra arguments give the course of the year the period that the list then shows as
    // "Primeiro semestre" in the column that holds the teacher elsewhere.
    const int cda = fixture::curso_do_ano(c.curso, 2013, 1, 5);
    const int com_professor = fixture::classe(cda, c.a, c.maria, "Manhã", "1");
    FrmPeriodoCursosClasse w;
    QVERIFY(!caixa(&w, "Text5"));
    QVERIFY(!botao_de(&w, "Command1"));
    QCOMPARE(texto_da_celula(grade(&w), 0, 3), QString("Período"));
    QCOMPARE(texto_da_celula(grade(&w), 1, 3), QString("Primeiro semestre"));
    QCOMPARE(codigo_da_linha(grade(&w), 2), qint32(0));

    // Saving a change to a class that already has a teacher keeps that teacher code, even though
    // this profile has no teacher box.
    caixa(&w, "Text3")->setText("Noite");
    clica(&w, "CmdOk");
    QCOMPARE(classe(com_professor), QString("%1/%2/Noite/1/%3/Em andamento").arg(cda).arg(c.a).arg(c.maria));

    // A leftover teacher code in the shared global must not reach a new class: it is still saved
    // with teacher 0.
    codigo_professor_escolhido = qint32(c.maria);
    clica(&w, "CmdNovo");
    dialogos.janelas << escolhe_na_consulta("Primeira Série - Primeiro semestre") << escolhe_na_consulta("B");
    clica(&w, "Command4");
    clica(&w, "Command3");
    clica(&w, "CmdOk");
    // The shift and number left empty are stored as empty strings (the '//'), and the teacher as
    // 0.
    QCOMPARE(classe(fixture::ultimo_codigo("periodo_cursos_classes")),
             QString("%1/%2///0/Em andamento").arg(cda).arg(c.b));
    QVERIFY(dialogos.mensagens().isEmpty());
}

// Escape closes the window only in browse mode: the first Escape, pressed in new-record mode,
// neither closes the window nor cancels, since the next click on CmdNovo cancels and the second
// Escape then closes it.
void TesteClassesDoAno::esc_so_fecha_navegando()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    cenario();
    FrmPeriodoCursosClasse w;
    // Shown so that key events reach the window and isVisible means something.
    w.show();
    clica(&w, "CmdNovo");
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    clica(&w, "CmdNovo");
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// Rows are the classes plus the header, but never fewer than 13: 12 classes give 13 rows, 13
// classes give 14.
void TesteClassesDoAno::tamanho_da_grade_data()
{
    QTest::addColumn<int>("classes");
    QTest::addColumn<int>("linhas");
    QTest::newRow("nenhuma") << 0 << 13;
    QTest::newRow("11") << 11 << 13;
    QTest::newRow("12") << 12 << 13;
    QTest::newRow("13") << 13 << 14;
    QTest::newRow("20") << 20 << 21;
}

// At least 13 rows, header included; the scroll bar is left to the grid (shown when the rows need it).
void TesteClassesDoAno::tamanho_da_grade()
{
    QFETCH(int, classes);
    QFETCH(int, linhas);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    for (int i = 0; i < classes; ++i)
        fixture::classe(c.curso_do_ano, c.a, 0, "Manhã", QString::number(i + 1));
    FrmPeriodoCursosClasse w;
    w.show();
    // Waits until the window is on screen, so the grid has been laid out before its scroll bar is
    // checked.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(grade(&w)->rowCount(), linhas);
    // The scroll bar appears only when the rows pass 13.
    QCOMPARE(barra_vertical_visivel(grade(&w)), linhas > 13);
    // With any class the form loads the first one, whose number is "1"; with none the entry stays
    // empty.
    QCOMPARE(caixa(&w, "Text4")->text(), classes ? QString("1") : QString());
}

// QTEST_MAIN creates the application object and runs each private slot; the moc include is needed
// because the class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TesteClassesDoAno)
#include "test_classes_do_ano.moc"
