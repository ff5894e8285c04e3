// Movements and their undo on two desktops, through the loopback Firebird server that test.sh starts: a
// window acts on the enrollment, the transfer or the exemption as it showed it; when the other desktop
// changed it meanwhile nothing of the operation is written, the clerk is told, the other desktop's work
// stays, and the window shows what is stored. A check that cannot read the database says so and never
// answers as if the student could not be moved.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "apoio/servidor_teste.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_dispensas.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_transferencias.h"
#include "escola/lancamentos.h"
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

const QString MUDOU = "Outro computador alterou ou excluiu este registro depois que ele foi mostrado";
const QString A = "Primeira Série - A - Anual";
const QString B = "Primeira Série - B - Anual";

// The dialog double, which also runs a check when a message is shown (what the window shows then).
struct DialogosQueConferem : DialogosTeste {
    std::function<void()> ao_avisar;
    void mensagem(const QString& texto, const QString& titulo, Icone icone) override
    {
        if (ao_avisar)
            ao_avisar();
        DialogosTeste::mensagem(texto, titulo, icone);
    }
    void mensagem_detalhada(const QString& texto, const QString& detalhes, const QString& titulo,
                            Icone icone) override
    {
        if (ao_avisar)
            ao_avisar();
        DialogosTeste::mensagem_detalhada(texto, detalhes, titulo, icone);
    }
};

// Class A with Carlos Lima, Ana Beatriz, Bruno Costa, class B of the same course, a lesson in each, a
// school; on a database of the server, the year selected.
struct Cenario {
    BancoServidor banco;
    DialogosQueConferem d;
    fixture::Turma t;
    int classe_b = 0, aula_a = 0, aula_b = 0, escola = 0;
    int carlos = 0;  // Carlos's enrollment in class A
    Cenario()
    {
        if (!banco.ok())
            return;
        define_perfil(perfil_regular());
        t = fixture::turma(3);
        classe_b = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"), t.professor);
        const int matematica = fixture::disciplina("Matemática");
        aula_a = fixture::aula(t.classe, matematica, t.professor);
        aula_b = fixture::aula(classe_b, matematica, t.professor);
        escola = fixture::escola("Escola Vizinha");
        carlos = t.matriculas[0];
        ano_letivo_atual = qint16(t.ano);
    }
    QString c() const { return QString::number(carlos); }
};

// What the other desktop commits, each a whole operation as its window writes it.
QStringList transfere(const Cenario& c)
{
    return {QString("insert into transferencias values (null,%1,%2,'2013-05-10')").arg(c.escola).arg(c.carlos),
            "update alunos_classe set csituacao = 'Transferido', cobs = 'foi para a Escola Vizinha' "
            "where ncodigo = " + c.c()};
}
QStringList desfaz_transferencia(const Cenario& c)
{
    return {"delete from transferencias where naluno_classe = " + c.c(),
            "update alunos_classe set csituacao = 'Cursando' where ncodigo = " + c.c()};
}
QString desiste(const Cenario& c)
{
    return "update alunos_classe set csituacao = 'Desistente', ddata_desistencia = '2013-06-01', "
           "cobs = 'mudou de cidade' where ncodigo = " + c.c();
}
QString desfaz_desistencia(const Cenario& c)
{
    return "update alunos_classe set csituacao = 'Cursando', ddata_desistencia = null, cobs = ' ' where ncodigo = " +
           c.c();
}
// Moves the enrollment "Cursando" of Carlos in the class to a new one in the other class.
QStringList remaneja(int de, int para)
{
    return {QString("update alunos_classe set csituacao = 'Remanejado' where ncodigo = %1").arg(de),
            QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs) "
                    "select naluno, %1, ddata_matricula, 'Cursando', ' ' from alunos_classe where ncodigo = %2")
                .arg(para)
                .arg(de)};
}

using Outro = std::function<void()>;

