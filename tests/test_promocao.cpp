// Promotion of whole classes in modinf: the list of the classes of the year, promoting and undoing,
// the silent refusals, the questions, the ways out of the window, and that a promotion is all or nothing.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_promocao.h"
#include "escola/frm_rematricula.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The class list of the window. Row 0 holds the headings "Série", "Classe" and "Situação", so the
// classes start at row 1.
QTableWidget* grade(QWidget* w) { return w->findChild<QTableWidget*>("Grid1"); }

// Reads the state of the class as one string, such as "Em andamento" or "Finalizada", so a test
// can check it before and after an action.
QString estado(int classe)
{
    return consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {classe}).toString();
}

// Gives the situation of each enrollment of the class, ordered by code. The result is compared
// position by position with the lists that classe_com entered and the data rows expect.
QStringList situacoes(int classe)
{
    Registros r;
    r.abre("select csituacao from alunos_classe where nperiodo_curso_classe = ? order by ncodigo", {classe});
    QStringList s;
    for (const QVariantList& l : r.linhas())
        s << l.value(0).toString();
    return s;
}

// Makes the row of the class current; false when the class is not listed.
bool seleciona(QWidget* w, int classe)
{
    QTableWidget* g = grade(w);
    // Starts at row 1 to skip the headings. Column 1 is made current because column 0 is hidden.
    for (int linha = 1; linha < g->rowCount(); ++linha)
        if (codigo_da_linha(g, linha) == classe) {
            g->setCurrentCell(linha, 1);
            return true;
        }
    return false;
}

// The promote and undo actions and their captions are labels, not buttons, so they are reached by
// a simulated left click on the label with that object name.
void clica(QWidget* w, const QString& nome) { QTest::mouseClick(w->findChild<QLabel*>(nome), Qt::LeftButton); }

// "promove" clicks Image5, and any other action, in practice "desfaz", clicks Image1.
QString acao_da_figura(const QString& acao) { return acao == "promove" ? "Image5" : "Image1"; }
}

// The class rows are rebuilt by init before each test and each data row, so the codes held in the
// fields below are only valid within the current row.
class TestePromocao : public QObject {
    Q_OBJECT
    BancoTeste banco;
    // 2013, Infantil: "Pré-Escola - A" (the class acted on) and "Pré-Escola - B"; a Regular class of 2013
    // and an Infantil class of 2014 that the window never lists.
    int curso_do_ano = 0, turma_a = 0, turma_b = 0, regular = 0, outro_ano = 0;

    // Puts one new student into turma_a for each entry, with that situation and call numbers
    // counting from 1. For example, {"Cursando", "Desistente"} gives "Criança 1" as Cursando with
    // number 1 and "Criança 2" as Desistente with number 2. Returns turma_a.
    int classe_com(const QStringList& matriculas, const QString& estado_classe = "Em andamento")
    {
        // A new class is already "Em andamento", as the checks on turma_b show, so the update runs
        // only for another state.
        if (estado_classe != "Em andamento")
            executa_comando("update periodo_cursos_classes set csituacao = ? where ncodigo = ?", {estado_classe, turma_a});
        int n = 0;
        for (const QString& s : matriculas)
            fixture::matricula(fixture::aluno(QString("Criança %1").arg(++n), 3), turma_a, s, n);
        return turma_a;
    }

private slots:
    void init();
    void lista_as_classes_do_ano_data();
    void lista_as_classes_do_ano();
    void promove_e_desfaz_data();
    void promove_e_desfaz();
    void nada_muda_sem_classe_ou_sem_confirmacao_data();
    void nada_muda_sem_classe_ou_sem_confirmacao();
    void falha_nao_muda_nada_data();
    void falha_nao_muda_nada();
    void fecha_sem_mudar_nada_data();
    void fecha_sem_mudar_nada();
    void classe_promovida_e_origem_da_rematricula();
};

