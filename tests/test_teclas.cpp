// Keys and input alike in every window: Enter and Tab in the lists of the register and planning windows,
// Enter on a focused button, the editing keys in the masked boxes and the free-text combo boxes.
#include "apoio/apoio.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_ano.h"
#include "cadastros/frm_cad_usuario.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using Fabrica = std::function<QDialog*()>;
// Registering the factory type lets it be a QTest data column, so each row builds its own window.
Q_DECLARE_METATYPE(Fabrica)

namespace {

// Two rows in every list the windows show.
void preenche_banco()
{
    define_perfil(perfil_regular());
    fixture::aluno("Ana Primeira");
    fixture::aluno("Bruno Segundo");
    fixture::professor("Carla Dias");
    fixture::curso("Segunda Série", "1", "2");
    fixture::tipo_classe("B");
    fixture::disciplina("História");
    fixture::disciplina("Geografia");
    fixture::escola("Escola Distante");
    fixture::escola("Escola Vizinha");
    fixture::ano(2014);
    // Two users, so the user window's list has two rows as well.
    executa_comando("insert into usuarios (cnome,csenha) values ('Primeiro','x')");
    executa_comando("insert into usuarios (cnome,csenha) values ('Segundo','y')");
    const fixture::Turma t = fixture::turma(0);
    const int curso2 = fixture::curso("Terceira Série", "1", "3");
    fixture::classe(fixture::curso_do_ano(curso2), t.tipo_classe);
    // The selected year is taken from the year of this turma, so the planning windows list its
    // records.
    ano_letivo_atual = qint16(t.ano);
}

QTableWidget* lista_de(QWidget* j)
{
    // Some windows name the grid grid1 and others Grid1. Tries the first, then the second, and
    // gives null if neither exists.
    auto* g = j->findChild<QTableWidget*>("grid1");
    return g ? g : j->findChild<QTableWidget*>("Grid1");
}

// What the window shows: the list's current row and the text of every box.
QStringList estado(QWidget* j)
{
    // Current row first, then each line edit as "name=text" in findChildren order. Two equal
    // results show a key moved no record and changed no box.
    QStringList e{QString::number(lista_de(j)->currentRow())};
    for (auto* c : j->findChildren<QLineEdit*>())
        e << c->objectName() + "=" + c->text();
    return e;
}

// A record with another one below it (past a header row, and past the no-teacher row of the teachers).
int linha_com_outra_abaixo(QTableWidget* g)
{
    // Returns the first r where rows r and r+1 both have a nonzero code, or -1. For rows header,
    // Ana, Bruno it returns 1.
    for (int r = 0; r + 1 < g->rowCount(); ++r)
        if (codigo_da_linha(g, r) != 0 && codigo_da_linha(g, r + 1) != 0)
            return r;
    return -1;
}

// A window of the table open on a database with two rows in every list.
struct Aberta {
    BancoTeste banco;
    DialogosTeste d;
    // Members are destroyed in reverse order, so the window goes before the dialog capture and the
    // database.
    std::unique_ptr<QDialog> janela;
    explicit Aberta(const Fabrica& fabrica)
    {
        preenche_banco();
        // The factory returns a new dialog, which the unique_ptr owns and deletes.
        janela.reset(fabrica());
        janela->show();
    }
};

}  // namespace

class TesteTeclas : public QObject {
    Q_OBJECT
private slots:
    void lista_passa_o_foco_data();
    void lista_passa_o_foco();
    void enter_no_botao_data();
    void enter_no_botao();
    void enter_em_gravar_grava();
    void teclas_de_edicao_data();
    void teclas_de_edicao();
    void combo_guarda_o_digitado();
};

// The register and planning windows, by name.
static QList<std::pair<QString, Fabrica>> lista_de_janelas()
{
    // enter_no_botao presses Command2 in frmPeriodoCursos and CmdNovo in every other window listed
    // here.
    return {{"frmCadAluno", [] { return new frmCadAluno; }},
            {"frmCadProfessores", [] { return new FrmCadProfessores; }},
            {"FrmCadCurso", [] { return new FrmCadCurso; }},
            {"FrmCadClasse", [] { return new FrmCadClasse; }},
            {"FrmCadDisciplinas", [] { return new FrmCadDisciplinas; }},
            {"frmEscolaExterna", [] { return new FrmEscolaExterna; }},
            {"frmCadAno", [] { return new FrmCadAno; }},
            {"FrmCadusuario", [] { return new FrmCadusuario; }},
            {"frmPeriodoCursos", [] { return new frmPeriodoCursos; }},
            {"FrmPeriodoCursosClasse", [] { return new FrmPeriodoCursosClasse; }}};
}

