// Re-enrollment: choosing the origin and destination classes, the checks and their messages, the rows
// written (all or none), and the roll numbers of modetr.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_rematricula.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace {
struct Janela {
    FrmRematricula j;
    QLineEdit* TextCurso;
    QComboBox* Combo2;
    QLineEdit* Textmu1;
    QLineEdit* Text1;
    QListWidget* List1;
    Janela()
    {
        j.show();
        TextCurso = j.findChild<QLineEdit*>("TextCurso");
        Combo2 = j.findChild<QComboBox*>("Combo2");
        Textmu1 = j.findChild<QLineEdit*>("Textmu1");
        Text1 = j.findChild<QLineEdit*>("Text1");
        List1 = j.findChild<QListWidget*>("List1");
    }
    // Finds the push button by object name and calls click(), which emits clicked as a user click
    // does. A name the form lacks makes findChild return null.
    void clica(const QString& botao) { j.findChild<QPushButton*>(botao)->click(); }
    // Chooses a year from the list, as a click on it does.
    void ano(const QString& texto)
    {
        // findText gives -1 for a year not in the list. Inside this void helper, QVERIFY records
        // the failure and returns from the helper only.
        const int i = Combo2->findText(texto);
        QVERIFY(i >= 0);
        Combo2->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt emits only on user choice. The
        // explicit emit runs the form's handler for the chosen year as a click would.
        emit Combo2->activated(i);
    }
    // Texts of the list items in list order; with so_marcados true, only the checked ones. After
    // desmarca("Bruno Costa") on the approved list, nomes(true) gives Ana Beatriz and Carlos Lima.
    QStringList nomes(bool so_marcados = false) const
    {
        QStringList r;
        for (int i = 0; i < List1->count(); ++i)
            if (!so_marcados || List1->item(i)->checkState() == Qt::Checked)
                r << List1->item(i)->text();
        return r;
    }
    // Origin "Primeira Série - A", destination year and class, date: everything but the button.
    void preenche(DialogosTeste& d, const QString& destino = "Segunda Série", const QString& data = "10/02/2014")
    {
        // The two queued answers are used in order: the first by the origin lookup opened by
        // Command4, the second by the destination lookup opened by Command3. The clicks must keep
        // that order.
        d.janelas << responde_consulta("Primeira Série - A") << responde_consulta(destino);
        clica("Command4");
        // The year is taken from the last four characters of the date, so "10/02/2014" selects
        // "2014" and the date matches the destination year. The year goes before Command3, because
        // changing the year clears a chosen destination.
        ano(data.right(4));
        clica("Command3");
        Text1->setText(data);
    }
    // Unchecks every item whose text equals the name; a name not in the list changes nothing.
    void desmarca(const QString& nome)
    {
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->text() == nome)
                List1->item(i)->setCheckState(Qt::Unchecked);
    }
};

// One enrollment row read back. The call number and notes stay QVariant so that a null column can
// be checked with isNull.
struct Nova {
    int aluno;
    QString data, situacao;
    QVariant chamada, obs;
};
// Reads the enrollments of one class ordered by student code, giving a fixed order for index
// comparisons.
QList<Nova> novas(int classe)
{
    Registros r;
    r.abre("select naluno,ddata_matricula,csituacao,nchamada,cobs from alunos_classe where nperiodo_curso_classe = ? "
           "order by naluno",
           {classe});
    QList<Nova> v;
    for (const QVariantList& l : r.linhas())
        v << Nova{l[0].toInt(), l[1].toDate().toString(Qt::ISODate), l[2].toString(), l[3], l[4]};
    return v;
}
}

