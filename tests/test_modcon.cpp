// modcon against a real database: its start-up, the main window following the school year, the lookups
// without a student type, where a student is in the year and the state of the classes of the year.
#include "apoio/apoio.h"
#include "consultas/frm_consulta_situacao_curso.h"
#include "consultas/frm_localiza_aluno.h"
#include "consultas/frm_principal_consulta.h"
#include "escola/consultas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/inicio.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// Compared as the whole message list in localiza_aluno, so the window's wording for a student with
// no enrollment in the year must match this text exactly.
const QString SEM_MOVIMENTO = "O aluno não possui movimentos neste ano!";
// Checked only with startsWith, because the database's own error text follows this prefix in the
// message.
const QString FALHA_LEITURA = "Não foi possível ler o banco de dados.";
// Names of the location window's five result boxes, in the order the expected lists in
// localiza_aluno_data are written: course, class, teacher, situation and call number, as in
// "Primeira Série", "A", "Maria Souza", "Cursando", "3". findChild matches names exactly, case
// included.
const QStringList CAIXAS_RESULTADO = {"Text5", "Text6", "text7", "Text8", "Text11"};

// The programs' folder in a temporary folder, with path.txt holding the given bytes (or none).
struct PastaPrograma {
    // Removed with its contents when the struct is destroyed, after the destructor body has reset
    // the program folder.
    QTemporaryDir dir;
    // A null pointer leaves the folder without path.txt, while a non-null but empty array still
    // creates an empty file; inicio_sem_banco relies on the null case for its "sem path.txt" row.
    explicit PastaPrograma(const QByteArray* conteudo)
    {
        QFile f(dir.filePath("path.txt"));
        if (conteudo && f.open(QIODevice::WriteOnly))
            f.write(*conteudo);
        // Set after the file is written, so a start-up run inside the struct's lifetime reads this
        // folder's path.txt.
        define_pasta_programas(dir.path());
    }
    // Resets the program folder to an empty path before the temporary folder goes away, so later
    // code does not read a removed folder.
    ~PastaPrograma() { define_pasta_programas({}); }
};

// Collects the text of each named QLineEdit in the order given. Every name must exist in j, since
// each findChild result is used directly.
QStringList textos_das_caixas(QWidget* j, const QStringList& nomes)
{
    QStringList r;
    for (const QString& n : nomes)
        r << j->findChild<QLineEdit*>(n)->text();
    return r;
}

// Data rows of a lookup grid (rows holding a code), top to bottom.
QStringList linhas_com_codigo(QTableWidget* g)
{
    QStringList r;
    // Starts at primeira_linha(g) and not at 0, so whatever leading rows that function reports are
    // never read as data. Rows whose code is 0 are left out, which drops the blank filler rows.
    for (int i = primeira_linha(g); i < g->rowCount(); ++i)
        if (codigo_da_linha(g, i) != 0)
            r << texto_da_celula(g, i, 1);
    return r;
}

// Columns 1 to 5 of the filled rows of the class-state grid, as "curso|turma|período|turno|situação".
QStringList linhas_da_situacao(QTableWidget* g)
{
    QStringList r;
    // Row 0 holds the header, which situacao_dos_cursos checks separately, so data starts at row
    // 1.
    for (int i = 1; i < g->rowCount(); ++i) {
        QStringList celulas;
        for (int c = 1; c <= 5; ++c)
            celulas << texto_da_celula(g, i, c);
        // A row counts only if one of its five cells has text. For 2013 the grid has 23 rows: 1
        // header, 5 classes and 17 empty rows, so this returns 5 strings.
        if (!celulas.join("").isEmpty())
            r << celulas.join("|");
    }
    return r;
}

