// Transfers and their undo against a real database: the transfer row and the new situation, every
// refusal, the transfer as one transaction, the list of transfers and the undo.
#include "apoio/apoio.h"
#include "apoio/movimentos_teste.h"
#include "apoio/planejamento_teste.h"
#include "escola/frm_transferencias.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// These are the exact texts the recorded dialogs are compared against, so any change to a message
// in the transfer window must be made here too.
const QString OK = "Ok! O aluno foi transferido com sucesso!";
const QString PREENCHA = "Verifique se os campos foram preenchidos corretamente!";
const QString DATA = "A data informada esta incorreta!";
const QString NAO_PODE = "Este aluno não pode ser transferido!";
// A and B answer the class lookup and must match the rows it lists for the two classes made in
// init on the 2013 course "Primeira Série"; B exists only so a second choice of class can be made.
const QString A = "Primeira Série - A - Anual";
const QString B = "Primeira Série - B - Anual";

// Reads the stored situation of one enrollment by its code, the field a transfer sets to
// "Transferido" and an undo sets back.
QString situacao(int matricula)
{
    return consulta("select csituacao from alunos_classe where ncodigo = ?", {matricula}).toString();
}

} // namespace

// QtTest runs initTestCase once, then init and cleanup around each slot, and feeds each slot the
// rows of the slot of the same name ending in _data.
class TesteTransferencias : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void abrem_pelo_menu_data();
    void abrem_pelo_menu();

    void abre_com_a_data_de_hoje();
    void transfere_data();
    void transfere();
    void recusas_data();
    void recusas();
    void outra_classe_depois_do_aluno();
    void tudo_ou_nada();
    void observacao();

    void lista_de_transferidos();
    void lista_minima_data();
    void lista_minima();
    void desfaz_e_transfere_de_novo();
    void desfaz_resposta_nao();
    void desfaz_tudo_ou_nada();
    void desfaz_linha_vazia();

private:
    // Fills class, student and school through the lookups ("" cancels that lookup), types the date and
    // the remark, and presses "&Transferir".
    void preenche_e_transfere(frmTransferencias& w, const QString& classe, const QString& aluno,
                              const QString& escola, const QString& data, const QString& obs = QString());

    // banco is made once and rebuilt for each slot in init; dialogos is made fresh in init and
    // dropped in cleanup; cod maps names to codes made in init.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<DialogosTeste> dialogos;
    QMap<QString, int> cod;
};

void TesteTransferencias::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    // Every later slot needs this database, so the whole run stops if it cannot be opened.
    QVERIFY(banco->ok());
}

void TesteTransferencias::init()
{
    // Rebuilding the database before each slot lets every slot start from the same rows; the
    // globals and profile are reset because the windows read them.
    QVERIFY(banco->recria());
    zera_globais();
    define_perfil(perfil_regular());
    using namespace fixture;
    // Both years exist, but the classes A and B belong to the 2013 course; lista_de_transferidos
    // adds a 2014 class to show that other years stay out of the list.
    ano(2013);
    ano(2014);
    cod["cda"] = curso_do_ano(curso("Primeira Série"), 2013);
    cod["tipo A"] = tipo_classe("A");
    cod["A"] = classe(cod["cda"], cod["tipo A"]);
    cod["B"] = classe(cod["cda"], tipo_classe("B"));
    // Six students are enrolled in A with different situations: only those "Cursando" may be
    // transferred, and the other four give the NAO_PODE rows of recusas.
    const QList<QPair<QString, QString>> alunos = {
        {"Ana Beatriz", "Cursando"},  {"Bruno Costa", "Cursando"}, {"Carla Dias", "Transferido"},
        {"Davi Souza", "Desistente"}, {"Eva Lima", "Aprovado"},    {"Gil Prado", "Remanejado"}};
    for (const auto& [nome, sit] : alunos) {
        cod["aluno " + nome] = aluno(nome);
        // cod[name] is the enrollment code, which the transfer row and situacao use; cod["aluno "
        // + name] is the student code.
        cod[nome] = matricula(cod["aluno " + nome], cod["A"], sit);
    }
    // Igor is enrolled only in B, and outra_classe_depois_do_aluno checks that he is still
    // "Cursando" after B was chosen.
    cod["Igor Nunes"] = matricula(aluno("Igor Nunes"), cod["B"]);
    cod["Escola Vizinha"] = escola("Escola Vizinha");
    cod["Colégio Central"] = escola("Colégio Central");
    // 2013 is the selected year, which is why a date in 2012 is refused with DATA in recusas.
    ano_letivo_atual = 2013;
    // The recorder is created after the rows are made, so it holds only what the slot itself
    // shows.
    dialogos = std::make_unique<DialogosTeste>();
}

