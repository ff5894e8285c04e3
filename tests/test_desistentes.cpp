// Drop-outs: recording one, its refusals, its reversal, and which classes the window lists.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "escola/frm_alunos_desistentes.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Column indices of the student grid Grid2 as these tests read it: the name is in column 1, the
// situation in 2, the drop-out date in 3 and the remark in 4.
enum { NOME = 1, SITUACAO, DATA, OBS };

// Builds the drop-out form and keeps pointers to its grids and text boxes, looked up by object
// name. Grid1 lists the classes, Grid2 lists the students of the chosen class, Text1 holds the
// date and Text2 holds the remark.
struct Janela {
    FrmAlunosDesistentes j;
    QTableWidget* Grid1;
    QTableWidget* Grid2;
    QLineEdit* Text1;
    QLineEdit* Text2;
    Janela()
    {
        // Shown at construction, so tests that send keys or check visibility start from an open
        // window.
        j.show();
        Grid1 = j.findChild<QTableWidget*>("Grid1");
        Grid2 = j.findChild<QTableWidget*>("Grid2");
        Text1 = j.findChild<QLineEdit*>("Text1");
        Text2 = j.findChild<QLineEdit*>("Text2");
    }
    // As the tests use them, Command1 records the drop-out, Command2 reverses it and Command3
    // closes the window.
    void clica(const QString& botao) { j.findChild<QPushButton*>(botao)->click(); }
    // Clicks the student's row and returns it.
    int aluno(const QString& nome)
    {
        const int linha = linha_com_texto(Grid2, nome);
        // Clicking the row is what loads that student's date and remark into Text1 and Text2, as
        // clique_mostra_a_desistencia checks.
        clica_na_linha(Grid2, linha);
        return linha;
    }
};

// One enrollment row's situation, drop-out date and remark, read before and after an action so the
// two can be compared.
struct Matricula {
    QString situacao, data, obs;
};
Matricula le_matricula(int codigo)
{
    Registros r;
    r.abre("select csituacao,ddata_desistencia,cobs from alunos_classe where ncodigo = ?", {codigo});
    // A null date gives an invalid QDate, whose toString is empty. This is how estorna sees that a
    // reversal cleared the date.
    return {r.campo(0, 0).toString(), r.campo(0, 1).toDate().toString("dd/MM/yyyy"), r.campo(0, 2).toString()};
}
}

class TesteDesistentes : public QObject {
    Q_OBJECT
    BancoTeste banco;
    // The class of three students made in init. In these tests matriculas[0] is Carlos Lima, [1]
    // is Ana Beatriz and [2] is Bruno Costa.
    fixture::Turma t;

private slots:
    void init();
    void lanca_data();
    void lanca();
    void lanca_colado_ou_digitado_data();
    void lanca_colado_ou_digitado();
    void clique_mostra_a_desistencia();
    void estorna_data();
    void estorna();
    void classe_sem_alunos();
    void lista_as_classes_do_ano_e_do_nivel_data();
    void lista_as_classes_do_ano_e_do_nivel();
    void esc_nao_fecha();
    void nada_cortado();
};

void TesteDesistentes::init()
{
    QVERIFY(banco.recria());
    zera_globais();
    define_perfil(perfil_regular());
    t = fixture::turma(3);
    // The year is set after zera_globais so the reset cannot undo it, and before any test builds
    // its window.
    ano_letivo_atual = 2013;
}

void TesteDesistentes::lanca_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("mensagem");
    // Expected for every situation other than Cursando, even when the date is valid.
    const QString recusa = "Este aluno não pode ser classificado como desistente, pois não está cursando!";
    const QString data_errada = "A data informada está incorreta!";
    // The quotes and the semicolon check that the remark is stored exactly as typed.
    QTest::newRow("cursando") << "Cursando" << "15/05/2013" << "Mudou-se; 'outra' cidade" << "";
    QTest::newRow("sem observação") << "Cursando" << "01/12/2013" << "" << "";
    QTest::newRow("data vazia") << "Cursando" << "" << "x" << data_errada;
    QTest::newRow("data impossível") << "Cursando" << "31/02/2013" << "x" << data_errada;
    QTest::newRow("data em texto") << "Cursando" << "ontem" << "x" << data_errada;
    // Any real date: a drop-out does not look at the school year of its date.
    QTest::newRow("data de outro ano") << "Cursando" << "15/05/2012" << "x" << "";
    // A far-future date is still a real date, so it is accepted.
    QTest::newRow("data do fim dos tempos") << "Cursando" << "31/12/9999" << "x" << "";
    QTest::newRow("último dia do ano") << "Cursando" << "31/12/2013" << "x" << "";
    // Each non-course situation gets its own row, all of them refused with the same message.
    for (const char* s : {"Transferido", "Remanejado", "Aprovado", "Reprovado", "Desistente"})
        QTest::newRow(s) << s << "15/05/2013" << "x" << recusa;
}

