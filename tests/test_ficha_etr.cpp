// The grade and absence sheet of modetr: two bimesters in the classes of a semester offering (periods 5
// and 6), four in those of the annual one (7); the grid, the absence boxes, the computation, the save
// and the report card follow the period of the class's course of the year.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_ficha_notas_faltas.h"
#include "escola/notas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {
const QString ASTERISCOS = "****************";

// One ETR class of the given period with two lessons and two students in course.
struct Cenario {
    int classe = 0, matematica = 0, portugues = 0;
    QList<int> matriculas;   // Carla Dias (nº 1), Davi Melo (nº 2)
};

Cenario cenario(int periodo)
{
    Cenario c;
    ano_letivo_atual = qint16(fixture::ano(2013));
    const int cda = fixture::curso_do_ano(fixture::curso("Técnico em Informática"), 2013, 1, periodo);
    c.classe = fixture::classe(cda, fixture::tipo_classe("A"));
    const int professor = fixture::professor("Paula Reis");
    c.matematica = fixture::aula(c.classe, fixture::disciplina("Matemática"), professor);
    c.portugues = fixture::aula(c.classe, fixture::disciplina("Português"), professor);
    c.matriculas << fixture::matricula(fixture::aluno("Carla Dias", 1), c.classe, "Cursando", 1)
                 << fixture::matricula(fixture::aluno("Davi Melo", 1), c.classe, "Cursando", 2);
    codigo_curso_escolhido = qint32(c.classe);
    retorno = "Técnico em Informática - A";
    return c;
}

void media_da_escola(double media)
{
    QVERIFY(executa_comando("update sistema set nmedia = ? where ncodigo = 1", {media}));
}

// A row of a table as texts, "<null>" for a null column; empty when there is no row.
QStringList linha_gravada(const QString& sql, const QVariantList& valores)
{
    Registros r;
    r.abre(sql, valores);
    QStringList l;
    for (int c = 0; c < r.colunas() && !r.vazio(); ++c)
        l << (r.campo(0, c).isNull() ? QString("<null>") : r.campo(0, c).toString());
    return l;
}

QStringList notas_gravadas(int matricula, int aula)
{
    return linha_gravada("select cmedia_pb,cmedia_sb,cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,cconceito,"
                         "crecuperacao,cmedia_final,cconceito_professor,cresultado_final from notas_bimestrais "
                         "where naluno_classe = ? and ndisciplina_professor_classe = ?",
                         {matricula, aula});
}

QStringList faltas_gravadas(int matricula)
{
    return linha_gravada("select nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas from faltas_bimestrais "
                         "where naluno_classe = ?",
                         {matricula});
}
}

class TesteFichaEtr : public QObject {
    Q_OBJECT
private slots:
    void init() { define_perfil(perfil_etr()); }
    void cleanup() { define_perfil(perfil_regular()); }
    void forma_pelo_periodo_data();
    void forma_pelo_periodo();
    void ficha_da_classe_data();
    void ficha_da_classe();
    void calculos_data();
    void calculos();
    void grava_data();
    void grava();
    void gravacao_falha_sem_mudar_nada();
    void textos_inteiros();
    void destrava_sem_as_caixas_do_semestre();
    void boletim_data();
    void boletim();
};

void TesteFichaEtr::forma_pelo_periodo_data()
{
    QTest::addColumn<QString>("periodo");
    QTest::addColumn<int>("antes");
    QTest::addColumn<int>("bimestres");
    QTest::addColumn<int>("colunas");
    QTest::addColumn<QString>("boletim");
    QTest::newRow("primeiro semestre") << "5" << 0 << 2 << 9 << "ficha_semestral.rpt";
    QTest::newRow("segundo semestre, depois de uma anual") << "6" << 4 << 2 << 9 << "ficha_semestral.rpt";
    QTest::newRow("anual, depois de uma semestral") << "7" << 2 << 4 << 11 << "ficha_anual.rpt";
    QTest::newRow("outro período, depois de uma semestral") << "8" << 2 << 2 << 9 << "ficha_semestral.rpt";
    QTest::newRow("outro período, a primeira") << "8" << 0 << 0 << 11 << "ficha_anual.rpt";
    QTest::newRow("sem período") << "" << 0 << 0 << 11 << "ficha_anual.rpt";
}

// The number of bimesters a period gives, and the size and report card of the ETR sheet for it.
void TesteFichaEtr::forma_pelo_periodo()
{
    QFETCH(QString, periodo);
    QFETCH(int, antes);
    QFETCH(int, bimestres);
    QFETCH(int, colunas);
    QFETCH(QString, boletim);
    const qint16 q = bimestres_do_periodo(periodo, qint16(antes));
    QCOMPARE(int(q), bimestres);
    const FormaFicha f = forma_ficha(perfil_etr(), q);
    QCOMPARE(f.colunas(), colunas);
    QCOMPARE(f.modelo_boletim, boletim);
    QCOMPARE(f.zoom_boletim, 90);
    // The Regular sheet does not change with the bimesters.
    const FormaFicha reg = forma_ficha(perfil_regular(), q);
    QCOMPARE(reg.colunas(), 13);
    QCOMPARE(reg.modelo_boletim, QString("ficha_anual_Reg.rpt"));
    QCOMPARE(reg.zoom_boletim, 63);
}

