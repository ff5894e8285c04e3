// Reallocation and its undo against a real database: the move with its grades and absences, every
// refusal, the move as one transaction, the list of reallocations and the undo that restores the state.
#include "apoio/apoio.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "escola/frm_ficha_notas_faltas.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_transferencias.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString OK = "Ok! este aluno foi remanejado com sucesso!";
const QString PREENCHA = "Verifique se os campos foram preenchidos corretamente!";
const QString MESMO = "O curso de origem é o mesmo que o de destino!";
const QString NAO_PODE = "Este aluno não pode ser remanejado!";
const QString CURSOS = "Os cursos devem ser iguais!";
const QString MATERIAS =
    "As matérias do curso de origem não são compativeis com as matérias do curso de destino!";
const QString PERGUNTA_2 = "Se você realizar este processo, as notas e faltas que estavam lançadas no curso atual do "
                           "aluno não serão transferidas para o curso de origem. Deseja assim mesmo realizar este "
                           "processo?";

// Class texts as the class lookup shows them.
const QString A = "Primeira Série - A - Anual";
const QString B = "Primeira Série - B - Anual";
const QString C = "Segunda Série - C - Anual";
const QString D = "Primeira Série - D - Anual";
const QString E = "Primeira Série - E - Anual";

QString n(int v) { return QString::number(v); }

// Grades of an enrollment, one text per row ordered by subject: the subject, the lesson's class and the
// eleven grade columns.
QStringList notas_de(int matricula)
{
    Registros r;
    r.abre("select d.cnome,a.nperiodo_curso_classe,n.cconceito,n.cmedia_pb,n.cmedia_sb,n.cmedia_tb,n.cmedia_qb,"
           "n.ctotal_de_pontos,n.cmedia,n.crecuperacao,n.cmedia_final,n.cconceito_professor,n.cresultado_final "
           "from notas_bimestrais n join disciplinas_professores_classes a on a.ncodigo = "
           "n.ndisciplina_professor_classe join disciplinas d on d.ncodigo = a.ndisciplina "
           "where n.naluno_classe = ? order by d.cnome, a.ncodigo",
           {matricula});
    QStringList linhas;
    for (const QVariantList& l : r.linhas()) {
        QStringList c;
        for (const QVariant& v : l)
            c << (v.isNull() ? "<null>" : v.toString());
        linhas << c.join('|');
    }
    return linhas;
}

QString faltas_de(int matricula)
{
    Registros r;
    r.abre("select nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas from faltas_bimestrais where naluno_classe = ?",
           {matricula});
    if (r.vazio())
        return {};
    QStringList c;
    for (const QVariant& v : r.linhas().first())
        c << v.toString();
    return c.join('|');
}

QString situacao(int matricula)
{
    return consulta("select csituacao from alunos_classe where ncodigo = ?", {matricula}).toString();
}

} // namespace

class TesteRemanejamento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abrem_pelo_menu_data();
    void abrem_pelo_menu();

    void remaneja_data();
    void remaneja();
    void recusas_data();
    void recusas();
    void escolhas_fora_de_ordem();
    void aulas_repetidas_da_disciplina_data();
    void aulas_repetidas_da_disciplina();
    void tudo_ou_nada_data();
    void tudo_ou_nada();
    void teclas();

    void lista_de_remanejados();
    void lista_minima_data();
    void lista_minima();
    void desfaz_restaura_o_estado();
    void desfaz_respostas_data();
    void desfaz_respostas();
    void desfaz_recusado_data();
    void desfaz_recusado();
    void desfaz_sem_outra_matricula();
    void desfaz_linha_vazia();

    void leituras_pelo_indice_da_classe_data();
    void leituras_pelo_indice_da_classe();

private:
    // Fills the rows through the lookups (an empty text cancels that lookup) in the order given, then
    // presses "&Remanejar".
    void preenche_e_remaneja(FrmRemanejamento& w, const QList<QPair<QString, QString>>& passos);
    void remaneja_pela_janela(const QString& origem, const QString& aluno, const QString& destino);

    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<DialogosTeste> dialogos;
    QMap<QString, int> cod;
};

void TesteRemanejamento::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
}

