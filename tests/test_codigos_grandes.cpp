// Records whose codes lie past the 16-bit range, on databases whose generators were set past 32767 and
// past 65536 before the rows were made: every window loads, shows, prints and writes its own record, and
// the records made before (the ones a code cut to 16 bits would reach: 65541 gives 5) keep every row.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_usuario.h"
#include "consultas/frm_localiza_aluno.h"
#include "escola/consultas.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_dispensas.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_promocao.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_rematricula.h"
#include "escola/frm_transferencias.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include "nucleo/relatorio.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// One school's rows, always made in the same order, so that the second one, made after the generators
// were moved, has in every table the codes of the first plus the same step.
struct Escola {
    // The turma's alunos and matriculas lists follow this order, index 0 to 4, and the tests pick
    // students by that index.
    fixture::Turma t;        // class A: Carlos Lima 1, Ana Beatriz 2, Bruno Costa 3, Daniela Rocha 4, Eduardo Alves 5
    int classe_b = 0;        // class B of the same course of the year, with the same subjects
    int mat = 0, port = 0;   // the lessons of class A
    int escola = 0;          // another school
    int avulso = 0;          // a student without enrollment
    int destino = 0;         // a class of the next year
};

// Every insert goes through a generator, so repeating the same inserts in the same order on a
// database whose generators were all moved by N gives the second school's rows the first school's
// codes plus N; tipo reaches the students, the class and the next year's course of the year.
Escola monta(int tipo)
{
    using namespace fixture;
    Escola e;
    e.t = turma(5, tipo);
    e.classe_b = classe(e.t.curso_do_ano, tipo_classe("B"), e.t.professor);
    const int mat = disciplina("Matemática"), port = disciplina("Português");
    e.mat = aula(e.t.classe, mat, e.t.professor);
    e.port = aula(e.t.classe, port, e.t.professor);
    // Class B gets the same two subjects, so remanejamento_e_estorno can carry an enrollment's
    // grades over to it.
    aula(e.classe_b, mat, e.t.professor);
    aula(e.classe_b, port, e.t.professor);
    e.escola = escola();
    e.avulso = aluno("Otávio Avulso", tipo);
    // Any failed insert stops the whole run with qFatal, because the rows made after it would no
    // longer line up with the other school's codes.
    if (!executa_comando("insert into usuarios (cnome,csenha) values ('Secretária','-')"))
        qFatal("usuário: %s", qPrintable(erro_banco()));
    // The first school makes the 2014 year, and the second one reuses it instead of inserting a
    // second 2014 row.
    if (conta("select count(*) from ano_letivo where nano = 2014") == 0)
        ano(2014);
    e.destino = classe(curso_do_ano(curso("Segunda Série", "1", "2"), 2014, tipo), tipo_classe("A"));
    for (int m : e.t.matriculas) {
        // Two grade rows per enrollment: the first-bimester grade is the last digit of the
        // enrollment code (enrollment 65541 gives "1"), so a window that loads the wrong
        // enrollment shows a different grade; the second-bimester grade is always '5'.
        for (int a : {e.mat, e.port})
            if (!executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb,"
                                 "cmedia_sb) values (?,?,?,'5')",
                                 {m, a, QString::number(m % 10)}))
                qFatal("notas: %s", qPrintable(erro_banco()));
        // One absence row per enrollment (1, 2, 3 and 4 by bimester, total 10), and a remark that
        // ends with the enrollment's own code, which ficha reads back to prove it loaded the right
        // enrollment.
        if (!executa_comando("insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                             "ntotal_faltas) values (?,1,2,3,4,10)",
                             {m}) ||
            !executa_comando("update alunos_classe set cobs = 'Observação ' || ncodigo where ncodigo = ?", {m}))
            qFatal("faltas: %s", qPrintable(erro_banco()));
    }
    return e;
}