void TesteDesistentes::lanca()
{
    QFETCH(QString, situacao);
    QFETCH(QString, data);
    QFETCH(QString, obs);
    QFETCH(QString, mensagem);
    const int m = t.matriculas[1];
    // The known remark 'antes' lets a refused row be checked for an unchanged remark as well as an
    // unchanged situation.
    QVERIFY(executa_comando("update alunos_classe set csituacao = ?, cobs = 'antes' where ncodigo = ?", {situacao, m}));
    const Matricula antes = le_matricula(m);
    DialogosTeste d;
    Janela w;
    w.aluno("Ana Beatriz");
    w.Text1->setText(data);
    w.Text2->setText(obs);
    w.clica("Command1");

    // Refusal path: exactly one message, with the Velinor title and the information icon, and the
    // row left as it was.
    if (!mensagem.isEmpty()) {
        QCOMPARE(d.mensagens(), QStringList{mensagem});
        QCOMPARE(d.registros.last().titulo, QString("Velinor"));
        QCOMPARE(d.registros.last().icone, Icone::Informacao);
        const Matricula depois = le_matricula(m);
        QCOMPARE(depois.situacao, antes.situacao);
        QCOMPARE(depois.data, antes.data);
        QCOMPARE(depois.obs, antes.obs);
        QCOMPARE(w.Text1->text(), data);  // the boxes keep what was typed
        return;
    }
    QVERIFY(d.mensagens().isEmpty());
    const Matricula depois = le_matricula(m);
    QCOMPARE(depois.situacao, QString("Desistente"));
    // Text1 takes dd/MM/yyyy, the same format le_matricula produces, so the typed and stored dates
    // compare directly.
    QCOMPARE(depois.data, data);
    QCOMPARE(depois.obs, obs);
    // The other students are untouched, the list shows the new state, the boxes are emptied.
    QCOMPARE(conta("select count(*) from alunos_classe where csituacao = 'Cursando'"), 2);
    const int linha = linha_com_texto(w.Grid2, "Ana Beatriz");
    QCOMPARE(texto_da_celula(w.Grid2, linha, SITUACAO), QString("Desistente"));
    QCOMPARE(texto_da_celula(w.Grid2, linha, DATA), data);
    QCOMPARE(texto_da_celula(w.Grid2, linha, OBS), obs);
    QVERIFY(w.Text1->text().isEmpty());
    QVERIFY(w.Text2->text().isEmpty());
}

void TesteDesistentes::lanca_colado_ou_digitado_data()
{
    // The values are Ctrl+V, insert() and digitado, and poe_texto uses them to choose how the text
    // is entered.
    QTest::addColumn<QString>("caminho");   // how the date and the remark reach their boxes
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("data_gravada");
    QTest::addColumn<QString>("obs_gravada");   // null: refused with the message of an invisible character
    // A trailing \n or \r\n is dropped on recording, and a date in 2027 is accepted.
    QTest::newRow("colados de outro ano, com quebra no fim") << "Ctrl+V" << "15/05/2027\n" << "Mudou-se\r\n"
                                                             << "15/05/2027" << "Mudou-se";
    QTest::newRow("inseridos") << "insert()" << "02/03/2014" << "Sem aviso\n" << "02/03/2014" << "Sem aviso";
    // The eight digits typed without slashes are stored as 15/05/2027.
    QTest::newRow("digitados") << "digitado" << "15052027" << "Mudou-se" << "15/05/2027" << "Mudou-se";
    // A break in the middle of the remark is refused. QString() is null, unlike "", and that marks
    // the refusal row.
    QTest::newRow("observação em duas linhas") << "Ctrl+V" << "15/05/2013" << "Mudou-se\nsem aviso"
                                               << "15/05/2013" << QString();
}