// One school year with two courses of the year: the first with the classes A, B (more subjects than A),
// D (fewer subjects) and E (no lessons), the second with class C (the same subjects as A).
void TesteRemanejamento::init()
{
    QVERIFY(banco->recria());
    zera_globais();
    define_perfil(perfil_regular());
    using namespace fixture;
    ano(2013);
    ano(2014);
    const int serie1 = curso("Primeira Série"), serie2 = curso("Segunda Série");
    cod["cda"] = curso_do_ano(serie1, 2013);
    cod["cda2"] = curso_do_ano(serie2, 2013);
    for (const char* t : {"A", "B", "C", "D", "E"})
        cod[QString("tipo ") + t] = tipo_classe(t);
    cod["A"] = classe(cod["cda"], cod["tipo A"]);
    cod["B"] = classe(cod["cda"], cod["tipo B"]);
    cod["D"] = classe(cod["cda"], cod["tipo D"]);
    cod["E"] = classe(cod["cda"], cod["tipo E"]);
    cod["C"] = classe(cod["cda2"], cod["tipo C"]);
    const int prof = professor("Paula Reis");
    cod["Mat"] = disciplina("Matemática");
    cod["Port"] = disciplina("Português");
    cod["Cien"] = disciplina("Ciências");
    cod["A Mat"] = aula(cod["A"], cod["Mat"], prof);
    cod["A Port"] = aula(cod["A"], cod["Port"], prof);
    cod["B Port"] = aula(cod["B"], cod["Port"], prof);
    cod["B Mat"] = aula(cod["B"], cod["Mat"], prof);
    cod["B Cien"] = aula(cod["B"], cod["Cien"], prof);
    cod["D Port"] = aula(cod["D"], cod["Port"], prof);
    cod["C Mat"] = aula(cod["C"], cod["Mat"], prof);
    cod["C Port"] = aula(cod["C"], cod["Port"], prof);

    const QList<QPair<QString, QString>> alunos = {
        {"Ana Beatriz", "Cursando"},   {"Bruno Costa", "Cursando"}, {"Carla Dias", "Transferido"},
        {"Davi Souza", "Desistente"},  {"Eva Lima", "Aprovado"},    {"Fábio Melo", "Reprovado"},
        {"Gil Prado", "Remanejado"}};
    for (const auto& [nome, sit] : alunos) {
        cod["aluno " + nome] = aluno(nome);
        cod[nome] = matricula(cod["aluno " + nome], cod["A"], sit, 0, "2013-02-11");
    }
    cod["aluno Igor Nunes"] = aluno("Igor Nunes");
    cod["Igor Nunes"] = matricula(cod["aluno Igor Nunes"], cod["B"]);
    cod["aluno Hugo Reis"] = aluno("Hugo Reis");
    cod["Hugo Reis"] = matricula(cod["aluno Hugo Reis"], cod["E"]);

    // Ana's grades: a full row in Mathematics (with the teacher's concept and final result, which a move
    // does not carry), a row with absent values in Portuguese, her absences and an exemption.
    QVERIFY(executa_comando(
        "insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cconceito,cmedia_pb,cmedia_sb,"
        "cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,crecuperacao,cmedia_final,cconceito_professor,"
        "cresultado_final) values (?,?,'B','8,5','7','9','6','30,5','7,625','','7,625','Ótimo','Aprovado')",
        {cod["Ana Beatriz"], cod["A Mat"]}));
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb) "
                            "values (?,?,'5')",
                            {cod["Ana Beatriz"], cod["A Port"]}));
    QVERIFY(executa_comando("insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                            "ntotal_faltas) values (?,2,0,3,1,6)",
                            {cod["Ana Beatriz"]}));
    QVERIFY(executa_comando("insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) values "
                            "(?,?,'Atestado')",
                            {cod["Ana Beatriz"], cod["A Port"]}));

    ano_letivo_atual = 2013;
    dialogos = std::make_unique<DialogosTeste>();
}

void TesteRemanejamento::cleanup() { dialogos.reset(); }

void TesteRemanejamento::abrem_pelo_menu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    QTest::newRow("reallocation") << "RemanejamentoAlunos" << "FrmRemanejamento";
    QTest::newRow("undo") << "DesfazRemanejamento" << "FrmDesfazRemanejamento";
}

// The windows open from their menu items once a year is selected (and not before).
void TesteRemanejamento::abrem_pelo_menu()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    const auto [sem_ano, com_ano] = janelas_do_item(item, *dialogos, 2013);
    QVERIFY(sem_ano.isEmpty());
    QCOMPARE(com_ano, QStringList{janela});
}

void TesteRemanejamento::preenche_e_remaneja(FrmRemanejamento& w, const QList<QPair<QString, QString>>& passos)
{
    escolhe_pelos_botoes(w, *dialogos, passos);
    w.findChild<QPushButton*>("Command4")->click();
}

void TesteRemanejamento::remaneja_pela_janela(const QString& origem, const QString& aluno, const QString& destino)
{
    FrmRemanejamento w;
    preenche_e_remaneja(w, {{"Command1", origem}, {"Command2", aluno}, {"Command3", destino}});
    QCOMPARE(dialogos->ultima(), OK);
    dialogos->limpa();
}

