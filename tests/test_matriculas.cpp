// The enrollment window and its dialog against a real database: the proposed roll number, add, change,
// delete, renumbering, the dialog's refusals and the three prints of the toolbar.
#include "apoio/apoio.h"
#include "escola/frm_matriculas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// What the user types in the enrollment dialog; a null text leaves the box as the dialog filled it.
struct Entrada {
    QString aluno;          // chosen in the student lookup by name (null: lookup not opened)
    QString data;
    QString chamada;
    QString ponto;
};

// What the dialog showed and did.
struct Visto {
    QString data, aluno, chamada, ponto;   // as it opened
    bool ficou_aberto = false;             // still open after "&Gravar"
};

// Queues the dialog (and the lookup, when a student is chosen): types the entry and presses "&Gravar";
// a dialog that stays open is then cancelled.
void grava_no_dialogo(DialogosTeste& d, const Entrada& e, Visto* visto = nullptr)
{
    // Runs when the dialog opens. It captures the entry by value and the Visto by pointer, so the
    // caller's Visto must live until the click that opens the dialog returns.
    d.janelas << [e, visto](QDialog* j) {
        auto* t1 = filho<QLineEdit>(j, "Text1");
        auto* t2 = filho<QLineEdit>(j, "Text2");
        auto* t3 = filho<QLineEdit>(j, "Text3");
        // Looked up directly instead of through filho because the bus-stop box can be absent, as
        // in the program without bus stops; every later use of t4 checks it first.
        auto* t4 = j->findChild<QLineEdit*>("Text4");
        if (visto) {
            visto->data = t1->text();
            visto->aluno = t2->text();
            visto->chamada = t3->text();
            visto->ponto = t4 ? t4->text() : QString();
        }
        // Command2 opens the student lookup from inside the dialog. The lookup handler queued
        // after this one answers it, so the queue order matches the order in which the two windows
        // open.
        if (!e.aluno.isNull())
            clica(j, "Command2");
        if (!e.data.isNull())
            t1->setText(e.data);
        if (!e.chamada.isNull())
            t3->setText(e.chamada);
        // The box is cleared and the stop is typed key by key, as a user would, rather than set
        // with setText. Whatever the box enforces on typing therefore applies to it.
        if (!e.ponto.isNull() && t4) {
            t4->clear();
            QTest::keyClicks(t4, e.ponto);
        }
        // Command1 is "&Gravar". A refusal leaves the dialog visible, so visibility right after
        // the click tells a refusal from a write.
        clica(j, "Command1");
        if (visto)
            visto->ficou_aberto = j->isVisible();
        // Rejecting a dialog that stayed open ends its modal loop, so the click that opened it
        // returns and the test goes on.
        if (j->isVisible())
            j->reject();
    };
    // Queued only when a student is chosen. A null name never presses Command2, so no lookup is
    // expected.
    if (!e.aluno.isNull())
        d.janelas << escolhe_ou_cancela(e.aluno);
}

// One student-grid row, read from columns 0 (hidden code), 1, 2, 3, 4 and 6. Column 5 is hidden
// and is not read.
struct Linha {
    int codigo, chamada;
    QString nome, data, situacao, ponto;
};
// The rows the student grid shows, header and empty rows left out.
QList<Linha> linhas_da_grade(QWidget* janela)
{
    auto* g = filho<QTableWidget>(janela, "Grid2");
    QList<Linha> r;
    // Starts at row 1, past the header, and stops at the first row whose hidden code is 0. The
    // grid keeps a fixed count of rows, so the empty rows after the last student are never read.
    for (int k = 1; k < g->rowCount() && codigo_da_linha(g, k) != 0; ++k)
        r << Linha{codigo_da_linha(g, k), texto_da_celula(g, k, 1).toInt(), texto_da_celula(g, k, 2),
                   texto_da_celula(g, k, 3), texto_da_celula(g, k, 4), texto_da_celula(g, k, 6)};
    return r;
}
// The names in the grid's own order, which the tests use to check sorting and reloads.
QStringList nomes_da_grade(QWidget* janela)
{
    QStringList r;
    for (const Linha& l : linhas_da_grade(janela))
        r << l.nome;
    return r;
}

// A class with Carlos Lima 1, Ana Beatriz 2, Bruno Costa 3, and the window open on it (year selected).
struct Cenario {
    // Constructed before the dialog queue and the class fixture, and destroyed after them, by the
    // language's member order.
    BancoTeste banco;
    DialogosTeste d;
    fixture::Turma t;
    // The default gives the three students named above. Zero builds the class with no enrollments,
    // so the proposed roll number starts at 1.
    Cenario(int alunos = 3)
    {
        // The regular profile is set before the fixture is built. Tests that need another profile
        // switch it afterwards and restore it before their checks.
        define_perfil(perfil_regular());
        t = fixture::turma(alunos);
        // The window opens on the current school year, so it is set to the class's year before any
        // FrmMatriculas is built.
        ano_letivo_atual = qint16(t.ano);
    }
};

