// The lookup dialogs against a real database: what each lists and finds, how a choice and a cancel come
// back through the globals, and the teacher grid's fixed rows.
#include "apoio/apoio.h"
#include "escola/consultas.h"
#include "escola/guarda_ficha.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/padrao_cadastro.h"
#include "nucleo/perfil.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// Describes one lookup dialog: how to open it, the global that receives its chosen code, the
// object names of its grid, choose button and cancel button, and the expected width of column 1
// before twips() converts it.
struct Membro {
    std::function<void()> abre;
    qint32* codigo;
    QString grade, ok, cancela;
    int largura;
};

const QMap<QString, Membro>& membros()
{
    // The map is built once, on the first call, and keyed by the dialogs' object names, which
    // executa looks for in janelas_abertas. Three course lookups share codigo_curso_escolhido.
    // FrmConsultaCursosClassesDoAno chooses with Command2 and cancels with Command1, and the
    // teacher lookup uses Grid2.
    static const QMap<QString, Membro> m = {
        {"FrmConsultaCursos", {[] { abre_janela<FrmConsultaCursos>(); }, &codigo_curso_escolhido, "grid1", "CmdOk", "Command2", 6000}},
        {"FrmConsultaPeriodos", {[] { abre_janela<FrmConsultaPeriodos>(); }, &codigo_periodo_escolhido, "grid1", "CmdOk", "Command2", 6000}},
        {"FrmConsultaCursosdoAno", {[] { abre_janela<FrmConsultaCursosdoAno>(); }, &codigo_curso_escolhido, "grid1", "CmdOk", "Command2", 5000}},
        {"FrmConsultaClasses", {[] { abre_janela<FrmConsultaClasses>(); }, &codigo_classe_escolhida, "grid1", "CmdOk", "Command2", 3000}},
        {"FrmConsultaAlunos", {[] { abre_janela<FrmConsultaAlunos>(); }, &codigo_aluno_escolhido, "grid1", "CmdOk", "Command2", 5200}},
        {"FrmConsultaCursosClassesDoAno", {[] { abre_janela<FrmConsultaCursosClassesDoAno>(); }, &codigo_curso_escolhido, "grid1", "Command2", "Command1", 8000}},
        {"FrmConsultaAlunosDaClasse", {[] { abre_janela<FrmConsultaAlunosDaClasse>(); }, &codigo_aluno_escolhido, "grid1", "CmdOk", "Command2", 5200}},
        {"FrmConsultaEscola", {[] { abre_janela<FrmConsultaEscola>(); }, &codigo_escola_escolhida, "grid1", "CmdOk", "Cmdsair", 4000}},
        {"frmConsultaProfessor", {[] { abre_janela<frmConsultaProfessor>(); }, &codigo_professor_escolhido, "Grid2", "Command1", "Command2", 6000}},
    };
    return m;
}

// The grid name comes from the dialog's "grade" property, which executa sets before acao runs; a
// dialog without the property yields null.
QTableWidget* grade_de(QDialog* j) { return j->findChild<QTableWidget*>(j->property("grade").toString()); }

// Texts of the data rows that hold a code, top to bottom.
QStringList textos(QTableWidget* g)
{
    QStringList r;
    // Starts after any heading rows and skips rows whose code is 0, such as filler rows; column 1
    // holds the shown text.
    for (int i = primeira_linha(g); i < g->rowCount(); ++i)
        if (codigo_da_linha(g, i) != 0)
            r << texto_da_celula(g, i, 1);
    return r;
}

// Row of the grid that shows a text.
int linha_de(QTableWidget* g, const QString& texto)
{
    // Starts at row 0, heading included. The first match wins, and -1 means the text is absent.
    for (int i = 0; i < g->rowCount(); ++i)
        if (texto_da_celula(g, i, 1) == texto)
            return i;
    return -1;
}

// A double click as the mouse makes it: press, release, then the double click.
void duplo_clique(QTableWidget* g, int linha)
{
    // The centre of the row's text cell, in viewport coordinates, because mouse events must go to
    // the viewport and not to the table itself.
    const QPoint p = g->visualRect(g->model()->index(linha, 1)).center();
    // Qt delivers a real double click as press, release, double click, release, so handlers that
    // react to the first click also see it here.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, p);
}

void busca(QDialog* j, const QString& texto)
{
    // QVERIFY in this void helper returns only from busca, so the caller keeps running after a
    // missing box.
    auto* caixa = j->findChild<QLineEdit*>("CaixaDeBusca");
    QVERIFY(caixa);
    caixa->setFocus();
    caixa->setText(texto);
    // Return starts the search, and espera_as_listas waits for the grid to refill before the
    // caller reads it.
    QTest::keyClick(caixa, Qt::Key_Return);
    espera_as_listas(j);
}

}  // namespace

