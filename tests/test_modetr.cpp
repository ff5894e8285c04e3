// modetr: the shared school screens with the ETR profile. What sets the program apart from modreg in its
// main window (caption, menu items, the side pairs, the resize handling), the student type 1 in every
// list that carries a type, and its own report templates.
#include "apoio/apoio.h"
#include "escola/consultas.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_disciplinas_professores_classes.h"
#include "escola/frm_dispensas.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "escola/frm_principal.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Any program name other than "modetr" gets the regular profile, so the "modreg" rows run with
// perfil_regular.
PerfilModulo perfil_de(const QString& programa) { return programa == "modetr" ? perfil_etr() : perfil_regular(); }

// Every text that a window shows in its grids and lists, one entry per non-empty cell.
QStringList textos_mostrados(QWidget* w)
{
    // Grids are read first, cell by cell, and only cells for which texto_da_celula returns a
    // non-empty string are kept; list items are then appended as they are, with no empty check.
    // Duplicates are kept, because callers only test with contains.
    QStringList t;
    for (auto* g : w->findChildren<QTableWidget*>())
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c)
                if (const QString s = texto_da_celula(g, r, c); !s.isEmpty())
                    t << s;
    for (auto* l : w->findChildren<QListWidget*>())
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
    return t;
}

// The names that tell the teaching level of a row apart: each level has a course, a student enrolled in
// a class of that course ("Bia") and a student without an enrollment ("Ana").
const QStringList NIVEIS = {"Etr", "Regular", "Infantil"};

// Builds one course, one class, one lesson and two students for each entry of NIVEIS, all in the
// year 2013. The class type, teacher and subject are shared by all three levels, so the rows
// differ only by level name and student type.
void monta_tres_niveis()
{
    // The selected year is set before any window is built, so the windows opened later list the
    // 2013 rows.
    ano_letivo_atual = qint16(fixture::ano(2013));
    const int tipo_classe = fixture::tipo_classe("A");
    const int professor = fixture::professor("Paula Reis");
    const int disciplina = fixture::disciplina("Física");
    // The levels are matched by index: "Etr" gets type 1, "Regular" type 2 and "Infantil" type 3.
    // curso_do_ano receives 5 for type 1 and 7 for the others.
    const int tipos[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const int curso = fixture::curso("Curso " + NIVEIS[i]);
        const int cda = fixture::curso_do_ano(curso, 2013, tipos[i], tipos[i] == 1 ? 5 : 7);
        const int classe = fixture::classe(cda, tipo_classe);
        // Ana is registered but not enrolled. Bia is enrolled as "Cursando" with roll number 1, so
        // she appears in the enrollment lists and Ana does not.
        fixture::aluno("Ana " + NIVEIS[i], tipos[i]);
        fixture::matricula(fixture::aluno("Bia " + NIVEIS[i], tipos[i]), classe, "Cursando", 1);
        fixture::aula(classe, disciplina, professor);
    }
}
}

// Each test sets its own profile and creates its own BancoTeste, so every row starts from a fresh
// database.
class TesteModetr : public QObject {
    Q_OBJECT
private slots:
    // This runs after every test function and data row, including failed ones. A test that
    // switched to the ETR profile therefore cannot leave it set for the next one.
    void cleanup() { define_perfil(perfil_regular()); }
    void legenda_e_menus_data();
    void legenda_e_menus();
    void pares_laterais_data();
    void pares_laterais();
    void volta_a_maximizar_data();
    void volta_a_maximizar();
    void so_o_tipo_do_programa_data();
    void so_o_tipo_do_programa();
    void impressos_da_matricula();
};

void TesteModetr::legenda_e_menus_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("legenda");
    QTest::newRow("modetr") << "modetr" << "Velinor - Módulo ETR";
    QTest::newRow("modreg") << "modreg" << "Velinor - Módulo Regular";
}

