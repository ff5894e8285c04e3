// Exemptions: exempting a student from a lesson with the marks on the grade row, removing it, the
// dialog that picks the enrollment and the reason, and that both operations are all or nothing.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_dispensas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// The eleven grade columns in a fixed order. notas, lanca_notas and the expected lists in inclui
// and exclui all index by this order, so cconceito is at position 6.
const QStringList COLUNAS_NOTAS{"cmedia_pb",    "cmedia_sb", "cmedia_tb",   "cmedia_qb",           "ctotal_de_pontos",
                                "cmedia",       "cconceito", "crecuperacao", "cmedia_final",       "cconceito_professor",
                                "cresultado_final"};

// Grid1 lists the classes, grid2 (lower case, as the form names it) lists the lessons as
// "discipline - teacher", and Grid3 lists the exemptions.
struct Janela {
    FrmDispensas j;
    QTableWidget* Grid1;
    QTableWidget* grid2;
    QTableWidget* Grid3;
    Janela()
    {
        j.show();
        Grid1 = j.findChild<QTableWidget*>("Grid1");
        grid2 = j.findChild<QTableWidget*>("grid2");
        Grid3 = j.findChild<QTableWidget*>("Grid3");
    }
    void clica(const QString& botao) { j.findChild<QPushButton*>(botao)->click(); }
    // Column 2 of Grid3 reads "student - reason".
    QStringList dispensados() const
    {
        QStringList r;
        for (int linha = 0; linha < Grid3->rowCount(); ++linha)
            r << texto_da_celula(Grid3, linha, 2);
        return r;
    }
};

// The dialog: picks the student's row, types the reason, presses Ok.
std::function<void(QDialog*)> dispensa(const QString& aluno, const QString& motivo)
{
    // Queued in d.janelas and used up one per dialog the form opens, so two queued handlers serve
    // two clicks of Command1. Command2 is the dialog's Ok.
    return [aluno, motivo](QDialog* d) {
        auto* grade = d->findChild<QTableWidget*>("Grid2");
        grade->setCurrentCell(linha_com_texto(grade, aluno), 1);
        d->findChild<QLineEdit*>("Text1")->setText(motivo);
        d->findChild<QPushButton*>("Command2")->click();
    };
}

QStringList notas(int matricula, int aula)
{
    Registros r;
    r.abre("select " + COLUNAS_NOTAS.join(',') + " from notas_bimestrais where naluno_classe = ? and "
                                                 "ndisciplina_professor_classe = ?",
           {matricula, aula});
    QStringList v;
    // Returns an empty list when there is no grade row. Null cells become <null> so they differ
    // from empty or blank strings.
    for (int c = 0; c < r.colunas() && !r.vazio(); ++c)
        v << (r.campo(0, c).isNull() ? QString("<null>") : r.campo(0, c).toString());
    return v;
}

void lanca_notas(int matricula, int aula)
{
    // Fixed values in every column, with a comma as the decimal mark, so any later change to the
    // row shows up in a comparison.
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe," +
                                COLUNAS_NOTAS.join(',') + ") values (?,?,'7','8','6','9','30','7,5','B','','7,5','Bom','Aprovado')",
                            {matricula, aula}));
}
}

class TesteDispensas : public QObject {
    Q_OBJECT
    BancoTeste banco;
    fixture::Turma t;
    // Filled in init. Português has its own teacher so the two lessons read differently in grid2.
    int matematica = 0, portugues = 0;  // the two lessons of the class

private slots:
    void init();
    void inclui_data();
    void inclui();
    void inclui_duas_vezes_e_recusado();
    void inclusao_tudo_ou_nada();
    void exclui_data();
    void exclui();
    void exclusao_tudo_ou_nada();
    void dialogo_lista_toda_a_classe();
    void dialogo_cancelado_data();
    void dialogo_cancelado();
    void classe_sem_aulas();
    void lista_as_classes_do_nivel();
};

void TesteDispensas::init()
{
    QVERIFY(banco.recria());
    zera_globais();
    define_perfil(perfil_regular());
    t = fixture::turma(3);
    matematica = fixture::aula(t.classe, fixture::disciplina("Matemática"), t.professor);
    portugues = fixture::aula(t.classe, fixture::disciplina("Português"), fixture::professor("João Dias"));
    ano_letivo_atual = 2013;
}