class TesteConsultas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void lista_e_busca_data();
    void lista_e_busca();
    void escolha_data();
    void escolha();
    void cancelamento_data();
    void cancelamento();
    void busca_com_texto_hostil_data();
    void busca_com_texto_hostil();
    void reabre_com_a_lista_inteira();
    void escolas_pelo_inicio_do_nome();
    void lista_vazia_nao_escolhe();
    void guarda_da_ficha_data();
    void guarda_da_ficha();
    void professores_em_quinze_linhas_data();
    void professores_em_quinze_linhas();
    void alunos_sem_matricula_como_antes_data();
    void alunos_sem_matricula_como_antes();
    void lista_longa_lida_por_partes();

private:
    // Created once in initTestCase, so all tests share one database and the fixture rows in cod.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<DialogosTeste> dialogos;
    QMap<QString, int> cod;   // codes of the fixture rows by name
};

void TesteConsultas::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    using namespace fixture;
    ano(2013);
    ano(2014);
    cod["Matemática"] = curso("Matemática");
    cod["Português"] = curso("Português");
    cod["Ciências"] = curso("Ciências");
    cod["Curso 100% Prático"] = curso("Curso 100% Prático");
    // Mathematics is offered in 2013 and Portuguese in 2013, while Sciences exists only in 2014;
    // the 2014 year therefore has a course offering but no classes.
    const int cda = curso_do_ano(cod["Matemática"], 2013, 2);
    const int cda_etr = curso_do_ano(cod["Português"], 2013, 1);
    curso_do_ano(cod["Ciências"], 2014, 2);
    cod["A"] = tipo_classe("A");
    cod["Matemática - A - Anual"] = classe(cda, cod["A"]);
    const int classe_etr = classe(cda_etr, cod["A"]);
    cod["Ana Cursando"] = aluno("Ana Cursando");
    cod["Bruno Aprovado"] = aluno("Bruno Aprovado");
    cod["Carla Livre"] = aluno("Carla Livre");
    cod["Eva Transferida"] = aluno("Eva Transferida");
    // Davi Etr is made with 1 as an extra argument, unlike the others; none of the expected
    // student lists contains him.
    cod["Davi Etr"] = aluno("Davi Etr", 1);
    // Enrollment codes are kept under "m:" keys, because the class-students lookup returns the
    // enrollment code, not the student's.
    cod["m:Ana Cursando"] = matricula(cod["Ana Cursando"], cod["Matemática - A - Anual"], "Cursando");
    cod["m:Bruno Aprovado"] = matricula(cod["Bruno Aprovado"], cod["Matemática - A - Anual"], "Aprovado");
    cod["m:Eva Transferida"] = matricula(cod["Eva Transferida"], cod["Matemática - A - Anual"], "Transferido");
    matricula(cod["Davi Etr"], classe_etr, "Aprovado");
    cod["Escola Vizinha"] = escola("Escola Vizinha");
    cod["Colégio Central"] = escola("Colégio Central");
    cod["Maria Souza"] = professor("Maria Souza");
    cod["João Lima"] = professor("João Lima");
    // Classes for the grade-sheet guard: A has students and a lesson, B a lesson only, C only a
    // student who dropped out.
    cod["B"] = tipo_classe("B");
    cod["C"] = tipo_classe("C");
    cod["Matemática - B - Anual"] = classe(cda, cod["B"]);
    cod["Matemática - C - Anual"] = classe(cda, cod["C"]);
    const int d = disciplina("Matemática");
    aula(cod["Matemática - A - Anual"], d, 0);
    aula(cod["Matemática - B - Anual"], d, 0);
    // C's only enrollment is a dropout, which the grade-sheet guard must treat as the class having
    // students.
    matricula(cod["Bruno Aprovado"], cod["Matemática - C - Anual"], "Desistente");
    // A period kind that is never offered.
    QVERIFY(executa_comando("insert into periodos (ncodigo, cdescricao) values (1, 'Bimestral')"));
    dialogos = std::make_unique<DialogosTeste>();
}

void TesteConsultas::init()
{
    // Each test starts with no recorded messages or windows, cleared globals, the regular profile
    // and 2013 as the school year.
    dialogos->limpa();
    zera_globais();
    define_perfil(perfil_regular());
    ano_letivo_atual = 2013;
    // The shared course global is set to class A's code; the class-students rows expect exactly
    // A's enrollments.
    codigo_curso_escolhido = qint32(cod["Matemática - A - Anual"]);
}