// While alive, every report goes into the list instead of printing. The callback holds this, so
// the object must stay in place until it is destroyed. The destructor clears the callback so no
// later report reaches it.
struct Captura {
    QList<Impressao> impressoes;
    Captura() { ControleRelatorio::define_captura([this](const Impressao& i) { impressoes << i; }); }
    ~Captura() { ControleRelatorio::define_captura({}); }
};
}

// Each private slot is one test. A slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name without the suffix.
class TesteMatriculas : public QObject {
    Q_OBJECT
private slots:
    void chamada_proposta_data();
    void chamada_proposta();
    void grades_e_linhas_vazias();
    void inclui_propoe_numero_e_grava();
    void inclui_propoe_depois_do_maior_em_qualquer_situacao();
    void dialogo_recusa_data();
    void dialogo_recusa();
    void numero_de_chamada_como_numero_data();
    void numero_de_chamada_como_numero();
    void cancelar_nada_grava();
    void ponto_de_onibus_ate_30_caracteres();
    void programa_sem_ponto_de_onibus();
    void altera_troca_aluno_data_e_ponto();
    void exclui_com_confirmacao();
    void exclui_recusado_pelo_banco();
    void reclassifica_por_nome();
    void reclassifica_tudo_ou_nada();
    void impressos_sem_selecao_data();
    void impressos_sem_selecao();
    void impressos_da_classe_e_do_aluno();
    void matriculas_da_classe_em_lote();
};

void TesteMatriculas::chamada_proposta_data()
{
    QTest::addColumn<QVariant>("maior");
    QTest::addColumn<int>("proposta");
    // The proposal is one past the highest number read from the class. A null or zero highest
    // gives 1, and a highest read as text is taken as a number: "12" gives 13.
    QTest::newRow("classe vazia") << QVariant() << 1;
    QTest::newRow("maior 7") << QVariant(7) << 8;
    QTest::newRow("maior 0") << QVariant(0) << 1;
    QTest::newRow("lido como texto") << QVariant("12") << 13;
}

void TesteMatriculas::chamada_proposta()
{
    QFETCH(QVariant, maior);
    QFETCH(int, proposta);
    // The global qualifier reaches the free function rather than this slot, which has the same
    // name.
    QCOMPARE(::chamada_proposta(maior), proposta);
}

void TesteMatriculas::grades_e_linhas_vazias()
{
    Cenario c(2);
    // Ana Beatriz's enrollment loses its roll number and bus stop, to check how a null number is
    // sorted and shown.
    QVERIFY(executa_comando("update alunos_classe set nchamada = null, cponto_de_onibus = null where ncodigo = ?",
                            {c.t.matriculas[1]}));
    // Another class of the same year, under a different course. It must not appear in Grid1.
    fixture::classe(fixture::curso_do_ano(fixture::curso("Outra Série"), c.t.ano, 1), c.t.tipo_classe);  // ETR class
    FrmMatriculas w;
    auto* g1 = filho<QTableWidget>(&w, "Grid1");
    auto* g2 = filho<QTableWidget>(&w, "Grid2");
    // Both grids keep 11 rows, a header plus ten, whatever the data. Empty rows have code 0.
    QCOMPARE(g1->rowCount(), 11);
    QCOMPARE(g2->rowCount(), 11);
    QCOMPARE(texto_da_celula(g1, 0, 1), QString("Curso/Série"));
    QCOMPARE(texto_da_celula(g2, 0, 6), QString("Ponto de ônibus"));
    QCOMPARE(codigo_da_linha(g1, 1), qint32(c.t.classe));
    QCOMPARE(codigo_da_linha(g1, 2), qint32(0));        // only the classes of this program's type
    // Column 0 of each grid holds the record code and is hidden, and so is column 5 of the student
    // grid.
    QVERIFY(g1->isColumnHidden(0) && g2->isColumnHidden(0) && g2->isColumnHidden(5));
    // The null roll number sorts first and shows an empty cell.
    const QList<Linha> l = linhas_da_grade(&w);
    QCOMPARE(l.size(), 2);
    QCOMPARE(l[0].nome, QString("Ana Beatriz"));
    QCOMPARE(texto_da_celula(g2, 1, 1), QString());
    QCOMPARE(l[1].situacao, QString("Cursando"));

    // An empty class row empties the list and the add is not available there.
    g1->setCurrentCell(5, 1);
    QCOMPARE(codigo_da_linha(g2, 1), qint32(0));
    QCOMPARE(g2->rowCount(), 11);
    QCOMPARE(texto_da_celula(g2, 0, 2), QString("Aluno"));
    // Command1 is the add button. Without a class it only shows the message, and opens neither the
    // dialog nor the lookup.
    clica(&w, "Command1");
    QCOMPARE(c.d.mensagens(), QStringList{"Esta operação não está disponível!"});
    QCOMPARE(c.d.registros.last().titulo, QString("Velinor"));
    QVERIFY(c.d.janelas_abertas.isEmpty());
    // Back on the class, the list comes back.
    g1->setCurrentCell(1, 1);
    QCOMPARE(linhas_da_grade(&w).size(), 2);
}