// Dropping the recorder keeps queued lookup answers or replies from reaching the next slot.
void TesteTransferencias::cleanup() { dialogos.reset(); }

void TesteTransferencias::abrem_pelo_menu_data()
{
    // Each row names a menu item and the one window class it must open.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    QTest::newRow("transfer") << "TransferenciaDeAlunos" << "frmTransferencias";
    QTest::newRow("undo") << "DesfazTransferencia" << "frmDesfazTransferencia";
}

// The windows open from their menu items once a year is selected (and not before).
void TesteTransferencias::abrem_pelo_menu()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    // janelas_do_item returns the windows opened by the item first with no year selected, then
    // with 2013.
    const auto [sem_ano, com_ano] = janelas_do_item(item, *dialogos, 2013);
    QVERIFY(sem_ano.isEmpty());
    QCOMPARE(com_ano, QStringList{janela});
}

void TesteTransferencias::preenche_e_transfere(frmTransferencias& w, const QString& classe, const QString& aluno,
                                               const QString& escola, const QString& data, const QString& obs)
{
    // The three lookups are answered in the order Command1, Command2, Command3; an empty text
    // cancels that lookup, so its box stays empty.
    escolhe_pelos_botoes(w, *dialogos, {{"Command1", classe}, {"Command2", aluno}, {"Command3", escola}});
    w.findChild<QLineEdit*>("Text4")->setText(data);
    w.findChild<QPlainTextEdit*>("Text5")->setPlainText(obs);
    w.findChild<QPushButton*>("Command4")->click();
}

// --- the transfer ----------------------------------------------------------------------------------

void TesteTransferencias::abre_com_a_data_de_hoje()
{
    // The window is built with no arguments and must preset the date as dd/MM/yyyy; boxes 1 to 3
    // are read-only, so only the lookups can fill them.
    frmTransferencias w;
    QCOMPARE(w.findChild<QLineEdit*>("Text4")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    for (const char* caixa : {"Text1", "Text2", "Text3"})
        QVERIFY(w.findChild<QLineEdit*>(caixa)->isReadOnly());
}

void TesteTransferencias::transfere_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QDate>("gravada");
    QTest::newRow("com observação") << "15/05/2013" << "Mudou-se para o interior" << QDate(2013, 5, 15);
    QTest::newRow("observação com sinais") << "31/12/2013" << "D'Ávila; drop table alunos; --\"%_"
                                           << QDate(2013, 12, 31);
    QTest::newRow("sem observação guarda texto vazio") << "01/01/2013" << "" << QDate(2013, 1, 1);
    QTest::newRow("observação em duas linhas") << "02/01/2013" << "Mudou-se.\nLevou os documentos." << QDate(2013, 1, 2);
}

void TesteTransferencias::transfere()
{
    QFETCH(QString, data);
    QFETCH(QString, obs);
    QFETCH(QDate, gravada);
    const int m = cod["Ana Beatriz"];
    frmTransferencias w;
    preenche_e_transfere(w, A, "Ana Beatriz", "Escola Vizinha", data, obs);

    // Success means exactly one message, OK, with the "Velinor" title and the information icon,
    // and the dialog closed as accepted.
    QCOMPARE(dialogos->mensagens(), QStringList{OK});
    QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
    QCOMPARE(dialogos->registros.last().icone, Icone::Informacao);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    Registros r;
    // Exactly one transfer row is expected, holding the school, the enrollment and the typed date;
    // for example "15/05/2013" is read back as QDate(2013, 5, 15).
    QVERIFY(r.abre("select nescola,naluno_classe,ddata from transferencias"));
    QCOMPARE(r.RecordCount(), 1);
    QCOMPARE(r.campo(0, 0).toInt(), cod["Escola Vizinha"]);
    QCOMPARE(r.campo(0, 1).toInt(), m);
    QCOMPARE(r.campo(0, 2).toDate(), gravada);
    QCOMPARE(situacao(m), QString("Transferido"));
    const QVariant cobs = consulta("select cobs from alunos_classe where ncodigo = ?", {m});
    QVERIFY(!cobs.isNull());
    QCOMPARE(cobs.toString(), obs);
}