void TestePromocao::init()
{
    // A fresh database and cleared globals mean no row sees the promotions or triggers of an
    // earlier one.
    QVERIFY(banco.recria());
    zera_globais();
    // The Infantil profile is what makes the window list the two Pré-Escola classes and leave out
    // the Regular one.
    define_perfil(perfil_infantil());
    fixture::ano(2013);
    fixture::ano(2014);
    const int pre = fixture::curso("Pré-Escola");
    const int a = fixture::tipo_classe("A"), b = fixture::tipo_classe("B");
    curso_do_ano = fixture::curso_do_ano(pre, 2013, 3);
    turma_a = fixture::classe(curso_do_ano, a);
    turma_b = fixture::classe(curso_do_ano, b);
    regular = fixture::classe(fixture::curso_do_ano(fixture::curso("Primeira Série"), 2013, 2), a);
    outro_ano = fixture::classe(fixture::curso_do_ano(pre, 2014, 3), a);
    // turma_b and the Regular class each get one student "Cursando", so a change leaking outside
    // the selected class would show up.
    fixture::matricula(fixture::aluno("Rita Regular", 2), regular);
    fixture::matricula(fixture::aluno("Beto Turma B", 3), turma_b);
    // The year the window lists. The 2014 class has to stay out.
    ano_letivo_atual = 2013;
}

// With the two base classes plus mais_classes extras, the grid keeps 13 rows, one of headings and
// twelve of classes, padded with empty rows. Twelve classes (10 extras) still fit in 13 rows with
// no scroll bar. Thirteen classes (11 extras) grow it to 14 rows and show the vertical bar.
void TestePromocao::lista_as_classes_do_ano_data()
{
    QTest::addColumn<int>("mais_classes");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("barra");
    QTest::newRow("duas classes") << 0 << 13 << false;
    QTest::newRow("onze classes") << 9 << 13 << false;
    QTest::newRow("doze classes") << 10 << 13 << false;
    QTest::newRow("treze classes") << 11 << 14 << true;
}

void TestePromocao::lista_as_classes_do_ano()
{
    QFETCH(int, mais_classes);
    QFETCH(int, linhas);
    QFETCH(bool, barra);
    // Each extra class needs its own class type, C0, C1 and so on, in the same course of 2013.
    for (int k = 0; k < mais_classes; ++k)
        fixture::classe(curso_do_ano, fixture::tipo_classe(QString("C%1").arg(k)));
    // Finalising turma_b and approving its student gives the grid a state other than "Em
    // andamento" to show in column 3.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = ?", {turma_b}));
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {turma_b}));
    FrmPromocao w;
    w.show();
    QCOMPARE(w.windowTitle(), QString("Promoçao de classes"));
    QTableWidget* g = grade(&w);
    QCOMPARE(g->rowCount(), linhas);
    QCOMPARE(barra_vertical_visivel(g), barra);
    QCOMPARE(texto_da_celula(g, 0, 1), QString("Série"));
    QCOMPARE(texto_da_celula(g, 0, 2), QString("Classe"));
    QCOMPARE(texto_da_celula(g, 0, 3), QString("Situação"));
    QVERIFY(g->isColumnHidden(0));
    QCOMPARE(g->columnWidth(1), twips(3800));
    QCOMPARE(cabecalho_a_vista(g), (QStringList{"Série", "Classe", "Situação"}));
    QCOMPARE(cabecalhos_cortados(g), QStringList());

    // Only the Infantil classes of the selected year, each with its course, class type and state.
    QSet<int> listadas;
    // Stops at the first padding row, whose code is 0, so only real classes are counted.
    for (int linha = 1; linha < g->rowCount() && codigo_da_linha(g, linha) != 0; ++linha)
        listadas << codigo_da_linha(g, linha);
    QCOMPARE(listadas.size(), 2 + mais_classes);
    QVERIFY(!listadas.contains(regular) && !listadas.contains(outro_ano));
    QVERIFY(seleciona(&w, turma_b));
    const int r = g->currentRow();
    QCOMPARE(texto_da_celula(g, r, 1), QString("Pré-Escola"));
    QCOMPARE(texto_da_celula(g, r, 2), QString("B"));
    QCOMPARE(texto_da_celula(g, r, 3), QString("Finalizada"));
    QCOMPARE(g->item(r, 2)->textAlignment() & Qt::AlignHCenter, int(Qt::AlignHCenter));
    QCOMPARE(g->item(r, 3)->textAlignment() & Qt::AlignHCenter, int(Qt::AlignHCenter));
    // The rows past the classes are empty.
    QCOMPARE(codigo_da_linha(g, g->rowCount() - 1) == 0, 2 + mais_classes < 12);
}