// Scripts the next lookup: search the text (when given), choose the row showing `escolha`, or cancel
// when `escolha` is empty. A row that is not there leaves the lookup cancelled.
void escolhe_na_consulta(DialogosTeste& d, const QString& busca, const QString& escolha)
{
    // Queued and run later on the next dialog that opens, after this function has returned, which
    // is why busca and escolha are captured by value.
    d.janelas.enqueue([busca, escolha](QDialog* j) {
        auto* g = j->findChild<QTableWidget*>("grid1");
        if (!busca.isEmpty()) {
            auto* caixa = j->findChild<QLineEdit*>("CaixaDeBusca");
            caixa->setText(busca);
            // Return starts the search, and espera_as_listas waits before the grid is read, so the
            // index below comes from the searched list.
            QTest::keyClick(caixa, Qt::Key_Return);
            espera_as_listas(j);
        }
        // -1 when escolha is empty or its text is not among the coded rows; both cases end in a
        // reject, so the caller sees a cancelled lookup.
        const int linha = escolha.isEmpty() ? -1 : linhas_com_codigo(g).indexOf(escolha);
        if (linha < 0) {
            j->reject();
            return;
        }
        g->setCurrentCell(linha, 1);
        // Return on the grid picks the current row. If the dialog is still open afterwards, it is
        // rejected so the test cannot wait on it forever.
        QTest::keyClick(g, Qt::Key_Return);
        if (j->isVisible())
            j->reject();
    });
}

// Returns the first visible top-level widget named FrmPrincipal, or nullptr. The start-up tests
// use nullptr to assert that no main window ever appeared.
QWidget* janela_principal()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrmPrincipal" && w->isVisible())
            return w;
    return nullptr;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, each _data slot before its test
// and init before each data row. The tests that close the shared connection must therefore stay
// last.
class TesteModcon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void consultas_de_todos_os_niveis_data();
    void consultas_de_todos_os_niveis();
    void busca_com_texto_hostil_data();
    void busca_com_texto_hostil();
    void localiza_aluno_data();
    void localiza_aluno();
    void situacao_dos_cursos_data();
    void situacao_dos_cursos();
    void leitura_com_falha_nao_e_resultado();
    // these close the shared connection: last
    void inicio_sem_banco_data();
    void inicio_sem_banco();
    void principal_segue_o_ano();

private:
    // A single test database is created in initTestCase and shared by every test, so data added
    // there is seen by all of them.
    std::unique_ptr<BancoTeste> banco;
    // Records the messages shown and the dialogs opened, and runs queued scripts on dialogs as
    // they open; init clears it.
    std::unique_ptr<DialogosTeste> dialogos;
    // Codes of the 2013 classes, keyed as "level class", such as "reg A".
    QMap<QString, int> cod;
};

void TesteModcon::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    using namespace fixture;
    // Years 2012, 2013 and 2015 are created but 2014 is not; situacao_dos_cursos uses 2014 as a
    // year without classes.
    ano(2012);
    ano(2013);
    ano(2015);
    const int serie = curso("Primeira Série");
    const int medio = curso("Ensino Médio");
    const int maternal = curso("Maternal");
    const int reg = curso_do_ano(serie, 2013, 2, 7);
    const int etr = curso_do_ano(medio, 2013, 1, 5);
    const int inf = curso_do_ano(maternal, 2013, 3, 7);
    const int a = tipo_classe("A");
    const int b = tipo_classe("B");
    const int maria = professor("Maria Souza");
    // Three teaching levels in 2013; only the exact "Em andamento" is open.
    cod["reg A"] = classe(reg, a, maria, "Manhã");
    cod["etr A"] = classe(etr, a, 0, "Noite");
    cod["inf A"] = classe(inf, a, maria, "Tarde");
    cod["reg B"] = classe(reg, b, maria, "Tarde");
    cod["inf B"] = classe(inf, b, 0, "Manhã");
    // Gives inf A a null situation and reg B a lower-case "em andamento". situacao_dos_cursos
    // expects both to show as "Finalizada", which proves only the exact text counts as open.
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao=null where ncodigo=?", {cod["inf A"]}));
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao='em andamento' where ncodigo=?", {cod["reg B"]}));
    // A 2012 class for Davi Antigo, so his only enrollment lies outside the 2013 school year.
    const int reg12 = classe(curso_do_ano(serie, 2012, 2, 7), a, maria);
    const int reg15 = curso_do_ano(serie, 2015, 2, 7);
    // Thirty 2015 classes, more than the grid's 23 default rows hold, giving 31 rows and a
    // vertical scroll bar.
    for (int i = 1; i <= 30; ++i)
        classe(reg15, a, 0, "Manhã", QString::number(i));

    // The last argument is the call number shown in the result boxes. Bruno Etr gets none, so his
    // expected call number is empty.
    matricula(aluno("Ana Regular", 2), cod["reg A"], "Cursando", 3);
    matricula(aluno("Bruno Etr", 1), cod["etr A"], "Cursando");
    matricula(aluno("Carla Infantil", 3), cod["inf A"], "Aprovado", 7);
    matricula(aluno("Davi Antigo", 2), reg12, "Aprovado", 1);
    // These three students have no enrollments. The apostrophe and the % in two of the names are
    // the targets of busca_com_texto_hostil.
    aluno("Eva Livre", 1);
    aluno("Ana D'ávila", 2);
    aluno("Cem% Certo", 3);
    dialogos = std::make_unique<DialogosTeste>();
}

