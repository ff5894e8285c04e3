// A move of a student (a reallocation, a transfer, the undo of each, a re-enrollment) at the same moment as another
// desktop's work in the class it enters or leaves (an enrollment, a grade sheet saved, a renumbering),
// through the loopback Firebird server that test.sh starts. Nobody changed what the move's window showed:
// both land, in whichever order the database takes them, and no enrollment is "Cursando" in a class that
// is not in progress. A wait for a row another desktop holds is bounded; the work of a statement that
// waits for nobody is not.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "apoio/servidor_teste.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_rematricula.h"
#include "escola/frm_transferencias.h"
#include "escola/turma.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {

const QString A = "Primeira Série - A - Anual";
const QString B = "Primeira Série - B - Anual";

QString n(int codigo) { return QString::number(codigo); }

// Class A: Bruno Costa (roll number 1), Ana Beatriz (2), Carlos Lima (3), who moves; class B of the same
// course: Beatriz Melo (1), Alice Souza (2). A renumbering by name changes every number but Carlos's. A
// lesson of one subject in each class, a school, Helena Prado not enrolled; on a database of the server,
// the year selected.
struct Cenario {
    BancoServidor banco;
    DialogosTeste d;
    fixture::Turma t;
    int classe_b = 0, aula_a = 0, aula_b = 0, escola = 0, carlos = 0, ana = 0, alice = 0, helena = 0;
    int davi = 0;  // approved in a finalised class of another course, to be re-enrolled into class B
    Cenario()
    {
        if (!banco.ok())
            return;
        define_perfil(perfil_regular());
        t = fixture::turma(3);
        carlos = t.matriculas[0];
        ana = t.matriculas[1];
        executa_comando("update alunos_classe set nchamada = 3 where ncodigo = ?", {carlos});
        executa_comando("update alunos_classe set nchamada = 1 where ncodigo = ?", {t.matriculas[2]});
        classe_b = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"), t.professor);
        fixture::matricula(fixture::aluno("Beatriz Melo"), classe_b, "Cursando", 1);
        alice = fixture::matricula(fixture::aluno("Alice Souza"), classe_b, "Cursando", 2);
        const int matematica = fixture::disciplina("Matemática");
        aula_a = fixture::aula(t.classe, matematica, t.professor);
        aula_b = fixture::aula(classe_b, matematica, t.professor);
        escola = fixture::escola("Escola Vizinha");
        helena = fixture::aluno("Helena Prado");
        ano_letivo_atual = qint16(t.ano);
    }
    int aluno_carlos() const { return t.alunos[0]; }
};

// The class's lock as the program takes it.
QString trava(int classe) { return QString(TRAVA_DA_TURMA).replace("?", n(classe)); }

// Carlos's enrollments in a class, in a situation.
int matriculas_de_carlos(const Cenario& c, int classe, const QString& situacao)
{
    return conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ? and "
                 "csituacao = ?",
                 {c.aluno_carlos(), classe, situacao});
}

int cursando_em_classe_nao_em_andamento()
{
    return conta("select count(*) from alunos_classe ac join periodo_cursos_classes p on p.ncodigo = "
                 "ac.nperiodo_curso_classe where p.csituacao is distinct from 'Em andamento' and "
                 "ac.csituacao = 'Cursando'");
}

// A move as its window makes it: the state it starts from (written here), the window shown, the classes it
// enters and leaves ('A', 'B', 0: none), the action, what the clerk is told when it lands, and what is
// stored then.
struct Movimento {
    const char* nome;
    std::function<QStringList(const Cenario&)> antes;
    std::function<std::unique_ptr<QDialog>(Cenario&)> mostra;
    char entra, sai;
    std::function<void(QDialog&, Cenario&)> age;
    QString sucesso;  // "" when a landed move says nothing
    std::function<bool(const Cenario&)> feito;
};

QStringList remaneja_carlos(const Cenario& c)
{
    return {"update alunos_classe set csituacao = 'Remanejado' where ncodigo = " + n(c.carlos),
            QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, "
                    "nchamada) select naluno, %1, ddata_matricula, 'Cursando', ' ', 3 from alunos_classe where "
                    "ncodigo = %2")
                .arg(c.classe_b)
                .arg(c.carlos)};
}
QStringList transfere_carlos(const Cenario& c)
{
    return {QString("insert into transferencias values (null,%1,%2,'2013-05-10')").arg(c.escola).arg(c.carlos),
            "update alunos_classe set csituacao = 'Transferido' where ncodigo = " + n(c.carlos)};
}