void TestePromocao::promove_e_desfaz_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("estado_antes");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("estado_depois");
    QTest::addColumn<QStringList>("depois");
    // Promoting turns only "Cursando" into "Aprovado", and undoing turns only "Aprovado" back into
    // "Cursando"; every other situation is kept.
    const QStringList cursando{"Cursando", "Cursando", "Cursando"};
    const QStringList aprovados{"Aprovado", "Aprovado", "Aprovado"};
    // A class holding every situation: those who left (transferred, dropped out, reallocated) and the
    // failed keep theirs through a promotion and its undo.
    const QStringList todas{"Cursando", "Aprovado", "Reprovado", "Transferido", "Desistente", "Remanejado"};
    QTest::newRow("promove três cursando") << "promove" << "Em andamento" << cursando << "Finalizada" << aprovados;
    QTest::newRow("promove todas as situações")
        << "promove" << "Em andamento" << todas << "Finalizada"
        << QStringList{"Aprovado", "Aprovado", "Reprovado", "Transferido", "Desistente", "Remanejado"};
    // An already promoted class is still asked about and promoted again, ending as it started.
    QTest::newRow("promove de novo") << "promove" << "Finalizada" << aprovados << "Finalizada" << aprovados;
    // A class with no students still becomes "Finalizada".
    QTest::newRow("promove classe vazia") << "promove" << "Em andamento" << QStringList{} << "Finalizada"
                                          << QStringList{};
    QTest::newRow("desfaz promovida") << "desfaz" << "Finalizada" << aprovados << "Em andamento" << cursando;
    // A finalised class holds no one "Cursando".
    QTest::newRow("desfaz todas as situações")
        << "desfaz" << "Finalizada" << (QStringList{"Aprovado"} + todas.mid(1)) << "Em andamento"
        << QStringList{"Cursando", "Cursando", "Reprovado", "Transferido", "Desistente", "Remanejado"};
    // Undoing also works on a class still open: its "Aprovado" goes back to "Cursando" and its
    // state stays "Em andamento".
    QTest::newRow("desfaz em andamento") << "desfaz" << "Em andamento" << todas << "Em andamento"
        << QStringList{"Cursando", "Cursando", "Reprovado", "Transferido", "Desistente", "Remanejado"};
}

void TestePromocao::promove_e_desfaz()
{
    QFETCH(QString, acao);
    QFETCH(QString, estado_antes);
    QFETCH(QStringList, antes);
    QFETCH(QString, estado_depois);
    QFETCH(QStringList, depois);
    const int classe = classe_com(antes, estado_antes);
    DialogosTeste d;
    FrmPromocao w;
    w.show();
    QVERIFY(seleciona(&w, classe));
    // No answer is queued here, and the changed state checked below shows that the question is
    // taken as confirmed.
    clica(&w, acao_da_figura(acao));

    // A successful action shows only the question, with no message after it.
    QCOMPARE(d.registros.size(), 1);
    QCOMPARE(d.registros[0].tipo, QString("pergunta"));
    QCOMPARE(d.registros[0].texto, acao == "promove" ? QString("Confirma a promoção desta classe?")
                                                     : QString("Confirma o estorno da promoção desta classe?"));
    QCOMPARE(d.registros[0].titulo, QString("Velinor"));
    QCOMPARE(d.registros[0].icone, Icone::Nenhum);

    QCOMPARE(estado(classe), estado_depois);
    QCOMPARE(situacoes(classe), depois);
    // The grid was reloaded and keeps the class selected.
    QCOMPARE(codigo_da_linha(grade(&w)), classe);
    QCOMPARE(texto_da_celula(grade(&w), grade(&w)->currentRow(), 3), estado_depois);
    // No other class changed.
    QCOMPARE(estado(turma_b), QString("Em andamento"));
    QCOMPARE(situacoes(turma_b), QStringList{"Cursando"});
    QCOMPARE(situacoes(regular), QStringList{"Cursando"});
}

