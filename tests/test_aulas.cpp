// Lessons of a class: the class and lesson grids, the subject/teacher/number dialog and its refusals.
#include "apoio/apoio.h"
#include "apoio/planejamento_teste.h"
#include "escola/frm_disciplinas_professores_classes.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The text the window shows when a lesson cannot be deleted because another record still points to
// it. aula_em_uso_nao_sai expects exactly this as the last message.
const QString USADO = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";

// findChild returns nullptr when no child has that object name and type, so a renamed control
// makes these helpers return null.
QTableWidget* grade(QWidget* w, const char* nome) { return w->findChild<QTableWidget*>(nome); }
QPushButton* botao_de(QWidget* w, const char* nome) { return w->findChild<QPushButton*>(nome); }

// The dialog's answer: clicks the subject and the teacher named (none when empty), types the number
// (left as it is when null) and presses the given button.
AcaoJanela responde(const QString& disciplina, const QString& professor, const QString& numero,
                    const char* botao = "Command1")
{
    // The strings are captured by value because the lambda runs only later, when the window opens
    // the dialog, after responde has already returned.
    return no_dialogo([=](QDialog* d) {
        // An empty subject or teacher skips the click, so that grid keeps the row the dialog
        // opened on.
        if (!disciplina.isEmpty())
            clica_linha(grade(d, "Grid1"), linha_com(grade(d, "Grid1"), disciplina));
        if (!professor.isEmpty())
            clica_linha(grade(d, "Grid2"), linha_com(grade(d, "Grid2"), professor));
        // isNull rather than isEmpty: QString() leaves the box as the dialog filled it, while ""
        // would clear it. When changing a lesson, passing QString() keeps its stored number, for
        // example 6.
        if (!numero.isNull())
            d->findChild<QLineEdit*>("Text2")->setText(numero);
        botao_de(d, botao)->click();
    });
}

// Holds the class fixture plus the codes of two subjects and one teacher, so that assertions can
// compare grid and table codes with them.
struct Cenario {
    fixture::Turma t;
    int matematica, portugues, joana;
};

Cenario cenario()
{
    Cenario c;
    c.t = fixture::turma(1);
    c.matematica = fixture::disciplina("Matemática");
    c.portugues = fixture::disciplina("Português");
    c.joana = fixture::professor("Joana Prado");
    // The window lists only the classes of the selected year (see classes_do_ano_e_do_tipo), so
    // the current year is set to the fixture class's year.
    ano_letivo_atual = qint16(c.t.ano);
    return c;
}
}

class TesteAulas : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function. It resets the regular profile that
    // classes_do_ano_e_do_tipo replaces with the ETR one.
    void init() { define_perfil(perfil_regular()); }
    void inclui_altera_exclui();
    void recusas_silenciosas_data();
    void recusas_silenciosas();
    void numero_de_aulas_data();
    void numero_de_aulas();
    void aula_em_uso_nao_sai();
    void classes_do_ano_e_do_tipo();
    void tamanho_das_grades_data();
    void tamanho_das_grades();
    void enter_na_grade_confirma();
};