// The caption names the level; the menus are modreg's, grade sheet included.
void TesteModetr::legenda_e_menus()
{
    // The profile is set before BancoTeste and FrmPrincipal are created, so whatever the window
    // reads from the profile when it is built matches the row.
    QFETCH(QString, programa);
    QFETCH(QString, legenda);
    define_perfil(perfil_de(programa));
    BancoTeste banco;
    FrmPrincipal p;
    QCOMPARE(p.windowTitle(), legenda);
    // The caption must show in two places: the window title and the Label9 text.
    QCOMPARE(p.findChild<QLabel*>("Label9")->text(), legenda);

    // Flattens the menu bar into one list: each menu title, then its actions as "objectName=text",
    // with "-" for a separator. This way a renamed action, a changed text or a moved separator all
    // fail the comparison.
    QStringList itens;
    for (QAction* menu : p.menuBar()->actions()) {
        itens << menu->text();
        for (QAction* a : menu->menu()->actions())
            itens << (a->isSeparator() ? QString("-") : a->objectName() + "=" + a->text());
    }
    // The same list is expected for both rows, so modetr's menus must match modreg's item for
    // item, in the same order.
    const QStringList esperados = {
        "Cadastros", "MenuCadastroAlunos=Alunos",
        "Ano Letivo", "MenuSelecionaAnoLetivo=Selecionar Ano Letivo",
        "Processos", "CursoDoAnoLetivo=Cursos do ano letivo", "MontaClasse=Montagem de classes",
        "AtribuiAulas=Montagem de aulas", "Matriculas=Matriculas", "-",
        "LanctoAlunosDesistente=Lançamento de alunos desistentes",
        "LancaDispensa=Lançamento de dispensas do aluno", "-", "Ficha=Ficha de notas e faltas", "-",
        "Rematricula=Rematricula", "-", "RemanejamentoAlunos=Remanejamento de alunos",
        "DesfazRemanejamento=Desfazer processo de remanejamento", "-",
        "TransferenciaDeAlunos=Transferência de alunos",
        "DesfazTransferencia=Desfazer processo de transeferência"};
    QCOMPARE(itens, esperados);
    // All seven side pairs must exist (Image1 to Image7), whichever profile is set.
    for (int n = 1; n <= 7; ++n)
        QVERIFY(p.findChild<QLabel*>(QString("Image%1").arg(n)));
    QCOMPARE(p.findChild<QLabel*>("Label6")->text(), QString("Ficha de notas e faltas"));
}

void TesteModetr::pares_laterais_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("clicado");
    QTest::addColumn<QStringList>("abertas");
    QTest::newRow("modetr: legenda Ano Letivo") << "modetr" << "Label7" << QStringList{};
    QTest::newRow("modetr: ícone Ano Letivo") << "modetr" << "Image7" << QStringList{"FrmEscolheAno"};
    QTest::newRow("modetr: ficha") << "modetr" << "Label6" << QStringList{"FrmConsultaCursosClassesDoAno"};
    QTest::newRow("modetr: matrículas") << "modetr" << "Image5" << QStringList{"FrmMatriculas"};
    QTest::newRow("modreg: legenda Ano Letivo") << "modreg" << "Label7" << QStringList{"FrmEscolheAno"};
}

// In modetr the caption "Ano Letivo" does nothing; its icon and every other pair open their window.
void TesteModetr::pares_laterais()
{
    // verifica_ano is called only after the year is set, so the pairs that depend on a selected
    // year can open their windows.
    QFETCH(QString, programa);
    QFETCH(QString, clicado);
    QFETCH(QStringList, abertas);
    define_perfil(perfil_de(programa));
    BancoTeste banco;
    ano_letivo_atual = qint16(fixture::ano(2013));
    FrmPrincipal p;
    p.verifica_ano();
    // DialogosTeste records, by class name, each window the click opens (janelas_abertas) and each
    // message shown (mensagens).
    DialogosTeste dialogos;
    QTest::mouseClick(p.findChild<QLabel*>(clicado), Qt::LeftButton);
    // The comparison is exact. In the modetr "Label7" row, opening any window fails the test, and
    // in the other rows a second window fails it too.
    QCOMPARE(dialogos.janelas_abertas, abertas);
    // No message may be shown either, so "does nothing" means silently nothing.
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteModetr::volta_a_maximizar_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<bool>("maximizada");
    QTest::newRow("modetr") << "modetr" << false;
    QTest::newRow("modreg") << "modreg" << true;
}

// modreg puts its main window back to maximized whenever it is restored; modetr leaves it as the user set it.
void TesteModetr::volta_a_maximizar()
{
    QFETCH(QString, programa);
    QFETCH(bool, maximizada);
    define_perfil(perfil_de(programa));
    BancoTeste banco;
    FrmPrincipal p;
    p.show();
    // Both profiles show the main window maximized at first. Only the reaction to a later restore
    // differs between them.
    QVERIFY(p.windowState() & Qt::WindowMaximized);
    p.setWindowState(Qt::WindowNoState);
    // The event loop is processed twice before checking. This gives a re-maximize that runs from a
    // posted or queued call time to take effect.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(bool(p.windowState() & Qt::WindowMaximized), maximizada);
}