void TesteTransferencias::recusas_data()
{
    QTest::addColumn<QString>("aluno");
    QTest::addColumn<QString>("escola");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("mensagem");
    // Each row leaves one input wrong while the class is always A, and each gives exactly one
    // message.
    QTest::newRow("aluno não escolhido") << "" << "Escola Vizinha" << "15/05/2013" << PREENCHA;
    QTest::newRow("escola não escolhida") << "Ana Beatriz" << "" << "15/05/2013" << PREENCHA;
    // The date must fall within ano_letivo_atual (2013) and be a real date: 15/05/2012, an empty
    // box and 30/02/2013 all give DATA.
    QTest::newRow("data de outro ano") << "Ana Beatriz" << "Escola Vizinha" << "15/05/2012" << DATA;
    QTest::newRow("sem data") << "Ana Beatriz" << "Escola Vizinha" << "" << DATA;
    QTest::newRow("data que não existe") << "Ana Beatriz" << "Escola Vizinha" << "30/02/2013" << DATA;
    // These enrollments were made in init as Transferido, Desistente, Aprovado and Remanejado, and
    // none of them may be transferred.
    QTest::newRow("já transferido") << "Carla Dias" << "Escola Vizinha" << "15/05/2013" << NAO_PODE;
    QTest::newRow("desistente") << "Davi Souza" << "Escola Vizinha" << "15/05/2013" << NAO_PODE;
    QTest::newRow("aprovado") << "Eva Lima" << "Escola Vizinha" << "15/05/2013" << NAO_PODE;
    QTest::newRow("remanejado") << "Gil Prado" << "Escola Vizinha" << "15/05/2013" << NAO_PODE;
}

void TesteTransferencias::recusas()
{
    QFETCH(QString, aluno);
    QFETCH(QString, escola);
    QFETCH(QString, data);
    QFETCH(QString, mensagem);
    // retrato_dos_movimentos is a snapshot of the rows; an equal snapshot afterwards shows the
    // refusal wrote nothing.
    const QStringList antes = retrato_dos_movimentos();
    frmTransferencias w;
    preenche_e_transfere(w, A, aluno, escola, data, "obs");
    QCOMPARE(dialogos->mensagens(), QStringList{mensagem});
    QCOMPARE(dialogos->registros.last().icone, Icone::Informacao);
    QCOMPARE(retrato_dos_movimentos(), antes);
    QVERIFY(w.result() != QDialog::Accepted);
    // After a refusal the chosen student and school stay in their boxes, so the clerk only
    // corrects the wrong field.
    QCOMPARE(w.findChild<QLineEdit*>("Text2")->text(), aluno);
    QCOMPARE(w.findChild<QLineEdit*>("Text3")->text(), escola);
}

// The class box only lists students: choosing another class afterwards keeps the student chosen.
void TesteTransferencias::outra_classe_depois_do_aluno()
{
    frmTransferencias w;
    dialogos->janelas << escolhe_na_consulta(A) << escolhe_na_consulta("Bruno Costa") << escolhe_na_consulta(B)
                      << escolhe_na_consulta("Colégio Central");
    for (const char* b : {"Command1", "Command2", "Command1", "Command3"})
        w.findChild<QPushButton*>(b)->click();
    w.findChild<QLineEdit*>("Text4")->setText("10/10/2013");
    w.findChild<QPushButton*>("Command4")->click();
    QCOMPARE(dialogos->mensagens(), QStringList{OK});
    QCOMPARE(situacao(cod["Bruno Costa"]), QString("Transferido"));
    // Choosing B after Bruno lists B's students without replacing Bruno, so Igor, the one student
    // of B, stays "Cursando".
    QCOMPARE(situacao(cod["Igor Nunes"]), QString("Cursando"));
    // conta returns one integer, here the school code on Bruno's transfer row.
    QCOMPARE(conta("select nescola from transferencias where naluno_classe = ?", {cod["Bruno Costa"]}),
             cod["Colégio Central"]);
}