// --- the move --------------------------------------------------------------------------------------

void TesteRemanejamento::remaneja_data()
{
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QString>("aluno");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("classe_destino");
    QTest::addColumn<QStringList>("notas");     // grade rows of the new enrollment
    QTest::addColumn<QString>("faltas");        // its absences row ("" none)
    QTest::newRow("notas e faltas levadas; destino com mais matérias")
        << A << "Ana Beatriz" << B << "B"
        << QStringList{"Matemática|B|B|8,5|7|9|6|30,5|7,625||7,625|<null>|<null>",
                       "Português|B||5||||||||<null>|<null>"}
        << "2|0|3|1|6";
    QTest::newRow("sem notas nem faltas") << A << "Bruno Costa" << B << "B" << QStringList{} << "";
    QTest::newRow("origem sem aulas") << E << "Hugo Reis" << A << "A" << QStringList{} << "";
}

void TesteRemanejamento::remaneja()
{
    QFETCH(QString, origem);
    QFETCH(QString, aluno);
    QFETCH(QString, destino);
    QFETCH(QString, classe_destino);
    QFETCH(QStringList, notas);
    QFETCH(QString, faltas);
    const int antiga = cod[aluno];
    const QStringList notas_antigas = notas_de(antiga);
    const QString faltas_antigas = faltas_de(antiga);
    const int dispensas = conta("select count(*) from dispensas");

    FrmRemanejamento w;
    preenche_e_remaneja(w, {{"Command1", origem}, {"Command2", aluno}, {"Command3", destino}});

    QCOMPARE(dialogos->mensagens(), QStringList{OK});
    QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
    QCOMPARE(dialogos->registros.last().icone, Icone::Informacao);
    QCOMPARE(w.result(), int(QDialog::Accepted));

    QCOMPARE(situacao(antiga), QString("Remanejado"));
    Registros r;
    QVERIFY(r.abre("select ncodigo,ddata_matricula,csituacao,cobs,nchamada,cponto_de_onibus from alunos_classe "
                   "where naluno = ? and nperiodo_curso_classe = ?",
                   {cod["aluno " + aluno], cod[classe_destino]}));
    QCOMPARE(r.RecordCount(), 1);
    const int nova = r.campo(0, "ncodigo").toInt();
    QCOMPARE(r.campo(0, "ddata_matricula").toDate(),
             consulta("select ddata_matricula from alunos_classe where ncodigo = ?", {antiga}).toDate());
    QCOMPARE(r.campo(0, "csituacao").toString(), QString("Cursando"));
    QCOMPARE(r.campo(0, "cobs").toString(), QString(" "));
    QVERIFY(r.campo(0, "nchamada").isNull());
    QVERIFY(r.campo(0, "cponto_de_onibus").isNull());

    // The grades land on the destination's lessons of the same subjects.
    QStringList esperadas;
    for (QString l : notas)
        esperadas << l.replace(QRegularExpression("^([^|]*)\\|B\\|"), "\\1|" + n(cod[classe_destino]) + "|");
    QCOMPARE(notas_de(nova), esperadas);
    QCOMPARE(faltas_de(nova), faltas);
    // The old enrollment keeps its rows; exemptions are not carried.
    QCOMPARE(notas_de(antiga), notas_antigas);
    QCOMPARE(faltas_de(antiga), faltas_antigas);
    QCOMPARE(conta("select count(*) from dispensas where naluno_classe = ?", {nova}), 0);
    QCOMPARE(conta("select count(*) from dispensas"), dispensas);
}

void TesteRemanejamento::recusas_data()
{
    QTest::addColumn<QString>("aluno");     // "" cancels the student lookup
    QTest::addColumn<QString>("destino");   // "" cancels the destination lookup
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("aluno não escolhido") << "" << B << PREENCHA;
    QTest::newRow("destino não escolhido") << "Ana Beatriz" << "" << PREENCHA;
    QTest::newRow("mesma classe") << "Ana Beatriz" << A << MESMO;
    QTest::newRow("transferido") << "Carla Dias" << B << NAO_PODE;
    QTest::newRow("desistente") << "Davi Souza" << B << NAO_PODE;
    QTest::newRow("aprovado") << "Eva Lima" << B << NAO_PODE;
    QTest::newRow("reprovado") << "Fábio Melo" << B << NAO_PODE;
    QTest::newRow("remanejado") << "Gil Prado" << B << NAO_PODE;
    QTest::newRow("outro curso do ano, mesmas matérias") << "Ana Beatriz" << C << CURSOS;
    QTest::newRow("destino sem uma matéria da origem") << "Ana Beatriz" << D << MATERIAS;
}