void TesteAulas::inclui_altera_exclui()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    FrmDisciplinasProfessoresClasses w;
    auto* g1 = grade(&w, "Grid1");
    auto* g2 = grade(&w, "Grid2");
    // The class grid opens on the fixture's class. Its columns 1, 3 and 4 show the grade, the
    // period type and the shift.
    QCOMPARE(codigo_da_linha(g1), qint32(c.t.classe));
    QCOMPARE(texto_da_celula(g1, 1, 1), QString("Primeira Série"));
    QCOMPARE(texto_da_celula(g1, 1, 3), QString("Anual"));
    QCOMPARE(texto_da_celula(g1, 1, 4), QString("Manhã"));
    // A current code of 0 means no lesson row. The class starts with no lessons.
    QCOMPARE(codigo_da_linha(g2), qint32(0));
    QVERIFY(botao_de(&w, "Command1")->isEnabled());

    // Answers are consumed in queue order, one per dialog opened, so the two clicks below add
    // Matemática and then Português.
    dialogos.janelas << responde("Matemática", "Joana Prado", "4") << responde("Português", "Maria Souza", "5");
    botao_de(&w, "Command1")->click();
    botao_de(&w, "Command1")->click();
    QCOMPARE(dialogos.janelas_abertas,
             QStringList({"FrmConsultaProfessoresDisciplinas", "FrmConsultaProfessoresDisciplinas"}));
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes where nperiodo_curso_classe=?", {c.t.classe}),
             2);
    // Data rows start at 1 in these grids; codigo_da_linha(g2, 1) is the first lesson further
    // down. This is why the found row must be above 0.
    const int r = linha_com(g2, "Matemática");
    QVERIFY(r > 0);
    // Lesson grid columns: 2 teacher name, 3 number of lessons, 4 subject code, 5 teacher code.
    QCOMPARE(texto_da_celula(g2, r, 2), QString("Joana Prado"));
    QCOMPARE(texto_da_celula(g2, r, 3), QString("4"));
    QCOMPARE(texto_da_celula(g2, r, 4).toInt(), c.matematica);
    QCOMPARE(texto_da_celula(g2, r, 5).toInt(), c.joana);
    QVERIFY(dialogos.mensagens().isEmpty());

    // Changing: the dialog opens on the lesson's subject, teacher and number; Ok with only a new number
    // keeps subject and teacher.
    g2->setCurrentCell(r, 1);
    // The lesson's code is kept before any change, so the table row can be read back after the
    // subject and teacher are replaced.
    const int aula = codigo_da_linha(g2);
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        QCOMPARE(codigo_da_linha(grade(d, "Grid1")), qint32(c.matematica));
        QCOMPARE(codigo_da_linha(grade(d, "Grid2")), qint32(c.joana));
        QCOMPARE(d->findChild<QLineEdit*>("Text2")->text(), QString("4"));
        d->findChild<QLineEdit*>("Text2")->setText("6");
        botao_de(d, "Command1")->click();
    });
    // Command4 changes the current lesson. The dialog is checked to open pre-filled with that
    // lesson's values.
    botao_de(&w, "Command4")->click();
    QCOMPARE(consulta("select ndisciplina||'/'||nprofessor||'/'||nnumeroaulas from disciplinas_professores_classes "
                      "where ncodigo=?", {aula}).toString(),
             QString("%1/%2/6").arg(c.matematica).arg(c.joana));

    // And another subject and teacher.
    g2->setCurrentCell(linha_com(g2, "Matemática"), 1);
    // The stored teacher is expected to be c.t.professor, so "Maria Souza" must be the teacher the
    // class fixture created. The null number keeps 6.
    dialogos.janelas << responde("Português", "Maria Souza", QString());
    botao_de(&w, "Command4")->click();
    QCOMPARE(consulta("select ndisciplina||'/'||nprofessor||'/'||nnumeroaulas from disciplinas_professores_classes "
                      "where ncodigo=?", {aula}).toString(),
             QString("%1/%2/6").arg(c.portugues).arg(c.t.professor));

    // Delete, No first.
    g2->setCurrentCell(1, 1);
    // The first confirmation is answered No and the second Yes. The count of 2 after the first
    // click shows that No deletes nothing.
    const int apagada = codigo_da_linha(g2);
    dialogos.respostas << false << true;
    botao_de(&w, "Command2")->click();
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes"), 2);
    botao_de(&w, "Command2")->click();
    QCOMPARE(dialogos.registros.last().texto, QString("Deseja realmente excluir este registro?"));
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes where ncodigo=?", {apagada}), 0);
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes"), 1);
    // After the deletion the grids are reloaded: the class stays selected, one lesson remains at
    // row 1 and row 2 is empty.
    QCOMPARE(codigo_da_linha(g1), qint32(c.t.classe));
    QVERIFY(codigo_da_linha(g2, 1) != 0);
    QCOMPARE(codigo_da_linha(g2, 2), qint32(0));
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteAulas::recusas_silenciosas_data()
{
    QTest::addColumn<bool>("alterando");
    QTest::addColumn<QString>("disciplina");
    QTest::addColumn<QString>("professor");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("botao");
    for (bool alterando : {false, true}) {
        const char* modo = alterando ? "alterando" : "incluindo";
        // An empty button name means the dialog is closed by its close box instead of a button. A
        // number of 0 is refused without any message.
        QTest::addRow("%s: cancelar", modo) << alterando << "Matemática" << "Joana Prado" << "3" << "Command2";
        QTest::addRow("%s: caixa de fechar", modo) << alterando << "Matemática" << "Joana Prado" << "3" << "";
        QTest::addRow("%s: número 0", modo) << alterando << "Matemática" << "Joana Prado" << "0" << "Command1";
    }
    QTest::newRow("incluindo: sem disciplina") << false << "" << "Joana Prado" << "3" << "Command1";
    QTest::newRow("incluindo: sem professor") << false << "Matemática" << "" << "3" << "Command1";
    // "(vazia)" clicks the dialog grid's last row. With only the fixture's subjects, that row is
    // one of the padding rows the grid keeps to reach its minimum height, so it has no subject.
    QTest::newRow("incluindo: linha vazia") << false << "(vazia)" << "Joana Prado" << "3" << "Command1";
}