void estorna_carlos(QDialog& j, Cenario& c)
{
    const int linha = linha_da_matricula(j, c.carlos);
    QVERIFY(linha > 0);
    estorna_na_linha(j, linha);
}

const QList<Movimento>& movimentos()
{
    static const QList<Movimento> lista = {
        {"remanejamento", [](const Cenario&) { return QStringList(); },
         [](Cenario& c) -> std::unique_ptr<QDialog> {
             auto j = std::make_unique<FrmRemanejamento>();
             escolhe_pelos_botoes(*j, c.d, {{"Command1", A}, {"Command2", "Carlos Lima"}, {"Command3", B}});
             return j;
         },
         'B', 'A', [](QDialog& j, Cenario&) { clica(&j, "Command4"); }, "Ok! este aluno foi remanejado com sucesso!",
         [](const Cenario& c) {
             return matriculas_de_carlos(c, c.t.classe, "Remanejado") == 1 &&
                    matriculas_de_carlos(c, c.classe_b, "Cursando") == 1;
         }},

        {"estorno do remanejamento", remaneja_carlos,
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<FrmDesfazRemanejamento>(); },
         'A', 'B', estorna_carlos, "",
         [](const Cenario& c) {
             return matriculas_de_carlos(c, c.t.classe, "Cursando") == 1 &&
                    conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ?",
                          {c.aluno_carlos(), c.classe_b}) == 0;
         }},

        {"transferência", [](const Cenario&) { return QStringList(); },
         [](Cenario& c) -> std::unique_ptr<QDialog> {
             auto j = std::make_unique<frmTransferencias>();
             escolhe_pelos_botoes(*j, c.d,
                                  {{"Command1", A}, {"Command2", "Carlos Lima"}, {"Command3", "Escola Vizinha"}});
             filho<QLineEdit>(j.get(), "Text4")->setText("15/05/2013");
             return j;
         },
         0, 'A', [](QDialog& j, Cenario&) { clica(&j, "Command4"); }, "Ok! O aluno foi transferido com sucesso!",
         [](const Cenario& c) {
             return matriculas_de_carlos(c, c.t.classe, "Transferido") == 1 &&
                    conta("select count(*) from transferencias where naluno_classe = ?", {c.carlos}) == 1;
         }},

        {"rematrícula", [](const Cenario&) { return QStringList(); },
         [](Cenario& c) -> std::unique_ptr<QDialog> {
             const int jardim = fixture::curso("Jardim");
             const int origem = fixture::classe(fixture::curso_do_ano(jardim, c.t.ano), fixture::tipo_classe("F"),
                                                c.t.professor);
             c.davi = fixture::aluno("Davi Rocha");
             fixture::matricula(c.davi, origem, "Aprovado", 1);
             executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {origem});
             auto j = std::make_unique<FrmRematricula>();
             c.d.janelas << responde_consulta("Jardim");
             clica(j.get(), "Command4");
             auto* anos = filho<QComboBox>(j.get(), "Combo2");
             anos->setCurrentIndex(anos->findText(n(c.t.ano)));
             emit anos->activated(anos->currentIndex());
             c.d.janelas << responde_consulta("Primeira Série - B");
             clica(j.get(), "Command3");
             filho<QLineEdit>(j.get(), "Text1")->setText("10/02/2013");
             return j;
         },
         'B', 0, [](QDialog& j, Cenario&) { clica(&j, "Command1"); }, "Ok! Os alunos foram rematriculados com sucesso!",
         [](const Cenario& c) {
             return conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ? and "
                          "csituacao = 'Cursando'",
                          {c.davi, c.classe_b}) == 1;
         }},

        {"estorno da transferência", transfere_carlos,
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<frmDesfazTransferencia>(); },
         'A', 0, estorna_carlos, "",
         [](const Cenario& c) {
             return matriculas_de_carlos(c, c.t.classe, "Cursando") == 1 &&
                    conta("select count(*) from transferencias where naluno_classe = ?", {c.carlos}) == 0;
         }},
    };
    return lista;
}

// Another desktop's whole operation on a class, as its window writes it (under the class's lock), and
// whether it is stored.
struct Trabalho {
    QStringList sql;
    std::function<bool()> feito;
};