void TesteModcon::init()
{
    // Each data row starts with no recorded dialogs or scripts, cleared globals, modcon's program
    // selected and 2013 as the year, so rows do not leak into each other.
    dialogos->limpa();
    zera_globais();
    define_programa_consultas();
    ano_letivo_atual = 2013;
}

void TesteModcon::consultas_de_todos_os_niveis_data()
{
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QStringList>("lista");
    QTest::addColumn<bool>("em_ordem");
    QTest::addColumn<QString>("busca");
    QTest::addColumn<QStringList>("achados");
    // The opening list is alphabetical and leaves out Ana Regular and Bruno Etr, both enrolled as
    // "Cursando". Carla (Aprovado) and Davi (a 2012 class) remain. The search "e" brings back
    // Bruno Etr, so searching also reaches students missing from the opening list.
    QTest::newRow("alunos sem matrícula cursando, de todos os tipos; a busca acha os demais")
        << "FrmConsultaAlunos"
        << QStringList{"Ana D'ávila", "Carla Infantil", "Cem% Certo", "Davi Antigo", "Eva Livre"} << true
        << "e" << QStringList{"Bruno Etr", "Eva Livre"};
    // The class list is compared after sorting, because em_ordem is false. The empty search text
    // skips the search step, leaving encontrados empty.
    QTest::newRow("classes do ano dos três níveis")
        << "FrmConsultaCursosClassesDoAno"
        << QStringList{"Ensino Médio - A - Primeiro semestre", "Maternal - A - Anual", "Maternal - B - Anual",
                       "Primeira Série - A - Anual", "Primeira Série - B - Anual"}
        << false << "" << QStringList{};
}

// The student and class lookups as modcon opens them: the lists of the teaching-level programs without
// their student-type condition.
void TesteModcon::consultas_de_todos_os_niveis()
{
    QFETCH(QString, consulta);
    QFETCH(QStringList, lista);
    QFETCH(bool, em_ordem);
    QFETCH(QString, busca);
    QFETCH(QStringList, achados);
    QStringList listados, encontrados;
    // Captured by reference: the script runs while abre_janela has the dialog open, before the
    // comparisons below read listados and encontrados.
    dialogos->janelas.enqueue([&](QDialog* j) {
        auto* g = j->findChild<QTableWidget*>("grid1");
        listados = linhas_com_codigo(g);
        // Searches only when the box exists and text is given; otherwise encontrados stays empty
        // and must equal an empty achados.
        if (auto* caixa = j->findChild<QLineEdit*>("CaixaDeBusca"); caixa && !busca.isEmpty()) {
            caixa->setText(busca);
            QTest::keyClick(caixa, Qt::Key_Return);
            espera_as_listas(j);
            encontrados = linhas_com_codigo(g);
        }
        j->reject();
    });
    if (consulta == "FrmConsultaAlunos")
        abre_janela<FrmConsultaAlunos>();
    else
        abre_janela<FrmConsultaCursosClassesDoAno>();
    // Exactly one dialog was opened, and it was the one this row asked for.
    QCOMPARE(dialogos->janelas_abertas, QStringList{consulta});
    if (!em_ordem) {
        listados.sort();
        lista.sort();
    }
    QCOMPARE(listados, lista);
    QCOMPARE(encontrados, achados);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

void TesteModcon::busca_com_texto_hostil_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    // Each text goes to the search as typed. By the expected results, an apostrophe and % match
    // only themselves, while _ and SQL-looking fragments match nothing.
    QTest::newRow("apóstrofo no nome") << "ana d'ávila" << QStringList{"Ana D'ávila"};
    QTest::newRow("% é um sinal como outro") << "%" << QStringList{"Cem% Certo"};
    QTest::newRow("_ não é curinga") << "_" << QStringList{};
    QTest::newRow("condição sempre verdadeira") << "' or 1=1 or cnome like '" << QStringList{};
    QTest::newRow("comando encadeado") << "x'; delete from alunos; --" << QStringList{};
    QTest::newRow("barra invertida") << "\\" << QStringList{};
}