// The update refused after the insert: no transfer row is left and the situation stays.
void TesteTransferencias::tudo_ou_nada()
{
    const QStringList antes = retrato_dos_movimentos();
    // The failure is switched on before the window opens; one message and an unchanged snapshot
    // show that the transfer row was not kept.
    QVERIFY(provoca_falha("update", "alunos_classe"));
    frmTransferencias w;
    preenche_e_transfere(w, A, "Ana Beatriz", "Escola Vizinha", "15/05/2013", "obs");
    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY2(dialogos->ultima().startsWith("Não foi possível transferir o aluno. Nenhuma alteração foi gravada."),
             qPrintable(dialogos->ultima()));
    QVERIFY(w.result() != QDialog::Accepted);
    // The failure is switched off before taking the snapshot, so the comparison reads the rows as
    // stored.
    QVERIFY(desfaz_falha());
    QCOMPARE(retrato_dos_movimentos(), antes);
}

// The remark: Enter moves on without a line break, at most 255 characters, text selected on entry.
void TesteTransferencias::observacao()
{
    frmTransferencias w;
    // The window is shown and made active so that focus moves and key presses behave as they do
    // for a clerk.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* obs = w.findChild<QPlainTextEdit*>("Text5");
    obs->setFocus();
    QTest::keyClicks(obs, "linha");
    // Return must neither add a line break nor stay in the box: focus goes to Command4, the
    // transfer button.
    QTest::keyClick(obs, Qt::Key_Return);
    QCOMPARE(obs->toPlainText(), QString("linha"));
    QCOMPARE(QApplication::focusWidget(), w.findChild<QWidget*>("Command4"));
    // A 300-character text is cut to TAMANHO_OBS; QTRY_COMPARE waits because the select-all on
    // entry can happen after the focus event.
    obs->setPlainText(QString(300, 'x'));
    QCOMPARE(obs->toPlainText().size(), frmTransferencias::TAMANHO_OBS);
    obs->setFocus();
    QTRY_COMPARE(obs->textCursor().selectedText().size(), frmTransferencias::TAMANHO_OBS);
    // F12 in the school box opens the school lookup.
    auto* escola = w.findChild<QLineEdit*>("Text3");
    escola->setFocus();
    QTest::keyClick(escola, Qt::Key_F12);
    // F12 in the school box must open only the school lookup, which the recorder lists by class
    // name.
    QCOMPARE(dialogos->janelas_abertas, QStringList{"FrmConsultaEscola"});
}

// --- the list of transfers -------------------------------------------------------------------------