// The rows of the first school get names of their own, so that a lookup or a print tells them apart.
void renomeia_antiga()
{
    // Prefixes the old school's names with "Antigo"/"Antiga", so finding "Antig" in a print or a
    // lookup shows that an old row was reached; the WHERE filters limit which schools and teachers
    // are renamed.
    for (const char* sql : {"update alunos set cnome = 'Antigo ' || cnome", "update cursos set cnome = 'Antiga ' || cnome",
                            "update classes set cnome = 'Antiga ' || cnome", "update escolas set cnome = 'Antiga ' || cnome where ntipo = 1",
                            "update professores set cnome = 'Antiga ' || cnome where ncodigo > 0",
                            "update usuarios set cnome = 'Antiga ' || cnome"})
        if (!executa_comando(sql))
            qFatal("renomeia: %s", qPrintable(erro_banco()));
}

// Situation of one enrollment, read by the transfer, dropout and move tests before and after each
// undo.
QString situacao(int matricula)
{
    return consulta("select csituacao from alunos_classe where ncodigo = ?", {matricula}).toString();
}

// Makes the row of the grid whose hidden code is that current; false when none.
bool vai_ao_codigo(QTableWidget* g, int codigo)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (codigo_da_linha(g, r) == codigo) {
            g->setCurrentCell(r, 1);
            return true;
        }
    return false;
}

// Every enrollment, grade and absence row but those of one enrollment.
QStringList linhas_sem_a_matricula(int matricula)
{
    QStringList r;
    for (const char* sql : {"select * from alunos_classe where ncodigo <> ? order by ncodigo",
                            "select * from notas_bimestrais where naluno_classe <> ? order by naluno_classe, "
                            "ndisciplina_professor_classe",
                            "select * from faltas_bimestrais where naluno_classe <> ? order by ncodigo"})
        r << linhas_em_texto(sql, {matricula});
    return r;
}

// While an object of this type exists, the report layer's capture hook appends each print to
// impressoes; the destructor removes the hook, so the capture ends with the object's scope.
struct Captura {
    QList<Impressao> impressoes;
    Captura() { ControleRelatorio::define_captura([this](const Impressao& i) { impressoes << i; }); }
    ~Captura() { ControleRelatorio::define_captura({}); }
};

}  // namespace

class TesteCodigosGrandes : public QObject {
    Q_OBJECT
    std::unique_ptr<BancoTeste> banco;
    // Recreated in prepara and dropped in cleanup, so queued answers and recorded messages never
    // carry over from one test to the next.
    std::unique_ptr<DialogosTeste> d;
    Escola antiga, nova;
    int inicio = 0;          // first code of the new school's rows in every table
    QStringList antes;       // the rows of the old school

    // Both schools on a fresh database, the new one made after every generator was moved to start.
    void prepara(int tipo = 2)
    {
        QFETCH(int, gerador);
        QVERIFY(banco->recria());
        zera_globais();
        define_perfil(tipo == 3 ? perfil_infantil() : perfil_regular());
        antiga = monta(tipo);
        renomeia_antiga();
        QVERIFY(fixture::codigos_a_partir_de(gerador + 1));
        nova = monta(tipo);
        inicio = gerador + 1;
        // The first new code is gerador+1, so these equalities hold only if the old school started
        // at 1 and both schools made the same inserts.
        QCOMPARE(nova.t.alunos[0], antiga.t.alunos[0] + gerador);
        QCOMPARE(nova.t.matriculas[4], antiga.t.matriculas[4] + gerador);
        // Snapshot of every row with a code below inicio, that is, the old school's rows;
        // antiga_intacta compares against it.
        antes = retrato_abaixo_de(inicio);
        // Set after zera_globais, which runs inside prepara and clears the shared globals.
        ano_letivo_atual = 2013;
        d = std::make_unique<DialogosTeste>();
    }
    // The old school's rows as they were made.
    void antiga_intacta() { QCOMPARE(retrato_abaixo_de(inicio), antes); }

    // Two data rows: 32767 is the largest signed 16-bit value and 65536 is 2^16.
    static void geradores()
    {
        QTest::addColumn<int>("gerador");
        QTest::newRow("códigos além de 32767") << 32767;
        QTest::newRow("códigos além de 65536") << 65536;
    }

private slots:
    void initTestCase() { banco = std::make_unique<BancoTeste>(); }
    // Runs after every test, including failed ones.
    void cleanup() { d.reset(); }