// The dialog returning without a subject, a teacher or a number writes nothing and says nothing.
void TesteAulas::recusas_silenciosas()
{
    QFETCH(bool, alterando);
    QFETCH(QString, disciplina);
    QFETCH(QString, professor);
    QFETCH(QString, numero);
    QFETCH(QString, botao);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    // An existing lesson gives changing mode a row to edit. Every case must leave it as Português,
    // the class teacher and 2.
    const int aula = fixture::aula(c.t.classe, c.portugues, c.t.professor, 2);
    // Set beforehand so that closing the dialog by its close box can be seen to clear retorno back
    // to a null string.
    retorno = "x";
    FrmDisciplinasProfessoresClasses w;
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        auto* g = grade(d, "Grid1");
        if (disciplina == "(vazia)")
            clica_linha(g, g->rowCount() - 1);
        else if (!disciplina.isEmpty())
            clica_linha(g, linha_com(g, disciplina));
        if (!professor.isEmpty())
            clica_linha(grade(d, "Grid2"), linha_com(grade(d, "Grid2"), professor));
        d->findChild<QLineEdit*>("Text2")->setText(numero);
        if (botao.isEmpty())
            d->close();
        else
            botao_de(d, qPrintable(botao))->click();
    });
    botao_de(&w, alterando ? "Command4" : "Command1")->click();
    // Exactly one dialog opened and its queued answer was used up, so the refusal happened inside
    // that dialog.
    QCOMPARE(dialogos.janelas_abertas.size(), 1);
    QVERIFY(dialogos.janelas.isEmpty());
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes"), 1);
    QCOMPARE(consulta("select ndisciplina||'/'||nprofessor||'/'||nnumeroaulas from disciplinas_professores_classes "
                      "where ncodigo=?", {aula}).toString(),
             QString("%1/%2/2").arg(c.portugues).arg(c.t.professor));
    QVERIFY(dialogos.mensagens().isEmpty());
    if (botao.isEmpty())
        QCOMPARE(retorno, QString());
}

void TesteAulas::numero_de_aulas_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("gravado");
    const QString vazio = "Informe o número de aulas!";
    // 32767 is the largest number allowed, the maximum of a signed 16-bit value. 32768 and 65540
    // are refused rather than stored as some other number.
    const QString grande = "O número de aulas deve ser um número inteiro de 0 a 32767!";
    QTest::newRow("vazio") << "" << vazio << 0;
    QTest::newRow("1") << "1" << "" << 1;
    QTest::newRow("zeros à esquerda") << "0007" << "" << 7;
    QTest::newRow("maior que cabe") << "32767" << "" << 32767;
    QTest::newRow("um além") << "32768" << grande << 0;
    QTest::newRow("volta completa") << "65540" << grande << 0;
    QTest::newRow("muito grande") << "99999999999999" << grande << 0;
    QTest::newRow("colado com letras") << "12a" << grande << 0;
    QTest::newRow("colado com branco") << " 12" << "" << 12;
    QTest::newRow("colado com quebra no fim") << "12\r\n" << "" << 12;
    QTest::newRow("colado negativo") << "-1" << grande << 0;
    // "1,5" and "2,5" both store 2. A comma-decimal entry is rounded, and halves go to the even
    // number. Surrounding blanks and a trailing line break are dropped, but a blank inside ("1 2")
    // is refused.
    QTest::newRow("colado com fração") << "1,5" << "" << 2;
    QTest::newRow("colado com meia aula") << "2,5" << "" << 2;
    QTest::newRow("colado com branco no meio") << "1 2" << grande << 0;
}

