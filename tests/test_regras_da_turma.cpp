// The class's rules on several desktops, through the loopback Firebird server that test.sh starts: no
// enrollment is "Cursando" in a class that is not "Em andamento", whichever window writes it and whatever
// the other desktop did since the window showed the class; a course is offered once a year and a user's
// name is taken once, whatever two desktops save at once; and the class's lock is never a change, so a
// save over a class or an enrollment shown before work in that class lands.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "apoio/servidor_teste.h"
#include "cadastros/frm_cad_usuario.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_transferencias.h"
#include "escola/lancamentos.h"
#include "escola/turma.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString A = "Primeira Série - A - Anual";
const QString B = "Primeira Série - B - Anual";
const QString ENCERRADA = "não está em andamento";

// Class A with Carlos Lima, Ana Beatriz, Bruno Costa, an empty class B of the same course, a lesson of one
// subject in each, a school; on a database of the server, the year selected.
struct Cenario {
    BancoServidor banco;
    DialogosTeste d;
    fixture::Turma t;
    int classe_b = 0, escola = 0, carlos = 0, aula = 0;
    Cenario()
    {
        if (!banco.ok())
            return;
        define_perfil(perfil_regular());
        t = fixture::turma(3);
        classe_b = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"), t.professor);
        const int matematica = fixture::disciplina("Matemática");
        aula = fixture::aula(t.classe, matematica, t.professor);
        fixture::aula(classe_b, matematica, t.professor);
        escola = fixture::escola("Escola Vizinha");
        carlos = t.matriculas[0];
        ano_letivo_atual = qint16(t.ano);
    }
};
#define PREPARA(c)                                                                                               \
    if (!(c).banco.ok())                                                                                         \
        QFAIL(qPrintable((c).banco.erro()));

QString n(int codigo) { return QString::number(codigo); }

// The class's lock as the program takes it.
QString trava(int classe) { return QString(TravaDaTurma().trava.sql()).replace("?", n(classe)); }

// What another desktop commits, each a whole operation as its window writes it.
QStringList promove(int classe)
{
    return {trava(classe),
            "update alunos_classe set csituacao = 'Aprovado' where csituacao = 'Cursando' and nperiodo_curso_classe = " +
                n(classe),
            "update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = " + n(classe)};
}
QStringList transfere(const Cenario& c)
{
    return {QString("insert into transferencias values (null,%1,%2,'2013-05-10')").arg(c.escola).arg(c.carlos),
            "update alunos_classe set csituacao = 'Transferido' where ncodigo = " + n(c.carlos)};
}
QStringList remaneja(const Cenario& c)
{
    return {"update alunos_classe set csituacao = 'Remanejado' where ncodigo = " + n(c.carlos),
            QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs) "
                    "select naluno, %1, ddata_matricula, 'Cursando', ' ' from alunos_classe where ncodigo = %2")
                .arg(c.classe_b)
                .arg(c.carlos)};
}

int cursando_em_classe_nao_em_andamento()
{
    return conta("select count(*) from alunos_classe ac join periodo_cursos_classes p on p.ncodigo = "
                 "ac.nperiodo_curso_classe where p.csituacao is distinct from 'Em andamento' and "
                 "ac.csituacao = 'Cursando'");
}

// The enrollment dialog of the class list's first class: Helena Prado chosen, "&Gravar" pressed; a dialog
// that stays open is then cancelled.
void matricula_helena(Cenario& c, FrmMatriculas& w)
{
    c.d.janelas << [](QDialog* j) {
        clica(j, "Command2");
        clica(j, "Command1");
        if (j->isVisible())
            j->reject();
    };
    c.d.janelas << escolhe_ou_cancela("Helena Prado");
    clica(&w, "Command1");
}

// Carlos's grades saved on the grade sheet of class A, as the clerk saves them.
void grava_notas_de_carlos(Cenario& c)
{
    codigo_curso_escolhido = c.t.classe;
    retorno = A;
    Ficha f;
    QVERIFY(f.ok);
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(c.carlos));
    QVERIFY(f.digita(1, 2, "7"));
    f.botao("Gravar")->click();
    QCOMPARE(consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ?", {c.carlos}).toString(),
             QString("7"));
}

// One way of putting a student back into, or into, a class the other desktop closes: the state both
// desktops start from (written here), the window this desktop shows, what the other desktop commits (or,
// at the same time, holds open for a second and then commits), and this desktop's action.
struct CasoEncerrada {
    const char* nome;
    std::function<QStringList(const Cenario&)> antes;
    std::function<std::unique_ptr<QDialog>(Cenario&)> mostra;
    std::function<QStringList(const Cenario&)> outro;
    bool ao_mesmo_tempo;
    std::function<void(QDialog&, Cenario&)> age;
};