void TesteTransferencias::lista_de_transferidos()
{
    using namespace fixture;
    // Carla's transfer, an ETR student's (the list has no student type) and one of another year.
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-04-20')",
                            {cod["Escola Vizinha"], cod["Carla Dias"]}));
    // This class is on a "Técnico" course of 2013; the list must show its period as "Primeiro
    // semestre" and must not filter by student type.
    const int classe_etr = classe(curso_do_ano(curso("Técnico"), 2013, 1, 5), cod["tipo A"]);
    const int etr = matricula(aluno("Lia Etr", 1), classe_etr, "Transferido");
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-08-01')", {cod["Colégio Central"], etr}));
    // The 2014 class and its transfer must stay out of the list because the selected year is 2013.
    const int velha = matricula(aluno("Outro Ano"), classe(curso_do_ano(curso("Antiga"), 2014), cod["tipo A"]),
                                "Transferido");
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2014-08-01')", {cod["Colégio Central"], velha}));

    frmDesfazTransferencia w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    QStringList linhas;
    // Row 0 is the header; other rows whose code is 0 are empty filler and are skipped.
    for (int i = 0; i < g->rowCount(); ++i)
        if (i == 0 || codigo_da_linha(g, i) != 0) {
            QStringList c;
            for (int col = 0; col < 7; ++col)
                c << texto_da_celula(g, i, col);
            linhas << c.join('|');
        }
    // The header stays first and only the data rows are sorted, so the check does not depend on
    // their order.
    std::sort(linhas.begin() + 1, linhas.end());
    QCOMPARE(linhas, (QStringList{
                         "|Aluno|Curso|Classe|Período|Data|Escola",
                         QString::number(cod["Carla Dias"]) + "|Carla Dias|Primeira Série|A|Anual|20/04/2013|Escola Vizinha",
                         QString::number(etr) + "|Lia Etr|Técnico|A|Primeiro semestre|01/08/2013|Colégio Central",
                     }));
    QVERIFY(g->isColumnHidden(0));
    // The widths are given in twips for columns 1 to 6; twips converts them to pixels before the
    // comparison.
    const QList<int> larguras = {3000, 3000, 600, 1500, 1000, 2000};
    // At least the widths given; wider where a text would not fit, as the date does.
    for (int c = 1; c <= 6; ++c)
        QVERIFY(g->columnWidth(c) >= twips(larguras[c - 1]));
    QVERIFY(g->columnWidth(frmDesfazTransferencia::COL_DATA) > g->fontMetrics().horizontalAdvance("20/04/2013"));
    const int linha = linha_da_matricula(w, cod["Carla Dias"]);
    // Columns 3, 4 and 5 (class, period, date) are centred horizontally; the vertical alignment is
    // not checked.
    for (int c : {3, 4, 5})
        QCOMPARE(Qt::Alignment(g->item(linha, c)->textAlignment()) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TesteTransferencias::lista_minima_data()
{
    QTest::addColumn<int>("transferidos");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<bool>("barra");
    // The grid keeps at least 24 rows including the header: with 0 or 23 transfers it has 24 rows
    // and no scroll bar; with 24 it has 25 rows and shows the bar.
    QTest::newRow("nenhum") << 0 << 24 << false;
    QTest::newRow("23 enchem as 24 linhas") << 23 << 24 << false;
    QTest::newRow("o 24º abre a barra") << 24 << 25 << true;
}

void TesteTransferencias::lista_minima()
{
    QFETCH(int, transferidos);
    QFETCH(int, linhas);
    QFETCH(bool, barra);
    for (int i = 0; i < transferidos; ++i) {
        const int m = fixture::matricula(fixture::aluno(QString("Aluno %1").arg(i)), cod["A"], "Transferido");
        QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-04-20')", {cod["Escola Vizinha"], m}));
    }
    frmDesfazTransferencia w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    QCOMPARE(g->rowCount(), linhas);
    QCOMPARE(barra_vertical_visivel(g), barra);
    // The undo button is enabled only when at least one transfer is listed.
    QCOMPARE(w.findChild<QPushButton*>("Command2")->isEnabled(), transferidos > 0);
}

// --- the undo --------------------------------------------------------------------------------------

void TesteTransferencias::desfaz_e_transfere_de_novo()
{
    // The transfer window lives only inside the block, so it is closed before the undo window
    // reads the rows.
    const int m = cod["Ana Beatriz"];
    {
        frmTransferencias w;
        preenche_e_transfere(w, A, "Ana Beatriz", "Escola Vizinha", "15/05/2013", "Vai voltar");
    }
    // A second transfer row of the same enrollment (left by an earlier version or by hand) goes too.
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-06-01')", {cod["Colégio Central"], m}));
    // Clearing the recorder leaves only the undo's question to count.
    dialogos->limpa();

    frmDesfazTransferencia w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    const int linha = linha_da_matricula(w, m);
    QVERIFY(linha > 0);
    // No reply is queued; the checks that follow show the undo went ahead after the question.
    estorna_na_linha(w, linha);
    QCOMPARE(dialogos->registros.size(), 1);
    QCOMPARE(dialogos->registros[0].tipo, QString("pergunta"));
    QCOMPARE(dialogos->registros[0].texto, QString("Deseja realmente desfazer a transferência do aluno(a) Ana Beatriz?"));
    QCOMPARE(dialogos->registros[0].titulo, QString("Velinor"));
    QCOMPARE(dialogos->registros[0].icone, Icone::Nenhum);
    QCOMPARE(situacao(m), QString("Cursando"));
    QCOMPARE(conta("select count(*) from transferencias where naluno_classe = ?", {m}), 0);
    // The undo changes only the situation back; the remark written by the transfer stays.
    QCOMPARE(consulta("select cobs from alunos_classe where ncodigo = ?", {m}).toString(), QString("Vai voltar"));
    // After the undo the row leaves the open list at once, and linha_da_matricula gives -1.
    QCOMPARE(linha_da_matricula(w, m), -1);

    // The enrollment can be transferred again.
    dialogos->limpa();
    // A fresh transfer of the same enrollment to another school must succeed, so the undo left
    // nothing that blocks it.
    frmTransferencias outra;
    preenche_e_transfere(outra, A, "Ana Beatriz", "Colégio Central", "20/06/2013");
    QCOMPARE(dialogos->mensagens(), QStringList{OK});
    QCOMPARE(situacao(m), QString("Transferido"));
}

void TesteTransferencias::desfaz_resposta_nao()
{
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-04-20')",
                            {cod["Escola Vizinha"], cod["Carla Dias"]}));
    const QStringList antes = retrato_dos_movimentos();
    // The queued false answers the question with no: one record and an unchanged snapshot.
    dialogos->respostas << false;
    frmDesfazTransferencia w;
    estorna_na_linha(w, linha_da_matricula(w, cod["Carla Dias"]));
    QCOMPARE(dialogos->registros.size(), 1);
    QCOMPARE(retrato_dos_movimentos(), antes);
}