void TesteDispensas::inclui_data()
{
    QTest::addColumn<bool>("na_segunda_aula");
    QTest::addColumn<bool>("com_notas");
    QTest::addColumn<QString>("motivo");
    // A reason holding a quote and SQL text must be stored exactly as typed.
    QTest::newRow("com notas") << false << true << "Atestado 'médico'; drop table alunos";
    QTest::newRow("sem notas") << false << false << "Religião";
    // An empty reason is accepted and stored empty.
    QTest::newRow("motivo vazio") << false << true << "";
    QTest::newRow("segunda aula") << true << true << "Educação física";
}

void TesteDispensas::inclui()
{
    QFETCH(bool, na_segunda_aula);
    QFETCH(bool, com_notas);
    QFETCH(QString, motivo);
    const int aula = na_segunda_aula ? portugues : matematica;
    const int outra = na_segunda_aula ? matematica : portugues;
    const int m = t.matriculas[1];  // Ana Beatriz
    // Both lessons get grades so the lesson not exempted can be proven unchanged.
    if (com_notas) {
        lanca_notas(m, aula);
        lanca_notas(m, outra);
    }
    const QStringList outra_antes = notas(m, outra);

    DialogosTeste d;
    Janela w;
    QCOMPARE(w.grid2->rowCount(), 2);
    // Moving to the lesson by keyboard shows its exemptions like a click does.
    w.grid2->setCurrentCell(linha_com_texto(w.grid2, na_segunda_aula ? "Português - João Dias" : "Matemática - Maria Souza"), 1);
    d.janelas << dispensa("Ana Beatriz", motivo);
    w.clica("Command1");

    // Clicking Command1 opens exactly one dialog, the student picker.
    QCOMPARE(d.janelas_abertas, QStringList{"FrmConsultaAlunoParaDispensa"});
    QVERIFY(d.mensagens().isEmpty());
    QCOMPARE(conta("select count(*) from dispensas"), 1);
    // conta returns the single value the query yields, here a code rather than a count.
    QCOMPARE(conta("select naluno_classe from dispensas"), m);
    QCOMPARE(conta("select ndisciplina_professor_classe from dispensas"), aula);
    QCOMPARE(consulta("select cmotivo from dispensas").toString(), motivo);
    QCOMPARE(w.dispensados(), QStringList{"Ana Beatriz - " + motivo});
    QCOMPARE(codigo_da_linha(w.Grid3), qint32(fixture::ultimo_codigo("dispensas")));
    // Column 1 of Grid3 holds the enrollment code.
    QCOMPARE(texto_da_celula(w.Grid3, 0, 1), QString::number(m));
    if (com_notas) {
        const QString x = " - ";
        // The exemption overwrites the first six columns and columns 7 and 8 with " - ", writes
        // Disp. into cconceito, and keeps the teacher's concept and the final result.
        QCOMPARE(notas(m, aula), (QStringList{x, x, x, x, x, x, "Disp.", x, x, "Bom", "Aprovado"}));
    } else {
        // Without an existing grade row, the exemption creates none.
        QCOMPARE(conta("select count(*) from notas_bimestrais where naluno_classe = ? and ndisciplina_professor_classe = ?",
                       {m, aula}),
                 0);
    }
    QCOMPARE(notas(m, outra), outra_antes);
    // The other lesson has no exemption to show.
    w.grid2->setCurrentCell(linha_com_texto(w.grid2, na_segunda_aula ? "Matemática" : "Português"), 1);
    QCOMPARE(w.Grid3->rowCount(), 0);
}

void TesteDispensas::inclui_duas_vezes_e_recusado()
{
    DialogosTeste d;
    Janela w;
    d.janelas << dispensa("Carlos Lima", "Um") << dispensa("Carlos Lima", "Dois");
    w.clica("Command1");
    w.clica("Command1");
    // The second exemption for the same student and lesson is refused, and the list keeps the
    // first reason.
    QCOMPARE(d.mensagens(), QStringList{"Este registro já existe. Por favor verifique!"});
    QCOMPARE(conta("select count(*) from dispensas"), 1);
    QCOMPARE(w.dispensados(), QStringList{"Carlos Lima - Um"});
}