void TesteMatriculas::inclui_propoe_numero_e_grava()
{
    Cenario c(0);
    const int aluno = fixture::aluno("Helena Prado");
    FrmMatriculas w;
    Visto v;
    // The date is a leap day. The roll number is left null so the proposed one is kept. The bus
    // stop holds a quote and a semicolon, which must be stored exactly as typed.
    grava_no_dialogo(c.d, {"Helena Prado", "29/02/2012", QString(), "Rua D'Ávila; --"}, &v);
    clica(&w, "Command1");
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    // Records the opened windows in order: the dialog first, then the lookup opened from it.
    QCOMPARE(c.d.janelas_abertas, (QStringList{"frmDadosDaMatricula", "FrmConsultaAlunos"}));
    QCOMPARE(v.chamada, QString("1"));
    // The date box opens on today's date, and the student and bus-stop boxes open empty.
    QCOMPARE(v.data, QDate::currentDate().toString("dd/MM/yyyy"));
    QVERIFY(v.aluno.isEmpty() && v.ponto.isEmpty());
    QVERIFY(!v.ficou_aberto);

    QCOMPARE(conta("select count(*) from alunos_classe"), 1);
    Registros r;
    QVERIFY(r.abre("select naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, nchamada, "
                   "cponto_de_onibus, ddata_desistencia from alunos_classe"));
    QCOMPARE(r.campo(0, "naluno").toInt(), aluno);
    QCOMPARE(r.campo(0, "nperiodo_curso_classe").toInt(), c.t.classe);
    QCOMPARE(r.campo(0, "ddata_matricula").toDate(), QDate(2012, 2, 29));
    QCOMPARE(r.campo(0, "csituacao").toString(), QString("Cursando"));
    // The observation is written as an empty string, not null. The dropout date stays null.
    QVERIFY(!r.campo(0, "cobs").isNull());
    QCOMPARE(r.campo(0, "cobs").toString(), QString(""));
    QCOMPARE(r.campo(0, "nchamada").toInt(), 1);
    QCOMPARE(r.campo(0, "cponto_de_onibus").toString(), QString("Rua D'Ávila; --"));
    QVERIFY(r.campo(0, "ddata_desistencia").isNull());
    // The list is reloaded, and the globals the dialog used are back to none.
    const QList<Linha> l = linhas_da_grade(&w);
    QCOMPARE(l.size(), 1);
    QCOMPARE(l[0].nome, QString("Helena Prado"));
    QCOMPARE(l[0].data, QString("29/02/2012"));
    // The globals through which the dialog and the lookup pass the student, the number and the
    // date are cleared once the add ends.
    QCOMPARE(codigo_aluno_escolhido, qint32(0));
    QCOMPARE(numero_informado, qint16(0));
    QVERIFY(data_matricula.isNull());
}

void TesteMatriculas::inclui_propoe_depois_do_maior_em_qualquer_situacao()
{
    // Two students give numbers 1 and 2. The transferred student holds 7, so the proposal must be
    // 8 even though the highest number belongs to someone who left.
    Cenario c(2);
    // The highest number belongs to a student who has left the class.
    fixture::matricula(fixture::aluno("Ivo Saiu"), c.t.classe, "Transferido", 7);
    fixture::aluno("Joana Nova");
    FrmMatriculas w;
    Visto v;
    grava_no_dialogo(c.d, {"Joana Nova", "01/03/2013", QString(), ""}, &v);
    clica(&w, "Command1");
    QCOMPARE(v.chamada, QString("8"));
    QCOMPARE(conta("select nchamada from alunos_classe a join alunos s on s.ncodigo = a.naluno where s.cnome = ?",
                   {"Joana Nova"}),
             8);
    // The new enrollment holds the highest number, 8, and is listed last.
    QCOMPARE(nomes_da_grade(&w).last(), QString("Joana Nova"));
}

void TesteMatriculas::dialogo_recusa_data()
{
    const QString campos = "Verifique se os campos foram preenchidos corretamente!";
    const QString chamada_errada = "O número de chamada deve ser um número inteiro de 1 a 32767!";
    QTest::addColumn<QString>("aluno");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("chamada");
    QTest::addColumn<QString>("aviso");
    // A roll number is a number from 1 to 32767: no sign, exponent or zero (its fractions: the next test).
    QTest::newRow("número negativo") << "Helena Prado" << "01/03/2013" << "-5" << chamada_errada;
    QTest::newRow("número com expoente") << "Helena Prado" << "01/03/2013" << "1e3" << chamada_errada;
    QTest::newRow("número zero") << "Helena Prado" << "01/03/2013" << "0" << chamada_errada;
    QTest::newRow("número com letras") << "Helena Prado" << "01/03/2013" << "abc" << chamada_errada;
    QTest::newRow("número vazio") << "Helena Prado" << "01/03/2013" << "" << chamada_errada;
    QTest::newRow("número colado com letra") << "Helena Prado" << "01/03/2013" << "20x7" << chamada_errada;
    QTest::newRow("número além de 16 bits") << "Helena Prado" << "01/03/2013" << "99999" << chamada_errada;
    // An impossible or unreadable date, or a missing student, is refused with the general message,
    // not the roll-number one.
    QTest::newRow("data impossível") << "Helena Prado" << "31/02/2013" << "4" << campos;
    QTest::newRow("data zerada") << "Helena Prado" << "00/00/0000" << "4" << campos;
    QTest::newRow("data em texto") << "Helena Prado" << "amanhã" << "4" << campos;
    QTest::newRow("sem aluno") << QString() << "01/03/2013" << "4" << campos;
    // The lookup holds no such student, so it ends without a choice and the dialog has no student.
    QTest::newRow("consulta cancelada") << "Ninguém Assim" << "01/03/2013" << "4" << campos;
}