void TesteModetr::so_o_tipo_do_programa_data()
{
    QTest::addColumn<QString>("janela");
    // A key may carry ":text" after the window name. That text is then typed into the window's
    // search box before the check.
    QTest::addColumn<QStringList>("esperados");   // texts that must be shown (the ETR rows)
    QTest::newRow("cadastro de alunos") << "frmCadAluno" << QStringList{"Ana Etr", "Bia Etr"};
    QTest::newRow("busca no cadastro de alunos") << "frmCadAluno:Ana" << QStringList{"Ana Etr"};
    QTest::newRow("cursos do ano") << "frmPeriodoCursos" << QStringList{"Curso Etr", "Primeiro semestre"};
    QTest::newRow("classes do ano") << "FrmPeriodoCursosClasse" << QStringList{"Curso Etr", "Primeiro semestre"};
    QTest::newRow("montagem de aulas") << "FrmDisciplinasProfessoresClasses" << QStringList{"Curso Etr"};
    QTest::newRow("matrículas") << "FrmMatriculas" << QStringList{"Curso Etr", "Bia Etr"};
    QTest::newRow("desistentes") << "FrmAlunosDesistentes" << QStringList{"Curso Etr - Primeiro semestre - A"};
    QTest::newRow("dispensas") << "FrmDispensas" << QStringList{"Curso Etr - Primeiro semestre - A"};
    QTest::newRow("consulta de cursos do ano") << "FrmConsultaCursosdoAno"
                                               << QStringList{"Curso Etr - Primeiro semestre"};
    QTest::newRow("consulta de classes do ano") << "FrmConsultaCursosClassesDoAno"
                                                << QStringList{"Curso Etr - A - Primeiro semestre"};
    QTest::newRow("consulta de alunos") << "FrmConsultaAlunos" << QStringList{"Ana Etr"};
    QTest::newRow("busca na consulta de alunos") << "FrmConsultaAlunos:Bia" << QStringList{"Bia Etr"};
}

// Every list that carries the student type shows the rows of type 1 and none of the other levels.
void TesteModetr::so_o_tipo_do_programa()
{
    // The ETR profile is fixed for every row. NIVEIS gives each level its own name, so a row
    // leaking from another level shows up as text containing "Regular" or "Infantil".
    QFETCH(QString, janela);
    QFETCH(QStringList, esperados);
    define_perfil(perfil_etr());
    BancoTeste banco;
    DialogosTeste dialogos;
    monta_tres_niveis();

    // Splits the key at the colon. For example, "FrmConsultaAlunos:Bia" gives the window name
    // "FrmConsultaAlunos" and the search text "Bia", while a key with no colon gives an empty
    // search text.
    const QString nome = janela.section(':', 0, 0), busca = janela.section(':', 1);
    const std::map<QString, std::function<QDialog*()>> janelas = {
        {"frmCadAluno", [] { return new frmCadAluno; }},
        {"frmPeriodoCursos", [] { return new frmPeriodoCursos; }},
        {"FrmPeriodoCursosClasse", [] { return new FrmPeriodoCursosClasse; }},
        {"FrmDisciplinasProfessoresClasses", [] { return new FrmDisciplinasProfessoresClasses; }},
        {"FrmMatriculas", [] { return new FrmMatriculas; }},
        {"FrmAlunosDesistentes", [] { return new FrmAlunosDesistentes; }},
        {"FrmDispensas", [] { return new FrmDispensas; }},
        {"FrmConsultaCursosdoAno", [] { return new FrmConsultaCursosdoAno; }},
        {"FrmConsultaCursosClassesDoAno", [] { return new FrmConsultaCursosClassesDoAno; }},
        {"FrmConsultaAlunos", [] { return new FrmConsultaAlunos; }},
    };
    // map::at throws std::out_of_range for a name missing from the table. The unique_ptr deletes
    // the dialog when the test returns.
    std::unique_ptr<QDialog> w(janelas.at(nome)());
    w->show();   // the lookups load their list when shown
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // FrmConsulta windows are searched through their busca() method. The other windows get Return
    // pressed in the CaixaDeBusca box. In both cases the test then waits for the lists to refresh
    // before reading them.
    if (!busca.isEmpty()) {
        auto* caixa = w->findChild<QLineEdit*>("CaixaDeBusca");
        QVERIFY(caixa);
        caixa->setText(busca);
        if (auto* consulta = qobject_cast<FrmConsulta*>(w.get()))
            consulta->busca();
        else
            QTest::keyClick(caixa, Qt::Key_Return);
        espera_as_listas(w.get());
    }
    const QStringList mostrados = textos_mostrados(w.get());
    for (const QString& e : esperados)
        QVERIFY2(mostrados.contains(e), qPrintable(e + " not in: " + mostrados.join(" | ")));
    for (const QString& t : mostrados)
        QVERIFY2(!t.contains("Regular") && !t.contains("Infantil"), qPrintable(t));
    // With a search, every text naming the ETR level must begin with the search text. For example,
    // with "Bia" the text "Bia Etr" passes and "Ana Etr" fails. Texts without "Etr", such as
    // "Primeiro semestre", are not checked.
    if (!busca.isEmpty())
        for (const QString& t : mostrados)
            QVERIFY2(!t.contains("Etr") || t.startsWith(busca), qPrintable(t));
    QVERIFY2(dialogos.mensagens().isEmpty(), qPrintable(dialogos.ultima()));
}