void TesteDispensas::inclusao_tudo_ou_nada()
{
    lanca_notas(t.matriculas[0], matematica);
    const QStringList antes = notas(t.matriculas[0], matematica);
    // Makes every update of notas_bimestrais fail with this message. The exemption's insert must
    // then be undone too: no row, grades intact, empty list.
    recusa_no_banco("notas_bimestrais", "update", "1 = 1", "Notas bloqueadas");
    DialogosTeste d;
    Janela w;
    d.janelas << dispensa("Carlos Lima", "Atestado");
    w.clica("Command1");
    QCOMPARE(d.mensagens(), QStringList{"Notas bloqueadas"});
    QCOMPARE(conta("select count(*) from dispensas"), 0);
    QCOMPARE(notas(t.matriculas[0], matematica), antes);
    QCOMPARE(w.Grid3->rowCount(), 0);
}

void TesteDispensas::exclui_data()
{
    QTest::addColumn<bool>("resposta");
    QTest::newRow("sim") << true;
    QTest::newRow("não") << false;
}

void TesteDispensas::exclui()
{
    QFETCH(bool, resposta);
    const int m = t.matriculas[2];  // Bruno Costa
    lanca_notas(m, matematica);
    DialogosTeste d;
    Janela w;
    // Two exemptions, so removing one must leave the other.
    d.janelas << dispensa("Bruno Costa", "Atestado") << dispensa("Carlos Lima", "Viagem");
    w.clica("Command1");
    w.clica("Command1");
    QCOMPARE(w.dispensados().size(), 2);
    const QStringList marcadas = notas(m, matematica);

    // Searches column 2, where Bruno's row reads "Bruno Costa - Atestado".
    w.Grid3->setCurrentCell(linha_com_texto(w.Grid3, "Bruno Costa", 2), 2);
    d.respostas << resposta;
    w.clica("Command2");
    // The confirmation is asked whichever answer is given.
    QCOMPARE(d.registros.last().texto, QString("Deseja realmente excluir este registro?"));
    if (!resposta) {
        QCOMPARE(conta("select count(*) from dispensas"), 2);
        QCOMPARE(notas(m, matematica), marcadas);
        return;
    }
    QCOMPARE(conta("select count(*) from dispensas where naluno_classe = ?", {m}), 0);
    QCOMPARE(conta("select count(*) from dispensas"), 1);
    // The grades the exemption covered are cleared; what it overwrote does not come back.
    const QString n = "<null>";
    // After removal, the marked columns are null except cmedia, which holds two spaces. The
    // concept and result survive, and the earlier grades 7, 8 and so on stay lost.
    QCOMPARE(notas(m, matematica), (QStringList{n, n, n, n, n, "  ", n, n, n, "Bom", "Aprovado"}));
    QCOMPARE(w.dispensados(), QStringList{"Carlos Lima - Viagem"});
}

void TesteDispensas::exclusao_tudo_ou_nada()
{
    const int m = t.matriculas[0];
    lanca_notas(m, matematica);
    DialogosTeste d;
    Janela w;
    d.janelas << dispensa("Carlos Lima", "Atestado");
    w.clica("Command1");
    const QStringList marcadas = notas(m, matematica);
    // Deleting the exemption fails, so the marks written at inclusion must stay as they were.
    recusa_no_banco("dispensas", "delete", "1 = 1", "Dispensa bloqueada");
    w.clica("Command2");
    QCOMPARE(d.mensagens(), QStringList{"Dispensa bloqueada"});
    QCOMPARE(conta("select count(*) from dispensas"), 1);
    QCOMPARE(notas(m, matematica), marcadas);
    QCOMPARE(w.dispensados(), QStringList{"Carlos Lima - Atestado"});
}

void TesteDispensas::dialogo_lista_toda_a_classe()
{
    // Students in every non-course situation are still listed, because the dialog shows the whole
    // class.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Transferido' where ncodigo = ?", {t.matriculas[0]}));
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente' where ncodigo = ?", {t.matriculas[1]}));
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Remanejado' where ncodigo = ?", {t.matriculas[2]}));
    // A student of another class is not listed.
    const int outra = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"));
    fixture::matricula(fixture::aluno("Fora Da Classe"), outra);
    // The dialog loads its list at construction from this global, so it must be set first;
    // rowCount is checked before show.
    codigo_curso_escolhido = qint32(t.classe);
    FrmConsultaAlunoParaDispensa dlg;
    auto* grade = dlg.findChild<QTableWidget*>("Grid2");
    QCOMPARE(dlg.windowTitle(), QString("Consulta de alunos para dispensa"));
    QCOMPARE(grade->rowCount(), 3);
    QSet<int> codigos;
    for (int linha = 0; linha < 3; ++linha)
        codigos << codigo_da_linha(grade, linha);
    QCOMPARE(codigos, (QSet<int>{t.matriculas[0], t.matriculas[1], t.matriculas[2]}));
    const int linha = linha_com_texto(grade, "Ana Beatriz");
    // Column 2 holds the enrollment date.
    QCOMPARE(texto_da_celula(grade, linha, 2), QString("01/02/2013"));
    // Enter in the grid chooses.
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(textos_cortados(grade), QStringList());   // names and enrollment dates whole
    grade->setCurrentCell(linha, 1);
    dlg.findChild<QLineEdit*>("Text1")->setText("Motivo");
    // Return in the grid accepts the dialog. The choice and the reason come back through
    // codigo_aluno_escolhido and retorno.
    QTest::keyClick(grade, Qt::Key_Return);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(codigo_aluno_escolhido, qint32(t.matriculas[1]));
    QCOMPARE(retorno, QString("Motivo"));
}