// The situation refused after the transfer rows were deleted: the rows come back.
void TesteTransferencias::desfaz_tudo_ou_nada()
{
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-04-20')",
                            {cod["Escola Vizinha"], cod["Carla Dias"]}));
    QVERIFY(provoca_falha("update", "alunos_classe"));
    const QStringList antes = retrato_dos_movimentos();
    frmDesfazTransferencia w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    estorna_na_linha(w, linha_da_matricula(w, cod["Carla Dias"]));
    QCOMPARE(dialogos->mensagens().size(), 1);
    QVERIFY2(dialogos->ultima().startsWith("Não foi possível desfazer a transferência. Nenhuma alteração foi gravada."),
             qPrintable(dialogos->ultima()));
    QVERIFY(desfaz_falha());
    QCOMPARE(retrato_dos_movimentos(), antes);
    // After the failed undo the student's row is still in the list.
    QVERIFY(linha_da_matricula(w, cod["Carla Dias"]) > 0);
}

void TesteTransferencias::desfaz_linha_vazia()
{
    QVERIFY(executa_comando("insert into transferencias values (null,?,?,'2013-04-20')",
                            {cod["Escola Vizinha"], cod["Carla Dias"]}));
    frmDesfazTransferencia w;
    auto* g = w.findChild<QTableWidget*>("Grid1");
    auto* estornar = w.findChild<QPushButton*>("Command2");
    QVERIFY(estornar->isEnabled());
    const QStringList antes = retrato_dos_movimentos();
    // Only Carla is listed, so row 7 is a filler row; pressing undo on it asks nothing and writes
    // nothing.
    g->setCurrentCell(7, 1);
    estornar->click();
    QVERIFY(dialogos->registros.isEmpty());
    QCOMPARE(retrato_dos_movimentos(), antes);
    // Clicking a filler row disables the undo button.
    emit g->cellClicked(7, 1);
    QVERIFY(!estornar->isEnabled());
}

// QTEST_MAIN builds the application and runs the slots in the order they are declared.
QTEST_MAIN(TesteTransferencias)
#include "test_transferencias.moc"