// One case: the state both desktops start from (written here), the window this desktop shows, what the
// other desktop commits while it is shown, and the action pressed on what the window still shows.
struct Caso {
    const char* nome;
    std::function<QStringList(const Cenario&)> antes;
    std::function<std::unique_ptr<QDialog>(Cenario&)> mostra;
    std::function<QStringList(const Cenario&)> outro;
    // Presses the action; outro_computador() is called once the window shows what it acts on.
    std::function<void(QDialog&, Cenario&, const Outro& outro_computador)> age;
    // The window shows what is stored, from the moment the refusal is told.
    std::function<void(QDialog&, Cenario&)> mostra_o_gravado;
};

QTableWidget* grade(QDialog& j, const char* nome) { return filho<QTableWidget>(&j, nome); }

// The drop-out window with Carlos's row current and the date and remark typed.
std::unique_ptr<QDialog> desistentes_com_carlos(Cenario& c)
{
    auto j = std::make_unique<FrmAlunosDesistentes>();
    seleciona_codigo(grade(*j, "Grid1"), c.t.classe);
    seleciona_codigo(grade(*j, "Grid2"), c.carlos);
    filho<QLineEdit>(j.get(), "Text1")->setText("20/06/2013");
    filho<QLineEdit>(j.get(), "Text2")->setText("lançada no outro computador");
    return j;
}
// Carlos's situation as the drop-out window lists it.
void desistentes_mostra(QDialog& j, Cenario& c, const QString& situacao)
{
    QTableWidget* g = grade(j, "Grid2");
    const int linha = linha_com_texto(g, QString::number(c.carlos), 0);
    QVERIFY(linha >= 0);
    QCOMPARE(texto_da_celula(g, linha, 2), situacao);
}
// The exemption window on class A and its lesson.
std::unique_ptr<QDialog> dispensas_da_classe_a(Cenario& c)
{
    auto j = std::make_unique<FrmDispensas>();
    seleciona_codigo(grade(*j, "Grid1"), c.t.classe);
    seleciona_codigo(grade(*j, "grid2"), c.aula_a);
    return j;
}
void aperta(QDialog& j, const char* botao, const Outro& outro_computador)
{
    outro_computador();
    clica(&j, botao);
}