void TesteFichaEtr::ficha_da_classe_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QStringList>("cabecalho");
    QTest::addColumn<QVector<int>>("larguras");
    QTest::addColumn<bool>("semestral");
    const QStringList fim = {"Total de pontos", "Média", "Conceito", "Recuperação", "Média final"};
    const QStringList dois = QStringList{"Disciplina", "Média 1° bimestre", "Média 2° bimestre"} + fim;
    const QStringList quatro = QStringList{"Disciplina", "Média 1° bimestre", "Média 2° bimestre",
                                           "Média 3° bimestre", "Média 4° bimestre"} + fim;
    const QVector<int> l2 = {0, 2000, 1400, 1400, 1200, -1, 1200, 1100, -1};
    const QVector<int> l4 = {0, 2000, 1400, 1400, 1400, 1400, 1200, -1, 1200, 1100, -1};
    QTest::newRow("primeiro semestre") << 5 << dois << l2 << true;
    QTest::newRow("segundo semestre") << 6 << dois << l2 << true;
    QTest::newRow("anual") << 7 << quatro << l4 << false;
    QTest::newRow("período fora dos fixos") << 8 << quatro << l4 << false;
}

// The sheet takes its shape from the period of the class: columns, headers, widths and the two last
// absence boxes, which a semester class fills with asterisks and keeps disabled.
void TesteFichaEtr::ficha_da_classe()
{
    QFETCH(int, periodo);
    QFETCH(QStringList, cabecalho);
    QFETCH(QVector<int>, larguras);
    QFETCH(bool, semestral);
    BancoTeste banco;
    DialogosTeste dialogos;
    QVERIFY(executa_comando("insert into periodos (ncodigo, cdescricao) values (8, 'Modular')"));
    const Cenario c = cenario(periodo);
    QVERIFY(executa_comando("insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                            "ntotal_faltas) values (?,1,2,3,4,10)",
                            {c.matriculas[0]}));
    Ficha f;
    QVERIFY(f.ok);
    QCOMPARE(f.cabecalho(), cabecalho);
    QCOMPARE(f.notas()->columnCount(), larguras.size());
    QCOMPARE(f.notas()->rowCount(), 3);
    // The widths given, widened where a header word would not fit ("Recuperação"); every header whole.
    for (int col = 0; col < larguras.size(); ++col)
        if (larguras[col] >= 0)
            QVERIFY(f.notas()->columnWidth(col) >= twips(larguras[col]));
    QCOMPARE(cabecalhos_cortados(f.notas()), QStringList());
    QCOMPARE(cabecalho_a_vista(f.notas()), cabecalho);
    QCOMPARE(f.caixa(1)->text(), QString("1"));
    QCOMPARE(f.caixa(2)->text(), QString("2"));
    QCOMPARE(f.caixa(3)->text(), semestral ? ASTERISCOS : QString("3"));
    QCOMPARE(f.caixa(4)->text(), semestral ? ASTERISCOS : QString("4"));
    QCOMPARE(f.caixa(3)->isEnabled(), !semestral);
    QCOMPARE(f.caixa(4)->isEnabled(), !semestral);
    QCOMPARE(f.caixa(5)->text(), QString("10"));
    QVERIFY(f.caixa(1)->isEnabled());
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteFichaEtr::calculos_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<double>("media_escola");
    QTest::addColumn<QStringList>("notas");      // typed into the bimester columns
    QTest::addColumn<QStringList>("resultado");  // total, average, concept, recovery, final average
    QTest::newRow("semestre: 6 e 7, média 6,5") << 5 << 6.5 << QStringList{"6", "7"}
                                               << QStringList{"13", "6,5", "Aprovado", "---", "6,5"};
    QTest::newRow("semestre: 6 e 7, média 7") << 6 << 7.0 << QStringList{"6", "7"}
                                             << QStringList{"13", "6,5", "Recuperação", "", "6,5"};
    QTest::newRow("semestre: só o primeiro") << 5 << 5.0 << QStringList{"8,1", ""}
                                            << QStringList{"8,10000038146973", "4,05000019073486", "", "", "4,05000019073486"};
    QTest::newRow("anual: quatro notas") << 7 << 5.0 << QStringList{"6", "7", "4", "3"}
                                        << QStringList{"20", "5", "Aprovado", "---", "5"};
    QTest::newRow("anual: duas notas") << 7 << 5.0 << QStringList{"6", "7", "", ""}
                                      << QStringList{"13", "3,25", "", "", "3,25"};
}