// Qt Test calls init before each test function and before each data row, so every case starts on a
// freshly rebuilt database with the same classes and students.
class TesteRematricula : public QObject {
    Q_OBJECT
    BancoTeste banco;
    // 2013: the finished class of "Primeira Série" (origin) and an open one; 2014: a class of
    // "Segunda Série" (destination) and one of "Primeira Série" (same course).
    int origem = 0, aberta = 0, destino = 0, mesmo_curso = 0;
    // Name to student code for the five students of the origin class only. The namesake registered
    // first is not stored, so alunos["Ana Beatriz"] is the origin student.
    QMap<QString, int> alunos;

private slots:
    void init();
    void ano_do_texto_data();
    void ano_do_texto();
    void rematricula();
    void origem_recusada_ou_cancelada_data();
    void origem_recusada_ou_cancelada();
    void recusas_data();
    void recusas();
    void outro_ano_limpa_o_destino();
    void tudo_ou_nada();
    void origem_sem_aprovados();
    void etr_numera_pela_lista();
    void f12_abre_a_consulta_da_caixa();
};

void TesteRematricula::init()
{
    // Besides rebuilding the database, the globals and profile are reset, so a year or profile set
    // by one test does not reach the next.
    QVERIFY(banco.recria());
    zera_globais();
    define_perfil(perfil_regular());
    alunos.clear();
    // 2012 is registered too, yet the destination combo shows two years with 2013 selected, 2013
    // and 2014, so an earlier year is left out.
    fixture::ano(2013);
    fixture::ano(2014);
    fixture::ano(2012);
    const int primeira = fixture::curso("Primeira Série"), segunda = fixture::curso("Segunda Série");
    const int a = fixture::tipo_classe("A"), b = fixture::tipo_classe("B");
    const int cda_2013 = fixture::curso_do_ano(primeira, 2013);
    origem = fixture::classe(cda_2013, a);
    aberta = fixture::classe(cda_2013, b);
    destino = fixture::classe(fixture::curso_do_ano(segunda, 2014), a);
    mesmo_curso = fixture::classe(fixture::curso_do_ano(primeira, 2014), b);
    // Only the origin is marked Finalizada. The "aberta" class stays unfinished, which gives the
    // refusal in origem_recusada_ou_cancelada.
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {origem}));
    // A student of another level who bears the name of an approved one, registered before him.
    fixture::aluno("Ana Beatriz", 1);
    // Mixed situations: only the three Aprovado students are expected in the list, in the order
    // they are enrolled here.
    const QList<QPair<QString, QString>> turma{{"Rui Reprovado", "Reprovado"}, {"Ana Beatriz", "Aprovado"},
                                               {"Bruno Costa", "Aprovado"},    {"Dora Desistente", "Desistente"},
                                               {"Carlos Lima", "Aprovado"}};
    for (const auto& [nome, situacao] : turma) {
        alunos[nome] = fixture::aluno(nome);
        fixture::matricula(alunos[nome], origem, situacao);
    }
    // The selected school year is the origin's year; rematricula checks it stays 2013 after a 2014
    // destination is chosen.
    ano_letivo_atual = 2013;
}

// Leading blanks and trailing text are accepted; text before the digits, empty text and a value
// too large give 0. For example "  2015 letivo" gives 2015 and "99999" gives 0.
void TesteRematricula::ano_do_texto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("ano");
    QTest::newRow("ano") << "2014" << 2014;
    QTest::newRow("brancos antes, texto depois") << "  2015 letivo" << 2015;
    QTest::newRow("vazio") << "" << 0;
    QTest::newRow("texto antes") << "ano 2014" << 0;
    QTest::newRow("grande demais") << "99999" << 0;
}

void TesteRematricula::ano_do_texto()
{
    QFETCH(QString, texto);
    QFETCH(int, ano);
    // The leading :: reaches the free function, since this slot has the same name.
    QCOMPARE(int(::ano_do_texto(texto)), ano);
}