void TestePromocao::nada_muda_sem_classe_ou_sem_confirmacao_data()
{
    // clique is the object name of the label clicked. perguntas is how many questions must be
    // asked before nothing changes.
    QTest::addColumn<QString>("clique");
    QTest::addColumn<bool>("linha_vazia");
    QTest::addColumn<int>("perguntas");
    QTest::newRow("promover em linha vazia") << "Image5" << true << 0;
    QTest::newRow("desfazer em linha vazia") << "Image1" << true << 0;
    QTest::newRow("promover, resposta Não") << "Image5" << false << 1;
    QTest::newRow("desfazer, resposta Não") << "Image1" << false << 1;
    // The captions beside the figures do nothing, not even ask.
    QTest::newRow("legenda de promover") << "Label5" << false << 0;
    QTest::newRow("legenda de desfazer") << "Label2" << false << 0;
}

void TestePromocao::nada_muda_sem_classe_ou_sem_confirmacao()
{
    QFETCH(QString, clique);
    QFETCH(bool, linha_vazia);
    QFETCH(int, perguntas);
    // An open class of two and a promoted one, so that either action would change something.
    const int classe = classe_com({"Cursando", "Desistente"});
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = ?", {turma_b}));
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {turma_b}));
    DialogosTeste d;
    // The single queued answer is "Não", for the rows that ask.
    d.respostas << false;
    FrmPromocao w;
    w.show();
    if (linha_vazia)
        grade(&w)->setCurrentCell(5, 1);
    else
        QVERIFY(seleciona(&w, clique == "Image1" ? turma_b : classe));
    clica(&w, clique);
    QCOMPARE(d.registros.size(), perguntas);
    QVERIFY(d.mensagens().isEmpty());
    QCOMPARE(estado(classe), QString("Em andamento"));
    QCOMPARE(situacoes(classe), (QStringList{"Cursando", "Desistente"}));
    QCOMPARE(estado(turma_b), QString("Finalizada"));
    QCOMPARE(situacoes(turma_b), QStringList{"Aprovado"});
    // A refusal or a "Não" leaves the window open.
    QVERIFY(w.isVisible());
}

void TestePromocao::falha_nao_muda_nada_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("icone");
    // A refusal by a database rule is shown with the database's own text and an information icon.
    // Any other error gives the general text with a critical icon.
    const QString recusa = "Matrícula bloqueada pela secretaria";
    const QString geral = "A classe não foi alterada.\n\nO banco de dados recusou a operação.";
    QTest::newRow("promover, regra do banco") << "promove" << "regra" << recusa << int(Icone::Informacao);
    QTest::newRow("desfazer, regra do banco") << "desfaz" << "regra" << recusa << int(Icone::Informacao);
    QTest::newRow("promover, outro erro") << "promove" << "divisao" << geral << int(Icone::Critico);
    QTest::newRow("desfazer, outro erro") << "desfaz" << "divisao" << geral << int(Icone::Critico);
}