void estorna_carlos(QDialog& j, Cenario& c)
{
    const int linha = linha_da_matricula(j, c.carlos);
    QVERIFY(linha > 0);
    estorna_na_linha(j, linha);
}

const QList<CasoEncerrada>& casos_encerrada()
{
    const auto nada = [](const Cenario&) { return QStringList(); };
    static const QList<CasoEncerrada> lista = {
        {"remanejamento para uma classe promovida depois de mostrada", nada,
         [](Cenario& c) -> std::unique_ptr<QDialog> {
             auto j = std::make_unique<FrmRemanejamento>();
             escolhe_pelos_botoes(*j, c.d, {{"Command1", A}, {"Command2", "Carlos Lima"}, {"Command3", B}});
             return j;
         },
         [](const Cenario& c) { return promove(c.classe_b); }, false,
         [](QDialog& j, Cenario&) { clica(&j, "Command4"); }},

        {"estorno da transferência, a lista mostrada antes da promoção", transfere,
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<frmDesfazTransferencia>(); },
         [](const Cenario& c) { return promove(c.t.classe); }, false, estorna_carlos},

        {"estorno da transferência, a lista mostrada depois da promoção",
         [](const Cenario& c) { return transfere(c) + promove(c.t.classe); },
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<frmDesfazTransferencia>(); }, nada,
         false, estorna_carlos},

        {"estorno do remanejamento com a classe de origem promovida", remaneja,
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<FrmDesfazRemanejamento>(); },
         [](const Cenario& c) { return promove(c.t.classe); }, false, estorna_carlos},

        {"matrícula enquanto o outro promove a classe", nada,
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<FrmMatriculas>(); },
         [](const Cenario& c) { return promove(c.t.classe); }, true,
         [](QDialog& j, Cenario& c) { matricula_helena(c, static_cast<FrmMatriculas&>(j)); }},
    };
    return lista;
}

}  // namespace

class TesteRegrasDaTurma : public QObject {
    Q_OBJECT
private slots:
    void cursando_so_em_classe_em_andamento_data();
    void cursando_so_em_classe_em_andamento();
    void repetido_recusado_data();
    void repetido_recusado();
    void trava_da_turma_nao_e_mudanca_data();
    void trava_da_turma_nao_e_mudanca();
    void desistencia_depois_das_notas();
    void versao_das_notas_data();
    void versao_das_notas();
};

void TesteRegrasDaTurma::cursando_so_em_classe_em_andamento_data()
{
    QTest::addColumn<int>("caso");
    for (int i = 0; i < casos_encerrada().size(); ++i)
        QTest::newRow(casos_encerrada()[i].nome) << i;
}

// Nothing of this desktop's operation is written, the other desktop's work stands, no one is "Cursando" in
// a class that is not in progress, and the clerk is told the class is no longer in progress.
void TesteRegrasDaTurma::cursando_so_em_classe_em_andamento()
{
    QFETCH(int, caso);
    const CasoEncerrada& k = casos_encerrada()[caso];
    Cenario c;
    PREPARA(c);
    fixture::aluno("Helena Prado");
    QVERIFY(executa_todos(k.antes(c), [](const QString& sql) { return executa_comando(sql); }));
    std::unique_ptr<QDialog> janela = k.mostra(c);
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));

    std::unique_ptr<QProcess> segurando;
    if (k.ao_mesmo_tempo) {
        segurando = c.banco.segura(k.outro(c), 1.0, true);
        QVERIFY(segurando);
    } else {
        QVERIFY(executa_todos(k.outro(c), [&](const QString& sql) { return c.banco.outro_executa(sql); }));
    }
    const QStringList depois_do_outro = retrato_dos_movimentos();
    k.age(*janela, c);
    if (segurando)
        QVERIFY(segurando->waitForFinished(30000));

    QCOMPARE(cursando_em_classe_nao_em_andamento(), 0);
    if (!k.ao_mesmo_tempo)
        QCOMPARE(retrato_dos_movimentos(), depois_do_outro);
    QCOMPARE(conta("select count(*) from alunos_classe ac join alunos a on a.ncodigo = ac.naluno "
                   "where a.cnome = 'Helena Prado'"),
             0);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().contains(ENCERRADA), qPrintable(c.d.ultima()));
    QVERIFY2(c.d.ultima().startsWith("Nada foi gravado"), qPrintable(c.d.ultima()));
}