    void cadastro_do_aluno_data() { geradores(); }
    void cadastro_do_aluno();
    void cadastros_do_modcad_data() { geradores(); }
    void cadastros_do_modcad();
    void matriculas_data() { geradores(); }
    void matriculas();
    void matriculas_impressas_data() { geradores(); }
    void matriculas_impressas();
    void ficha_data() { geradores(); }
    void ficha();
    void finaliza_e_boletim_data() { geradores(); }
    void finaliza_e_boletim();
    void remanejamento_e_estorno_data() { geradores(); }
    void remanejamento_e_estorno();
    void transferencia_e_estorno_data() { geradores(); }
    void transferencia_e_estorno();
    void desistencia_e_estorno_data() { geradores(); }
    void desistencia_e_estorno();
    void dispensa_e_exclusao_data() { geradores(); }
    void dispensa_e_exclusao();
    void rematricula_data() { geradores(); }
    void rematricula();
    void promocao_data() { geradores(); }
    void promocao();
    void consultas_data() { geradores(); }
    void consultas();
    void localiza_aluno_data() { geradores(); }
    void localiza_aluno();
};

void TesteCodigosGrandes::cadastro_do_aluno()
{
    prepara();
    frmCadAluno j;
    j.show();
    auto* g = j.findChild<QTableWidget*>("grid1");
    auto* nome = j.findChild<QLineEdit*>("Text1");
    // Loads the student of the row.
    g->setCurrentCell(linha_com(g, "Ana Beatriz"), 1);
    QCOMPARE(codigo_da_linha(g), qint32(nova.t.alunos[1]));
    QCOMPARE(nome->text(), QString("Ana Beatriz"));
    // Saves onto that student.
    nome->setText("Ana Beatriz Souza");
    j.findChild<QPushButton*>("CmdOk")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(consulta("select cnome from alunos where ncodigo = ?", {nova.t.alunos[1]}).toString(),
             QString("Ana Beatriz Souza"));
    // Deletes that student.
    g->setCurrentCell(linha_com(g, "Otávio Avulso"), 1);
    QCOMPARE(nome->text(), QString("Otávio Avulso"));
    // Answers the deletion prompt with yes.
    d->respostas << true;
    j.findChild<QPushButton*>("CmdExcluir")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(conta("select count(*) from alunos where ncodigo = ?", {nova.avulso}), 0);
    // The new school made six students; one was deleted here, so five remain at or above inicio.
    QCOMPARE(conta("select count(*) from alunos where ncodigo >= ?", {inicio}), 5);
    antiga_intacta();
}

// A register of modcad (the register pattern) and the users register: the row loads, is saved and is
// deleted.
void TesteCodigosGrandes::cadastros_do_modcad()
{
    prepara();
    const struct { const char* tabela; QString nome, novo; int codigo; } casos[] = {
        {"escolas", "Escola Vizinha", "Escola Vizinha Nova", nova.escola},
        {"usuarios", "Secretária", "Secretária Nova", fixture::ultimo_codigo("usuarios")},
    };
    for (const auto& c : casos) {
        std::unique_ptr<QDialog> j;
        // The table name picks the window: the external-school register or the users register.
        if (QString(c.tabela) == "escolas")
            j = std::make_unique<FrmEscolaExterna>();
        else
            j = std::make_unique<FrmCadusuario>();
        j->show();
        auto* g = j->findChild<QTableWidget*>("grid1");
        auto* nome = j->findChild<QLineEdit*>("Text1");
        g->setCurrentCell(linha_com(g, c.nome), 1);
        QCOMPARE(codigo_da_linha(g), qint32(c.codigo));
        QCOMPARE(nome->text(), c.nome);
        nome->setText(c.novo);
        j->findChild<QPushButton*>("CmdOk")->click();
        QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
        QCOMPARE(consulta(QString("select cnome from %1 where ncodigo = ?").arg(c.tabela), {c.codigo}).toString(), c.novo);
        g->setCurrentCell(linha_com(g, c.novo), 1);
        d->respostas << true;
        j->findChild<QPushButton*>("CmdExcluir")->click();
        QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
        QCOMPARE(conta(QString("select count(*) from %1 where ncodigo = ?").arg(c.tabela), {c.codigo}), 0);
    }
    antiga_intacta();
}