Trabalho trabalho_na_classe(const Cenario& c, const QString& qual, int classe)
{
    if (qual == "matrícula") {
        return {{trava(classe),
                 QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, "
                         "nchamada) values (%1, %2, '2013-02-03', 'Cursando', '', 9)")
                     .arg(c.helena)
                     .arg(classe)},
                [&c, classe] {
                    return conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ? "
                                 "and csituacao = 'Cursando'",
                                 {c.helena, classe}) == 1;
                }};
    }
    if (qual == "ficha de notas") {
        // A student who stays: Ana in class A, Alice in class B.
        const int aluno = classe == c.t.classe ? c.ana : c.alice;
        const int aula = classe == c.t.classe ? c.aula_a : c.aula_b;
        return {{trava(classe), "update versoes_notas set nversao = nversao + 1 where naluno_classe = " + n(aluno),
                 QString("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb) "
                         "values (%1, %2, '7')")
                     .arg(aluno)
                     .arg(aula)},
                [aluno, aula] {
                    return consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ? and "
                                    "ndisciplina_professor_classe = ?",
                                    {aluno, aula})
                               .toString() == "7";
                }};
    }
    // The renumbering: every enrollment of the class by the student's name, each written only where its
    // number changes. An enrollment the move removed is no longer numbered.
    Registros r;
    r.abre("select ac.ncodigo from alunos_classe ac join alunos a on a.ncodigo = ac.naluno where "
           "ac.nperiodo_curso_classe = " + n(classe) + " order by a.cnome, ac.ncodigo");
    const QVector<QVariantList> matriculas = r.linhas();
    Trabalho t{{trava(classe)}, {}};
    QStringList esperado;
    for (int k = 0; k < matriculas.size(); ++k) {
        const QString m = matriculas[k].value(0).toString();
        t.sql << QString("update alunos_classe set nchamada = %1 where ncodigo = %2 and nchamada is distinct from %1")
                     .arg(k + 1)
                     .arg(m);
        esperado << m + "|" + n(k + 1);
    }
    t.feito = [esperado] {
        QStringList lidos;
        for (const QString& e : esperado) {
            const QStringList linha = linhas_em_texto("select ncodigo, nchamada from alunos_classe where ncodigo = ?",
                                                      {e.section('|', 0, 0).toInt()});
            lidos << (linha.isEmpty() ? e : linha.value(0));
        }
        return lidos == esperado;
    };
    return t;
}

}  // namespace

class TesteMovimentosSimultaneos : public QObject {
    Q_OBJECT
private slots:
    void init() { define_espera_maxima_s(120); }
    void movimento_e_trabalho_na_classe_data();
    void movimento_e_trabalho_na_classe();
    void remanejamento_depois_da_reclassificacao();
    void espera_limitada_por_linha_presa();
    void escrita_longa_sem_espera();
};

void TesteMovimentosSimultaneos::movimento_e_trabalho_na_classe_data()
{
    QTest::addColumn<int>("movimento");
    QTest::addColumn<QString>("trabalho");
    QTest::addColumn<bool>("entra");      // the class the move enters, else the one it leaves
    QTest::addColumn<bool>("segurando");  // the other desktop holds its transaction open, else both start at once
    for (int m = 0; m < movimentos().size(); ++m)
        for (const bool entra : {true, false})
            for (const QString trabalho : {"matrícula", "ficha de notas", "reclassificação"})
                for (const bool segurando : {true, false}) {
                    const Movimento& mv = movimentos()[m];
                    if ((entra ? mv.entra : mv.sai) == 0)
                        continue;
                    QTest::newRow(qPrintable(QString("%1, %2 na classe %3, %4")
                                                 .arg(mv.nome, trabalho, entra ? "em que entra" : "de que sai",
                                                      segurando ? "o outro segurando" : "ao mesmo tempo")))
                        << m << trabalho << entra << segurando;
                }
}

void TesteMovimentosSimultaneos::movimento_e_trabalho_na_classe()
{
    QFETCH(int, movimento);
    QFETCH(QString, trabalho);
    QFETCH(bool, entra);
    QFETCH(bool, segurando);
    const Movimento& mv = movimentos()[movimento];
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    QVERIFY(executa_todos(mv.antes(c), [](const QString& sql) { return executa_comando(sql); }));
    const int classe = (entra ? mv.entra : mv.sai) == 'A' ? c.t.classe : c.classe_b;
    std::unique_ptr<QDialog> janela = mv.mostra(c);
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));

    const Trabalho outro = trabalho_na_classe(c, trabalho, classe);
    std::unique_ptr<QProcess> p = segurando ? c.banco.segura(outro.sql, 1.0, true) : c.banco.ao_mesmo_tempo(outro.sql);
    QVERIFY(p);
    mv.age(*janela, c);
    QVERIFY(p->waitForFinished(120000));
    const QString saida = QString::fromUtf8(p->readAll());
    QVERIFY2(p->exitCode() == 0 && saida.contains("fim"), qPrintable(saida));

    const QStringList esperadas = mv.sucesso.isEmpty() ? QStringList() : QStringList{mv.sucesso};
    QVERIFY2(c.d.mensagens() == esperadas, qPrintable(c.d.mensagens().join(" / ")));
    QVERIFY2(mv.feito(c), qPrintable(linhas_em_texto("select ncodigo, naluno, nperiodo_curso_classe, csituacao, "
                                                     "nchamada from alunos_classe order by ncodigo")
                                         .join(" / ")));
    QVERIFY(outro.feito());
    QCOMPARE(cursando_em_classe_nao_em_andamento(), 0);
}