// Another desktop stores the same course of the year, or the same user name in other letters, and holds its
// transaction open for a second while this desktop saves: one row is stored, and this desktop is told
// what is repeated.
void TesteRegrasDaTurma::repetido_recusado_data()
{
    QTest::addColumn<QString>("o_que");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("o mesmo curso no ano") << "curso" << "Este curso já é oferecido neste ano letivo";
    QTest::newRow("o mesmo nome de usuário em maiúsculas") << "usuário" << "Já existe um usuário com este nome";
}

void TesteRegrasDaTurma::repetido_recusado()
{
    QFETCH(QString, o_que);
    QFETCH(QString, aviso);
    Cenario c;
    PREPARA(c);
    const int segunda = fixture::curso("Segunda Série");
    std::unique_ptr<QDialog> janela;
    std::function<void()> grava;
    QString outro, conta_repetidos;
    if (o_que == "curso") {
        outro = QString("insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, %1, %2, 2)")
                    .arg(segunda)
                    .arg(c.t.ano);
        conta_repetidos = QString("select count(*) from periodo_cursos where ncurso = %1").arg(segunda);
        janela = std::make_unique<frmPeriodoCursos>();
        c.d.janelas << escolhe_na_consulta("Segunda Série");
        clica(janela.get(), "Command4");
        grava = [&] { clica(janela.get(), "CmdOk"); };
    } else {
        outro = "insert into usuarios (cnome, csenha) values ('Ana', 'x')";
        conta_repetidos = "select count(*) from usuarios where upper(cnome) = 'ANA'";
        janela = std::make_unique<FrmCadusuario>();
        janela->show();
        clica(janela.get(), "CmdNovo");
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "Text1"), "ANA");
        QTest::keyClicks(filho<QLineEdit>(janela.get(), "Text2"), "outra senha");
        grava = [&] { clica(janela.get(), "CmdOk"); };
    }
    std::unique_ptr<QProcess> segurando = c.banco.segura({outro}, 1.0, true);
    QVERIFY(segurando);
    c.d.limpa();
    grava();
    QVERIFY(segurando->waitForFinished(30000));
    QCOMPARE(conta(conta_repetidos), 1);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().startsWith(aviso), qPrintable(c.d.ultima()));
}

// "Montagem de classes" shows class A; then work goes on in the class (an enrollment, a grade sheet saved,
// a renumbering, a drop-out undone: each as its window does it, on this desktop or another), or another
// desktop holds the class's lock; then the clerk changes the class's shift and saves. Nobody changed the
// class: the save lands, with nothing said.
void TesteRegrasDaTurma::trava_da_turma_nao_e_mudanca_data()
{
    QTest::addColumn<QString>("trabalho");
    QTest::newRow("outro computador matriculou um aluno") << "matrícula";
    QTest::newRow("a ficha de notas de um aluno gravada") << "ficha";
    QTest::newRow("a classe reclassificada") << "reclassificação";
    QTest::newRow("uma desistência estornada") << "estorno da desistência";
    QTest::newRow("outro computador segura a trava da classe") << "trava segura";
}

void TesteRegrasDaTurma::trava_da_turma_nao_e_mudanca()
{
    QFETCH(QString, trabalho);
    Cenario c;
    PREPARA(c);
    const int helena = fixture::aluno("Helena Prado");
    if (trabalho == "estorno da desistência")
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente', ddata_desistencia = "
                                "'2013-06-01' where ncodigo = ?",
                                {c.carlos}));
    FrmPeriodoCursosClasse w;
    QVERIFY(seleciona_codigo(filho<QTableWidget>(&w, "Grid1"), c.t.classe));

    std::unique_ptr<QProcess> segurando;
    if (trabalho == "matrícula") {
        QVERIFY(executa_todos({trava(c.t.classe),
                               QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, "
                                       "csituacao, cobs, nchamada) values (%1, %2, '2013-02-03', 'Cursando', '', 4)")
                                   .arg(helena)
                                   .arg(c.t.classe)},
                              [&](const QString& sql) { return c.banco.outro_executa(sql); }));
    } else if (trabalho == "ficha") {
        grava_notas_de_carlos(c);
    } else if (trabalho == "reclassificação") {
        FrmMatriculas m;
        c.d.respostas << true;
        clica(&m, "Command4");
    } else if (trabalho == "estorno da desistência") {
        FrmAlunosDesistentes d;
        QVERIFY(seleciona_codigo(filho<QTableWidget>(&d, "Grid1"), c.t.classe));
        QVERIFY(seleciona_codigo(filho<QTableWidget>(&d, "Grid2"), c.carlos));
        c.d.respostas << true;
        clica(&d, "Command2");
        QCOMPARE(consulta("select csituacao from alunos_classe where ncodigo = ?", {c.carlos}).toString(),
                 QString("Cursando"));
    } else {
        segurando = c.banco.segura({trava(c.t.classe)}, 1.0, true);
        QVERIFY(segurando);
    }
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));

    auto* turno = filho<QLineEdit>(&w, "Text3");
    turno->clear();
    QTest::keyClicks(turno, "Noite");
    clica(&w, "CmdOk");
    if (segurando)
        QVERIFY(segurando->waitForFinished(30000));
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    QCOMPARE(consulta("select cturno from periodo_cursos_classes where ncodigo = ?", {c.t.classe}).toString(),
             QString("Noite"));
}