void TesteModcon::busca_com_texto_hostil()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    // The student count is taken before and compared after, so a search text that ran as a command
    // and deleted rows would change it.
    const int alunos = conta("select count(*) from alunos");
    QStringList encontrados;
    dialogos->janelas.enqueue([&](QDialog* j) {
        auto* caixa = j->findChild<QLineEdit*>("CaixaDeBusca");
        caixa->setText(texto);
        QTest::keyClick(caixa, Qt::Key_Return);
        espera_as_listas(j);
        encontrados = linhas_com_codigo(j->findChild<QTableWidget*>("grid1"));
        j->reject();
    });
    abre_janela<FrmConsultaAlunos>();
    QCOMPARE(encontrados, achados);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    QCOMPARE(conta("select count(*) from alunos"), alunos);
}

void TesteModcon::localiza_aluno_data()
{
    QTest::addColumn<QString>("aluno");          // name chosen through the lookup's search ("": none)
    QTest::addColumn<bool>("depois_cancela");    // search once, then cancel a second lookup and search again
    QTest::addColumn<QStringList>("resultado");  // the five boxes; empty: the no-enrollment message
    QTest::newRow("regular com professor titular")
        << "Ana Regular" << false << QStringList{"Primeira Série", "A", "Maria Souza", "Cursando", "3"};
    QTest::newRow("etr sem titular mostra a linha do nenhum, sem número de chamada")
        << "Bruno Etr" << false << QStringList{"Ensino Médio", "A", "Nenhum", "Cursando", ""};
    QTest::newRow("infantil aprovado") << "Carla Infantil" << false
                                       << QStringList{"Maternal", "A", "Maria Souza", "Aprovado", "7"};
    QTest::newRow("matrícula só em outro ano") << "Davi Antigo" << false << QStringList{};
    QTest::newRow("sem matrícula") << "Eva Livre" << false << QStringList{};
    QTest::newRow("nenhum aluno escolhido") << "" << false << QStringList{};
    QTest::newRow("escolha cancelada esvazia o resultado") << "Ana Regular" << true << QStringList{};
}

void TesteModcon::localiza_aluno()
{
    QFETCH(QString, aluno);
    QFETCH(bool, depois_cancela);
    QFETCH(QStringList, resultado);
    // Command2 opens the student lookup and puts the chosen name in Text2. Command1 fills the five
    // result boxes for that student in ano_letivo_atual.
    FrmLocalizaAluno j;
    QCOMPARE(j.windowTitle(), QString("Localizar a class do aluno"));
    auto clica = [&j](const char* nome) { j.findChild<QPushButton*>(nome)->click(); };
    if (!aluno.isEmpty()) {
        // The search uses the lower-case name, so the lookup must find "Ana Regular" from "ana
        // regular"; the row is then chosen by its exact text.
        escolhe_na_consulta(*dialogos, aluno.toLower(), aluno);
        clica("Command2");
        QCOMPARE(j.findChild<QLineEdit*>("Text2")->text(), aluno);
    }
    if (depois_cancela) {
        clica("Command1");
        // Checks that the first locate filled the boxes, so their later emptiness can only come
        // from the cancelled second choice.
        QCOMPARE(textos_das_caixas(&j, CAIXAS_RESULTADO).join("").isEmpty(), false);
        escolhe_na_consulta(*dialogos, "", "");
        clica("Command2");
        QCOMPARE(j.findChild<QLineEdit*>("Text2")->text(), QString());
        // A cancelled choice clears both the shown name and the chosen code, so the Command1 that
        // follows works on no student.
        QCOMPARE(int(codigo_aluno_escolhido), 0);
    }
    clica("Command1");

    const QStringList vazias(CAIXAS_RESULTADO.size(), QString());
    QCOMPARE(textos_das_caixas(&j, CAIXAS_RESULTADO), resultado.isEmpty() ? vazias : resultado);
    if (resultado.isEmpty()) {
        QCOMPARE(dialogos->mensagens(), QStringList{SEM_MOVIMENTO});
        // The message appears under the program title "Velinor" with the information icon.
        QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
        QVERIFY(dialogos->registros.last().icone == Icone::Informacao);
    } else {
        QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    }
}