void TesteMatriculas::dialogo_recusa()
{
    QFETCH(QString, aluno);
    QFETCH(QString, data);
    QFETCH(QString, chamada);
    QFETCH(QString, aviso);
    Cenario c(0);
    fixture::aluno("Helena Prado");
    FrmMatriculas w;
    Visto v;
    // A valid bus stop, so only the field under test can cause the refusal.
    grava_no_dialogo(c.d, {aluno, data, chamada, "Centro"}, &v);
    clica(&w, "Command1");
    // A refusal keeps the dialog open with an information message titled "Velinor", and writes
    // nothing.
    QVERIFY(v.ficou_aberto);
    QCOMPARE(c.d.mensagens(), QStringList{aviso});
    QCOMPARE(c.d.registros.last().icone, Icone::Informacao);
    QCOMPARE(c.d.registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from alunos_classe"), 0);
}

void TesteMatriculas::numero_de_chamada_como_numero_data()
{
    // How the text reaches the roll-number box: pasted with Ctrl+V, put in with insert(), or
    // typed.
    QTest::addColumn<QString>("caminho");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("gravado");   // 0: refused with the roll number's message, nothing written
    QTest::newRow("colado com branco no fim") << "Ctrl+V" << "1 " << 1;
    QTest::newRow("colado de uma planilha") << "Ctrl+V" << "12\r\n" << 12;
    QTest::newRow("colado entre brancos") << "insert()" << " 3 " << 3;
    // Exactly half way goes to the even neighbour: 2,5 gives 2 and 7,5 gives 8. A point works as
    // the decimal separator too, so 3.5 gives 4.
    QTest::newRow("meio vai ao par abaixo") << "Ctrl+V" << "2,5" << 2;
    QTest::newRow("meio vai ao par acima") << "insert()" << "7,5" << 8;
    QTest::newRow("ponto decimal") << "Ctrl+V" << "3.5" << 4;
    QTest::newRow("pouco mais que meio") << "insert()" << "2,501" << 3;
    QTest::newRow("menos que meio") << "insert()" << "9,49" << 9;
    // A bare fraction rounds normally, so ",6" becomes 1.
    QTest::newRow("só a fração") << "insert()" << ",6" << 1;
    QTest::newRow("maior número") << "insert()" << "32767,4" << 32767;
    // 32767,5 rounds to 32768, past the highest allowed, and 0,5 rounds to 0, below the lowest;
    // both are refused.
    QTest::newRow("arredonda além do maior") << "insert()" << "32767,5" << 0;
    QTest::newRow("arredonda a zero") << "insert()" << "0,5" << 0;
    // Anything that is not one number with at most one separator, with blanks only around it, is
    // refused.
    QTest::newRow("dois separadores") << "insert()" << "1.000,5" << 0;
    QTest::newRow("branco no meio") << "insert()" << "1 000" << 0;
    QTest::newRow("quebra no meio") << "insert()" << "1\n2" << 0;
    // Typed text keeps its comma, so "4,5" is rounded on "&Gravar" like pasted text and gives 4,
    // half way to even.
    QTest::newRow("digitado com fração") << "digitado" << "4,5" << 4;
    QTest::newRow("digitado") << "digitado" << "14" << 14;
}

// The roll number is read as the number the clerk sees: the blanks and line ends around it dropped, a
// fraction rounded to the nearest whole number (exactly half way, to the even one), then 1 to 32767.
void TesteMatriculas::numero_de_chamada_como_numero()
{
    QFETCH(QString, caminho);
    QFETCH(QString, texto);
    QFETCH(int, gravado);
    Cenario c(0);
    fixture::aluno("Helena Prado");
    FrmMatriculas w;
    bool ficou_aberto = false;
    // Captures the test's locals by reference. It runs inside the click on Command1 below, while
    // they still exist.
    c.d.janelas << [&](QDialog* j) {
        clica(j, "Command2");
        auto* chamada = filho<QLineEdit>(j, "Text3");
        // Focus on the box, so that the paste or the typing lands in it.
        chamada->setFocus();
        chamada->clear();
        poe_texto(chamada, caminho, texto);
        // The box holds the text untouched. Trimming and rounding happen only when the entry is
        // written.
        QCOMPARE(chamada->text(), texto);
        clica(j, "Command1");
        ficou_aberto = j->isVisible();
        if (ficou_aberto)
            j->reject();
    };
    c.d.janelas << escolhe_ou_cancela("Helena Prado");
    clica(&w, "Command1");
    if (gravado == 0) {
        QVERIFY(ficou_aberto);
        QCOMPARE(c.d.mensagens(), QStringList{"O número de chamada deve ser um número inteiro de 1 a 32767!"});
        QCOMPARE(conta("select count(*) from alunos_classe"), 0);
        return;
    }
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    QVERIFY(!ficou_aberto);
    // Both the stored value and the reloaded grid show the rounded number.
    QCOMPARE(linhas_em_texto("select nchamada from alunos_classe"), QStringList{QString::number(gravado)});
    QCOMPARE(linhas_da_grade(&w).value(0).chamada, gravado);
}

void TesteMatriculas::cancelar_nada_grava()
{
    Cenario c(0);
    fixture::aluno("Helena Prado");
    FrmMatriculas w;
    // Opens the lookup and then presses Command3 on the dialog instead of "&Gravar".
    c.d.janelas << [](QDialog* j) {
        clica(j, "Command2");
        clica(j, "Command3");
    };
    // Answers the lookup with its first row and CmdOk, so a student has been chosen before the
    // dialog is cancelled.
    c.d.janelas << [](QDialog* j) {
        filho<QTableWidget>(j, "grid1")->setCurrentCell(0, 1);
        clica(j, "CmdOk");
    };
    clica(&w, "Command1");
    QVERIFY(c.d.mensagens().isEmpty());
    QCOMPARE(conta("select count(*) from alunos_classe"), 0);
    // Even after a choice, a cancel writes nothing and leaves the shared globals cleared, with
    // retorno empty.
    QCOMPARE(codigo_aluno_escolhido, qint32(0));
    QCOMPARE(numero_informado, qint16(0));
    QVERIFY(retorno.isEmpty());
}

void TesteMatriculas::ponto_de_onibus_ate_30_caracteres()
{
    Cenario c(0);
    fixture::aluno("Helena Prado");
    FrmMatriculas w;
    // 38 characters long. Only the first 30 are stored.
    const QString longo = "Avenida Governador Almeida Prado, 1234";
    grava_no_dialogo(c.d, {"Helena Prado", "01/03/2013", "5", longo});
    clica(&w, "Command1");
    QCOMPARE(consulta("select cponto_de_onibus from alunos_classe").toString(), longo.left(30));
}

// A program whose enrollments carry no bus stop (ETR) neither shows nor writes one.
void TesteMatriculas::programa_sem_ponto_de_onibus()
{
    Cenario c(0);
    // Switched after Cenario built its class with the regular profile. The ETR course and class
    // below are the ones this program lists.
    define_perfil(perfil_etr());
    const int curso_etr = fixture::curso_do_ano(fixture::curso("Técnico"), c.t.ano, 1, 5);
    fixture::classe(curso_etr, c.t.tipo_classe);
    fixture::aluno("Rui Etr", 1);
    FrmMatriculas w;
    auto* g2 = filho<QTableWidget>(&w, "Grid2");
    // The visible header has no bus-stop column, and the name column takes a fixed width.
    QCOMPARE(cabecalho_a_vista(g2), (QStringList{"N. Chamada", "Aluno", "Data da matricula", "Status"}));
    QCOMPARE(g2->columnWidth(2), twips(4800));
    bool sem_caixa = false;
    // Queued first, so the first click only checks that the dialog has no bus-stop box and then
    // cancels it. The second click uses the handlers queued next.
    c.d.janelas << [&](QDialog* j) {
        sem_caixa = j->findChild<QLineEdit*>("Text4") == nullptr;
        j->reject();
    };
    grava_no_dialogo(c.d, {"Rui Etr", "01/03/2013", "1", QString()});
    clica(&w, "Command1");
    QVERIFY(sem_caixa);
    clica(&w, "Command1");
    // The regular profile is restored before the checks, so a failing check cannot leave the ETR
    // profile for later tests.
    define_perfil(perfil_regular());
    QCOMPARE(conta("select count(*) from alunos_classe where cponto_de_onibus is null and nchamada = 1"), 1);
    QCOMPARE(nomes_da_grade(&w), QStringList{"Rui Etr"});
}

void TesteMatriculas::altera_troca_aluno_data_e_ponto()
{
    Cenario c(3);
    // Carlos Lima's situation and observation are set, to check that changing the enrollment keeps
    // them.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente', cobs = 'Mudou' where ncodigo = ?",
                            {c.t.matriculas[0]}));
    const int novo = fixture::aluno("Otávio Novo");
    FrmMatriculas w;
    auto* g2 = filho<QTableWidget>(&w, "Grid2");
    g2->setCurrentCell(1, 2);   // Carlos Lima, number 1
    QCOMPARE(codigo_da_linha(g2), qint32(c.t.matriculas[0]));
    Visto v;
    grava_no_dialogo(c.d, {"Otávio Novo", "31/12/2013", "9", "Ponto Novo"}, &v);
    // Command5 is the change button, and it opens the dialog filled from the selected row.
    clica(&w, "Command5");
    // The dialog opened on the row.
    QCOMPARE(v.aluno, QString("Carlos Lima"));
    QCOMPARE(v.data, QString("01/02/2013"));
    QCOMPARE(v.chamada, QString("1"));
    Registros r;
    QVERIFY(r.abre("select naluno, nchamada, ddata_matricula, cponto_de_onibus, csituacao, cobs from alunos_classe "
                   "where ncodigo = ?",
                   {c.t.matriculas[0]}));
    QCOMPARE(r.campo(0, "naluno").toInt(), novo);
    QCOMPARE(r.campo(0, "nchamada").toInt(), 9);
    QCOMPARE(r.campo(0, "ddata_matricula").toDate(), QDate(2013, 12, 31));
    QCOMPARE(r.campo(0, "cponto_de_onibus").toString(), QString("Ponto Novo"));
    QCOMPARE(r.campo(0, "csituacao").toString(), QString("Desistente"));   // untouched
    QCOMPARE(r.campo(0, "cobs").toString(), QString("Mudou"));
    // Otávio Novo now holds number 9 and moves to the end of the list.
    QCOMPARE(nomes_da_grade(&w), (QStringList{"Ana Beatriz", "Bruno Costa", "Otávio Novo"}));
    QCOMPARE(conta("select count(*) from alunos_classe"), 3);

    // Kept as shown when only the number changes; nothing happens on an empty row.
    g2->setCurrentCell(1, 2);   // Ana Beatriz
    grava_no_dialogo(c.d, {QString(), QString(), "4", QString()});
    clica(&w, "Command5");
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {c.t.matriculas[1]}), 4);
    QCOMPARE(consulta("select ddata_matricula from alunos_classe where ncodigo = ?", {c.t.matriculas[1]}).toDate(),
             QDate(2013, 2, 1));
    // An empty row opens no dialog. The record is cleared first so only this click is checked.
    g2->setCurrentCell(8, 2);
    c.d.janelas_abertas.clear();
    clica(&w, "Command5");
    QVERIFY(c.d.janelas_abertas.isEmpty());
}