// The reallocation window shows Carlos; the class he is in is then renumbered ("Matriculas" > Reclassificar),
// which gives Ana and Bruno new numbers and leaves Carlos's as it was: his enrollment did not change, and the
// reallocation lands.
void TesteMovimentosSimultaneos::remanejamento_depois_da_reclassificacao()
{
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    FrmRemanejamento j;
    escolhe_pelos_botoes(j, c.d, {{"Command1", A}, {"Command2", "Carlos Lima"}, {"Command3", B}});
    {
        FrmMatriculas m;
        c.d.respostas << true;
        clica(&m, "Command4");
    }
    QCOMPARE(linhas_em_texto("select ac.nchamada, a.cnome from alunos_classe ac join alunos a on a.ncodigo = "
                             "ac.naluno where ac.nperiodo_curso_classe = ? order by ac.nchamada",
                             {c.t.classe}),
             (QStringList{"1|Ana Beatriz", "2|Bruno Costa", "3|Carlos Lima"}));
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    clica(&j, "Command4");
    QCOMPARE(c.d.mensagens(), QStringList{"Ok! este aluno foi remanejado com sucesso!"});
    QCOMPARE(matriculas_de_carlos(c, c.classe_b, "Cursando"), 1);
}

// Another desktop holds the lock of the class a reallocation enters and does not let go: the reallocation
// waits the bounded time, the clerk is told to try again, and nothing is written.
void TesteMovimentosSimultaneos::espera_limitada_por_linha_presa()
{
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    define_espera_maxima_s(1);
    FrmRemanejamento j;
    escolhe_pelos_botoes(j, c.d, {{"Command1", A}, {"Command2", "Carlos Lima"}, {"Command3", B}});
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    const QStringList antes = retrato_dos_movimentos();
    // Held far longer than any wait of the test: a wait without bound would end only with its rollback and
    // then move the student.
    std::unique_ptr<QProcess> p = c.banco.segura({trava(c.classe_b)}, 600, false);
    QVERIFY(p);
    clica(&j, "Command4");
    p->kill();
    p->waitForFinished(30000);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().startsWith("Não foi possível remanejar o aluno. Nenhuma alteração foi gravada."),
             qPrintable(c.d.ultima()));
    QVERIFY2(c.d.ultima().contains("Outro computador está alterando este mesmo registro") &&
                 c.d.ultima().contains("Tente novamente"),
             qPrintable(c.d.ultima()));
    QCOMPARE(retrato_dos_movimentos(), antes);
}

// A write that waits for no row but works longer than the wait for a held row is bounded (a block that runs
// 6 seconds by the clock, then writes; the bound is the program's own) runs to its end and is stored, on its
// own and in a transaction of several statements.
void TesteMovimentosSimultaneos::escrita_longa_sem_espera()
{
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    define_espera_maxima_s(5);
    const QString longa = "execute block as declare fim timestamp; begin fim = dateadd(6 second to cast('NOW' as "
                          "timestamp)); while (cast('NOW' as timestamp) < fim) do fim = fim; update escolas set "
                          "cnome = 'Escola Demorada' where ncodigo = " + n(c.escola) + "; end";
    QVERIFY2(executa_comando(longa), qPrintable(erro_banco()));
    QCOMPARE(consulta("select cnome from escolas where ncodigo = ?", {c.escola}).toString(), QString("Escola Demorada"));
    QVERIFY2(transacao([&] { return executa_comando(QString(longa).replace("Demorada", "Paciente")); }),
             qPrintable(erro_banco()));
    QCOMPARE(consulta("select cnome from escolas where ncodigo = ?", {c.escola}).toString(), QString("Escola Paciente"));
}

QTEST_MAIN(TesteMovimentosSimultaneos)
#include "test_movimentos_simultaneos.moc"