// Totals and averages of a row divide by the bimesters of the class, whatever the number of grades;
// the concept is set only when every bimester has its grade.
void TesteFichaEtr::calculos()
{
    QFETCH(int, periodo);
    QFETCH(double, media_escola);
    QFETCH(QStringList, notas);
    QFETCH(QStringList, resultado);
    BancoTeste banco;
    DialogosTeste dialogos;
    media_da_escola(media_escola);
    cenario(periodo);
    Ficha f;
    QVERIFY(f.ok);
    for (int b = 0; b < notas.size(); ++b)
        if (!notas[b].isEmpty())
            QVERIFY(f.digita(1, 2 + b, notas[b]));
    const QStringList linha = f.linha(1);
    QCOMPARE(linha.mid(0, notas.size()), notas);
    QCOMPARE(linha.mid(notas.size()), resultado);
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteFichaEtr::grava_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QStringList>("faltas");       // the stored absence row
    QTest::addColumn<QStringList>("matematica");   // the stored grade row of the first lesson
    QTest::addColumn<QStringList>("portugues");    // of the second, never typed into
    QTest::newRow("semestre") << 5 << QStringList{"2", "3", "<null>", "<null>", "5"}
                              << QStringList{"6", "7", "<null>", "<null>", "13", "6,5", "Aprovado", "---", "6,5",
                                             "<null>", "<null>"}
                              << QStringList{"", "", "<null>", "<null>", "", "", "", "", "", "<null>", "<null>"};
    QTest::newRow("anual") << 7 << QStringList{"2", "3", "1", "0", "6"}
                           << QStringList{"6", "7", "8", "5", "26", "6,5", "Aprovado", "---", "6,5", "<null>",
                                          "<null>"}
                           << QStringList{"", "", "", "", "", "", "", "", "", "<null>", "<null>"};
}

// A save writes the absence row and the grade rows in the form of the class's bimesters; showing the
// student again brings back what was saved.
void TesteFichaEtr::grava()
{
    QFETCH(int, periodo);
    QFETCH(QStringList, faltas);
    QFETCH(QStringList, matematica);
    QFETCH(QStringList, portugues);
    BancoTeste banco;
    DialogosTeste dialogos;
    media_da_escola(6.5);
    const Cenario c = cenario(periodo);
    const bool anual = periodo == 7;
    {
        Ficha f;
        QVERIFY(f.ok);
        QVERIFY(f.digita(1, 2, "6"));
        QVERIFY(f.digita(1, 3, "7"));
        if (anual) {
            QVERIFY(f.digita(1, 4, "8"));
            QVERIFY(f.digita(1, 5, "5"));
        }
        f.sai_da_caixa(1, "2");
        f.sai_da_caixa(2, "3");
        if (anual) {
            f.sai_da_caixa(3, "1");
            f.sai_da_caixa(4, "0");
        }
        QCOMPARE(f.caixa(5)->text(), faltas[4]);
        f.filho<QPushButton>("Gravar")->click();
        QVERIFY2(dialogos.mensagens().isEmpty(), qPrintable(dialogos.ultima()));
    }
    QCOMPARE(faltas_gravadas(c.matriculas[0]), faltas);
    QCOMPARE(notas_gravadas(c.matriculas[0], c.matematica), matematica);
    QCOMPARE(notas_gravadas(c.matriculas[0], c.portugues), portugues);
    QVERIFY(faltas_gravadas(c.matriculas[1]).isEmpty());

    Ficha f;
    QVERIFY(f.ok);
    QStringList mostrada = matematica.mid(0, 9);
    if (!anual)
        mostrada.remove(2, 2);
    QCOMPARE(f.linha(1), mostrada);
    QCOMPARE(f.caixa(1)->text(), QString("2"));
    QCOMPARE(f.caixa(3)->text(), anual ? QString("1") : ASTERISCOS);
}

// A save that fails half way (the database refuses the enrollment's update, after the absences) leaves
// the student as stored before: absences and grades included.
void TesteFichaEtr::textos_inteiros()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(7);
    fixture::aula(c.classe, fixture::disciplina("Redes de Computadores e Sistemas Distribuídos"),
                  fixture::professor("Rui Prado"));
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb,"
                            "cconceito) values (?,?,'4','Recuperação')",
                            {c.matriculas[0], c.portugues}));
    Ficha f;
    QVERIFY(f.ok);
    // the long name and the longest concept are on the sheet, and nothing of them is cut
    QStringList textos;
    for (int r = primeira_linha(f.notas()); r < f.notas()->rowCount(); ++r)
        for (int col = 0; col < f.notas()->columnCount(); ++col)
            textos << texto_da_celula(f.notas(), r, col);
    QVERIFY(textos.contains("Redes de Computadores e Sistemas Distribuídos"));
    QVERIFY(textos.contains("Recuperação"));
    QCOMPARE(textos_cortados(f.notas()), QStringList());
}