// A number the lesson row cannot hold is refused with a message and the dialog stays open; nothing is
// wrapped into another number.
void TesteAulas::numero_de_aulas()
{
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(int, gravado);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    FrmDisciplinasProfessoresClasses w;
    bool ficou_aberto = false;
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        clica_linha(grade(d, "Grid1"), linha_com(grade(d, "Grid1"), "Matemática"));
        clica_linha(grade(d, "Grid2"), linha_com(grade(d, "Grid2"), "Joana Prado"));
        d->findChild<QLineEdit*>("Text2")->setText(digitado);
        botao_de(d, "Command1")->click();
        // Read right after Ok: a refused number leaves the dialog visible, while an accepted one
        // closes it.
        ficou_aberto = d->isVisible();
    });
    botao_de(&w, "Command1")->click();
    QCOMPARE(ficou_aberto, !mensagem.isEmpty());
    // For an accepted number the expected message is empty, so no message may have been shown.
    QCOMPARE(dialogos.ultima(), mensagem);
    if (!mensagem.isEmpty())
        QCOMPARE(dialogos.registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes"), gravado ? 1 : 0);
    if (gravado)
        QCOMPARE(conta("select nnumeroaulas from disciplinas_professores_classes"), gravado);
}

// The key mask keeps letters out of the number box; Enter in a grid is the Ok button.
void TesteAulas::enter_na_grade_confirma()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    FrmDisciplinasProfessoresClasses w;
    // Enter in the subject grid before any click: the subject is still 0, nothing is added.
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        // The box's input mask drops both letters and keeps only the digit.
        QTest::keyClicks(d->findChild<QLineEdit*>("Text2"), "a3b");
        QCOMPARE(d->findChild<QLineEdit*>("Text2")->text(), QString("3"));
        clica_linha(grade(d, "Grid2"), linha_com(grade(d, "Grid2"), "Joana Prado"));
        auto* g = grade(d, "Grid1");
        g->setFocus();
        // Down only moves the current row. No subject has been picked yet, because that takes a
        // click.
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Return);
    });
    botao_de(&w, "Command1")->click();
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes"), 0);
    // After a click, Enter in the grid is the Ok button.
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        d->findChild<QLineEdit*>("Text2")->setText("3");
        clica_linha(grade(d, "Grid2"), linha_com(grade(d, "Grid2"), "Joana Prado"));
        auto* g = grade(d, "Grid1");
        clica_linha(g, linha_com(g, "Português"));
        QTest::keyClick(g, Qt::Key_Return);
    });
    botao_de(&w, "Command1")->click();
    // The single row's subject is the one clicked before Enter, which shows Enter acted as Ok.
    QCOMPARE(conta("select ndisciplina from disciplinas_professores_classes"), c.portugues);
}

void TesteAulas::aula_em_uso_nao_sai()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    const int aula = fixture::aula(c.t.classe, c.matematica, c.joana, 4);
    // A dispensation that refers to the lesson puts it in use, so the window must refuse to delete
    // it.
    QVERIFY(executa_comando("insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) values (?,?,?)",
                            {c.t.matriculas[0], aula, "Atestado"}));
    FrmDisciplinasProfessoresClasses w;
    auto* g2 = grade(&w, "Grid2");
    g2->setCurrentCell(1, 1);
    botao_de(&w, "Command2")->click();
    QCOMPARE(dialogos.ultima(), USADO);
    QCOMPARE(conta("select count(*) from disciplinas_professores_classes where ncodigo=?", {aula}), 1);
    // After the refusal the lesson is still in the table and still at row 1 of the grid.
    QCOMPARE(codigo_da_linha(g2, 1), qint32(aula));
}