void TesteModcon::situacao_dos_cursos_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<int>("entrada");             // entry of Combo1 chosen (-1: text typed into it)
    QTest::addColumn<QStringList>("escolhas");    // class lookups in order ("": cancelled)
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QStringList>("mostradas");
    QTest::addColumn<bool>("barra");
    const QStringList do_ano = {"Ensino Médio|A|Primeiro semestre|Noite|Em andamento",
                                "Maternal|A|Anual|Tarde|Finalizada",
                                "Maternal|B|Anual|Manhã|Em andamento",
                                "Primeira Série|A|Anual|Manhã|Em andamento",
                                "Primeira Série|B|Anual|Tarde|Finalizada"};
    // The grid holds 23 rows: 1 header, the 5 classes of 2013 and 17 empty rows.
    QTest::newRow("ao abrir: as cinco classes do ano dos três níveis, 17 linhas vazias")
        << 2013 << 0 << QStringList{} << 23 << do_ano << false;
    // 30 classes plus the header make 31 rows, more than the default, and the vertical scroll bar
    // appears.
    QTest::newRow("trinta classes: 31 linhas e a barra")
        << 2015 << 0 << QStringList{} << 31
        << QStringList(30, "Primeira Série|A|Anual|Manhã|Em andamento") << true;
    QTest::newRow("ano sem classes: 23 linhas vazias") << 2014 << 0 << QStringList{} << 23 << QStringList{} << false;
    // Entry 1 of Combo1 limits the grid to the class chosen through Command1's lookup.
    QTest::newRow("só a classe escolhida")
        << 2013 << 1 << QStringList{"Ensino Médio - A - Primeiro semestre"} << 23
        << QStringList{"Ensino Médio|A|Primeiro semestre|Noite|Em andamento"} << false;
    QTest::newRow("só a classe, sem classe escolhida") << 2013 << 1 << QStringList{} << 23 << QStringList{} << false;
    // A second lookup that is cancelled clears Text1, so Command3 shows no class, just as if none
    // had been chosen.
    QTest::newRow("escolha cancelada depois de uma classe")
        << 2013 << 1 << QStringList{"Maternal - B - Anual", ""} << 23 << QStringList{} << false;
    // Text typed into the combo's edit still leads to only the chosen class being shown.
    QTest::newRow("texto digitado no filtro mostra a classe escolhida")
        << 2013 << -1 << QStringList{"Maternal - B - Anual"} << 23
        << QStringList{"Maternal|B|Anual|Manhã|Em andamento"} << false;
}

void TesteModcon::situacao_dos_cursos()
{
    QFETCH(int, ano);
    QFETCH(int, entrada);
    QFETCH(QStringList, escolhas);
    QFETCH(int, linhas);
    QFETCH(QStringList, mostradas);
    QFETCH(bool, barra);
    // Set before the window is built, because at entry 0 opening the window fills the grid for
    // this year.
    ano_letivo_atual = qint16(ano);
    FrmConsultaSituacaoCurso j;
    auto* combo = j.findChild<QComboBox*>("Combo1");
    auto* g = j.findChild<QTableWidget*>("Grid1");
    QCOMPARE(combo->currentIndex(), 0);
    if (entrada > 0) {
        combo->setCurrentIndex(entrada);
    } else if (entrada < 0) {
        // Selecting all first makes the typed text replace the entry's text rather than add to it.
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), "outra coisa");
    }
    for (const QString& e : escolhas) {
        escolhe_na_consulta(*dialogos, "", e);
        j.findChild<QPushButton*>("Command1")->click();
        // Text1 shows the chosen class, or becomes empty when the lookup is cancelled.
        QCOMPARE(j.findChild<QLineEdit*>("Text1")->text(), e);
    }
    if (entrada != 0)
        j.findChild<QPushButton*>("Command3")->click();   // Mostra; at 0 the opening has filled the grid

    QCOMPARE(g->rowCount(), linhas);
    QStringList cabecalho;
    for (int c = 0; c < g->columnCount(); ++c)
        cabecalho << texto_da_celula(g, 0, c);
    QCOMPARE(cabecalho, (QStringList{"", "Curso/Série", "Turma", "Período", "Turno", "Situação"}));
    // Column 0 has an empty header and stays hidden, so linhas_da_situacao reads only columns 1 to
    // 5.
    QVERIFY(g->isColumnHidden(0));
    QStringList vistas = linhas_da_situacao(g);
    // Sorted so the comparison ignores the grid's row order; the expected lists are already in
    // sorted order.
    vistas.sort();
    QCOMPARE(vistas, mostradas);
    QCOMPARE(barra_vertical_visivel(g), barra);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