const QList<Caso>& casos()
{
    static const QList<Caso> lista = {
        {"desistência sobre uma transferência feita depois de mostrada",
         [](const Cenario&) { return QStringList(); },
         desistentes_com_carlos,
         transfere,
         [](QDialog& j, Cenario&, const Outro& outro) { aperta(j, "Command1", outro); },
         [](QDialog& j, Cenario& c) { desistentes_mostra(j, c, "Transferido"); }},

        {"estorno da desistência depois de desfeita e transferido",
         [](const Cenario& c) { return QStringList{desiste(c)}; },
         desistentes_com_carlos,
         [](const Cenario& c) { return QStringList{desfaz_desistencia(c)} + transfere(c); },
         [](QDialog& j, Cenario&, const Outro& outro) { aperta(j, "Command2", outro); },
         [](QDialog& j, Cenario& c) { desistentes_mostra(j, c, "Transferido"); }},

        {"estorno da transferência depois de desfeita e lançada a desistência",
         [](const Cenario& c) { return transfere(c); },
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<frmDesfazTransferencia>(); },
         [](const Cenario& c) { return desfaz_transferencia(c) + QStringList{desiste(c)}; },
         [](QDialog& j, Cenario& c, const Outro& outro) {
             const int linha = linha_da_matricula(j, c.carlos);
             QVERIFY(linha > 0);
             outro();
             estorna_na_linha(j, linha);
         },
         [](QDialog& j, Cenario& c) { QCOMPARE(linha_da_matricula(j, c.carlos), -1); }},

        {"estorno do remanejamento depois de remanejado de volta",
         [](const Cenario& c) { return remaneja(c.carlos, c.classe_b); },
         [](Cenario&) -> std::unique_ptr<QDialog> { return std::make_unique<FrmDesfazRemanejamento>(); },
         [](const Cenario& c) {
             const int na_b = fixture::ultimo_codigo("alunos_classe");
             return remaneja(na_b, c.t.classe);
         },
         [](QDialog& j, Cenario& c, const Outro& outro) {
             const int linha = linha_da_matricula(j, c.carlos);
             QVERIFY(linha > 0);
             outro();
             estorna_na_linha(j, linha);
         },
         [](QDialog& j, Cenario& c) {
             // Carlos's first move now leads to the enrollment made by the move back.
             const int linha = linha_da_matricula(j, c.carlos);
             QVERIFY(linha > 0);
             QCOMPARE(texto_da_celula(grade(j, "Grid1"), linha, FrmDesfazRemanejamento::COL_OUTRA),
                      QString::number(fixture::ultimo_codigo("alunos_classe")));
         }},

        {"exclusão de uma dispensa já excluída, com nota lançada depois",
         [](const Cenario& c) {
             return QStringList{
                 QString("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb, "
                         "cconceito) values (%1, %2, ' - ', 'Disp.')").arg(c.carlos).arg(c.aula_a),
                 QString("insert into dispensas (naluno_classe, ndisciplina_professor_classe, cmotivo) values "
                         "(%1, %2, 'atestado')").arg(c.carlos).arg(c.aula_a)};
         },
         dispensas_da_classe_a,
         [](const Cenario& c) {
             return QStringList{
                 "delete from dispensas where naluno_classe = " + c.c(),
                 QString("update notas_bimestrais set cmedia_pb = '7,5', cconceito = null where naluno_classe = %1 "
                         "and ndisciplina_professor_classe = %2").arg(c.carlos).arg(c.aula_a)};
         },
         [](QDialog& j, Cenario&, const Outro& outro) {
             grade(j, "Grid3")->setCurrentCell(0, 2);
             aperta(j, "Command2", outro);
         },
         [](QDialog& j, Cenario&) { QCOMPARE(codigo_da_linha(grade(j, "Grid3"), 0), 0); }},

        {"dispensa de uma matrícula remanejada depois de mostrada",
         [](const Cenario&) { return QStringList(); },
         dispensas_da_classe_a,
         [](const Cenario& c) { return remaneja(c.carlos, c.classe_b); },
         [](QDialog& j, Cenario& c, const Outro& outro) {
             c.d.janelas << no_dialogo([&outro](QDialog* consulta) {
                 auto* g = consulta->findChild<QTableWidget*>("Grid2");
                 g->setCurrentCell(linha_com_texto(g, "Carlos Lima"), 1);
                 consulta->findChild<QLineEdit*>("Text1")->setText("atestado");
                 outro();
                 clica(consulta, "Command2");
             });
             clica(&j, "Command1");
         },
         [](QDialog& j, Cenario&) { QCOMPARE(codigo_da_linha(grade(j, "Grid3"), 0), 0); }},
    };
    return lista;
}

// Students "Cursando" more than once in one class.
int repetidos_cursando()
{
    return conta("select count(*) from (select naluno from alunos_classe where csituacao = 'Cursando' "
                 "group by naluno, nperiodo_curso_classe having count(*) > 1)");
}

}  // namespace

class TesteMovimentosVariosComputadores : public QObject {
    Q_OBJECT
private slots:
    void nada_sobre_o_que_mudou_data();
    void nada_sobre_o_que_mudou();
    void leitura_que_falha_nao_recusa_o_aluno_data();
    void leitura_que_falha_nao_recusa_o_aluno();
};

void TesteMovimentosVariosComputadores::nada_sobre_o_que_mudou_data()
{
    QTest::addColumn<int>("caso");
    for (int i = 0; i < casos().size(); ++i)
        QTest::newRow(casos()[i].nome) << i;
}