void TesteMatriculas::exclui_com_confirmacao()
{
    Cenario c(3);
    const int d = fixture::disciplina();
    const int aula = fixture::aula(c.t.classe, d, c.t.professor);
    // A grade row that refers to Ana Beatriz's enrollment, to check that it goes when she is
    // deleted.
    QVERIFY(executa_comando("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe) values (?, ?)",
                            {c.t.matriculas[1], aula}));
    FrmMatriculas w;
    auto* g2 = filho<QTableWidget>(&w, "Grid2");
    g2->setCurrentCell(2, 2);   // Ana Beatriz (2)
    // The first confirmation is answered No, so the first click asks and deletes nothing.
    c.d.respostas << false;
    clica(&w, "Command2");
    QCOMPARE(conta("select count(*) from alunos_classe"), 3);
    QCOMPARE(c.d.registros.last().texto, QString("Deseja realmente excluir este registro?"));
    clica(&w, "Command2");   // Yes
    QCOMPARE(conta("select count(*) from alunos_classe where ncodigo = ?", {c.t.matriculas[1]}), 0);
    QCOMPARE(conta("select count(*) from notas_bimestrais"), 0);   // the grades go with it
    QCOMPARE(nomes_da_grade(&w), (QStringList{"Carlos Lima", "Bruno Costa"}));
    // An empty row asks nothing.
    g2->setCurrentCell(7, 2);
    c.d.registros.clear();
    clica(&w, "Command2");
    QVERIFY(c.d.registros.isEmpty());
}