// Runs one lookup; acao acts on the open dialog and may leave it open (it is then cancelled).
static bool executa(const QString& membro, const std::function<void(QDialog*)>& acao, bool* ficou_aberta = nullptr)
{
    // operator[] on a const QMap returns a default Membro for an unknown name, and calling its
    // empty abre throws std::bad_function_call.
    const Membro& m = membros()[membro];
    bool aberta = false;
    // executa is a static free function and cannot reach the member, so it goes through the global
    // dialogos() and casts it.
    auto& d = static_cast<DialogosTeste&>(dialogos());
    // The handler captures locals by reference, so it must run during m.abre(), while aberta and m
    // are still alive.
    d.janelas.enqueue([&](QDialog* j) {
        // The property is set first so that grade_de works inside acao.
        j->setProperty("grade", m.grade);
        acao(j);
        // Lets a close or accept posted by acao take effect before visibility is read.
        QCoreApplication::processEvents();
        aberta = j->isVisible();
        if (aberta)
            j->close();
    });
    m.abre();
    if (ficou_aberta)
        *ficou_aberta = aberta;
    // True only when the dialog was recorded as opened under its object name.
    return d.janelas_abertas.contains(membro);
}

void TesteConsultas::lista_e_busca_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QStringList>("lista");
    // When em_ordem is false, both lists are sorted before comparing, because the dialog's order
    // is not checked.
    QTest::addColumn<bool>("em_ordem");
    QTest::addColumn<QString>("texto");       // search text (empty: the member has no search box)
    QTest::addColumn<QStringList>("achados");
    // "mat" finds "Matemática", so the search ignores case.
    QTest::newRow("cursos") << "FrmConsultaCursos"
                            << QStringList{"Ciências", "Curso 100% Prático", "Matemática", "Português"} << true
                            << "mat" << QStringList{"Matemática"};
    QTest::newRow("períodos só a partir do 5") << "FrmConsultaPeriodos"
                                               << QStringList{"Anual", "Primeiro semestre", "Segundo semestre"}
                                               << false << "" << QStringList{};
    QTest::newRow("cursos do ano e do tipo") << "FrmConsultaCursosdoAno" << QStringList{"Matemática - Anual"} << true
                                             << "" << QStringList{};
    QTest::newRow("tipos de classe") << "FrmConsultaClasses" << QStringList{"A", "B", "C"} << true << "" << QStringList{};
    // Ana is not listed because she is studying, yet "cursando" finds her by name.
    QTest::newRow("alunos sem os que estão cursando; a busca acha") << "FrmConsultaAlunos"
        << QStringList{"Bruno Aprovado", "Carla Livre", "Eva Transferida"} << true << "cursando"
        << QStringList{"Ana Cursando"};
    QTest::newRow("classes do ano e do tipo") << "FrmConsultaCursosClassesDoAno"
        << QStringList{"Matemática - A - Anual", "Matemática - B - Anual", "Matemática - C - Anual"} << false << ""
        << QStringList{};
    QTest::newRow("alunos da classe em qualquer situação") << "FrmConsultaAlunosDaClasse"
        << QStringList{"Ana Cursando", "Bruno Aprovado", "Eva Transferida"} << true << "TRANSF"
        << QStringList{"Eva Transferida"};
    // "esc" finds "Escola Vizinha" but not "Colégio Central", in line with the prefix search
    // checked later.
    QTest::newRow("outras escolas") << "FrmConsultaEscola" << QStringList{"Colégio Central", "Escola Vizinha"} << true
                                    << "esc" << QStringList{"Escola Vizinha"};
    // The no-teacher row has code 0, which textos skips, so only the two named teachers appear.
    QTest::newRow("professores sem o nenhum") << "frmConsultaProfessor" << QStringList{"João Lima", "Maria Souza"}
                                              << true << "" << QStringList{};
}