void TesteMovimentosVariosComputadores::nada_sobre_o_que_mudou()
{
    QFETCH(int, caso);
    const Caso& k = casos()[caso];
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    QVERIFY(executa_todos(k.antes(c), [](const QString& sql) { return executa_comando(sql); }));
    std::unique_ptr<QDialog> janela = k.mostra(c);
    QVERIFY(c.d.mensagens().isEmpty());

    QStringList depois_do_outro;
    bool outro_feito = false;
    bool mostrava_ao_avisar = false;
    c.d.ao_avisar = [&] {
        k.mostra_o_gravado(*janela, c);
        mostrava_ao_avisar = !QTest::currentTestFailed();
    };
    k.age(*janela, c, [&] {
        outro_feito = executa_todos(k.outro(c), [&](const QString& sql) { return c.banco.outro_executa(sql); });
        depois_do_outro = retrato_dos_movimentos();
    });
    QVERIFY(outro_feito);

    // Nothing of this desktop's operation was written: the other desktop's work stands as it left it.
    QCOMPARE(retrato_dos_movimentos(), depois_do_outro);
    QCOMPARE(repetidos_cursando(), 0);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().contains(MUDOU), qPrintable(c.d.ultima()));
    QVERIFY(mostrava_ao_avisar);
    c.d.ao_avisar = {};
    k.mostra_o_gravado(*janela, c);
}

// The database goes out of reach while the window is open: the move fails aloud, naming the database,
// and never says the student cannot be moved.
void TesteMovimentosVariosComputadores::leitura_que_falha_nao_recusa_o_aluno_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QStringList>("escolhas");  // "button=text" in order; the database goes after the last
    QTest::addColumn<QString>("recusa");
    const QString transferir = "Este aluno não pode ser transferido!";
    QTest::newRow("transferência, fora do ar depois da escolha do aluno")
        << "transferencia" << QStringList{"Command1=" + A, "Command2=Carlos Lima", "Command3=Escola Vizinha"}
        << transferir;
    QTest::newRow("transferência, fora do ar ao escolher o aluno")
        << "transferencia" << QStringList{"Command1=" + A, "Command3=Escola Vizinha", "Command2=Carlos Lima"}
        << transferir;
    QTest::newRow("remanejamento, fora do ar depois da escolha do aluno")
        << "remanejamento" << QStringList{"Command1=" + A, "Command2=Carlos Lima", "Command3=" + B}
        << "Este aluno não pode ser remanejado!";
}

void TesteMovimentosVariosComputadores::leitura_que_falha_nao_recusa_o_aluno()
{
    QFETCH(QString, janela);
    QFETCH(QStringList, escolhas);
    QFETCH(QString, recusa);
    Cenario c;
    if (!c.banco.ok())
        QFAIL(qPrintable(c.banco.erro()));
    const QStringList antes = retrato_dos_movimentos();
    std::unique_ptr<QDialog> w;
    if (janela == "transferencia")
        w = std::make_unique<frmTransferencias>();
    else
        w = std::make_unique<FrmRemanejamento>();
    bool fora_do_ar = false;
    for (int i = 0; i < escolhas.size(); ++i) {
        const QString texto = escolhas[i].section('=', 1);
        const bool ultima = i == escolhas.size() - 1;
        c.d.janelas << [&, texto, ultima](QDialog* consulta) {
            escolhe_na_consulta(texto)(consulta);
            if (ultima)
                fora_do_ar = c.banco.gfix({"-shut", "full", "-force", "0"});
        };
        clica(w.get(), escolhas[i].section('=', 0, 0));
    }
    QVERIFY(fora_do_ar);
    if (janela == "transferencia")
        filho<QLineEdit>(w.get(), "Text4")->setText("15/05/2013");
    clica(w.get(), "Command4");
    const QStringList mensagens = c.d.mensagens();
    QVERIFY(c.banco.gfix({"-online"}));

    QVERIFY2(!mensagens.contains(recusa), qPrintable(mensagens.join(" / ")));
    QVERIFY2(!mensagens.filter("não está acessível").isEmpty(), qPrintable(mensagens.join(" / ")));
    QVERIFY(w->result() != QDialog::Accepted);
    QCOMPARE(retrato_dos_movimentos(), antes);
}

QTEST_MAIN(TesteMovimentosVariosComputadores)
#include "test_movimentos_varios_computadores.moc"