void TesteMatriculas::exclui_recusado_pelo_banco()
{
    Cenario c(1);
    // A transfer refers to the only enrollment. The database refuses the delete, the message is
    // shown and the row stays.
    QVERIFY(executa_comando("insert into transferencias (naluno_classe, nescola, ddata) values (?, ?, ?)",
                            {c.t.matriculas[0], fixture::escola(), "2013-05-02"}));
    FrmMatriculas w;
    filho<QTableWidget>(&w, "Grid2")->setCurrentCell(1, 2);
    clica(&w, "Command2");
    QCOMPARE(c.d.ultima(),
             QString("Este registro já está sendo usado por outros registros e portanto não pode ser excluído!"));
    QCOMPARE(conta("select count(*) from alunos_classe"), 1);
    QCOMPARE(nomes_da_grade(&w), QStringList{"Carlos Lima"});
}

void TesteMatriculas::reclassifica_por_nome()
{
    Cenario c(3);
    // Every situation is renumbered; the other class is not touched.
    fixture::matricula(fixture::aluno("Alice Saiu"), c.t.classe, "Transferido", 12);
    fixture::matricula(fixture::aluno("Beto Desistiu"), c.t.classe, "Desistente");
    const int outra = fixture::classe(c.t.curso_do_ano, fixture::tipo_classe("B"));
    // An enrollment in another class of the same course. Its 5 must survive.
    const int de_fora = fixture::matricula(fixture::aluno("Aaron Outra"), outra, "Cursando", 5);
    FrmMatriculas w;
    // The first renumbering is answered No. Carlos Lima keeps his 1.
    c.d.respostas << false;
    clica(&w, "Command4");
    QCOMPARE(c.d.registros.last().texto, QString("Deseja realmente fazer a reclassificação desta classe?"));
    QCOMPARE(c.d.registros.last().icone, Icone::Nenhum);
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {c.t.matriculas[0]}), 1);

    clica(&w, "Command4");   // Yes
    // Alphabetical order over every situation. Each student then gets the numbers from 1 to 5 in
    // that order.
    const QStringList ordem{"Alice Saiu", "Ana Beatriz", "Beto Desistiu", "Bruno Costa", "Carlos Lima"};
    const QList<Linha> l = linhas_da_grade(&w);
    QCOMPARE(nomes_da_grade(&w), ordem);
    for (int k = 0; k < l.size(); ++k)
        QCOMPARE(l[k].chamada, k + 1);
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {de_fora}), 5);
    QVERIFY(c.d.mensagens().isEmpty());
}