void TesteRemanejamento::recusas()
{
    QFETCH(QString, aluno);
    QFETCH(QString, destino);
    QFETCH(QString, mensagem);
    const QStringList antes = retrato_dos_movimentos();

    FrmRemanejamento w;
    preenche_e_remaneja(w, {{"Command1", A}, {"Command2", aluno}, {"Command3", destino}});

    QCOMPARE(dialogos->mensagens(), QStringList{mensagem});
    QCOMPARE(dialogos->registros.last().icone, Icone::Informacao);
    QCOMPARE(retrato_dos_movimentos(), antes);
    QVERIFY(w.result() != QDialog::Accepted);
    // The window stays as it was.
    QCOMPARE(w.findChild<QLineEdit*>("Text1")->text(), A);
    QCOMPARE(w.findChild<QLineEdit*>("Text2")->text(), aluno);
    QCOMPARE(w.findChild<QLineEdit*>("Text3")->text(), destino);
    QCOMPARE(codigo_origem, qint32(cod["A"]));
}

// The student lookup lists the class of the latest class lookup; choosing the origin after the
// destination makes both the same class.
void TesteRemanejamento::escolhas_fora_de_ordem()
{
    const QStringList antes = retrato_dos_movimentos();
    QStringList listados;
    FrmRemanejamento w;
    dialogos->janelas << escolhe_na_consulta(A);
    w.findChild<QPushButton*>("Command1")->click();
    dialogos->janelas << escolhe_na_consulta(B);
    w.findChild<QPushButton*>("Command3")->click();
    dialogos->janelas << [&](QDialog* d) {
        auto* g = d->findChild<QTableWidget*>();
        for (int i = 0; i < g->rowCount(); ++i)
            listados << texto_da_celula(g, i, 1);
        escolhe_na_consulta("Igor Nunes")(d);
    };
    w.findChild<QPushButton*>("Command2")->click();
    QCOMPARE(listados, QStringList{"Igor Nunes"});
    QCOMPARE(codigo_aluno_escolhido, qint32(cod["Igor Nunes"]));

    dialogos->janelas << escolhe_na_consulta(A);
    w.findChild<QPushButton*>("Command1")->click();
    w.findChild<QPushButton*>("Command4")->click();
    QCOMPARE(dialogos->mensagens(), QStringList{MESMO});
    QCOMPARE(retrato_dos_movimentos(), antes);
}

// Two lessons of one subject in a class: the grades pair with the destination's lessons of that subject
// in the order of their codes; a destination with fewer of them takes the first ones.
void TesteRemanejamento::aulas_repetidas_da_disciplina_data()
{
    QTest::addColumn<int>("aulas_no_destino");
    QTest::addColumn<QStringList>("notas");
    QTest::newRow("duas e duas") << 2 << QStringList{"1", "2"};
    QTest::newRow("duas e uma") << 1 << QStringList{"1"};
}

void TesteRemanejamento::aulas_repetidas_da_disciplina()
{
    QFETCH(int, aulas_no_destino);
    QFETCH(QStringList, notas);
    using namespace fixture;
    const int prof2 = professor("Rui Torres");
    const int origem = classe(cod["cda"], tipo_classe("F"));
    const int destino = classe(cod["cda"], tipo_classe("G"));
    const int o1 = aula(origem, cod["Mat"], prof2);
    const int o2 = aula(origem, cod["Mat"], prof2);
    QList<int> d;
    for (int i = 0; i < aulas_no_destino; ++i)
        d << aula(destino, cod["Mat"], prof2);
    const int m = matricula(aluno("Jonas Pires"), origem);
    for (const auto& [aula_origem, nota] : QList<QPair<int, QString>>{{o2, "2"}, {o1, "1"}})
        QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb) "
                                "values (?,?,?)",
                                {m, aula_origem, nota}));

    remaneja_pela_janela("Primeira Série - F - Anual", "Jonas Pires", "Primeira Série - G - Anual");

    Registros r;
    QVERIFY(r.abre("select n.cmedia_pb from notas_bimestrais n join alunos_classe a on a.ncodigo = n.naluno_classe "
                   "where a.nperiodo_curso_classe = ? order by n.ndisciplina_professor_classe",
                   {destino}));
    QStringList achadas;
    for (const auto& l : r.linhas())
        achadas << l[0].toString();
    QCOMPARE(achadas, notas);
    QCOMPARE(situacao(m), QString("Remanejado"));
}

// A statement refused in the middle of the move leaves nothing of it, and says so.
void TesteRemanejamento::tudo_ou_nada_data()
{
    QTest::addColumn<QString>("evento");
    QTest::addColumn<QString>("tabela");
    QTest::newRow("nova matrícula") << "insert" << "alunos_classe";
    QTest::newRow("cópia das notas") << "insert" << "notas_bimestrais";
    QTest::newRow("cópia das faltas, o último passo") << "insert" << "faltas_bimestrais";
}