void TesteCodigosGrandes::matriculas()
{
    prepara();
    FrmMatriculas w;
    auto* g1 = w.findChild<QTableWidget*>("Grid1");
    auto* g2 = w.findChild<QTableWidget*>("Grid2");
    QVERIFY(vai_ao_codigo(g1, nova.t.classe));
    // The class was found by its full code, and its students fill the second grid.
    QVERIFY(linha_com(g2, "Ana Beatriz", 2) > 0);

    // Add: the student without enrollment, chosen in the lookup.
    d->janelas << no_dialogo([](QDialog* j) {
        j->findChild<QPushButton*>("Command2")->click();
        j->findChild<QLineEdit*>("Text1")->setText("03/02/2013");
        j->findChild<QLineEdit*>("Text3")->setText("6");
        j->findChild<QPushButton*>("Command1")->click();
    }) << escolhe_na_consulta("Otávio Avulso");
    w.findChild<QPushButton*>("Command1")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    // Roll number 6 follows the five students already in the class.
    QCOMPARE(conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ? and nchamada = 6",
                   {nova.avulso, nova.t.classe}),
             1);

    // Change: Ana's roll number.
    QVERIFY(vai_ao_codigo(g2, nova.t.matriculas[1]));
    d->janelas << no_dialogo([](QDialog* j) {
        j->findChild<QLineEdit*>("Text3")->setText("9");
        j->findChild<QPushButton*>("Command1")->click();
    });
    w.findChild<QPushButton*>("Command5")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {nova.t.matriculas[1]}), 9);
    // The change touches only the roll number; the enrollment still points at the same student.
    QCOMPARE(conta("select naluno from alunos_classe where ncodigo = ?", {nova.t.matriculas[1]}), nova.t.alunos[1]);

    // Delete: Eduardo's enrollment with its grades and absences.
    QVERIFY(vai_ao_codigo(g2, nova.t.matriculas[4]));
    d->respostas << true;
    w.findChild<QPushButton*>("Command2")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(conta("select count(*) from alunos_classe where ncodigo = ?", {nova.t.matriculas[4]}), 0);
    // Deleting the enrollment also removes its grade rows.
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {nova.t.matriculas[4]}), 0);

    // Renumbering: the class in the order of the names.
    d->respostas << true;
    w.findChild<QPushButton*>("Command4")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    const QList<int> ordem{nova.t.matriculas[1], nova.t.matriculas[2], nova.t.matriculas[0], nova.t.matriculas[3]};
    for (int k = 0; k < ordem.size(); ++k)
        QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {ordem[k]}), k + 1);
    antiga_intacta();
}

void TesteCodigosGrandes::matriculas_impressas()
{
    prepara();
    Captura cap;
    FrmMatriculas w;
    auto* g2 = w.findChild<QTableWidget*>("Grid2");
    QVERIFY(vai_ao_codigo(w.findChild<QTableWidget*>("Grid1"), nova.t.classe));
    w.findChild<QAction*>("ListaPiloto")->trigger();
    QVERIFY(vai_ao_codigo(g2, nova.t.matriculas[2]));
    w.findChild<QAction*>("MatriculaDoAluno")->trigger();
    d->respostas << true;
    w.findChild<QAction*>("MatriculaDaClasse")->trigger();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    // One pilot list, one enrollment form for the chosen student, and one per enrollment for the
    // whole class after its prompt: 1 + 1 + 5.
    QCOMPARE(cap.impressoes.size(), 7);
    // Each print filters on the full code, so a code cut to 16 bits would select an old row and
    // bring in an "Antig" name.
    QCOMPARE(cap.impressoes[0].formula, QString("{lista_piloto_etr.codigo}=%1").arg(nova.t.classe));
    QCOMPARE(cap.impressoes[1].formula, QString("{alunos_classe.ncodigo}=%1").arg(nova.t.matriculas[2]));
    QVERIFY(cap.impressoes[1].texto.contains("Bruno Costa"));
    for (int k = 0; k < 5; ++k)
        QCOMPARE(cap.impressoes[2 + k].formula, QString("{alunos_classe.ncodigo}=%1").arg(nova.t.matriculas[k]));
    for (const Impressao& i : cap.impressoes) {
        QVERIFY(i.registros > 0);
        QVERIFY2(!i.texto.contains("Antig"), qPrintable(i.formula + "\n" + i.texto));
    }
    QVERIFY(cap.impressoes[0].texto.contains("Eduardo Alves"));
    antiga_intacta();
}