void TesteMatriculas::reclassifica_tudo_ou_nada()
{
    Cenario c(3);
    // The database refuses the update of one enrollment (Bruno Costa, renumbered second).
    QVERIFY(executa_comando("create exception e_teste_chamada '{ini}Bloqueado{ini}'"));
    // Refuses any change to Bruno Costa's number. By name he goes from 3 to 2, after Ana Beatriz
    // has gone from 2 to 1.
    QVERIFY(executa_comando(QString("create trigger t_teste_chamada for alunos_classe before update as begin "
                                    "if (new.ncodigo = %1 and new.nchamada <> old.nchamada) then "
                                    "exception e_teste_chamada; end")
                                .arg(c.t.matriculas[2])));
    FrmMatriculas w;
    clica(&w, "Command4");
    // Exactly one message. The window stops at the first refusal.
    QCOMPARE(c.d.mensagens().size(), 1);
    QCOMPARE(c.d.ultima(), QString("Bloqueado"));   // the rule's own text
    // Ana Beatriz would have become 1 before the refusal: she keeps her 2.
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {c.t.matriculas[1]}), 2);
    // Every number stays as it was, and the list keeps its order.
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {c.t.matriculas[0]}), 1);
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {c.t.matriculas[2]}), 3);
    QCOMPARE(nomes_da_grade(&w), (QStringList{"Carlos Lima", "Ana Beatriz", "Bruno Costa"}));
}

void TesteMatriculas::impressos_sem_selecao_data()
{
    QTest::addColumn<QString>("chave");
    // With true, row 4 of Grid1, an empty row, is selected. With false, the scenario's class is
    // kept, which has no enrollments.
    QTest::addColumn<bool>("sem_classe");   // an empty class row (else: a class without enrollments)
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("lista sem classe") << "ListaPiloto" << true << "Selecione um curso!";
    QTest::newRow("classe inteira sem classe") << "MatriculaDaClasse" << true << "Selecione um curso!";
    QTest::newRow("aluno sem classe") << "MatriculaDoAluno" << true << "Selecione um aluno!";
    QTest::newRow("aluno numa classe vazia") << "MatriculaDoAluno" << false << "Selecione um aluno!";
}

void TesteMatriculas::impressos_sem_selecao()
{
    QFETCH(QString, chave);
    QFETCH(bool, sem_classe);
    QFETCH(QString, mensagem);
    Cenario c(0);
    Captura cap;
    FrmMatriculas w;
    if (sem_classe)
        filho<QTableWidget>(&w, "Grid1")->setCurrentCell(4, 1);
    // Each print is a toolbar action found by its object name.
    filho<QAction>(&w, chave)->trigger();
    QCOMPARE(c.d.mensagens(), QStringList{mensagem});
    QCOMPARE(c.d.registros.last().icone, Icone::Informacao);
    QCOMPARE(c.d.registros.last().titulo, QString("Velinor"));
    // A refusal reaches neither the printer nor the capture.
    QVERIFY(cap.impressoes.isEmpty());
}