void TesteRemanejamento::tudo_ou_nada()
{
    QFETCH(QString, evento);
    QFETCH(QString, tabela);
    const QStringList antes = retrato_dos_movimentos();
    QVERIFY(provoca_falha(evento, tabela));

    FrmRemanejamento w;
    preenche_e_remaneja(w, {{"Command1", A}, {"Command2", "Ana Beatriz"}, {"Command3", B}});

    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY2(dialogos->ultima().startsWith("Não foi possível remanejar o aluno. Nenhuma alteração foi gravada."),
             qPrintable(dialogos->ultima()));
    QVERIFY2(dialogos->registros.last().detalhes.contains("falha provocada"), qPrintable(dialogos->ultima()));
    QVERIFY(w.result() != QDialog::Accepted);
    QVERIFY(desfaz_falha());
    QCOMPARE(retrato_dos_movimentos(), antes);

    // The window is still usable: the same move goes through once the database accepts it.
    dialogos->limpa();
    w.findChild<QPushButton*>("Command4")->click();
    QCOMPARE(dialogos->mensagens(), QStringList{OK});
    QCOMPARE(situacao(cod["Ana Beatriz"]), QString("Remanejado"));
}

// F12 in a box does what its "..." button does; Enter moves the focus on, from a button too.
void TesteRemanejamento::teclas()
{
    FrmRemanejamento w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    const QList<QPair<QString, QString>> casos = {{"Text1", "FrmConsultaCursosClassesDoAno"},
                                                  {"Text2", "FrmConsultaAlunosDaClasse"},
                                                  {"Text3", "FrmConsultaCursosClassesDoAno"}};
    for (const auto& [caixa, consulta_esperada] : casos) {
        dialogos->janelas_abertas.clear();
        auto* c = w.findChild<QLineEdit*>(caixa);
        c->setFocus();
        QApplication::setActiveWindow(&w);  // the lookup that closed took the activation along
        QTest::keyClick(c, Qt::Key_F12);
        QCOMPARE(dialogos->janelas_abertas, QStringList{consulta_esperada});
    }
    QApplication::setActiveWindow(&w);
    auto* remanejar = w.findChild<QPushButton*>("Command4");
    remanejar->setFocus();
    // Enter on a focused button presses it: nothing chosen yet
    QTest::keyClick(remanejar, Qt::Key_Return);
    QCOMPARE(dialogos->mensagens(), QStringList{PREENCHA});
    auto* t1 = w.findChild<QLineEdit*>("Text1");
    t1->setFocus();
    QTest::keyClick(t1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>("Command1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

// --- the list of reallocations ---------------------------------------------------------------------

void TesteRemanejamento::lista_de_remanejados()
{
    using namespace fixture;
    // A student moved from A to B and then to E; one moved whose new enrollment was deleted since; an ETR
    // student (the list has no student type); a move of another year.
    const int gil2 = matricula(cod["aluno Gil Prado"], cod["B"], "Remanejado");
    const int gil3 = matricula(cod["aluno Gil Prado"], cod["E"], "Cursando");
    const int cda_etr = curso_do_ano(curso("Técnico"), 2013, 1);
    const int classe_etr = classe(cda_etr, cod["tipo A"]), classe_etr2 = classe(cda_etr, cod["tipo B"]);
    const int etr = aluno("Lia Etr", 1);
    const int lia1 = matricula(etr, classe_etr, "Remanejado");
    const int lia2 = matricula(etr, classe_etr2, "Cursando");
    const int velho = classe(curso_do_ano(curso("Antiga"), 2014), cod["tipo A"]);
    matricula(aluno("Outro Ano"), velho, "Remanejado");
    const int orfa = matricula(aluno("Olga Sem Destino"), cod["A"], "Remanejado");

    FrmDesfazRemanejamento w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    QStringList linhas;
    for (int i = 1; i < g->rowCount(); ++i)
        if (codigo_da_linha(g, i) != 0) {
            QStringList c;
            for (int col = 0; col < 6; ++col)
                c << texto_da_celula(g, i, col);
            linhas << c.join('|');
        }
    linhas.sort();
    QStringList esperadas = {
        QStringList{n(cod["Gil Prado"]), n(cod["aluno Gil Prado"]), "Gil Prado", "Primeira Série-A-Anual", n(gil3),
                    "Primeira Série-E-Anual"}.join('|'),
        QStringList{n(gil2), n(cod["aluno Gil Prado"]), "Gil Prado", "Primeira Série-B-Anual", n(gil3),
                    "Primeira Série-E-Anual"}.join('|'),
        QStringList{n(lia1), n(etr), "Lia Etr", "Técnico-A-Anual", n(lia2), "Técnico-B-Anual"}.join('|'),
        QStringList{n(orfa), consulta("select naluno from alunos_classe where ncodigo = ?", {orfa}).toString(),
                    "Olga Sem Destino", "Primeira Série-A-Anual", "", ""}.join('|'),
    };
    esperadas.sort();
    QCOMPARE(linhas, esperadas);
    QCOMPARE(QStringList({texto_da_celula(g, 0, 2), texto_da_celula(g, 0, 3), texto_da_celula(g, 0, 5)}),
             QStringList({"Aluno", "Curso de origem", "Curso de destino"}));
    for (int col : {0, 1, 4})
        QVERIFY(g->isColumnHidden(col));
    // At least the widths given; wider where a text would not fit.
    QVERIFY(g->columnWidth(2) >= twips(3000));
    QVERIFY(g->columnWidth(3) >= twips(4100));
    QVERIFY(g->columnWidth(5) >= twips(4100));
    QVERIFY(w.findChild<QPushButton*>("Command2")->isEnabled());
}

void TesteRemanejamento::lista_minima_data()
{
    QTest::addColumn<int>("remanejados");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("barra");
    QTest::addColumn<bool>("estornar");
    QTest::newRow("nenhum") << 0 << 24 << false << false;
    QTest::newRow("23 enchem as 24 linhas") << 23 << 24 << false << true;
    QTest::newRow("o 24º abre a barra") << 24 << 25 << true << true;
}

void TesteRemanejamento::lista_minima()
{
    QFETCH(int, remanejados);
    QFETCH(int, linhas);
    QFETCH(bool, barra);
    QFETCH(bool, estornar);
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Cursando' where csituacao = 'Remanejado'"));
    for (int i = 0; i < remanejados; ++i)
        fixture::matricula(fixture::aluno(QString("Aluno %1").arg(i)), cod["A"], "Remanejado");
    FrmDesfazRemanejamento w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    QCOMPARE(g->rowCount(), linhas);
    QCOMPARE(barra_vertical_visivel(g), barra);
    QCOMPARE(w.findChild<QPushButton*>("Command2")->isEnabled(), estornar);
}

// --- the undo --------------------------------------------------------------------------------------

void TesteRemanejamento::desfaz_restaura_o_estado()
{
    const QStringList antes = retrato_dos_movimentos();
    remaneja_pela_janela(A, "Ana Beatriz", B);
    QVERIFY(retrato_dos_movimentos() != antes);

    FrmDesfazRemanejamento w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    int linha = linha_da_matricula(w, cod["Ana Beatriz"]);
    QVERIFY(linha > 0);
    QCOMPARE(texto_da_celula(g, linha, FrmDesfazRemanejamento::COL_DESTINO), QString("Primeira Série-B-Anual"));
    estorna_na_linha(w, linha);

    QCOMPARE(dialogos->registros.size(), 2);
    QCOMPARE(dialogos->registros[0].texto, QString("Deseja realmente desfazer o remanejamento do aluno(a) Ana Beatriz?"));
    QCOMPARE(dialogos->registros[1].texto, PERGUNTA_2);
    for (const auto& r : dialogos->registros) {
        QCOMPARE(r.tipo, QString("pergunta"));
        QCOMPARE(r.titulo, QString("Velinor"));
        QCOMPARE(r.icone, Icone::Nenhum);
    }
    // The new enrollment went with its grades and absences; the old one is as it was before the move.
    QCOMPARE(retrato_dos_movimentos(), antes);
    QCOMPARE(linha_da_matricula(w, cod["Ana Beatriz"]), -1);
}

void TesteRemanejamento::desfaz_respostas_data()
{
    QTest::addColumn<QList<bool>>("respostas");
    QTest::addColumn<int>("perguntas");
    QTest::newRow("não à primeira") << QList<bool>{false} << 1;
    QTest::newRow("não à segunda") << QList<bool>{true, false} << 2;
}

void TesteRemanejamento::desfaz_respostas()
{
    QFETCH(QList<bool>, respostas);
    QFETCH(int, perguntas);
    remaneja_pela_janela(A, "Ana Beatriz", B);
    const QStringList antes = retrato_dos_movimentos();
    for (bool r : respostas)
        dialogos->respostas << r;
    FrmDesfazRemanejamento w;
    estorna_na_linha(w, linha_da_matricula(w, cod["Ana Beatriz"]));
    QCOMPARE(dialogos->registros.size(), perguntas);
    QCOMPARE(retrato_dos_movimentos(), antes);
}

// A move undone twice over (A to B to E, the row of A) and refusals that keep everything as it was.
void TesteRemanejamento::desfaz_recusado_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("a nova matrícula foi transferida")
        << "transferencia" << "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
    QTest::newRow("a nova matrícula tem dispensa")
        << "dispensa" << "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
    QTest::newRow("falha depois de apagar a nova matrícula")
        << "falha" << "Não foi possível desfazer o remanejamento. Nenhuma alteração foi gravada.";
}

void TesteRemanejamento::desfaz_recusado()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    remaneja_pela_janela(A, "Ana Beatriz", B);
    const int nova = conta("select ncodigo from alunos_classe where naluno = ? and nperiodo_curso_classe = ?",
                           {cod["aluno Ana Beatriz"], cod["B"]});
    if (caso == "transferencia") {
        QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-05-02')",
                                {fixture::escola("Escola Vizinha"), nova}));
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Transferido' where ncodigo = ?", {nova}));
    } else if (caso == "dispensa") {
        QVERIFY(executa_comando("insert into dispensas (naluno_classe,ndisciplina_professor_classe,cmotivo) "
                                "values (?,?,'x')",
                                {nova, cod["B Cien"]}));
    } else {
        QVERIFY(provoca_falha("update", "alunos_classe"));
    }
    const QStringList antes = retrato_dos_movimentos();

    FrmDesfazRemanejamento w;
    estorna_na_linha(w, linha_da_matricula(w, cod["Ana Beatriz"]));
    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY2(dialogos->ultima().startsWith(mensagem), qPrintable(dialogos->ultima()));
    if (caso == "falha")
        QVERIFY(desfaz_falha());
    QCOMPARE(retrato_dos_movimentos(), antes);
    QCOMPARE(situacao(cod["Ana Beatriz"]), QString("Remanejado"));
}