void TesteDispensas::dialogo_cancelado_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("Cancelar") << "Command1";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("fechar") << "close";
    QTest::newRow("Ok sem alunos, depois Cancelar") << "vazia";
}

void TesteDispensas::dialogo_cancelado()
{
    QFETCH(QString, como);
    const int vazia = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"));
    codigo_curso_escolhido = qint32(como == "vazia" ? vazia : t.classe);
    // Non-empty starting values prove that cancelling resets them to 0 and "".
    codigo_aluno_escolhido = 5;
    retorno = "anterior";
    DialogosTeste d;
    d.janelas << [como](QDialog* dlg) {
        dlg->findChild<QLineEdit*>("Text1")->setText("Motivo");
        if (como == "esc")
            QTest::keyClick(dlg, Qt::Key_Escape);
        else if (como == "close")
            dlg->close();
        else if (como == "vazia") {
            dlg->findChild<QPushButton*>("Command2")->click();
            // If Ok on the empty list closed the dialog, the checks below fail on the chosen
            // values.
            if (!dlg->isVisible())
                return;  // the empty list chose something: the checks below fail
            dlg->findChild<QPushButton*>("Command1")->click();
        } else
            dlg->findChild<QPushButton*>(como)->click();
    };
    // The dialog's result code, checked for every way of closing.
    QCOMPARE(abre_janela<FrmConsultaAlunoParaDispensa>(), int(QDialog::Rejected));
    QCOMPARE(codigo_aluno_escolhido, qint32(0));
    QCOMPARE(retorno, QString(""));
}

void TesteDispensas::classe_sem_aulas()
{
    // With no lessons, grid2 and Grid3 are empty and both buttons must open nothing and show
    // nothing.
    QVERIFY(executa_comando("delete from disciplinas_professores_classes"));
    DialogosTeste d;
    Janela w;
    QCOMPARE(w.grid2->rowCount(), 0);
    QCOMPARE(w.Grid3->rowCount(), 0);
    w.clica("Command1");
    w.clica("Command2");
    QVERIFY(d.janelas_abertas.isEmpty());
    QVERIFY(d.registros.isEmpty());
}

void TesteDispensas::lista_as_classes_do_nivel()
{
    // modinf lists only its own classes; an exemption there has no grade row to mark.
    const int curso = fixture::curso("Maternal");
    // A level-3 class, the only one the Infantil profile lists.
    const int infantil = fixture::classe(fixture::curso_do_ano(curso, 2013, 3), fixture::tipo_classe("Inf"));
    const int m = fixture::matricula(fixture::aluno("Lia Prado", 3), infantil);
    const int aula = fixture::aula(infantil, fixture::disciplina("Recreação"), t.professor);
    define_perfil(perfil_infantil());
    DialogosTeste d;
    Janela w;
    QCOMPARE(w.Grid1->rowCount(), 1);
    QCOMPARE(texto_da_celula(w.Grid1, 0, 1), QString("Maternal - Anual - Inf"));
    QCOMPARE(w.grid2->rowCount(), 1);
    d.janelas << dispensa("Lia Prado", "Saúde");
    w.clica("Command1");
    QCOMPARE(conta("select count(*) from dispensas where naluno_classe = ? and ndisciplina_professor_classe = ?", {m, aula}), 1);
    // This level has no grade row, so the exemption writes only the dispensas row.
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 0);
    QCOMPARE(w.dispensados(), QStringList{"Lia Prado - Saúde"});
}

QTEST_MAIN(TesteDispensas)
#include "test_dispensas.moc"