void TesteMatriculas::impressos_da_classe_e_do_aluno()
{
    Cenario c(3);
    // A student in another class, who must stay out of the class list.
    const int outra = fixture::classe(c.t.curso_do_ano, fixture::tipo_classe("B"));
    fixture::matricula(fixture::aluno("Zeca Outraclasse"), outra, "Cursando", 1);
    Captura cap;
    FrmMatriculas w;
    // The class list is printed first, then the form of the selected row, Bruno Costa.
    filho<QAction>(&w, "ListaPiloto")->trigger();
    filho<QTableWidget>(&w, "Grid2")->setCurrentCell(3, 2);   // Bruno Costa
    filho<QAction>(&w, "MatriculaDoAluno")->trigger();
    QVERIFY2(c.d.mensagens().isEmpty(), qPrintable(c.d.ultima()));
    QCOMPARE(cap.impressoes.size(), 2);

    const Impressao& lista = cap.impressoes[0];
    // A single run at zoom 80 with the regular template, filtered by the class code.
    QCOMPARE(lista.tipo, TipoExecucao::Unica);
    QCOMPARE(lista.zoom, 80);
    QVERIFY(lista.arquivo.endsWith("/relatorio/listapiloto_reg.rpt"));
    QCOMPARE(lista.formula, QString("{lista_piloto_etr.codigo}=%1").arg(c.t.classe));
    // The list prints the students in roll-number order: Carlos Lima 1, Ana Beatriz 2, Bruno Costa
    // 3.
    const int a = lista.texto.indexOf("Carlos Lima"), b = lista.texto.indexOf("Ana Beatriz"),
              d = lista.texto.indexOf("Bruno Costa");
    QVERIFY2(a >= 0 && a < b && b < d, qPrintable(lista.texto));
    QVERIFY(!lista.texto.contains("Zeca"));

    const Impressao& ficha = cap.impressoes[1];
    QCOMPARE(ficha.tipo, TipoExecucao::Unica);
    QCOMPARE(ficha.zoom, 80);
    QVERIFY(ficha.arquivo.endsWith("/relatorio/matricula_reg.rpt"));
    // The student's form is filtered by that enrollment's code, not by the student's code.
    QCOMPARE(ficha.formula, QString("{alunos_classe.ncodigo}=%1").arg(c.t.matriculas[2]));
    QVERIFY(ficha.texto.contains("Bruno Costa"));
    QVERIFY(!ficha.texto.contains("Carlos Lima"));
}

void TesteMatriculas::matriculas_da_classe_em_lote()
{
    Cenario c(3);
    // Transferred with number 9, so the list shows this student fourth.
    fixture::matricula(fixture::aluno("Alice Saiu"), c.t.classe, "Transferido", 9);
    // A class with no enrollments, used later in this test.
    const int vazia = fixture::classe(c.t.curso_do_ano, fixture::tipo_classe("B"));
    Captura cap;
    FrmMatriculas w;
    // No: nothing printed.
    c.d.respostas << false;
    filho<QAction>(&w, "MatriculaDaClasse")->trigger();
    QCOMPARE(c.d.registros.last().texto, QString("Deseja imprimir todas as matriculas desta classe?"));
    QCOMPARE(c.d.registros.last().icone, Icone::Nenhum);
    QVERIFY(cap.impressoes.isEmpty());
    // Yes: one batch run per listed enrollment, in the order of the list, whatever the situation.
    filho<QAction>(&w, "MatriculaDaClasse")->trigger();
    // Three students plus the transferred one give four batch runs, each filtered by one
    // enrollment in the order of the list.
    QCOMPARE(cap.impressoes.size(), 4);
    const QList<Linha> l = linhas_da_grade(&w);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(cap.impressoes[k].tipo, TipoExecucao::Lote);
        QCOMPARE(cap.impressoes[k].formula, QString("{alunos_classe.ncodigo}=%1").arg(l[k].codigo));
        QVERIFY(cap.impressoes[k].texto.contains(l[k].nome));
    }
    QVERIFY(cap.impressoes[3].texto.contains("Transferido"));
    QCOMPARE(c.d.mensagens().size(), 0);   // captured: nothing went to PDF

    // A class without enrollments prints nothing after the question.
    auto* g1 = filho<QTableWidget>(&w, "Grid1");
    // Selects the row of the empty class by its code, since its position in the grid is not fixed.
    for (int r = 1; r < g1->rowCount(); ++r)
        if (codigo_da_linha(g1, r) == vazia)
            g1->setCurrentCell(r, 1);
    cap.impressoes.clear();
    filho<QAction>(&w, "MatriculaDaClasse")->trigger();
    QVERIFY(cap.impressoes.isEmpty());

    // Without a printer, the forms are PDF files and the user is told where.
    ControleRelatorio::define_captura({});
    QTemporaryDir pasta;
    controle_relatorio().define_pasta_impressos(pasta.path());
    controle_relatorio().define_somente_pdf(true);
    g1->setCurrentCell(1, 1);
    c.d.registros.clear();
    filho<QAction>(&w, "MatriculaDaClasse")->trigger();
    // One PDF file per enrollment, and a single message that names the folder in the platform's
    // own separators.
    QCOMPARE(QDir(pasta.path()).entryList({"matricula_reg_*.pdf"}, QDir::Files).size(), 4);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY(c.d.ultima().contains(QDir::toNativeSeparators(pasta.path())));
    // The output settings are reset so later tests print normally.
    controle_relatorio().define_pasta_impressos({});
    controle_relatorio().define_somente_pdf(false);

    // A template that cannot be read is told once, not once per student.
    PerfilModulo sem_modelo = perfil_regular();
    // A profile whose enrollment template does not exist. It is restored right after the click and
    // before the checks.
    sem_modelo.relatorio_matricula = "nao_ha_este_modelo.rpt";
    define_perfil(sem_modelo);
    c.d.registros.clear();
    filho<QAction>(&w, "MatriculaDaClasse")->trigger();
    define_perfil(perfil_regular());
    // One message for the whole batch, although four enrollments were to be printed.
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY(c.d.ultima().contains("não foi encontrado"));
}

// Builds the application and runs every test slot. The moc include is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TesteMatriculas)
#include "test_matriculas.moc"