// A to B to E: undoing the row of A deletes the enrollment in E and makes A "Cursando" again; a row
// whose new enrollment no longer exists just makes the old one "Cursando".
void TesteRemanejamento::desfaz_sem_outra_matricula()
{
    using namespace fixture;
    const int gil2 = matricula(cod["aluno Gil Prado"], cod["B"], "Remanejado");
    const int gil3 = matricula(cod["aluno Gil Prado"], cod["E"], "Cursando");
    const int olga = matricula(aluno("Olga Sem Destino"), cod["A"], "Remanejado");
    const int alunos = conta("select count(*) from alunos_classe");

    FrmDesfazRemanejamento w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    estorna_na_linha(w, linha_da_matricula(w, cod["Gil Prado"]));
    QCOMPARE(situacao(cod["Gil Prado"]), QString("Cursando"));
    QCOMPARE(situacao(gil2), QString("Remanejado"));
    QCOMPARE(conta("select count(*) from alunos_classe where ncodigo = ?", {gil3}), 0);

    estorna_na_linha(w, linha_da_matricula(w, olga));
    QCOMPARE(situacao(olga), QString("Cursando"));
    QCOMPARE(conta("select count(*) from alunos_classe"), alunos - 1);
    QVERIFY(dialogos->mensagens().isEmpty());
}