void TesteCodigosGrandes::ficha()
{
    prepara();
    const int ana = nova.t.matriculas[1];
    const QStringList outras_antes = linhas_sem_a_matricula(ana);
    // Both globals are set before Ficha is built, because it opens the class they name.
    codigo_curso_escolhido = qint32(nova.t.classe);
    retorno = "Primeira Série - A - Anual";
    Ficha f;
    QVERIFY(f.ok);
    f.mostra_aluno(linha_com(f.alunos(), "Ana Beatriz", 2));
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(ana));
    // Shows her remark, absences and grades.
    QCOMPARE(f.filho<QPlainTextEdit>("Text6")->toPlainText(), QString("Observação %1").arg(ana));
    QCOMPARE(f.caixa(4)->text(), QString("4"));
    QCOMPARE(f.linha(1).first(), QString::number(ana % 10));
    QCOMPARE(f.linha(2).first(), QString::number(ana % 10));
    // Saves onto her.
    QVERIFY(f.digita(1, 2, "9"));
    f.sai_da_caixa(1, "7");
    f.filho<QPlainTextEdit>("Text6")->setPlainText("Nova observação");
    f.botao("Gravar")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {ana}).toString(), QString("Nova observação"));
    QCOMPARE(consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ? and ndisciplina_professor_classe = ?",
                      {ana, nova.mat})
                 .toString(),
             QString("9"));
    QCOMPARE(conta("select nfalta_pb from faltas_bimestrais where naluno_classe = ?", {ana}), 7);
    // Still two grade rows and one absence row: saving changed the rows and added none.
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {ana}), 2);
    QCOMPARE(conta("select count(*) from faltas_bimestrais where naluno_classe = ?", {ana}), 1);
    // No other enrollment's rows changed.
    QCOMPARE(linhas_sem_a_matricula(ana), outras_antes);
    antiga_intacta();
}

void TesteCodigosGrandes::finaliza_e_boletim()
{
    prepara();
    // All students of the class are marked approved before the report and the finalization run.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = ?",
                            {nova.t.classe}));
    antes = retrato_abaixo_de(inicio);
    codigo_curso_escolhido = qint32(nova.t.classe);
    retorno = "Primeira Série - A - Anual";
    {
        Captura cap;
        Ficha f;
        QVERIFY(f.ok);
        f.mostra_aluno(linha_com(f.alunos(), "Bruno Costa", 2));
        f.acao("FichaNotaFrequencia")->trigger();
        QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
        QCOMPARE(cap.impressoes.size(), 1);
        QCOMPARE(cap.impressoes[0].formula,
                 QString("{CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE}=%1").arg(nova.t.matriculas[2]));
        QVERIFY(cap.impressoes[0].texto.contains("Bruno Costa"));
        QVERIFY2(!cap.impressoes[0].texto.contains("Antig"), qPrintable(cap.impressoes[0].texto));
        // The result workbook of the class.
        QTemporaryDir pasta;
        // The program folder and the file opener are redirected: the opener records each file and
        // reports success instead of opening it.
        define_pasta_programas(pasta.path());
        QStringList abertos;
        define_abertura([&](const QString& arquivo) {
            abertos << arquivo;
            return true;
        });
        QTemporaryDir casa;
        // HOME points at a temporary folder only while the workbook is made, and is then restored.
        const QByteArray casa_antes = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(casa.path()));
        f.acao("ResultadoFinal")->trigger();
        qputenv("HOME", casa_antes);
        define_abertura({});
        define_pasta_programas({});
        QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
        QCOMPARE(abertos.size(), 1);
        // The workbook was made for the class's full code, and its students come back in roll
        // order.
        QCOMPARE(classe_do_resultado(), qint32(nova.t.classe));
        ResultadoDaClasse r;
        QVERIFY(le_resultado_final(classe_do_resultado(), r));
        QStringList nomes;
        for (const auto& a : r.alunos)
            nomes << a.nome;
        QCOMPARE(nomes, (QStringList{"Carlos Lima", "Ana Beatriz", "Bruno Costa", "Daniela Rocha", "Eduardo Alves"}));
        d->respostas << true;
        f.botao("Finalizar")->click();
        QCOMPARE(d->ultima(), QString("Classe finalizada com sucesso!"));
    }
    QCOMPARE(consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {nova.t.classe}).toString(),
             QString("Finalizada"));
    antiga_intacta();
}