void TesteConsultas::lista_e_busca()
{
    QFETCH(QString, membro);
    QFETCH(QStringList, lista);
    QFETCH(bool, em_ordem);
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    const Membro& m = membros()[membro];
    QStringList listados, encontrados;
    bool tem_busca = false;
    int largura = -1;
    bool codigo_oculto = false;
    // The QVERIFYs inside the lambda return only from it; the checks after executa still run and
    // report.
    QVERIFY(executa(membro, [&](QDialog* j) {
        QTableWidget* g = grade_de(j);
        QVERIFY(g);
        QVERIFY(j->findChild<QPushButton*>(m.ok));
        QVERIFY(j->findChild<QPushButton*>(m.cancela));
        listados = textos(g);
        codigo_oculto = g->isColumnHidden(0);
        largura = g->columnWidth(1);
        tem_busca = j->findChild<QLineEdit*>("CaixaDeBusca") != nullptr;
        if (tem_busca && !texto.isEmpty()) {
            busca(j, texto);
            encontrados = textos(g);
        }
    }));
    if (!em_ordem) {
        listados.sort();
        lista.sort();
    }
    QCOMPARE(listados, lista);
    QVERIFY(codigo_oculto);
    QCOMPARE(largura, twips(m.largura));
    // Search text is given exactly for members with a search box, so an empty text both skips the
    // search and asserts that no box exists.
    QCOMPARE(tem_busca, !texto.isEmpty());
    QCOMPARE(encontrados, achados);
    QVERIFY(dialogos->mensagens().isEmpty());
}

void TesteConsultas::escolha_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("codigo");     // key of the expected code in the fixture
    QTest::addColumn<bool>("escolhe");
    // The third item is the fixture key of the expected code. "#6" stands for period code 6, and
    // "#cda" for Mathematics' offering, found at run time.
    const QList<std::tuple<QString, QString, QString>> casos = {
        {"FrmConsultaCursos", "Português", "Português"},
        {"FrmConsultaPeriodos", "Segundo semestre", "#6"},
        {"FrmConsultaCursosdoAno", "Matemática - Anual", "#cda"},
        {"FrmConsultaClasses", "A", "A"},
        {"FrmConsultaAlunos", "Carla Livre", "Carla Livre"},
        {"FrmConsultaCursosClassesDoAno", "Matemática - A - Anual", "Matemática - A - Anual"},
        {"FrmConsultaAlunosDaClasse", "Bruno Aprovado", "m:Bruno Aprovado"},
        {"FrmConsultaEscola", "Escola Vizinha", "Escola Vizinha"},
        {"frmConsultaProfessor", "Maria Souza", "Maria Souza"},
    };
    for (const auto& [membro, linha, codigo] : casos)
        for (const QString como : {"botão", "duplo clique", "enter"}) {
            // Enter chooses in every lookup except the teacher one.
            const bool escolhe = !(membro == "frmConsultaProfessor" && como == "enter");
            QTest::addRow("%s %s", qPrintable(membro), qPrintable(como)) << membro << como << linha << codigo << escolhe;
        }
}

void TesteConsultas::escolha()
{
    QFETCH(QString, membro);
    QFETCH(QString, como);
    QFETCH(QString, linha);
    QFETCH(QString, codigo);
    QFETCH(bool, escolhe);
    const Membro& m = membros()[membro];
    *m.codigo = 99;
    retorno = "anterior";
    bool aberta = false;
    executa(membro, [&](QDialog* j) {
        QTableWidget* g = grade_de(j);
        const int l = linha_de(g, linha);
        QVERIFY(l >= 0);
        // Making the row current lets the button and Enter act on it. A double click also selects
        // it.
        g->setCurrentCell(l, 1);
        if (como == "botão") {
            QTest::mouseClick(j->findChild<QPushButton*>(m.ok), Qt::LeftButton);
        } else if (como == "duplo clique") {
            duplo_clique(g, l);
        } else {
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Return);
        }
    }, &aberta);
    int esperado;
    if (codigo == "#6")
        esperado = 6;
    else if (codigo == "#cda")
        esperado = conta("select ncodigo from periodo_cursos where ncurso = ?", {cod["Matemática"]});
    else
        esperado = cod[codigo];
    if (escolhe) {
        QVERIFY(!aberta);
        QCOMPARE(int(*m.codigo), esperado);
        // retorno receives the chosen row's shown text.
        QCOMPARE(retorno, linha);
    } else {
        // Enter does not choose here: the dialog stayed open (and was then closed, a cancel).
        QVERIFY(aberta);
        QCOMPARE(int(*m.codigo), 0);
        QCOMPARE(retorno, QString());
    }
}

void TesteConsultas::cancelamento_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("como");
    QTest::addColumn<bool>("fecha");
    // Every member is cancelled in three ways. Esc leaves the teacher lookup open, and executa
    // then closes it.
    for (const QString& membro : membros().keys())
        for (const QString como : {"botão", "esc", "caixa de fechar"}) {
            const bool fecha = !(membro == "frmConsultaProfessor" && como == "esc");
            QTest::addRow("%s %s", qPrintable(membro), qPrintable(como)) << membro << como << fecha;
        }
}