void TesteFichaEtr::gravacao_falha_sem_mudar_nada()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(5);
    QVERIFY(executa_comando("insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,ntotal_faltas) "
                            "values (?,1,1,2)",
                            {c.matriculas[0]}));
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb,"
                            "cmedia_sb) values (?,?,'4','4')",
                            {c.matriculas[0], c.matematica}));
    Ficha f;
    QVERIFY(f.ok);
    QVERIFY(f.digita(1, 2, "9"));
    f.sai_da_caixa(1, "7");
    recusa_no_banco("alunos_classe", "update", "1 = 1", "Matrícula bloqueada");
    f.filho<QPlainTextEdit>("Text6")->setPlainText("observação");
    f.filho<QPushButton>("Gravar")->click();
    QCOMPARE(dialogos.mensagens().size(), 1);
    QCOMPARE(faltas_gravadas(c.matriculas[0]), (QStringList{"1", "1", "<null>", "<null>", "2"}));
    QCOMPARE(notas_gravadas(c.matriculas[0], c.matematica).mid(0, 2), (QStringList{"4", "4"}));
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 1);
}

// Showing a student in course after an approved one unlocks the sheet, but the absence boxes of the
// bimesters a semester class does not have stay disabled with their asterisks.
void TesteFichaEtr::destrava_sem_as_caixas_do_semestre()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(6);
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado' where ncodigo = ?", {c.matriculas[0]}));
    Ficha f;
    QVERIFY(f.ok);
    QVERIFY(!f.notas()->isEnabled());
    QVERIFY(!f.caixa(1)->isEnabled());
    f.mostra_aluno(1);
    QVERIFY(f.filho<QRadioButton>("Option3")->isChecked());
    QVERIFY(f.notas()->isEnabled());
    for (int n : {1, 2, 5})
        QVERIFY(f.caixa(n)->isEnabled());
    for (int n : {3, 4}) {
        QVERIFY(!f.caixa(n)->isEnabled());
        QCOMPARE(f.caixa(n)->text(), ASTERISCOS);
    }
    // Choosing "Cursando" by hand on the approved student unlocks it the same way.
    f.mostra_aluno(0);
    f.filho<QRadioButton>("Option3")->click();
    QVERIFY(f.caixa(1)->isEnabled());
    QVERIFY(!f.caixa(3)->isEnabled());
    QVERIFY(dialogos.mensagens().isEmpty());
}

void TesteFichaEtr::boletim_data()
{
    QTest::addColumn<int>("periodo");
    QTest::addColumn<QString>("modelo");
    QTest::newRow("semestre") << 5 << "ficha_semestral.rpt";
    QTest::newRow("anual") << 7 << "ficha_anual.rpt";
}

// The report card of a semester class and of an annual one, each from its template at zoom 90, with
// the grades as stored.
void TesteFichaEtr::boletim()
{
    QFETCH(int, periodo);
    QFETCH(QString, modelo);
    BancoTeste banco;
    DialogosTeste dialogos;
    const Cenario c = cenario(periodo);
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe,cmedia_pb,"
                            "cmedia_sb,cmedia_tb) values (?,?,'8,5','9,25','3,75')",
                            {c.matriculas[1], c.portugues}));
    QList<Impressao> impressoes;
    ControleRelatorio::define_captura([&](const Impressao& i) { impressoes << i; });
    {
        Ficha f;
        QVERIFY(f.ok);
        f.mostra_aluno(1);
        f.filho<QAction>("FichaNotaFrequencia")->trigger();
    }
    ControleRelatorio::define_captura({});
    QVERIFY2(dialogos.mensagens().isEmpty(), qPrintable(dialogos.ultima()));
    QCOMPARE(impressoes.size(), 1);
    const Impressao& i = impressoes[0];
    QVERIFY2(i.arquivo.endsWith("/relatorio/" + modelo), qPrintable(i.arquivo));
    QCOMPARE(i.formula, QString("{CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE}=%1").arg(c.matriculas[1]));
    QCOMPARE(i.zoom, 90);
    QCOMPARE(i.registros, 2);   // one per lesson
    QVERIFY(i.texto.contains("Davi Melo"));
    QVERIFY(!i.texto.contains("Carla Dias"));
    QVERIFY(i.texto.contains("9,25"));
    // The third bimester is printed on the annual card only.
    QCOMPARE(i.texto.contains("3,75"), periodo == 7);
}

QTEST_MAIN(TesteFichaEtr)
#include "test_ficha_etr.moc"