// The date and the remark, typed or pasted: the date any real date, the remark one line (a line break at
// the end of a paste dropped, any other refused and nothing written).
void TesteDesistentes::lanca_colado_ou_digitado()
{
    QFETCH(QString, caminho);
    QFETCH(QString, data);
    QFETCH(QString, obs);
    QFETCH(QString, data_gravada);
    QFETCH(QString, obs_gravada);
    const int m = t.matriculas[1];
    const Matricula antes = le_matricula(m);
    DialogosTeste d;
    Janela w;
    w.aluno("Ana Beatriz");
    // Each box gets the focus and is cleared before the text goes in, since paste and key input go
    // to the focused widget.
    for (auto [caixa, texto] : {std::pair{w.Text1, data}, std::pair{w.Text2, obs}}) {
        caixa->setFocus();
        caixa->clear();
        poe_texto(caixa, caminho, texto);
    }
    // The box still holds any line break exactly as entered, so the trimming seen below happens
    // when recording, not on input.
    QCOMPARE(w.Text2->text(), obs);
    w.clica("Command1");
    const Matricula depois = le_matricula(m);
    if (obs_gravada.isNull()) {
        QCOMPARE(d.mensagens().size(), 1);
        // On failure, QVERIFY2 prints the last message so a different refusal text is visible.
        QVERIFY2(d.ultima().contains("Um dos textos tem um caractere invisível"), qPrintable(d.ultima()));
        QCOMPARE(depois.situacao, antes.situacao);
        QCOMPARE(depois.obs, antes.obs);
        return;
    }
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(depois.situacao, QString("Desistente"));
    QCOMPARE(depois.data, data_gravada);
    QCOMPARE(depois.obs, obs_gravada);
}

void TesteDesistentes::clique_mostra_a_desistencia()
{
    // The date is stored as 2013-06-03 and must appear in the box as 03/06/2013.
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente', ddata_desistencia = '2013-06-03', "
                            "cobs = 'Viajou' where ncodigo = ?",
                            {t.matriculas[0]}));
    DialogosTeste d;
    Janela w;
    w.aluno("Carlos Lima");
    QCOMPARE(w.Text1->text(), QString("03/06/2013"));
    QCOMPARE(w.Text2->text(), QString("Viajou"));
    // A student in course has no date: the box is emptied and recording right away is refused.
    w.aluno("Bruno Costa");
    QVERIFY(w.Text1->text().isEmpty());
    QVERIFY(w.Text2->text().isEmpty());
    // The box was emptied for Bruno, so recording right away meets the empty-date refusal and
    // matriculas[2] stays Cursando.
    w.clica("Command1");
    QCOMPARE(d.ultima(), QString("A data informada está incorreta!"));
    QCOMPARE(le_matricula(t.matriculas[2]).situacao, QString("Cursando"));
}

void TesteDesistentes::estorna_data()
{
    // Each row gives the stored situation, the answer to the confirmation, the expected message,
    // and whether the reversal happens.
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("estornada");
    QTest::newRow("sim") << "Desistente" << true << "" << true;
    QTest::newRow("não") << "Desistente" << false << "" << false;
    // A student who is not a drop-out gets a message and is never asked to confirm.
    QTest::newRow("cursando") << "Cursando" << true << "Este aluno não possui desistência!" << false;
    QTest::newRow("transferido") << "Transferido" << true << "Este aluno não possui desistência!" << false;
}