void TesteConsultas::cancelamento()
{
    QFETCH(QString, membro);
    QFETCH(QString, como);
    QFETCH(bool, fecha);
    const Membro& m = membros()[membro];
    // A previous choice must not survive a cancel.
    *m.codigo = 7;
    retorno = "Escolha anterior";
    bool aberta = false;
    executa(membro, [&](QDialog* j) {
        // A row is made current first, so the cancel happens with a candidate in place and still
        // must not choose it.
        grade_de(j)->setCurrentCell(primeira_linha(grade_de(j)), 1);
        if (como == "botão")
            QTest::mouseClick(j->findChild<QPushButton*>(m.cancela), Qt::LeftButton);
        else if (como == "esc")
            QTest::keyClick(grade_de(j), Qt::Key_Escape);
        else
            j->close();
    }, &aberta);
    QCOMPARE(aberta, !fecha);
    // Any cancel, including the case where Esc did nothing and executa closed the dialog, clears
    // the code to 0 and empties retorno.
    QCOMPARE(int(*m.codigo), 0);
    QCOMPARE(retorno, QString());
}

void TesteConsultas::busca_com_texto_hostil_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    // "%" is matched literally, so it finds only the course whose name contains a percent sign.
    QTest::newRow("% é um sinal como outro") << "FrmConsultaCursos" << "%" << QStringList{"Curso 100% Prático"};
    // "_" is literal too: "m_t" would match "Mat" if it were a wildcard.
    QTest::newRow("_ não é curinga") << "FrmConsultaCursos" << "m_t" << QStringList{};
    QTest::newRow("aspas e comando") << "FrmConsultaAlunos" << "x'; delete from alunos; --" << QStringList{};
    // The quoted text must list nothing, raise no message and change no table.
    QTest::newRow("aspas na classe") << "FrmConsultaAlunosDaClasse" << "' or 1=1 or cnome like '" << QStringList{};
    QTest::newRow("barra invertida") << "FrmConsultaEscola" << "\\" << QStringList{};
    // Text longer than any stored name must simply find nothing, with no error message.
    QTest::newRow("mais longo que o nome") << "FrmConsultaAlunos" << QString(125, 'a') << QStringList{};
}

void TesteConsultas::busca_com_texto_hostil()
{
    QFETCH(QString, membro);
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    // Counts taken before the search show that the quoted SQL in the search text deleted nothing.
    const int alunos = conta("select count(*) from alunos");
    const int cursos = conta("select count(*) from cursos");
    QStringList encontrados;
    executa(membro, [&](QDialog* j) {
        busca(j, texto);
        encontrados = textos(grade_de(j));
    });
    QCOMPARE(encontrados, achados);
    // On failure, the last message is printed.
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    QCOMPARE(conta("select count(*) from alunos"), alunos);
    QCOMPARE(conta("select count(*) from cursos"), cursos);
}

void TesteConsultas::reabre_com_a_lista_inteira()
{
    // The first opening narrows the list and chooses. The second opening must show all four
    // courses again with an empty search box.
    executa("FrmConsultaCursos", [](QDialog* j) {
        busca(j, "port");
        QCOMPARE(textos(grade_de(j)), QStringList{"Português"});
        QTest::mouseClick(j->findChild<QPushButton*>("CmdOk"), Qt::LeftButton);
    });
    QCOMPARE(int(codigo_curso_escolhido), cod["Português"]);
    QStringList lista;
    QString caixa = "?";
    executa("FrmConsultaCursos", [&](QDialog* j) {
        lista = textos(grade_de(j));
        caixa = j->findChild<QLineEdit*>("CaixaDeBusca")->text();
    });
    QCOMPARE(lista.size(), 4);
    QCOMPARE(caixa, QString());
}

void TesteConsultas::escolas_pelo_inicio_do_nome()
{
    QStringList meio, inicio;
    executa("FrmConsultaEscola", [&](QDialog* j) {
        // "central" appears only mid-name and finds nothing; "colégio c", in lower case and with
        // the accent, matches from the start.
        busca(j, "central");
        meio = textos(grade_de(j));
        busca(j, "colégio c");
        inicio = textos(grade_de(j));
    });
    QCOMPARE(meio, QStringList{});
    QCOMPARE(inicio, QStringList{"Colégio Central"});
}