void TesteCodigosGrandes::remanejamento_e_estorno()
{
    prepara();
    // Snapshot taken before the move; undoing it must restore exactly the same movements.
    const QStringList movimentos = retrato_dos_movimentos();
    {
        FrmRemanejamento w;
        escolhe_pelos_botoes(w, *d, {{"Command1", "Primeira Série - A - Anual"}, {"Command2", "Ana Beatriz"},
                                     {"Command3", "Primeira Série - B - Anual"}});
        w.findChild<QPushButton*>("Command4")->click();
        QCOMPARE(d->mensagens(), QStringList{"Ok! este aluno foi remanejado com sucesso!"});
    }
    QCOMPARE(situacao(nova.t.matriculas[1]), QString("Remanejado"));
    const int nova_matricula =
        conta("select ncodigo from alunos_classe where naluno = ? and nperiodo_curso_classe = ?",
              {nova.t.alunos[1], nova.classe_b});
    // The new enrollment in class B is a new row, so its code comes after inicio.
    QVERIFY(nova_matricula > inicio);
    // The move copies both grade rows and the absence row to the new enrollment.
    QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ?", {nova_matricula}), 2);
    QCOMPARE(conta("select nfalta_qb from faltas_bimestrais where naluno_classe = ?", {nova_matricula}), 4);
    antiga_intacta();
    // Clears the recorded messages, so the next check sees only those of the undo.
    d->limpa();
    FrmDesfazRemanejamento w;
    estorna_na_linha(w, linha_da_matricula(w, nova.t.matriculas[1]));
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(retrato_dos_movimentos(), movimentos);
    antiga_intacta();
}

void TesteCodigosGrandes::transferencia_e_estorno()
{
    prepara();
    // Snapshot of every other enrollment's rows before the transfer.
    const QStringList outras = linhas_sem_a_matricula(nova.t.matriculas[1]);
    {
        frmTransferencias w;
        // The external school is chosen by name; the old one was renamed with "Antiga", so the new
        // school's code is picked.
        escolhe_pelos_botoes(w, *d, {{"Command1", "Primeira Série - A - Anual"}, {"Command2", "Ana Beatriz"},
                                     {"Command3", "Escola Vizinha"}});
        w.findChild<QLineEdit*>("Text4")->setText("02/05/2013");
        w.findChild<QPlainTextEdit*>("Text5")->setPlainText("Mudou");
        w.findChild<QPushButton*>("Command4")->click();
        QCOMPARE(d->mensagens(), QStringList{"Ok! O aluno foi transferido com sucesso!"});
    }
    QCOMPARE(situacao(nova.t.matriculas[1]), QString("Transferido"));
    QCOMPARE(conta("select nescola from transferencias where naluno_classe = ?", {nova.t.matriculas[1]}), nova.escola);
    antiga_intacta();
    d->limpa();
    frmDesfazTransferencia w;
    estorna_na_linha(w, linha_da_matricula(w, nova.t.matriculas[1]));
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(situacao(nova.t.matriculas[1]), QString("Cursando"));
    // Undoing the transfer deletes its row; the old school has none, so the table is empty.
    QCOMPARE(conta("select count(*) from transferencias"), 0);
    QCOMPARE(linhas_sem_a_matricula(nova.t.matriculas[1]), outras);
    antiga_intacta();
}