void TestePromocao::falha_nao_muda_nada()
{
    QFETCH(QString, acao);
    QFETCH(QString, falha);
    QFETCH(QString, mensagem);
    QFETCH(int, icone);
    // Each action starts from a class it would change: promoting acts on two "Cursando" students
    // of an open class, and undoing acts on two "Aprovado" students of a finalised one.
    const QString estado_antes = acao == "promove" ? "Em andamento" : "Finalizada";
    const QStringList antes = acao == "promove" ? QStringList{"Cursando", "Cursando"} : QStringList{"Aprovado", "Aprovado"};
    const int classe = classe_com(antes, estado_antes);
    // The class statement goes through; the database refuses the enrollments' one half-way.
    if (falha == "regra")
        recusa_no_banco("alunos_classe", "update", "new.csituacao <> old.csituacao", mensagem);
    else
        QVERIFY2(executa_comando("create trigger t_divisao for alunos_classe before update as "
                                 "declare zero integer = 0; begin new.nchamada = 1 / zero; end"),
                 qPrintable(erro_banco()));
    DialogosTeste d;
    FrmPromocao w;
    w.show();
    QVERIFY(seleciona(&w, classe));
    clica(&w, acao_da_figura(acao));
    QCOMPARE(d.mensagens().size(), 1);
    // Compared by prefix, so the message may carry more text after the expected one.
    QVERIFY2(d.ultima().startsWith(mensagem), qPrintable(d.ultima()));
    QCOMPARE(int(d.registros.last().icone), icone);
    // All or nothing: although the class state statement succeeded, the class, its students and
    // the grid cell all keep their earlier values.
    QCOMPARE(estado(classe), estado_antes);
    QCOMPARE(situacoes(classe), antes);
    QCOMPARE(texto_da_celula(grade(&w), grade(&w)->currentRow(), 3), estado_antes);
}

// Each way out of the window, none of which may promote or ask anything.
void TestePromocao::fecha_sem_mudar_nada_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("Ok") << "ok";
    QTest::newRow("duplo clique na linha") << "duplo";
    QTest::newRow("Enter na grade") << "enter";
    QTest::newRow("caixa de fechar") << "fechar";
}

void TestePromocao::fecha_sem_mudar_nada()
{
    QFETCH(QString, como);
    const int classe = classe_com({"Cursando"});
    DialogosTeste d;
    FrmPromocao w;
    w.show();
    QVERIFY(seleciona(&w, classe));
    QTableWidget* g = grade(&w);
    if (como == "ok")
        w.findChild<QPushButton*>("Command2")->click();
    else if (como == "duplo") {
        // As the mouse makes it: a click, then the double click.
        const QPoint p = g->visualRect(g->model()->index(g->currentRow(), 1)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    } else if (como == "enter") {
        g->setFocus();
        // Return pressed on the grid closes the window just as Ok does.
        QTest::keyClick(g, Qt::Key_Return);
    } else
        w.close();
    // The window is hidden and no question or message was shown.
    QVERIFY(!w.isVisible());
    QVERIFY(d.registros.isEmpty());
    QCOMPARE(estado(classe), QString("Em andamento"));
    QCOMPARE(situacoes(classe), QStringList{"Cursando"});
}

void TestePromocao::classe_promovida_e_origem_da_rematricula()
{
    const int classe = turma_a;
    // Three students "Cursando" in class A, to be promoted and then found in the re-enrollment.
    for (const char* nome : {"Ana Pequena", "Bia Pequena", "Caio Pequeno"})
        fixture::matricula(fixture::aluno(nome, 3), classe);
    DialogosTeste d;
    {
        FrmPromocao w;
        w.show();
        QVERIFY(seleciona(&w, classe));
        clica(&w, "Image5");
    }
    QCOMPARE(estado(classe), QString("Finalizada"));

    // The promoted class is taken as the origin of a re-enrollment, which lists its three students.
    FrmRematricula r;
    r.show();
    // Queued before the click, so the lookup window opened by Command4 is answered with the
    // promoted class.
    d.janelas << responde_consulta("Pré-Escola - A");
    r.findChild<QPushButton*>("Command4")->click();
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QListWidget* lista = r.findChild<QListWidget*>("List1");
    QStringList nomes;
    for (int i = 0; i < lista->count(); ++i)
        nomes << lista->item(i)->text();
    // Sorted because only which students are listed is checked, not their order.
    nomes.sort();
    QCOMPARE(nomes, (QStringList{"Ana Pequena", "Bia Pequena", "Caio Pequeno"}));
}

QTEST_MAIN(TestePromocao)
#include "test_promocao.moc"