// A statement that fails is reported with the database's own error; the location window does not say
// the student has no enrollment, and the class-state window keeps its empty grid and stays usable.
void TesteModcon::leitura_com_falha_nao_e_resultado()
{
    // Sets the chosen student directly from the database instead of going through the lookup.
    codigo_aluno_escolhido = qint32(conta("select ncodigo from alunos where cnome='Ana Regular'"));
    FrmLocalizaAluno localiza;
    // With the connection closed, the next statement that modcon runs fails.
    fecha_conexao();
    localiza.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY2(dialogos->ultima().startsWith(FALHA_LEITURA), qPrintable(dialogos->ultima()));
    // The result boxes stay empty, and the only message is the read failure, not the no-enrollment
    // message.
    QCOMPARE(textos_das_caixas(&localiza, CAIXAS_RESULTADO).join(""), QString());

    dialogos->limpa();
    QCoreApplication::processEvents();  // another action: the database out of reach is said again
    FrmConsultaSituacaoCurso situacao;
    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY(dialogos->ultima().startsWith(FALHA_LEITURA));
    auto* g = situacao.findChild<QTableWidget*>("Grid1");
    // Even after the failed read the grid keeps its default row count with no filled rows.
    QCOMPARE(g->rowCount(), FrmConsultaSituacaoCurso::LINHAS_GRADE);
    QCOMPARE(linhas_da_situacao(g), QStringList{});
    // Reopens with the test database file and the same user and password, then Command3 shows the
    // five 2013 classes again, proving the window still works after the failure.
    QVERIFY(abre_conexao({banco->arquivo(), "SYSDBA", "teste"}));
    situacao.findChild<QPushButton*>("Command3")->click();
    QCOMPARE(linhas_da_situacao(g).size(), 5);
}

void TesteModcon::inicio_sem_banco_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    // Three ways start-up fails: no path.txt, a line with two '='-separated fields where
    // principal_segue_o_ano uses three, and a path to a database that does not exist.
    QTest::newRow("sem path.txt") << false << QByteArray();
    QTest::newRow("dois campos") << true << QByteArray("/tmp/x.fdb=SYSDBA");
    QTest::newRow("banco inexistente") << true << QByteArray("/nao/existe/v.fdb=SYSDBA=x");
}

// The database-not-found message under "Velinor", then the database-access window; closing it ends the
// program without its main window.
void TesteModcon::inicio_sem_banco()
{
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    // Closed first so that start-up must open the connection itself; each failing row leaves it
    // closed.
    fecha_conexao();
    // Stays alive until the test returns, so executa_modcon reads this folder's path.txt.
    PastaPrograma p(existe ? &conteudo : nullptr);
    zera_globais();
    // A failed start-up returns a nonzero exit code.
    QVERIFY(executa_modcon() != 0);
    QCOMPARE(dialogos->mensagens(), QStringList{MSG_BANCO_NAO_LOCALIZADO});
    QCOMPARE(dialogos->registros.first().titulo, QString("Velinor"));
    QVERIFY(dialogos->registros.first().icone == Icone::Informacao);
    // The configuration dialog is the only dialog opened.
    QCOMPARE(dialogos->janelas_abertas, QStringList{"frmConfiguracao"});
    QVERIFY(!conexao_aberta());
    QVERIFY(!janela_principal());
}