// The button follows a click on the list; a current row moved without a click and empty asks nothing.
void TesteRemanejamento::desfaz_linha_vazia()
{
    FrmDesfazRemanejamento w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    auto* estornar = w.findChild<QPushButton*>("Command2");
    QVERIFY(linha_da_matricula(w, cod["Gil Prado"]) > 0);
    QVERIFY(estornar->isEnabled());
    const QStringList antes = retrato_dos_movimentos();
    g->setCurrentCell(10, 2);
    estornar->click();
    QVERIFY(dialogos->registros.isEmpty());
    QCOMPARE(retrato_dos_movimentos(), antes);
    emit g->cellClicked(10, 2);
    QVERIFY(!estornar->isEnabled());
}

QTEST_MAIN(TesteRemanejamento)
#include "test_remanejamento.moc"

// --- plans on a database whose index statistics were never computed --------------------------------

void TesteRemanejamento::leituras_pelo_indice_da_classe_data()
{
    // What a task runs, and a piece of plan that must be among its statements' (the index of the class,
    // of the student or of the year it starts from).
    QTest::addColumn<std::function<void(TesteRemanejamento*)>>("tarefa");
    QTest::addColumn<QString>("leitura");
    QTest::newRow("planilha de resultado da classe")
        << std::function<void(TesteRemanejamento*)>([](TesteRemanejamento* t) {
               ResultadoDaClasse r;
               QVERIFY(le_resultado_final(t->cod["A"], r));
               QCOMPARE(r.alunos.size(), 7);
           })
        << "AC INDEX (FK_MATRICULA_CLASSE), N INDEX (FK_NOTAS_MATRICULA)";
    QTest::newRow("remanejamento com a cópia das notas")
        << std::function<void(TesteRemanejamento*)>(
               [](TesteRemanejamento* t) { t->remaneja_pela_janela(A, "Ana Beatriz", B); })
        << "N INDEX (FK_NOTAS_MATRICULA)";
    QTest::newRow("lista de remanejados do ano")
        << std::function<void(TesteRemanejamento*)>([](TesteRemanejamento*) {
               FrmDesfazRemanejamento w;
               QVERIFY(w.findChild<QTableWidget*>("Grid1")->rowCount() > 1);
           })
        << "R INDEX (IX_ALUNOS_CLASSE_SITUACAO)";  // the reallocated ones, not every enrollment of the year
    QTest::newRow("lista de transferidos do ano")
        << std::function<void(TesteRemanejamento*)>([](TesteRemanejamento*) { frmDesfazTransferencia w; })
        << "ALUNOS_CLASSE INDEX (IX_ALUNOS_CLASSE_SITUACAO)";
    QTest::newRow("ficha de notas da classe")
        << std::function<void(TesteRemanejamento*)>([](TesteRemanejamento* t) {
               codigo_curso_escolhido = t->cod["A"];
               retorno = "Primeira Série - A - Anual";
               FrmFichaNotasFaltas w;
               w.show();
               QCoreApplication::processEvents();
               QCOMPARE(w.findChild<QTableWidget*>("GridNotas")->rowCount(), 3);
           })
        << "DPC INDEX (FK_AULAS_CLASSE)";
}