void TesteCodigosGrandes::desistencia_e_estorno()
{
    prepara();
    FrmAlunosDesistentes w;
    w.show();
    auto* g1 = w.findChild<QTableWidget*>("Grid1");
    auto* g2 = w.findChild<QTableWidget*>("Grid2");
    QVERIFY(vai_ao_codigo(g1, nova.t.classe));
    // The class is found by code, and then the student's row is clicked before the date and reason
    // are typed.
    clica_na_linha(g2, linha_com_texto(g2, "Ana Beatriz"));
    w.findChild<QLineEdit*>("Text1")->setText("03/06/2013");
    w.findChild<QLineEdit*>("Text2")->setText("Viajou");
    w.findChild<QPushButton*>("Command1")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(situacao(nova.t.matriculas[1]), QString("Desistente"));
    antiga_intacta();
    clica_na_linha(g2, linha_com_texto(g2, "Ana Beatriz"));
    d->respostas << true;
    // Command2 undoes the dropout after its prompt, and the enrollment goes back to "Cursando".
    w.findChild<QPushButton*>("Command2")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(situacao(nova.t.matriculas[1]), QString("Cursando"));
    antiga_intacta();
}

void TesteCodigosGrandes::dispensa_e_exclusao()
{
    prepara();
    FrmDispensas w;
    w.show();
    QVERIFY(vai_ao_codigo(w.findChild<QTableWidget*>("Grid1"), nova.t.classe));
    // The lower-case "grid2" lists the class's lessons; Grid3 lists its exemptions.
    auto* g2 = w.findChild<QTableWidget*>("grid2");
    auto* g3 = w.findChild<QTableWidget*>("Grid3");
    QVERIFY(vai_ao_codigo(g2, nova.mat));
    // Inside the exemption dialog the student's row is chosen, a reason is typed and Command2
    // confirms.
    d->janelas << no_dialogo([](QDialog* j) {
        auto* g = j->findChild<QTableWidget*>("Grid2");
        g->setCurrentCell(linha_com_texto(g, "Ana Beatriz"), 1);
        j->findChild<QLineEdit*>("Text1")->setText("Atestado");
        j->findChild<QPushButton*>("Command2")->click();
    });
    w.findChild<QPushButton*>("Command1")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(conta("select count(*) from dispensas where naluno_classe = ? and ndisciplina_professor_classe = ?",
                   {nova.t.matriculas[1], nova.mat}),
             1);
    // An exemption sets the concept of the matching grade row to "Disp.".
    QCOMPARE(consulta("select cconceito from notas_bimestrais where naluno_classe = ? and ndisciplina_professor_classe = ?",
                      {nova.t.matriculas[1], nova.mat})
                 .toString(),
             QString("Disp."));
    antiga_intacta();
    // The exemption is picked by the student's name in column 2 and deleted after its prompt.
    g3->setCurrentCell(linha_com_texto(g3, "Ana Beatriz", 2), 2);
    d->respostas << true;
    w.findChild<QPushButton*>("Command2")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(conta("select count(*) from dispensas"), 0);
    antiga_intacta();
}

void TesteCodigosGrandes::rematricula()
{
    prepara();
    // The class and its students are marked approved and finished before the rematriculation
    // window is opened.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = ?",
                            {nova.t.classe}));
    QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?",
                            {nova.t.classe}));
    antes = retrato_abaixo_de(inicio);
    FrmRematricula w;
    w.show();
    d->janelas << escolhe_na_consulta("Primeira Série - A - Anual");
    w.findChild<QPushButton*>("Command4")->click();
    auto* anos = w.findChild<QComboBox*>("Combo2");
    anos->setCurrentIndex(anos->findText("2014"));
    // QComboBox emits activated only on user interaction, so the test emits it itself to make the
    // window load the 2014 classes.
    emit anos->activated(anos->currentIndex());
    d->janelas << escolhe_na_consulta("Segunda Série - A - Anual");
    w.findChild<QPushButton*>("Command3")->click();
    w.findChild<QLineEdit*>("Text1")->setText("10/02/2014");
    // All five students of the class are listed for rematriculation.
    QCOMPARE(w.findChild<QListWidget*>("List1")->count(), 5);
    w.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(d->mensagens(), QStringList{"Ok! Os alunos foram rematriculados com sucesso!"});
    Registros r;
    QVERIFY(r.abre("select naluno from alunos_classe where nperiodo_curso_classe = ? order by naluno", {nova.destino}));
    QList<int> alunos;
    for (const QVariantList& l : r.linhas())
        alunos << l.value(0).toInt();
    // The target class gets exactly the five students, in code order, which is the order they were
    // made.
    QCOMPARE(alunos, nova.t.alunos);
    antiga_intacta();
}