void TesteDesistentes::estorna()
{
    QFETCH(QString, situacao);
    QFETCH(bool, resposta);
    QFETCH(QString, mensagem);
    QFETCH(bool, estornada);
    const int m = t.matriculas[2];
    // The date and remark are set even for non-drop-out situations, so the unchanged branch can
    // compare them.
    QVERIFY(executa_comando("update alunos_classe set csituacao = ?, ddata_desistencia = '2013-06-03', cobs = 'Viajou' "
                            "where ncodigo = ?",
                            {situacao, m}));
    DialogosTeste d;
    // Queued answer to the single confirmation question.
    d.respostas << resposta;
    Janela w;
    w.aluno("Bruno Costa");
    w.clica("Command2");

    // Collects the texts of all dialog records of type pergunta, kept apart from plain messages.
    const QStringList perguntas = [&] {
        QStringList p;
        for (const auto& r : d.registros)
            if (r.tipo == "pergunta")
                p << r.texto;
        return p;
    }();
    // Either one message and no question, or one question and no message.
    QCOMPARE(d.mensagens(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
    QCOMPARE(perguntas, mensagem.isEmpty() ? QStringList{"Deseja realmente excluir este registro?"} : QStringList{});
    const Matricula depois = le_matricula(m);
    if (estornada) {
        QCOMPARE(depois.situacao, QString("Cursando"));
        QVERIFY(depois.data.isEmpty());
        // A reversal leaves the remark as one space, not empty, both in the table and in the grid.
        QCOMPARE(depois.obs, QString(" "));
        const int linha = linha_com_texto(w.Grid2, "Bruno Costa");
        QCOMPARE(texto_da_celula(w.Grid2, linha, SITUACAO), QString("Cursando"));
        QVERIFY(texto_da_celula(w.Grid2, linha, DATA).isEmpty());
        QCOMPARE(texto_da_celula(w.Grid2, linha, OBS), QString(" "));
    } else {
        QCOMPARE(depois.situacao, situacao);
        QCOMPARE(depois.data, QString("03/06/2013"));
        QCOMPARE(depois.obs, QString("Viajou"));
    }
}

void TesteDesistentes::classe_sem_alunos()
{
    // A second class, B, with no students, so Grid1 lists two classes.
    const int vazia = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"));
    DialogosTeste d;
    Janela w;
    QCOMPARE(w.Grid1->rowCount(), 2);
    // setCurrentCell, not a click, must also reload Grid2 for the chosen class.
    w.Grid1->setCurrentCell(linha_com_texto(w.Grid1, " - B"), 1);
    QCOMPARE(codigo_da_linha(w.Grid1), qint32(vazia));
    QCOMPARE(w.Grid2->rowCount(), 0);
    w.Text1->setText("15/05/2013");
    // Even with a valid date typed, both buttons do nothing with no student listed, and no dialog
    // is recorded.
    w.clica("Command1");
    w.clica("Command2");
    QVERIFY(d.registros.isEmpty());
    // Back on the first class its three students show again.
    w.Grid1->setCurrentCell(linha_com_texto(w.Grid1, " - A"), 1);
    QCOMPARE(w.Grid2->rowCount(), 3);
}

void TesteDesistentes::lista_as_classes_do_ano_e_do_nivel_data()
{
    QTest::addColumn<int>("tipo");
    QTest::newRow("modreg") << 2;
    QTest::newRow("modetr") << 1;
    QTest::newRow("modinf") << 3;
}

void TesteDesistentes::lista_as_classes_do_ano_e_do_nivel()
{
    QFETCH(int, tipo);
    // Besides the Regular class of 2013: an ETR and an Infantil class of 2013 and a Regular one of 2014.
    const int curso = fixture::curso("Curso Técnico");
    const int tc = fixture::tipo_classe("C");
    // Maps each level to the one class its profile must list. The regular 2013 class is the one
    // from init.
    QMap<int, int> classes{{2, t.classe}};
    classes[1] = fixture::classe(fixture::curso_do_ano(curso, 2013, 1, 5), tc);
    classes[3] = fixture::classe(fixture::curso_do_ano(curso, 2013, 3), tc);
    // The 2014 regular class must not be listed, because ano_letivo_atual is 2013.
    fixture::ano(2014);
    fixture::classe(fixture::curso_do_ano(t.curso, 2014, 2), tc);
    define_perfil(tipo == 1 ? perfil_etr() : tipo == 3 ? perfil_infantil() : perfil_regular());
    Janela w;
    // Each profile sees exactly one class: its own level in the current year.
    QCOMPARE(w.Grid1->rowCount(), 1);
    QCOMPARE(codigo_da_linha(w.Grid1, 0), qint32(classes[tipo]));
    // Only the ETR class shows a semester, and the others show Anual.
    const QString texto = tipo == 2 ? "Primeira Série - Anual - A"
                          : tipo == 1 ? "Curso Técnico - Primeiro semestre - C"
                                      : "Curso Técnico - Anual - C";
    QCOMPARE(texto_da_celula(w.Grid1, 0, 1), texto);
}

void TesteDesistentes::esc_nao_fecha()
{
    Janela w;
    // Escape is sent while the grid has the focus, and the window must stay open.
    w.Grid2->setFocus();
    QTest::keyClick(&w.j, Qt::Key_Escape);
    QVERIFY(w.j.isVisible());
    w.clica("Command3");
    QVERIFY(!w.j.isVisible());
}




// A long name, the situation and the date are shown whole.
void TesteDesistentes::nada_cortado()
{
    const int longo = fixture::aluno("Maria Eduarda Albuquerque de Vasconcelos Cavalcanti");
    fixture::matricula(longo, t.classe, "Transferido");
    QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente', ddata_desistencia = '2013-11-10', "
                            "cobs = 'Mudou-se para outra cidade com a família' where ncodigo = ?",
                            {t.matriculas[0]}));
    Janela w;
    // Waits until the window is on screen so the grids have real sizes before clipping is
    // measured.
    QVERIFY(QTest::qWaitForWindowExposed(&w.j));
    clica_na_linha(w.Grid1, 0);
    QVERIFY(w.Grid2->rowCount() >= 4);
    // Both grids must show every cell's text in full.
    QCOMPARE(textos_cortados(w.Grid2), QStringList());
    QCOMPARE(textos_cortados(w.Grid1), QStringList());
}

QTEST_MAIN(TesteDesistentes)
#include "test_desistentes.moc"