// Only the classes of the selected year and of the program's student type are listed; a row without a
// class disables the three buttons and empties the lessons.
void TesteAulas::classes_do_ano_e_do_tipo()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario();
    fixture::aula(c.t.classe, c.matematica, c.joana, 4);
    fixture::ano(2014);
    const int tc = fixture::tipo_classe("B");
    // A class in 2014's course is not listed, since the selected year remains the fixture class's
    // year.
    fixture::classe(fixture::curso_do_ano(c.t.curso, 2014), tc);
    const int etr = fixture::classe(fixture::curso_do_ano(c.t.curso, 2013, 1, 5), tc, 0, "Noite", "9");
    {
        // An inner scope destroys this window before the profile changes. The second window is
        // then built under the ETR profile.
        FrmDisciplinasProfessoresClasses w;
        auto* g1 = grade(&w, "Grid1");
        QCOMPARE(codigo_da_linha(g1, 1), qint32(c.t.classe));
        QCOMPARE(codigo_da_linha(g1, 2), qint32(0));
        QVERIFY(codigo_da_linha(grade(&w, "Grid2"), 1) != 0);
        // Row 2 is a padding row with no class, so selecting it empties the lesson grid and
        // disables the buttons.
        g1->setCurrentCell(2, 1);
        QCOMPARE(codigo_da_linha(grade(&w, "Grid2"), 1), qint32(0));
        for (const char* b : {"Command1", "Command2", "Command4"})
            QVERIFY(!botao_de(&w, b)->isEnabled());
        dialogos.janelas << responde("Matemática", "Joana Prado", "2");
        // click() on a disabled QPushButton does nothing, so the queued answer is never used.
        botao_de(&w, "Command1")->click();   // disabled: no dialog
        QVERIFY(dialogos.janelas_abertas.isEmpty());
    }
    define_perfil(perfil_etr());
    FrmDisciplinasProfessoresClasses w;
    // Under the ETR profile only the ETR-type class is listed, with its semester period type.
    QCOMPARE(codigo_da_linha(grade(&w, "Grid1"), 1), qint32(etr));
    QCOMPARE(texto_da_celula(grade(&w, "Grid1"), 1, 3), QString("Primeiro semestre"));
    QCOMPARE(codigo_da_linha(grade(&w, "Grid1"), 2), qint32(0));
}

void TesteAulas::tamanho_das_grades_data()
{
    QTest::addColumn<int>("classes");
    QTest::addColumn<int>("linhas_classes");
    QTest::addColumn<int>("disciplinas");
    QTest::addColumn<int>("linhas_disciplinas");
    QTest::addColumn<bool>("barra_disciplinas");
    // Class grid rows are the header plus one per class, with a minimum of 10: 9 classes give 10
    // rows, 10 give 11. Dialog grids are the same with a minimum of 15: 14 subjects give 15 rows
    // and fill the grid, so the scroll bar appears, while 13 leave one row empty and show no bar.
    QTest::newRow("nada") << 0 << 10 << 0 << 15 << false;
    QTest::newRow("8 classes, 13 disciplinas") << 8 << 10 << 13 << 15 << false;
    QTest::newRow("9 classes, 14 disciplinas") << 9 << 10 << 14 << 15 << true;
    QTest::newRow("10 classes, 15 disciplinas") << 10 << 11 << 15 << 16 << true;
    QTest::newRow("20 classes, 30 disciplinas") << 20 << 21 << 30 << 31 << true;
}

// The class and lesson grids keep at least 10 rows; the dialog's grids at least 15, with the scroll
// bar once the header and the rows fill them.
void TesteAulas::tamanho_das_grades()
{
    QFETCH(int, classes);
    QFETCH(int, linhas_classes);
    QFETCH(int, disciplinas);
    QFETCH(int, linhas_disciplinas);
    QFETCH(bool, barra_disciplinas);
    BancoTeste banco;
    DialogosTeste dialogos;
    ano_letivo_atual = qint16(fixture::ano(2013));
    const int cda = fixture::curso_do_ano(fixture::curso());
    const int tc = fixture::tipo_classe();
    for (int i = 0; i < classes; ++i)
        fixture::classe(cda, tc, 0, "Manhã", QString::number(i + 1));
    for (int i = 0; i < disciplinas; ++i) {
        fixture::disciplina(QString("Disciplina %1").arg(i + 10));
        // One teacher is created per subject, so both dialog grids have the same number of rows
        // and the same scroll bar expectation.
        fixture::professor(QString("Professor %1").arg(i + 10));
    }
    FrmDisciplinasProfessoresClasses w;
    QCOMPARE(grade(&w, "Grid1")->rowCount(), linhas_classes);
    // With no lessons, the lesson grid shows only its 10-row minimum.
    QCOMPARE(grade(&w, "Grid2")->rowCount(), 10);
    // With no classes there is no class row, and the add button stays disabled (as in
    // classes_do_ano_e_do_tipo), so no dialog could open.
    if (classes == 0)
        return;
    dialogos.janelas << no_dialogo([&](QDialog* d) {
        for (const char* nome : {"Grid1", "Grid2"}) {
            QCOMPARE(grade(d, nome)->rowCount(), linhas_disciplinas);
            QCOMPARE(barra_vertical_visivel(grade(d, nome)), barra_disciplinas);
        }
        // reject closes the dialog without saving, after its two grids have been measured.
        d->reject();
    });
    botao_de(&w, "Command1")->click();
    QCOMPARE(dialogos.janelas_abertas.size(), 1);
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TesteAulas)
#include "test_aulas.moc"