void TesteCodigosGrandes::promocao()
{
    // Type 3 builds the school under the infantil profile, which this window is tested with.
    prepara(3);
    FrmPromocao w;
    w.show();
    QVERIFY(vai_ao_codigo(w.findChild<QTableWidget*>("Grid1"), nova.t.classe));
    d->respostas << true;
    // The label works as a button: after its prompt the class is finished and its five students
    // approved.
    QTest::mouseClick(w.findChild<QLabel*>("Image5"), Qt::LeftButton);
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {nova.t.classe}).toString(),
             QString("Finalizada"));
    QCOMPARE(conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and csituacao = 'Aprovado'",
                   {nova.t.classe}),
             5);
    antiga_intacta();
    d->respostas << true;
    // The other label reverses it: the class is in progress again and its students back to
    // "Cursando".
    QTest::mouseClick(w.findChild<QLabel*>("Image1"), Qt::LeftButton);
    QCOMPARE(consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {nova.t.classe}).toString(),
             QString("Em andamento"));
    QCOMPARE(conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and csituacao = 'Cursando'",
                   {nova.t.classe}),
             5);
    antiga_intacta();
}

void TesteCodigosGrandes::consultas()
{
    prepara();
    // Each lookup, its row chosen by its text, hands back the code of that row.
    auto escolhe = [&](auto* janela, const QString& texto) {
        d->janelas << escolhe_na_consulta(texto);
        mostra_modal(janela);
        delete janela;
    };
    escolhe(new FrmConsultaCursos, "Primeira Série");
    QCOMPARE(int(codigo_curso_escolhido), nova.t.curso);
    escolhe(new FrmConsultaCursosdoAno, "Primeira Série - Anual");
    QCOMPARE(int(codigo_curso_escolhido), nova.t.curso_do_ano);
    escolhe(new FrmConsultaClasses, "B");
    // The class type B was inserted right after the one turma made, so its code is one higher.
    QCOMPARE(int(codigo_classe_escolhida), nova.t.tipo_classe + 1);
    escolhe(new FrmConsultaAlunos, "Otávio Avulso");
    QCOMPARE(int(codigo_aluno_escolhido), nova.avulso);
    escolhe(new FrmConsultaCursosClassesDoAno, "Primeira Série - B - Anual");
    QCOMPARE(int(codigo_curso_escolhido), nova.classe_b);
    // This lookup lists the students of the class in the shared global; the class-B lookup before
    // it left class B there, so it is set back to class A.
    codigo_curso_escolhido = qint32(nova.t.classe);
    escolhe(new FrmConsultaAlunosDaClasse, "Daniela Rocha");
    // This lookup returns the enrollment code, not the student code.
    QCOMPARE(int(codigo_aluno_escolhido), nova.t.matriculas[3]);
    escolhe(new FrmConsultaEscola, "Escola Vizinha");
    QCOMPARE(int(codigo_escola_escolhida), nova.escola);
    escolhe(new frmConsultaProfessor, "Maria Souza");
    QCOMPARE(int(codigo_professor_escolhido), nova.t.professor);
}

void TesteCodigosGrandes::localiza_aluno()
{
    prepara();
    FrmLocalizaAluno j;
    // The window reads the student code from the shared global when Command1 is clicked.
    codigo_aluno_escolhido = qint32(nova.t.alunos[3]);
    j.findChild<QPushButton*>("Command1")->click();
    QVERIFY2(d->mensagens().isEmpty(), qPrintable(d->ultima()));
    QCOMPARE(j.findChild<QLineEdit*>("Text5")->text(), QString("Primeira Série"));
    // The fourth student has roll number 4.
    QCOMPARE(j.findChild<QLineEdit*>("Text11")->text(), QString("4"));
    QCOMPARE(j.findChild<QLineEdit*>("Text8")->text(), QString("Cursando"));
}

QTEST_MAIN(TesteCodigosGrandes)
#include "test_codigos_grandes.moc"