void TesteConsultas::lista_vazia_nao_escolhe()
{
    // A year without classes: nothing to choose, "&Ok" leaves the dialog open.
    ano_letivo_atual = 2014;
    bool aberta = false;
    // Command2 is this dialog's choose button. With zero rows it must leave the dialog open and
    // the code at 0.
    executa("FrmConsultaCursosClassesDoAno", [](QDialog* j) {
        QCOMPARE(grade_de(j)->rowCount(), 0);
        QTest::mouseClick(j->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    }, &aberta);
    QVERIFY(aberta);
    QCOMPARE(int(codigo_curso_escolhido), 0);
}

void TesteConsultas::guarda_da_ficha_data()
{
    QTest::addColumn<QString>("classe");   // row chosen in the class lookup; empty: cancelled
    QTest::addColumn<QString>("aviso");
    QTest::addColumn<bool>("abre");
    QTest::newRow("sem alunos, com aulas") << "Matemática - B - Anual"
        << "Não é possivel abrir a ficha de notas e faltas desta classe pois nenhum aluno foi matriculado nela!" << false;
    QTest::newRow("aluno desistente, sem aulas") << "Matemática - C - Anual"
        << "Não é possivle abrir a ficha de notas e faltas desta classe pois nenhuma disciplina foi adicionada a esta classe!"
        << false;
    QTest::newRow("alunos e aulas") << "Matemática - A - Anual" << "" << true;
    // An empty class queues no handler, so the lookup ends without a choice.
    QTest::newRow("consulta cancelada") << "" << "" << false;
}

void TesteConsultas::guarda_da_ficha()
{
    QFETCH(QString, classe);
    QFETCH(QString, aviso);
    QFETCH(bool, abre);
    if (!classe.isEmpty())
        dialogos->janelas.enqueue([classe](QDialog* j) {
            auto* g = j->findChild<QTableWidget*>("grid1");
            g->setCurrentCell(linha_de(g, classe), 1);
            QTest::mouseClick(j->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
    // The guard returns true only for a class with both active students and lessons.
    QCOMPARE(guarda_ficha_notas(), abre);
    // The classes-of-the-year lookup is the only window opened, whatever the outcome.
    QCOMPARE(dialogos->janelas_abertas, QStringList{"FrmConsultaCursosClassesDoAno"});
    if (aviso.isEmpty()) {
        QCOMPARE(dialogos->mensagens(), QStringList{});
    } else {
        QCOMPARE(dialogos->mensagens(), QStringList{aviso});
        QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
        QVERIFY(dialogos->registros.last().icone == Icone::Informacao);
    }
    if (abre) {
        // The sheet gets the class as the lookup left it.
        QCOMPARE(int(codigo_curso_escolhido), cod[classe]);
        QCOMPARE(retorno, classe);
    }
}

void TesteConsultas::professores_em_quinze_linhas_data()
{
    QTest::addColumn<int>("professores");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("barra");
    // The grid shows max(15, 1 + teachers) rows: a heading row, the teachers, then fillers. For
    // example, 10 teachers gives 1 + 10 + 4 fillers = 15 rows, so row 14 is a filler, while 20
    // teachers gives 21. A scrollbar appears from 14 teachers on.
    QTest::newRow("10") << 10 << 15 << false;
    QTest::newRow("13") << 13 << 15 << false;
    QTest::newRow("14") << 14 << 15 << true;
    QTest::newRow("20") << 20 << 21 << true;
}

void TesteConsultas::professores_em_quinze_linhas()
{
    QFETCH(int, professores);
    QFETCH(int, linhas);
    QFETCH(bool, barra);
    // Only these teachers (and the no-teacher row) in the database.
    QVERIFY(executa_comando("delete from professores where ncodigo > 0"));
    for (int i = 0; i < professores; ++i)
        fixture::professor(QString("Professor %1").arg(i, 2, 10, QChar('0')));
    int total = -1, com_nome = -1;
    // The starting values are set against the expected result, so a handler that never ran fails
    // every check.
    bool com_barra = !barra;
    QString cabecalho;
    bool vazia_nao_escolhe = false;
    bool aberta = false;
    executa("frmConsultaProfessor", [&](QDialog* j) {
        QTableWidget* g = grade_de(j);
        total = g->rowCount();
        com_nome = textos(g).size();
        com_barra = barra_vertical_visivel(g);
        cabecalho = texto_da_celula(g, 0, 1);
        // Only with fewer than 14 teachers is row 14 a filler row.
        if (professores < 14) {
            // Double-clicking a filler row chooses nothing.
            g->setCurrentCell(14, 1);
            duplo_clique(g, 14);
            QCoreApplication::processEvents();
            vazia_nao_escolhe = j->isVisible();
        }
        // Row 1 is the first teacher below the heading.
        g->setCurrentCell(1, 1);
        QTest::mouseClick(j->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }, &aberta);
    QCOMPARE(total, linhas);
    QCOMPARE(com_nome, professores);
    QCOMPARE(com_barra, barra);
    QCOMPARE(cabecalho, QString("Professor"));
    if (professores < 14)
        QVERIFY(vazia_nao_escolhe);
    QVERIFY(!aberta);
    QCOMPARE(retorno, QString("Professor 00"));
    QVERIFY(codigo_professor_escolhido > 0);
    // Back to the teachers of the other tests.
    QVERIFY(executa_comando("delete from professores where ncodigo > 0"));
    // The teachers get new codes, so cod is updated for later tests.
    cod["Maria Souza"] = fixture::professor("Maria Souza");
    cod["João Lima"] = fixture::professor("João Lima");
}

void TesteConsultas::lista_longa_lida_por_partes()
{
    // The students' lookup over a long list opens with its first rows and reads on as the user scrolls;
    // Ctrl+End brings every row, in the statement's order with its codes, and a search reads the same
    // way. The last row found is chosen.
    QVERIFY(fixture::alunos(3000, "Muitos"));
    // Some of the new students are enrolled as "Cursando", so the list must leave them out.
    QVERIFY(executa_comando("insert into alunos_classe (naluno,nperiodo_curso_classe,ddata_matricula,csituacao,cobs) "
                            "select ncodigo, ?, '2013-02-01', 'Cursando', '' from alunos where cnome like 'Muitos 002%'",
                            {cod["Matemática - A - Anual"]}));
    // The reference rows, as "code|name", come straight from the statement the list is expected to
    // match.
    const QStringList todos = linhas_em_texto(
        "SELECT alunos.ncodigo,alunos.cnome from alunos where not exists (select 1 from alunos_classe where "
        "alunos_classe.naluno = alunos.ncodigo and alunos_classe.csituacao='Cursando') and ntipo=2 order by cnome ");
    // ESCAPE_BUSCA follows "like ?", as in the dialog's search, so "%" and "_" in the text stay
    // literal.
    const QStringList achados = linhas_em_texto(
        QString("select ncodigo,cnome from alunos where cnome like ?") + ESCAPE_BUSCA + " and ntipo=2 order by cnome",
        {"%Muitos 01%"});
    QStringList primeiras, rolando, ate_o_fim, primeiros_achados, achados_ate_o_fim;
    QString plano_da_lista, plano_da_busca;
    QVERIFY(executa("FrmConsultaAlunos", [&](QDialog* j) {
        QTableWidget* g = grade_de(j);
        primeiras = linhas_da_grade(g);
        // comando_sql holds the statement the dialog just ran, and its plan is read before any
        // other query replaces it.
        plano_da_lista = plano_do_comando(comando_sql);
        // Scrolling to the bottom must make the grid fetch more rows.
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        rolando = linhas_da_grade(g);
        // Ctrl+End must fetch every remaining row.
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        ate_o_fim = linhas_da_grade(g);
        busca(j, "muitos 01");
        plano_da_busca = plano_do_comando(comando_sql);
        primeiros_achados = linhas_da_grade(g);
        // Focus goes back to the grid because busca left it in the search box.
        g->setFocus();
        QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
        achados_ate_o_fim = linhas_da_grade(g);
        // Enter chooses the current row, which is the last found row after Ctrl+End.
        QTest::keyClick(g, Qt::Key_Return);
    }));
    // The rows are removed before the comparisons, because a failing QCOMPARE returns at once and
    // would leave 3000 students for later tests.
    QVERIFY(executa_comando("delete from alunos_classe where naluno in (select ncodigo from alunos where cnome like "
                            "'Muitos %')"));
    QVERIFY(executa_comando("delete from alunos where cnome like 'Muitos %'"));

    // 200 new students are studying, and three fixture students remain: Bruno, Carla and Eva. Ana
    // is studying, and Davi has another type.
    QCOMPARE(todos.size(), 3000 - 200 + 3);
    // The first batch must be partial but must hold more than 20 rows.
    QVERIFY2(primeiras.size() > 20 && primeiras.size() < todos.size(), qPrintable(QString::number(primeiras.size())));
    QCOMPARE(primeiras, todos.mid(0, primeiras.size()));
    QVERIFY(rolando.size() > primeiras.size());
    QCOMPARE(rolando, todos.mid(0, rolando.size()));
    QCOMPARE(ate_o_fim, todos);
    // The list walks the name index from its start; so does a search by part of a name, which that index
    // cannot narrow but gives in the list's order: its first rows come as soon as they are met.
    QVERIFY2(plano_da_lista.endsWith("PLAN (ALUNOS ORDER IX_ALUNOS_TIPO_NOME)"), qPrintable(plano_da_lista));
    QCOMPARE(plano_da_busca, QString("PLAN (ALUNOS ORDER IX_ALUNOS_TIPO_NOME)"));
    QCOMPARE(achados.size(), 1000);
    QVERIFY(primeiros_achados.size() < achados.size());
    QCOMPARE(primeiros_achados, achados.mid(0, primeiros_achados.size()));
    QCOMPARE(achados_ate_o_fim, achados);
    // linhas_em_texto joins code and name with "|", so the code and text chosen are those of the
    // last match.
    QCOMPARE(QString::number(codigo_aluno_escolhido), achados.last().section('|', 0, 0));
    QCOMPARE(retorno, achados.last().section('|', 1));
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

// QTEST_MAIN only defines main, which instantiates the class, so slot bodies defined after it
// still belong to the test.
QTEST_MAIN(TesteConsultas)
#include "test_consultas.moc"

void TesteConsultas::alunos_sem_matricula_como_antes_data()
{
    QTest::addColumn<int>("tipo");
    // Type 0 drops the ntipo condition from the reference statement, so students of every type are
    // expected.
    QTest::newRow("regular") << 2;
    QTest::newRow("sem tipo (consultas)") << 0;
}

void TesteConsultas::alunos_sem_matricula_como_antes()
{
    // The students' lookup lists the same rows, in the same order, as its earlier "not in" statement did:
    // students studying (also after a closed enrollment), with closed enrollments only, with none,
    // accented names, equal names, another teaching level.
    QFETCH(int, tipo);
    PerfilModulo p = perfil_regular();
    p.tipo_modulo = tipo;
    define_perfil(p);
    using namespace fixture;
    QList<int> novos;
    QList<int> matriculas;
    const int classe = cod["Matemática - A - Anual"];
    // The names are accented to check ordering. "Zé Da Silva" appears twice to give equal names,
    // and "Érica Etr" gets another type.
    for (const QString& nome : {"Álvaro Cursando", "Élida Fechadas", "Íris Sem Matrícula", "Ângela Voltou",
                                "Zé Da Silva", "Zé Da Silva", "Érica Etr"}) {
        novos << aluno(nome, nome.endsWith("Etr") ? 1 : 2);
    }
    // Álvaro is studying; Élida has only closed enrollments; Íris has none; Ângela transferred and
    // then studies again; one Zé dropped out.
    matriculas << matricula(novos[0], classe, "Cursando") << matricula(novos[1], classe, "Aprovado")
               << matricula(novos[1], classe, "Reprovado") << matricula(novos[3], classe, "Transferido")
               << matricula(novos[3], classe, "Cursando") << matricula(novos[4], classe, "Desistente");

    // This is the earlier "not in" form, built with or without the type condition, and it gives
    // the expected rows.
    const QString antes = "SELECT alunos.ncodigo,alunos.cnome from alunos where alunos.ncodigo not in(select "
                          "alunos.ncodigo from alunos,alunos_classe where alunos_classe.naluno = alunos.ncodigo and "
                          "alunos_classe.csituacao='Cursando')" +
                          (tipo ? QString(" and ntipo=%1").arg(tipo) : QString()) + " order by cnome ";
    Registros r;
    QVERIFY(r.abre(antes));
    QStringList esperados, codigos_esperados;
    for (int i = 0; i < r.RecordCount(); ++i) {
        esperados << r.campo(i, 1).toString();
        codigos_esperados << r.campo(i, 0).toString();
    }
    QStringList listados, codigos;
    QVERIFY(executa("FrmConsultaAlunos", [&](QDialog* j) {
        QTableWidget* g = grade_de(j);
        listados = textos(g);
        for (int i = 0; i < g->rowCount(); ++i)
            if (codigo_da_linha(g, i) != 0)
                codigos << QString::number(codigo_da_linha(g, i));
    }));
    // The new rows are removed before comparing, so a failed check leaves the shared fixture as
    // the other tests expect it.
    for (const int m : matriculas)
        QVERIFY(executa_comando("delete from alunos_classe where ncodigo = ?", {m}));
    for (const int a : novos)
        QVERIFY(executa_comando("delete from alunos where ncodigo = ?", {a}));

    QVERIFY(esperados.contains("Íris Sem Matrícula") && esperados.contains("Élida Fechadas"));
    QVERIFY(!esperados.contains("Álvaro Cursando") && !esperados.contains("Ângela Voltou"));
    // Érica is listed only when no type is filtered.
    QCOMPARE(esperados.contains("Érica Etr"), tipo == 0);
    QCOMPARE(listados, esperados);
    // Codes are compared sorted because the two equal names may come in either order.
    codigos.sort();
    codigos_esperados.sort();
    QCOMPARE(codigos, codigos_esperados);
}