// From path.txt to the main window: no year and only "Ano Letivo" responding, then a year chosen in the
// chooser enables both queries.
void TesteModcon::principal_segue_o_ano()
{
    fecha_conexao();
    // A line of the form database file=SYSDBA=teste, the same credentials that
    // leitura_com_falha_nao_e_resultado reopens with.
    const QByteArray conteudo = (banco->arquivo() + "=SYSDBA=teste").toUtf8();
    PastaPrograma p(&conteudo);
    zera_globais();
    // Profile and title are set beforehand; the checks after the run expect "VLN_CADASTROS" and
    // module type 0, so start-up replaces both.
    define_perfil(PerfilModulo{});
    define_titulo_programa("Velinor");
    const QStringList do_ano = {"MenuLocalizaAluno", "ConsultaSituacaoCurso", "Label1", "Image1", "Label2", "Image2"};
    auto habilitados = [&do_ano](FrmPrincipalConsulta* w) {
        QStringList r;
        for (const QString& n : do_ano) {
            // Menu entries come from item(n) and the rest from QLabel children; both are read
            // through the "enabled" property, which QAction and QWidget both have.
            QObject* o = w->item(n) ? static_cast<QObject*>(w->item(n)) : w->findChild<QLabel*>(n);
            if (o && o->property("enabled").toBool())
                r << n;
        }
        return r;
    };
    // the chooser: 2013 picked from the list, then "&Ok"
    dialogos->janelas.enqueue([](QDialog* j) {
        auto* combo = j->findChild<QComboBox*>("Combo1");
        const int i = combo->findText("2013");
        combo->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for user interaction,
        // so it is emitted here to stand in for the click on the list.
        emit combo->activated(i);
        j->findChild<QPushButton*>("Command1")->click();
    });
    QStringList vistos;
    QStringList antes, depois;
    bool ano_sempre = false;
    // Runs once executa_modcon's event loop is processing events. With no main window it exits
    // with 99, which fails the comparison with 0 below.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmPrincipalConsulta*>(janela_principal());
        if (!w)
            return QApplication::exit(99);
        vistos << w->windowTitle() << w->texto_status(1) << w->texto_status(2);
        antes = habilitados(w);
        ano_sempre = w->item("SelecionaAno")->isEnabled() && w->findChild<QLabel*>("Label7")->isEnabled();
        QTest::mouseClick(w->findChild<QLabel*>("Label1"), Qt::LeftButton);   // disabled: opens nothing
        // By the expected list of opened dialogs, neither this trigger nor the Label1 click before
        // a year is chosen opens anything. After the year, the Label2 click and the
        // MenuLocalizaAluno trigger open the class-state and location windows.
        w->item("ConsultaSituacaoCurso")->trigger();
        QTest::mouseClick(w->findChild<QLabel*>("Image7"), Qt::LeftButton);   // the chooser
        vistos << w->texto_status(2);
        depois = habilitados(w);
        QTest::mouseClick(w->findChild<QLabel*>("Label2"), Qt::LeftButton);
        w->item("MenuLocalizaAluno")->trigger();
        // Closing the main window ends the event loop, so executa_modcon returns 0.
        w->close();
    });
    QCOMPARE(executa_modcon(), 0);
    // The window title and status panes 1 and 2 before the chooser, then pane 2 after a year is
    // picked.
    QCOMPARE(vistos, (QStringList{"Velinor - Módulo de Consultas", "Velinor - Programa para controle escolar",
                                  "Nenhum ano letivo selecionado...", "Ano letivo de 2013 selecionado..."}));
    QVERIFY(ano_sempre);
    QCOMPARE(antes, QStringList{});
    QCOMPARE(depois, do_ano);
    QCOMPARE(dialogos->janelas_abertas, (QStringList{"FrmEscolheAno", "FrmConsultaSituacaoCurso", "FrmLocalizaAluno"}));
    QCOMPARE(titulo_programa(), QString("VLN_CADASTROS"));
    QCOMPARE(int(perfil().tipo_modulo), 0);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

QTEST_MAIN(TesteModcon)
#include "test_modcon.moc"