void TesteTeclas::lista_passa_o_foco_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<Qt::Key>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("modificador");
    const struct {
        const char* nome;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificador;
    } teclas[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                  {"Enter do teclado numérico", Qt::Key_Enter, Qt::KeypadModifier},
                  {"Tab", Qt::Key_Tab, Qt::NoModifier},
                  {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier}};
    // Ten windows times four keys make forty rows, named like "frmCadAluno Tab".
    for (const auto& [nome, fabrica] : lista_de_janelas())
        for (const auto& t : teclas)
            QTest::newRow(qPrintable(nome + " " + t.nome)) << fabrica << t.tecla << t.modificador;
}

void TesteTeclas::lista_passa_o_foco()
{
    QFETCH(Qt::Key, tecla);
    QFETCH(Qt::KeyboardModifiers, modificador);
    QFETCH(Fabrica, fabrica);
    Aberta a(fabrica);
    QDialog* j = a.janela.get();
    // Key and focus checks need the window to be active first.
    QVERIFY(QTest::qWaitForWindowActive(j));
    QTableWidget* g = lista_de(j);
    QVERIFY(g);
    // a click on a record shows it
    const int linha = linha_com_outra_abaixo(g);
    QVERIFY2(linha >= 0, "the list needs two records");
    g->setFocus();
    // When column 0 is hidden the click goes to column 1, since a hidden column has no visible
    // area to click.
    const int coluna = g->isColumnHidden(0) ? 1 : 0;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(linha, coluna)).center());
    QCOMPARE(g->currentRow(), linha);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g));
    const QStringList antes = estado(j);

    // The key must move the focus out of the list without changing the row or any box, and without
    // showing a message.
    QTest::keyClick(g, tecla, modificador);
    QVERIFY2(QApplication::focusWidget() != g, "the focus stayed in the list");
    QCOMPARE(estado(j), antes);
    QVERIFY(a.d.mensagens().isEmpty());
}

void TesteTeclas::enter_no_botao_data()
{
    QTest::addColumn<Fabrica>("fabrica");
    QTest::addColumn<QString>("nome_botao");
    for (const auto& [nome, fabrica] : lista_de_janelas())
        QTest::newRow(qPrintable(nome)) << fabrica << (nome == "frmPeriodoCursos" ? "Command2" : "CmdNovo");
}

void TesteTeclas::enter_no_botao()
{
    QFETCH(Fabrica, fabrica);
    QFETCH(QString, nome_botao);
    Aberta a(fabrica);
    QDialog* j = a.janela.get();
    QVERIFY(QTest::qWaitForWindowActive(j));
    auto* b = j->findChild<QPushButton*>(nome_botao);
    QVERIFY(b);
    QSignalSpy pressionado(b, &QPushButton::clicked);
    const QString legenda = b->text();
    b->setFocus();
    // Return on a focused button clicks it once. CmdNovo then enters new-record mode, with the
    // caption "&Cancelar" and Cmdsair disabled.
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(pressionado.count(), 1);
    if (nome_botao == "CmdNovo") {   // new-record mode
        QCOMPARE(b->text(), QString("&Cancelar"));
        QVERIFY(!j->findChild<QPushButton*>("Cmdsair")->isEnabled());
    }
    b->setFocus();
    // Keypad Enter clicks again, and the caption returns to its first text.
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(pressionado.count(), 2);
    QCOMPARE(b->text(), legenda);
}

// F5 then Enter saves, as a click on "&Gravar" does.
void TesteTeclas::enter_em_gravar_grava()
{
    BancoTeste banco;
    DialogosTeste d;
    preenche_banco();
    frmCadAluno j;
    j.show();
    QVERIFY(QTest::qWaitForWindowActive(&j));
    auto* nome = j.findChild<QLineEdit*>("Text1");
    QCOMPARE(nome->text(), QString("Ana Primeira"));
    nome->setFocus();
    nome->setText("Ana Primeira Silva");
    // After F5 the focus must be on CmdOk, where Return then saves.
    QTest::keyClick(nome, Qt::Key_F5);
    auto* gravar = j.findChild<QPushButton*>("CmdOk");
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(gravar));
    QTest::keyClick(gravar, Qt::Key_Return);
    // Exactly one student with the edited name shows the save went through.
    QCOMPARE(valor_unico("select count(*) from alunos where cnome = 'Ana Primeira Silva'").toInt(), 1);
    QVERIFY(d.mensagens().isEmpty());
}