// The class list and the enrollment form come from modetr's own templates, selected by class and by
// enrollment; the form has no bus stop.
void TesteModetr::impressos_da_matricula()
{
    define_perfil(perfil_etr());
    BancoTeste banco;
    DialogosTeste dialogos;
    monta_tres_niveis();
    // Only Bia Etr has an enrollment, since Ana is never enrolled, so this query returns a single
    // code.
    const int matricula = consulta("select alunos_classe.ncodigo from alunos_classe, alunos where "
                                   "alunos_classe.naluno = alunos.ncodigo and alunos.cnome = 'Bia Etr'").toInt();
    // The bus stop is given a value so that its absence from the printed form, checked below,
    // means something.
    QVERIFY(executa_comando("update alunos_classe set cponto_de_onibus = 'Praça Central' where ncodigo = ?",
                            {matricula}));
    QList<Impressao> impressoes;
    // Each print request reaches the lambda as an Impressao, so the test can read its file,
    // formula, zoom, record count and text.
    ControleRelatorio::define_captura([&](const Impressao& i) { impressoes << i; });
    {
        // The block scope destroys the enrollment window before the capture is removed, so
        // anything it prints while closing is still recorded.
        FrmMatriculas w;
        w.findChild<QAction*>("ListaPiloto")->trigger();
        // Row 1, column 2 of Grid2 is the class's only enrollment, Bia's. MatriculaDoAluno prints
        // the form for the selected enrollment.
        w.findChild<QTableWidget*>("Grid2")->setCurrentCell(1, 2);
        w.findChild<QAction*>("MatriculaDoAluno")->trigger();
    }
    // An empty function removes the capture, so later tests do not append into this test's local
    // list.
    ControleRelatorio::define_captura({});
    QVERIFY2(dialogos.mensagens().isEmpty(), qPrintable(dialogos.ultima()));
    // Exactly one print is expected per action: first the class list, then the enrollment form.
    QCOMPARE(impressoes.size(), 2);

    const int classe = consulta("select nperiodo_curso_classe from alunos_classe where ncodigo = ?", {matricula}).toInt();
    QVERIFY(impressoes[0].arquivo.endsWith("/relatorio/listapiloto.rpt"));
    // The class list is filtered by the class of Bia's enrollment, and contains one record because
    // the class holds only Bia.
    QCOMPARE(impressoes[0].formula, QString("{lista_piloto_etr.codigo}=%1").arg(classe));
    QCOMPARE(impressoes[0].zoom, 80);
    QCOMPARE(impressoes[0].registros, 1);
    QVERIFY(impressoes[0].texto.contains("Bia Etr"));

    QVERIFY(impressoes[1].arquivo.endsWith("/relatorio/matricula.rpt"));
    // The form is filtered by the enrollment code. The bus stop written above must not appear in
    // its text.
    QCOMPARE(impressoes[1].formula, QString("{alunos_classe.ncodigo}=%1").arg(matricula));
    QVERIFY(impressoes[1].texto.contains("Bia Etr"));
    QVERIFY(!impressoes[1].texto.contains("Praça Central"));
}

QTEST_MAIN(TesteModetr)
#include "test_modetr.moc"
