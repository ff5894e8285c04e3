// The lessons of a class are listed in the order they were entered, wherever they are listed: the grade
// sheet, "Montagem de aulas", the exemptions, the result workbook and the report card agree row by row.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "escola/frm_disciplinas_professores_classes.h"
#include "escola/frm_dispensas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include "nucleo/relatorio.h"
#include <QTableWidget>
#include <QtTest>

namespace {
// The lesson codes and subject names of a grid's rows, "code|subject" (a lesson shown with its teacher
// keeps only the subject).
QStringList aulas_da_grade(const QTableWidget* grade)
{
    QStringList r;
    for (const QString& linha : linhas_da_grade(grade))
        r << linha.section(" - ", 0, 0);
    return r;
}
}

class TesteOrdemDasAulas : public QObject {
    Q_OBJECT
private slots:
    void aulas_na_ordem_em_que_foram_montadas();
};

void TesteOrdemDasAulas::aulas_na_ordem_em_que_foram_montadas()
{
    BancoTeste banco;
    DialogosTeste dialogos;
    define_perfil(perfil_regular());
    const fixture::Turma t = fixture::turma(2);
    // Subjects made in one order (their codes), the lessons entered in another; neither is the order of the
    // names, so each of the three orders gives another list.
    const int matematica = fixture::disciplina("Matemática");
    const int portugues = fixture::disciplina("Português");
    const int ciencias = fixture::disciplina("Ciências");
    const int aula_portugues = fixture::aula(t.classe, portugues, t.professor);
    const int aula_ciencias = fixture::aula(t.classe, ciencias, t.professor);
    const int aula_matematica = fixture::aula(t.classe, matematica, t.professor);
    const QStringList montadas{QString::number(aula_portugues) + "|Português",
                               QString::number(aula_ciencias) + "|Ciências",
                               QString::number(aula_matematica) + "|Matemática"};
    ano_letivo_atual = qint16(t.ano);
    codigo_curso_escolhido = qint32(t.classe);
    retorno = "Primeira Série - A - Anual";

    {
        Ficha f;
        QVERIFY(f.ok);
        QCOMPARE(aulas_da_grade(f.notas()), montadas);

        // The report card of the student shown prints its lines in the same order.
        QList<Impressao> impressas;
        ControleRelatorio::define_captura([&](const Impressao& i) { impressas << i; });
        f.acao("FichaNotaFrequencia")->trigger();
        ControleRelatorio::define_captura(nullptr);
        QCOMPARE(impressas.size(), 1);
        const QString& texto = impressas[0].texto;
        const qsizetype p = texto.indexOf("Português"), c = texto.indexOf("Ciências"), m = texto.indexOf("Matemática");
        QVERIFY2(p >= 0 && p < c && c < m, qPrintable(texto));
    }
    {
        FrmDisciplinasProfessoresClasses w;
        filho<QTableWidget>(&w, "Grid1")->setCurrentCell(1, 1);
        QCOMPARE(aulas_da_grade(filho<QTableWidget>(&w, "Grid2")), montadas);
    }
    {
        FrmDispensas w;
        filho<QTableWidget>(&w, "Grid1")->setCurrentCell(0, 1);
        QCOMPARE(aulas_da_grade(filho<QTableWidget>(&w, "grid2")), montadas);
    }
    ResultadoDaClasse r;
    QVERIFY(le_resultado_final(t.classe, r));
    QCOMPARE(r.disciplinas, (QStringList{"Português", "Ciências", "Matemática"}));
    QCOMPARE(dialogos.mensagens(), QStringList());
}

QTEST_MAIN(TesteOrdemDasAulas)
#include "test_ordem_das_aulas.moc"