// Delete as the X11 keyboard delivers it: with the text "\x7f".
static void apaga(QLineEdit* caixa)
{
    // The event carries the DEL character as text, so the box must treat it as Delete and not
    // insert it.
    QTest::sendKeyEvent(QTest::Click, caixa, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
}

void TesteTeclas::teclas_de_edicao_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("depois_delete");   // Delete at the caret
    // Delete removes the character at the caret and the mask does not put it back. With caret 0,
    // "15/03/2013" becomes "5/03/2013"; with caret 2 the "/" goes, giving "1503/2013".
    QTest::newRow("data") << int(CampoData) << "15/03/2013" << 0 << "5/03/2013";
    QTest::newRow("data, no meio") << int(CampoData) << "15/03/2013" << 2 << "1503/2013";
    QTest::newRow("decimal") << int(CampoDecimal) << "12,5" << 2 << "125";
    QTest::newRow("inteiro") << int(CampoInteiro) << "2013" << 0 << "013";
}

void TesteTeclas::teclas_de_edicao()
{
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    QFETCH(int, caret);
    QFETCH(QString, depois_delete);
    QWidget janela;
    auto* caixa = new QLineEdit(&janela);
    // The box sits alone in a plain window, so only the installed mask handles its keys.
    instala_mascara(caixa, short(tipo));
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    caixa->setFocus();
    caixa->setText(texto);

    caixa->setCursorPosition(caret);
    apaga(caixa);
    QCOMPARE(caixa->text(), depois_delete);

    // Home and End move the caret; a digit typed there goes in there
    caixa->setText(texto);
    caixa->setCursorPosition(2);
    QTest::keyClick(caixa, Qt::Key_Home);
    QCOMPARE(caixa->cursorPosition(), 0);
    QTest::keyClick(caixa, Qt::Key_End);
    QCOMPARE(caixa->cursorPosition(), int(texto.size()));
    QTest::keyClick(caixa, Qt::Key_Left);
    QCOMPARE(caixa->cursorPosition(), int(texto.size()) - 1);
    // the mask still decides which characters go in
    QTest::keyClick(caixa, Qt::Key_A);
    QCOMPARE(caixa->text(), texto);
    // Delete over a selection empties it
    caixa->selectAll();
    apaga(caixa);
    QCOMPARE(caixa->text(), QString());
}

// The sex box of the registers takes any text: "f" stays "f".
void TesteTeclas::combo_guarda_o_digitado()
{
    BancoTeste banco;
    DialogosTeste d;
    preenche_banco();
    for (int v = 0; v < 2; ++v) {
        // Pass 0 uses the student window and pass 1 the teacher window. Both are handled through
        // PadraoCadastro, so the same steps apply.
        std::unique_ptr<PadraoCadastro> j(v == 0 ? static_cast<PadraoCadastro*>(new frmCadAluno)
                                                 : new FrmCadProfessores);
        j->show();
        QVERIFY(QTest::qWaitForWindowActive(j.get()));
        if (v == 1) {   // the teacher to change
            // The teacher window starts on another row, so the row whose column 1 reads "Carla
            // Dias" is made current.
            auto* g = lista_de(j.get());
            for (int r = 0; r < g->rowCount(); ++r)
                if (texto_da_celula(g, r, 1) == "Carla Dias")
                    g->setCurrentCell(r, 1);
        }
        auto* sexo = j->findChild<QComboBox*>("Combo1");
        QVERIFY(sexo);
        sexo->setFocus();
        // Selecting all and pressing Delete empties the editable combo before "f" is typed.
        sexo->lineEdit()->selectAll();
        QTest::keyClick(sexo->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(sexo->lineEdit(), "f");
        QCOMPARE(sexo->currentText(), QString("f"));
        // Leaving the box with Tab must not replace "f" with a list item.
        QTest::keyClick(sexo->lineEdit(), Qt::Key_Tab);
        QCOMPARE(sexo->currentText(), QString("f"));
        // After saving, the stored csexo of the same record is read back from the table of that
        // window.
        j->findChild<QPushButton*>("CmdOk")->click();
        QCOMPARE(valor_unico(v == 0 ? "select csexo from alunos where cnome = 'Ana Primeira'"
                                    : "select csexo from professores where cnome = 'Carla Dias'")
                     .toString(),
                 QString("f"));
    }
}

QTEST_MAIN(TesteTeclas)
#include "test_teclas.moc"