// The drop-out window shows Carlos; his grades are then saved on the class's grade sheet; the drop-out
// typed before lands: the sheet changed his grades, not his enrollment.
void TesteRegrasDaTurma::desistencia_depois_das_notas()
{
    Cenario c;
    PREPARA(c);
    FrmAlunosDesistentes d;
    QVERIFY(seleciona_codigo(filho<QTableWidget>(&d, "Grid1"), c.t.classe));
    QVERIFY(seleciona_codigo(filho<QTableWidget>(&d, "Grid2"), c.carlos));
    filho<QLineEdit>(&d, "Text1")->setText("20/06/2013");
    filho<QLineEdit>(&d, "Text2")->setText("mudou de cidade");
    grava_notas_de_carlos(c);
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    c.d.respostas << true;
    clica(&d, "Command1");
    QVERIFY2(!c.d.ultima().startsWith("Nada foi gravado"), qPrintable(c.d.ultima()));
    QCOMPARE(linhas_em_texto("select csituacao, ddata_desistencia from alunos_classe where ncodigo = ?", {c.carlos}),
             QStringList{"Desistente|2013-06-20"});
    QCOMPARE(consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ?", {c.carlos}).toString(),
             QString("7"));
}

void TesteRegrasDaTurma::versao_das_notas_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QString>("escrita");
    const QString notas = "insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb) "
                          "values (%1, %2, '5')";
    const QString faltas = "insert into faltas_bimestrais (naluno_classe, nfalta_pb) values (%1, 2)";
    QTest::newRow("notas incluídas") << QStringList{} << notas;
    QTest::newRow("notas alteradas") << QStringList{notas} << "update notas_bimestrais set cmedia_pb = '6' where naluno_classe = %1";
    QTest::newRow("notas excluídas") << QStringList{notas} << "delete from notas_bimestrais where naluno_classe = %1";
    QTest::newRow("faltas incluídas") << QStringList{} << faltas;
    QTest::newRow("faltas alteradas") << QStringList{faltas} << "update faltas_bimestrais set nfalta_pb = 3 where naluno_classe = %1";
    QTest::newRow("faltas excluídas") << QStringList{faltas} << "delete from faltas_bimestrais where naluno_classe = %1";
}

// Every write of a student's grades or absences, whoever sends it, raises the version of his grades that a
// save of the grade sheet writes over, and only his; the enrollment's own row, which other windows compare,
// is left as it was.
void TesteRegrasDaTurma::versao_das_notas()
{
    QFETCH(QStringList, antes);
    QFETCH(QString, escrita);
    Cenario c;
    PREPARA(c);
    const auto preenche = [&](const QString& sql) {
        return QString(sql).replace("%1", QString::number(c.carlos)).replace("%2", QString::number(c.aula));
    };
    for (const QString& sql : antes)
        QVERIFY(c.banco.outro_executa(preenche(sql)));
    const QString versoes = "select v.naluno_classe, v.nversao, m.rdb$record_version from alunos_classe m "
                            "left join versoes_notas v on v.naluno_classe = m.ncodigo order by m.ncodigo";
    const QStringList antes_da_escrita = linhas_em_texto(versoes);
    QCOMPARE(antes_da_escrita.size(), 3);
    QVERIFY(c.banco.outro_executa(preenche(escrita)));
    const QStringList depois = linhas_em_texto(versoes);
    QCOMPARE(depois.size(), 3);
    for (int i = 0; i < depois.size(); ++i) {
        const QStringList a = antes_da_escrita[i].split('|'), d = depois[i].split('|');
        QVERIFY2(!a[1].isEmpty() && a[1] != "<null>", qPrintable(antes_da_escrita[i]));
        QCOMPARE(d[2], a[2]);
        if (a[0].toInt() == c.carlos)
            QVERIFY2(d[1].toInt() > a[1].toInt(), qPrintable(depois[i]));
        else
            QCOMPARE(d[1], a[1]);
    }
}

QTEST_MAIN(TesteRegrasDaTurma)
#include "test_regras_da_turma.moc"