// The test database is made empty and filled, so its index statistics are those of empty tables (0), as
// in an office's database: each statement of a task of one class reads the rows of the tables that grow
// with the school through an index of the class, the student or the year, never the whole table nor an
// index that holds a whole subject, teacher or lesson of the school.
void TesteRemanejamento::leituras_pelo_indice_da_classe()
{
    QFETCH(std::function<void(TesteRemanejamento*)>, tarefa);
    QFETCH(QString, leitura);
    QCOMPARE(consulta("select max(rdb$statistics) from rdb$indices where rdb$index_name starting with 'FK_'").toDouble(),
             0.0);
    // A school of some size around the fixture's classes: three thousand students in class D, each with
    // a grade in every lesson of the year, and class E with three hundred lessons (with fewer rows the
    // optimizer picks the index of the class even without statistics).
    QVERIFY(fixture::alunos(3000, "Escola"));
    QVERIFY(executa_comando("insert into disciplinas_professores_classes (ndisciplina, nprofessor, "
                            "nperiodo_curso_classe, nnumeroaulas) select first 300 d.ncodigo, 0, ?, 1 from "
                            "alunos, disciplinas d",
                            {cod["E"]}));
    QVERIFY(executa_comando("insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao) "
                            "select ncodigo, ?, 'Cursando' from alunos where cnome starting with 'Escola '",
                            {cod["D"]}));
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia) "
                            "select m.ncodigo, a.ncodigo, '5' from alunos_classe m cross join "
                            "disciplinas_professores_classes a where m.nperiodo_curso_classe = ? and "
                            "a.nperiodo_curso_classe <> ?",
                            {cod["D"], cod["E"]}));
    QStringList comandos;
    define_observador_comandos([&](const QString& sql) { comandos << sql; });
    tarefa(this);
    define_observador_comandos(nullptr);
    if (QTest::currentTestFailed())
        return;

    static const QRegularExpression tabelas_grandes(
        "\\b(alunos_classe|notas_bimestrais|faltas_bimestrais|dispensas|disciplinas_professores_classes|"
        "transferencias|cabecalho_notas_frequencia|lista_piloto_etr)\\b",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression leitura_da_escola(
        "NATURAL|FK_AULAS_DISCIPLINA|FK_AULAS_PROFESSOR|FK_NOTAS_AULA|FK_DISPENSAS_AULA|FK_CLASSE_TIPO");
    bool achou = false;
    int examinados = 0;
    for (const QString& sql : comandos) {
        if (!sql.contains(tabelas_grandes))
            continue;
        const QString plano = plano_do_comando(sql);
        if (plano.isEmpty())
            continue;
        ++examinados;
        QVERIFY2(!plano.contains(leitura_da_escola), qPrintable(sql + "\n" + plano));
        achou = achou || plano.contains(leitura);
    }
    QVERIFY2(achou, qPrintable(QString("%1 comandos examinados; nenhum plano com %2").arg(examinados).arg(leitura)));
}