void TesteRematricula::rematricula()
{
    DialogosTeste d;
    Janela w;
    // The destination years: the selected year and the later ones, none chosen at first.
    QCOMPARE(w.Combo2->count(), 2);
    QVERIFY(w.Combo2->currentText().isEmpty());
    QStringList listados_origem, listados_destino;
    // listados_origem collects the entries the origin lookup offered.
    d.janelas << responde_consulta("Primeira Série - A", &listados_origem);
    w.clica("Command4");
    QCOMPARE(w.TextCurso->text(), QString("Primeira Série - A - Anual"));
    // The approved students, each ticked, in the order the database keeps them.
    QCOMPARE(w.nomes(true), (QStringList{"Ana Beatriz", "Bruno Costa", "Carlos Lima"}));
    QCOMPARE(listados_origem.size(), 2);  // the classes of 2013

    w.ano("2014");
    d.janelas << responde_consulta("Segunda Série", &listados_destino);
    w.clica("Command3");
    QCOMPARE(w.Textmu1->text(), QString("Segunda Série - A - Anual"));
    QCOMPARE(listados_destino.size(), 2);  // the classes of 2014
    // Choosing 2014 as destination leaves the global selected year at 2013.
    QCOMPARE(ano_letivo_atual, qint16(2013));

    w.desmarca("Bruno Costa");
    w.Text1->setText("10/02/2014");
    // On success the form shows one message, accepts and hides, as the next three checks require.
    w.clica("Command1");
    QCOMPARE(d.mensagens(), QStringList{"Ok! Os alunos foram rematriculados com sucesso!"});
    QCOMPARE(w.j.result(), int(QDialog::Accepted));
    QVERIFY(!w.j.isVisible());

    const QList<Nova> v = novas(destino);
    QCOMPARE(v.size(), 2);
    QCOMPARE(v[0].aluno, alunos["Ana Beatriz"]);  // not the namesake of the other level
    QCOMPARE(v[1].aluno, alunos["Carlos Lima"]);
    for (const Nova& n : v) {
        QCOMPARE(n.data, QString("2014-02-10"));
        QCOMPARE(n.situacao, QString("Cursando"));
        // In the regular profile new rows leave call number and notes null; etr_numera_pela_lista
        // covers numbering under the ETR profile.
        QVERIFY(n.chamada.isNull());
        QVERIFY(n.obs.isNull());
    }
    // The origin enrollments are not changed.
    QCOMPARE(conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and csituacao = 'Aprovado'", {origem}), 3);
}

void TesteRematricula::origem_recusada_ou_cancelada_data()
{
    // The "nenhuma" row expects no message at all, and the "classe em andamento" row expects the
    // warning for an unfinished class.
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("classe em andamento") << "Primeira Série - B" << "O curso informado ainda não foi finalizado. Verifique!";
    QTest::newRow("cancelada") << "nenhuma" << "";
}

void TesteRematricula::origem_recusada_ou_cancelada()
{
    QFETCH(QString, escolha);
    QFETCH(QString, mensagem);
    DialogosTeste d;
    Janela w;
    // Command4 is clicked twice. The first answer picks the finished origin and the second tries
    // the replacement, which must not displace the first choice.
    d.janelas << responde_consulta("Primeira Série - A") << responde_consulta(escolha);
    w.clica("Command4");
    w.clica("Command4");
    // An empty expected message means no dialog was shown.
    QCOMPARE(d.mensagens(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    if (!mensagem.isEmpty())
        QCOMPARE(d.registros.last().titulo, QString(" Velinor"));
    // The origin chosen before stays, with its students, and re-enrolls.
    QCOMPARE(w.TextCurso->text(), QString("Primeira Série - A - Anual"));
    QCOMPARE(w.nomes(), (QStringList{"Ana Beatriz", "Bruno Costa", "Carlos Lima"}));
    w.ano("2014");
    d.janelas << responde_consulta("Segunda Série");
    w.clica("Command3");
    w.Text1->setText("10/02/2014");
    w.clica("Command1");
    QCOMPARE(d.ultima(), QString("Ok! Os alunos foram rematriculados com sucesso!"));
    // Three rows, since all approved students stay checked.
    QCOMPARE(novas(destino).size(), 3);
}

void TesteRematricula::recusas_data()
{
    // Each row fills the form up to a point and expects one warning. "30/02/2014" is not a valid
    // date, and a 2013 date with destination year 2014 is refused. A destination in the origin's
    // course is refused in 2014 and in 2013 alike.
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ano");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("mensagem");
    const QString campos = "Verifique se todos os campos foram preenchidos!";
    QTest::newRow("sem data") << "" << "2014" << "Segunda Série" << campos;
    QTest::newRow("sem destino") << "10/02/2014" << "2014" << "" << campos;
    QTest::newRow("data impossível") << "30/02/2014" << "2014" << "Segunda Série" << "A data informada está incorreta!";
    QTest::newRow("data de outro ano") << "10/02/2013" << "2014" << "Segunda Série"
                                       << "O ano da data deve ser o mesmo do ano de destino!";
    QTest::newRow("mesmo curso noutro ano") << "10/02/2014" << "2014" << "Primeira Série"
                                            << "O curso de destino é o mesmo que o curso de origem. Verifique!";
    QTest::newRow("mesmo curso no mesmo ano") << "10/02/2013" << "2013" << "Primeira Série - B"
                                              << "O curso de destino é o mesmo que o curso de origem. Verifique!";
}

void TesteRematricula::recusas()
{
    QFETCH(QString, data);
    QFETCH(QString, ano);
    QFETCH(QString, destino);
    QFETCH(QString, mensagem);
    DialogosTeste d;
    Janela w;
    d.janelas << responde_consulta("Primeira Série - A");
    w.clica("Command4");
    w.ano(ano);
    // With no destination the lookup is never opened, so no answer is queued for it.
    if (!destino.isEmpty()) {
        d.janelas << responde_consulta(destino);
        w.clica("Command3");
        QVERIFY(!w.Textmu1->text().isEmpty());
    }
    w.Text1->setText(data);
    // Total enrollments before the click; an equal count after it shows nothing was written.
    const int antes = conta("select count(*) from alunos_classe");
    w.clica("Command1");
    QCOMPARE(d.mensagens(), QStringList{mensagem});
    QCOMPARE(d.registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from alunos_classe"), antes);
    // After a refusal the form stays open for correction.
    QVERIFY(w.j.isVisible());
}

void TesteRematricula::outro_ano_limpa_o_destino()
{
    DialogosTeste d;
    Janela w;
    d.janelas << responde_consulta("Primeira Série - A") << responde_consulta("Segunda Série");
    w.clica("Command4");
    w.ano("2014");
    w.clica("Command3");
    QVERIFY(!w.Textmu1->text().isEmpty());
    // Going back to 2013 empties the destination box.
    w.ano("2013");
    QVERIFY(w.Textmu1->text().isEmpty());
    // Typing another year drops the destination class as well.
    w.ano("2014");
    d.janelas << responde_consulta("Segunda Série");
    w.clica("Command3");
    // setEditText changes the typed year without activated, and the destination is still cleared.
    // Setting 2014 back does not restore it, so Command1 reports the missing field and writes
    // nothing.
    w.Combo2->setEditText("2015");
    QVERIFY(w.Textmu1->text().isEmpty());
    w.Combo2->setEditText("2014");
    w.Text1->setText("10/02/2014");
    w.clica("Command1");
    QCOMPARE(d.mensagens(), QStringList{"Verifique se todos os campos foram preenchidos!"});
    QCOMPARE(novas(destino).size(), 0);
}

void TesteRematricula::tudo_ou_nada()
{
    // The database refuses the second student: nobody is re-enrolled.
    recusa_no_banco("alunos_classe", "insert", "new.naluno = " + QString::number(alunos["Bruno Costa"]),
                    "Aluno bloqueado");
    DialogosTeste d;
    Janela w;
    w.preenche(d);
    w.clica("Command1");
    // The database's error text is shown as the message, and no row remains, including Ana
    // Beatriz's.
    QCOMPARE(d.mensagens(), QStringList{"Aluno bloqueado"});
    QCOMPARE(novas(destino).size(), 0);
    QVERIFY(w.j.isVisible());
    // Without that student it goes through.
    w.desmarca("Bruno Costa");
    // Second attempt on the same open form: the failed one leaves nothing that blocks a retry.
    w.clica("Command1");
    QCOMPARE(d.ultima(), QString("Ok! Os alunos foram rematriculados com sucesso!"));
    QCOMPARE(novas(destino).size(), 2);
}

void TesteRematricula::origem_sem_aprovados()
{
    // Every origin student becomes Reprovado, so the list opens empty.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Reprovado' where nperiodo_curso_classe = ?", {origem}));
    DialogosTeste d;
    Janela w;
    w.preenche(d);
    QCOMPARE(w.List1->count(), 0);
    w.clica("Command1");
    // An empty selection still reports success and closes the form, writing no rows.
    QCOMPARE(d.mensagens(), QStringList{"Ok! Os alunos foram rematriculados com sucesso!"});
    QVERIFY(!w.j.isVisible());
    QCOMPARE(novas(destino).size(), 0);
}

void TesteRematricula::etr_numera_pela_lista()
{
    // An ETR origin class of five approved students; the 2nd, 4th and 5th are re-enrolled.
    const int tecnico = fixture::curso("Técnico"), avancado = fixture::curso("Técnico Avançado");
    const int c = fixture::tipo_classe("E");
    const int origem_etr = fixture::classe(fixture::curso_do_ano(tecnico, 2013, 1, 5), c);
    const int destino_etr = fixture::classe(fixture::curso_do_ano(avancado, 2014, 1, 6), c);
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {origem_etr}));
    for (int i = 1; i <= 5; ++i)
        fixture::matricula(fixture::aluno(QString("Etr %1").arg(i), 1), origem_etr, "Aprovado");
    // The ETR profile is set after the data and before the form is built.
    define_perfil(perfil_etr());
    DialogosTeste d;
    Janela w;
    d.janelas << responde_consulta("Técnico - E") << responde_consulta("Técnico Avançado");
    w.clica("Command4");
    // The call numbers follow positions in this list, not a fresh count of the ticked students:
    // the 2nd, 4th and 5th get 2, 4 and 5.
    const QStringList lista = w.nomes();
    QCOMPARE(lista.size(), 5);
    w.desmarca(lista[0]);
    w.desmarca(lista[2]);
    w.ano("2014");
    w.clica("Command3");
    w.Text1->setText("03/03/2014");
    w.clica("Command1");
    QCOMPARE(d.ultima(), QString("Ok! Os alunos foram rematriculados com sucesso!"));
    Registros r;
    r.abre("select alunos.cnome,alunos_classe.nchamada from alunos_classe,alunos where alunos_classe.naluno = "
           "alunos.ncodigo and nperiodo_curso_classe = ? order by nchamada",
           {destino_etr});
    // Ordered by nchamada, so row i pairs with the i-th re-enrolled student.
    QCOMPARE(r.RecordCount(), 3);
    QCOMPARE(r.campo(0, 0).toString(), lista[1]);
    QCOMPARE(r.campo(0, 1).toInt(), 2);
    QCOMPARE(r.campo(1, 0).toString(), lista[3]);
    QCOMPARE(r.campo(1, 1).toInt(), 4);
    QCOMPARE(r.campo(2, 0).toString(), lista[4]);
    QCOMPARE(r.campo(2, 1).toInt(), 5);
}

void TesteRematricula::f12_abre_a_consulta_da_caixa()
{
    DialogosTeste d;
    Janela w;
    // The form is made the active window so that setFocus takes effect and the F12 press reaches a
    // focused box.
    QApplication::setActiveWindow(&w.j);
    d.janelas << responde_consulta("Primeira Série - A");
    w.TextCurso->setFocus();
    QTest::keyClick(w.TextCurso, Qt::Key_F12);
    QCOMPARE(w.TextCurso->text(), QString("Primeira Série - A - Anual"));
    w.ano("2014");
    QStringList listados;
    d.janelas << responde_consulta("Segunda Série", &listados);
    QApplication::setActiveWindow(&w.j);
    w.Textmu1->setFocus();
    QTest::keyClick(w.Textmu1, Qt::Key_F12);
    QCOMPARE(w.Textmu1->text(), QString("Segunda Série - A - Anual"));
    QCOMPARE(listados.size(), 2);  // the classes of 2014
    // Each F12 opens the same lookup window class, once per box.
    QCOMPARE(d.janelas_abertas, (QStringList{"FrmConsultaCursosClassesDoAno", "FrmConsultaCursosClassesDoAno"}));
}

QTEST_MAIN(TesteRematricula)
#include "test_rematricula.moc"
