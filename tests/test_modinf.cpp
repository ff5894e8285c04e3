// modinf, student type 3: its main window (no grade sheet, the promotion pair, the modeless register
// from the caption), its lists showing only the Infantil level, the keys of its enrollment window and
// dialog, and its enrollment prints.
#include "apoio/apoio.h"
#include "apoio/lancamentos_teste.h"
#include "escola/consultas.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_disciplinas_professores_classes.h"
#include "escola/frm_dispensas.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "escola/frm_principal.h"
#include "escola/frm_promocao.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {
// The data rows use the keys "infantil" and "regular", not program names. Any key other than
// "infantil" gets the regular profile.
PerfilModulo perfil_de(const QString& nome) { return nome == "infantil" ? perfil_infantil() : perfil_regular(); }

// The entries of the "Processos" menu by name, "-" for a separator.
QStringList processos(FrmPrincipal& p)
{
    // Reads the menu whose object name is "Especificos" and returns its actions by object name,
    // with "-" for separators, so the comparison checks both order and grouping.
    QStringList r;
    for (QAction* a : p.findChild<QMenu*>("Especificos")->actions())
        r << (a->isSeparator() ? QString("-") : a->objectName());
    return r;
}

// The "Processos" items that need a selected year. There is no "Ficha" entry, because modinf has
// no grade sheet.
const QStringList ITENS_DO_ANO_INFANTIL{"CursoDoAnoLetivo",      "MontaClasse",         "AtribuiAulas",
                                        "Matriculas",            "LanctoAlunosDesistente", "LancaDispensa",
                                        "Rematricula",           "RemanejamentoAlunos", "DesfazRemanejamento",
                                        "TransferenciaDeAlunos", "DesfazTransferencia"};

// Checks that every item above and the side pairs 1 to 6 have the given enabled state. The
// students register item, year selection and pair 7 are required to be enabled in both states.
void confere_habilitados(FrmPrincipal& p, bool habilitado)
{
    for (const QString& nome : ITENS_DO_ANO_INFANTIL)
        QCOMPARE(p.findChild<QAction*>(nome)->isEnabled(), habilitado);
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(p.findChild<QLabel*>(QString("Label%1").arg(n))->isEnabled(), habilitado);
        QCOMPARE(p.findChild<QLabel*>(QString("Image%1").arg(n))->isEnabled(), habilitado);
    }
    for (const char* nome : {"MenuCadastroAlunos", "MenuSelecionaAnoLetivo"})
        QVERIFY(p.findChild<QAction*>(nome)->isEnabled());
    QVERIFY(p.findChild<QLabel*>("Label7")->isEnabled());
    QVERIFY(p.findChild<QLabel*>("Image7")->isEnabled());
}

void clica(QWidget* pai, const QString& nome) { QTest::mouseClick(pai->findChild<QLabel*>(nome), Qt::LeftButton); }

// Counts only frmCadAluno windows that are children of pai and visible. A hidden register, or one
// whose parent is not the main window, is not counted.
QList<frmCadAluno*> cadastros_visiveis(QWidget* pai)
{
    QList<frmCadAluno*> r;
    for (frmCadAluno* c : pai->findChildren<frmCadAluno*>())
        if (c->isVisible())
            r << c;
    return r;
}

// The codes a grid lists, header and empty rows left out.
QSet<int> codigos(const QTableWidget* g)
{
    // primeira_linha skips the header rows, and a row for which codigo_da_linha returns 0 is
    // skipped. The QSet ignores order and duplicates.
    QSet<int> r;
    for (int linha = primeira_linha(g); linha < g->rowCount(); ++linha)
        if (const int c = codigo_da_linha(g, linha))
            r << c;
    return r;
}

// Returns the names of the class's students in roll-number order (nchamada). This shows whether a
// renumbering happened.
QStringList chamadas(int classe)
{
    Registros r;
    r.abre("select alunos.cnome from alunos_classe, alunos where alunos_classe.naluno = alunos.ncodigo and "
           "nperiodo_curso_classe = ? order by nchamada",
           {classe});
    QStringList s;
    for (const QVariantList& l : r.linhas())
        s << l.value(0).toString();
    return s;
}

// Installs the report capture when built and removes it when destroyed. A failed QCOMPARE that
// returns early still clears it.
struct Captura {
    QList<Impressao> impressoes;
    // The lambda holds this object's address, so a Captura must stay where it was built for as
    // long as prints are captured.
    Captura() { ControleRelatorio::define_captura([this](const Impressao& i) { impressoes << i; }); }
    ~Captura() { ControleRelatorio::define_captura({}); }
};
}

// The BancoTeste member is shared by every test function. init rebuilds its database before each
// one.
class TesteModinf : public QObject {
    Q_OBJECT
    BancoTeste banco;

private slots:
    void init();
    void janela_principal_data();
    void janela_principal();
    void itens_do_ano_e_promocao();
    void cadastro_de_alunos_data();
    void cadastro_de_alunos();
    void listas_so_do_infantil_data();
    void listas_so_do_infantil();
    void esc_na_janela_de_matriculas_data();
    void esc_na_janela_de_matriculas();
    void esc_no_dialogo_da_matricula();
    void impressos_do_infantil();
};

void TesteModinf::init()
{
    // Before each test function and row: the database is recreated, the globals are reset and the
    // Infantil profile is set. Rows that need modreg set the regular profile afterwards.
    QVERIFY(banco.recria());
    zera_globais();
    define_perfil(perfil_infantil());
}

void TesteModinf::janela_principal_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("par6");
    QTest::addColumn<QStringList>("menu");
    // modreg's menu is comeco, then "Ficha" and a separator, then fim. modinf drops both the
    // grade-sheet item and its separator.
    const QStringList comeco{"CursoDoAnoLetivo", "MontaClasse", "AtribuiAulas", "Matriculas", "-",
                             "LanctoAlunosDesistente", "LancaDispensa", "-"};
    const QStringList fim{"Rematricula", "-", "RemanejamentoAlunos", "DesfazRemanejamento", "-",
                          "TransferenciaDeAlunos", "DesfazTransferencia"};
    QTest::newRow("modinf") << "infantil" << "Velinor - Módulo Infantil" << "Promoção de classes" << comeco + fim;
    QTest::newRow("modreg") << "regular" << "Velinor - Módulo Regular" << "Ficha de notas e faltas"
                            << comeco + QStringList{"Ficha", "-"} + fim;
}

void TesteModinf::janela_principal()
{
    QFETCH(QString, programa);
    QFETCH(QString, titulo);
    QFETCH(QString, par6);
    QFETCH(QStringList, menu);
    define_perfil(perfil_de(programa));
    FrmPrincipal p;
    QCOMPARE(p.windowTitle(), titulo);
    QCOMPARE(p.findChild<QLabel*>("Label9")->text(), titulo);
    QCOMPARE(processos(p), menu);
    QCOMPARE(p.findChild<QLabel*>("Label6")->text(), par6);
    // The grade sheet is offered nowhere in modinf: no item, no caption.
    bool ficha = false;
    for (QAction* a : p.findChildren<QAction*>())
        ficha = ficha || a->text() == "Ficha de notas e faltas";
    for (QLabel* l : p.findChildren<QLabel*>())
        ficha = ficha || l->text() == "Ficha de notas e faltas";
    QCOMPARE(ficha, programa != "infantil");
}

void TesteModinf::itens_do_ano_e_promocao()
{
    // The year exists but is not selected, because init reset the globals. So every item that
    // needs a year starts disabled.
    fixture::ano(2013);
    DialogosTeste d;
    FrmPrincipal p;
    confere_habilitados(p, false);
    // Without a year the promotion pair opens nothing, by click or by name.
    clica(&p, "Image6");
    clica(&p, "Label6");
    p.executa_item("Promocao");
    QVERIFY(d.janelas_abertas.isEmpty());

    // Selecting the year is not enough on its own. verifica_ano must run for the items to be
    // enabled and for the status text to be set.
    ano_letivo_atual = 2013;
    p.verifica_ano();
    confere_habilitados(p, true);
    QCOMPARE(p.texto_status(2), QString("Ano letivo de 2013 selecionado..."));
    clica(&p, "Image6");
    clica(&p, "Label6");
    // The icon and the caption each open the promotion window once, giving two entries.
    QCOMPARE(d.janelas_abertas, (QStringList{"FrmPromocao", "FrmPromocao"}));
}

void TesteModinf::cadastro_de_alunos_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<bool>("modal");
    // Only modinf's caption opens a modeless register. Its icon, its menu item and modreg's
    // caption all open it modally.
    QTest::newRow("modinf, legenda") << "infantil" << "Label1" << false;
    QTest::newRow("modinf, ícone") << "infantil" << "Image1" << true;
    QTest::newRow("modinf, menu") << "infantil" << "MenuCadastroAlunos" << true;
    QTest::newRow("modreg, legenda") << "regular" << "Label1" << true;
}

void TesteModinf::cadastro_de_alunos()
{
    QFETCH(QString, programa);
    QFETCH(QString, entrada);
    QFETCH(bool, modal);
    define_perfil(perfil_de(programa));
    fixture::ano(2013);
    ano_letivo_atual = 2013;
    DialogosTeste d;
    FrmPrincipal p;
    p.show();
    // Entries whose names start with "Menu" are actions and are triggered. All others are labels
    // and are clicked.
    auto abre = [&] {
        if (entrada.startsWith("Menu"))
            p.findChild<QAction*>(entrada)->trigger();
        else
            clica(&p, entrada);
    };
    abre();
    // A modal register is recorded by DialogosTeste and must leave no visible register behind the
    // main window.
    if (modal) {
        QCOMPARE(d.janelas_abertas, QStringList{"frmCadAluno"});
        QVERIFY(cadastros_visiveis(&p).isEmpty());
        return;
    }
    // Beside the main window, which stays usable; a second click brings the same register forward.
    QVERIFY(d.janelas_abertas.isEmpty());
    QCOMPARE(cadastros_visiveis(&p).size(), 1);
    frmCadAluno* cadastro = cadastros_visiveis(&p).first();
    QVERIFY(!cadastro->isModal());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    abre();
    QCOMPARE(cadastros_visiveis(&p), QList<frmCadAluno*>{cadastro});
    // Sair closes it for good; the next click opens a new one.
    QPointer<frmCadAluno> antigo = cadastro;
    cadastro->findChild<QPushButton*>("Cmdsair")->click();
    QTRY_VERIFY(antigo.isNull());
    abre();
    QCOMPARE(cadastros_visiveis(&p).size(), 1);
}

void TesteModinf::listas_so_do_infantil_data()
{
    QTest::addColumn<QString>("janela");
    // The grid's object name differs between windows ("grid1" or "Grid1"). "lista" chooses which
    // set of expected codes applies: students, courses or classes.
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("lista");
    QTest::newRow("cadastro de alunos") << "frmCadAluno" << "grid1" << "alunos";
    QTest::newRow("consulta de alunos") << "FrmConsultaAlunos" << "grid1" << "alunos";
    QTest::newRow("consulta de cursos do ano") << "FrmConsultaCursosdoAno" << "grid1" << "cursos";
    QTest::newRow("consulta de classes do ano") << "FrmConsultaCursosClassesDoAno" << "grid1" << "classes";
    QTest::newRow("cursos do ano") << "frmPeriodoCursos" << "Grid1" << "cursos";
    QTest::newRow("montagem de classes") << "FrmPeriodoCursosClasse" << "Grid1" << "classes";
    QTest::newRow("montagem de aulas") << "FrmDisciplinasProfessoresClasses" << "Grid1" << "classes";
    QTest::newRow("matrículas") << "FrmMatriculas" << "Grid1" << "classes";
    QTest::newRow("desistentes") << "FrmAlunosDesistentes" << "Grid1" << "classes";
    QTest::newRow("dispensas") << "FrmDispensas" << "Grid1" << "classes";
    QTest::newRow("promoção") << "FrmPromocao" << "Grid1" << "classes";
}

void TesteModinf::listas_so_do_infantil()
{
    QFETCH(QString, janela);
    QFETCH(QString, grade);
    QFETCH(QString, lista);
    // The same course offered in 2013 to each level (and to Infantil in 2014), a class and a student each.
    fixture::ano(2013);
    fixture::ano(2014);
    const int curso = fixture::curso("Pré-Escola"), tc = fixture::tipo_classe("A");
    QMap<QString, QSet<int>> do_infantil;
    // The level types are visited as 1, 2, 3, 3. The first type 3 sees no Infantil course yet and
    // goes into 2013. The second sees one and goes into 2014, adding only its student to the
    // expected set.
    for (int tipo : {1, 2, 3, 3}) {
        const bool outro_ano = tipo == 3 && !do_infantil["cursos"].isEmpty();
        const int cda = fixture::curso_do_ano(curso, outro_ano ? 2014 : 2013, tipo);
        const int classe = fixture::classe(cda, tc);
        const int aluno = fixture::aluno(QString("Aluno do tipo %1%2").arg(tipo).arg(outro_ano ? " (2014)" : ""), tipo);
        // Both Infantil students are expected in the student lists, whatever their year. The
        // courses and classes expected are only the 2013 ones, because that is the selected year.
        if (tipo == 3) {
            do_infantil["alunos"] << aluno;
            if (!outro_ano) {
                do_infantil["cursos"] << cda;
                do_infantil["classes"] << classe;
            }
        }
    }
    ano_letivo_atual = 2013;
    // Any name not matched above builds the promotion window.
    std::unique_ptr<QDialog> w;
    if (janela == "frmCadAluno")
        w = std::make_unique<frmCadAluno>();
    else if (janela == "FrmConsultaAlunos")
        w = std::make_unique<FrmConsultaAlunos>();
    else if (janela == "FrmConsultaCursosdoAno")
        w = std::make_unique<FrmConsultaCursosdoAno>();
    else if (janela == "FrmConsultaCursosClassesDoAno")
        w = std::make_unique<FrmConsultaCursosClassesDoAno>();
    else if (janela == "frmPeriodoCursos")
        w = std::make_unique<frmPeriodoCursos>();
    else if (janela == "FrmPeriodoCursosClasse")
        w = std::make_unique<FrmPeriodoCursosClasse>();
    else if (janela == "FrmDisciplinasProfessoresClasses")
        w = std::make_unique<FrmDisciplinasProfessoresClasses>();
    else if (janela == "FrmMatriculas")
        w = std::make_unique<FrmMatriculas>();
    else if (janela == "FrmAlunosDesistentes")
        w = std::make_unique<FrmAlunosDesistentes>();
    else if (janela == "FrmDispensas")
        w = std::make_unique<FrmDispensas>();
    else
        w = std::make_unique<FrmPromocao>();
    w->show();
    auto* g = w->findChild<QTableWidget*>(grade);
    QVERIFY(g);
    // The set of codes must be equal: a missing Infantil row or an extra row from another level or
    // year both fail.
    QCOMPARE(codigos(g), do_infantil[lista]);
}

void TesteModinf::esc_na_janela_de_matriculas_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<bool>("resposta");
    QTest::addColumn<bool>("pergunta");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<QStringList>("ordem");
    // "antes" is the order in which fixture::turma numbers its three students. "por_nome" is the
    // same class renumbered alphabetically.
    const QStringList antes{"Carlos Lima", "Ana Beatriz", "Bruno Costa"};
    const QStringList por_nome{"Ana Beatriz", "Bruno Costa", "Carlos Lima"};
    QTest::newRow("modinf, Não") << "infantil" << false << true << false << antes;
    QTest::newRow("modinf, Sim") << "infantil" << true << true << false << por_nome;
    QTest::newRow("modreg fecha") << "regular" << true << false << true << antes;
}

void TesteModinf::esc_na_janela_de_matriculas()
{
    QFETCH(QString, programa);
    QFETCH(bool, resposta);
    QFETCH(bool, pergunta);
    QFETCH(bool, fechou);
    QFETCH(QStringList, ordem);
    define_perfil(perfil_de(programa));
    // The class's three students get the profile's student type, so they appear in the row's own
    // program.
    const fixture::Turma t = fixture::turma(3, perfil().tipo_modulo);
    ano_letivo_atual = qint16(t.ano);
    DialogosTeste d;
    // The queued answer replies to the confirmation that Esc raises in modinf.
    d.respostas << resposta;
    FrmMatriculas w;
    w.show();
    // The window is waited for until it is active, so the Esc key reaches Grid1.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(w.findChild<QTableWidget*>("Grid1"), Qt::Key_Escape);
    // Only modinf asks, and it asks exactly once. modreg closes without any question.
    QCOMPARE(d.registros.size(), pergunta ? 1 : 0);
    if (pergunta)
        QCOMPARE(d.registros[0].texto, QString("Deseja realmente fazer a reclassificação desta classe?"));
    QCOMPARE(!w.isVisible(), fechou);
    // "Sim" renumbers the class by name: Ana Beatriz 1, Bruno Costa 2, Carlos Lima 3. "Não" and
    // modreg leave the original numbers.
    QCOMPARE(chamadas(t.classe), ordem);
}

void TesteModinf::esc_no_dialogo_da_matricula()
{
    // One enrolled student, plus Nina Nova of the Infantil type, who is not enrolled and can
    // therefore be chosen.
    const fixture::Turma t = fixture::turma(1, 3);
    fixture::aluno("Nina Nova", 3);
    ano_letivo_atual = qint16(t.ano);
    DialogosTeste d;
    // A student chosen and a roll number proposed, then Esc: nothing is enrolled.
    bool aberto_apos_esc = true;
    // The handlers run in the order the windows open. The enrollment dialog comes first, and its
    // Command2 opens the student lookup, which the next handler answers with Nina Nova.
    d.janelas << [&](QDialog* j) {
        j->findChild<QPushButton*>("Command2")->click();
        QCOMPARE(j->findChild<QLineEdit*>("Text2")->text(), QString("Nina Nova"));
        QTest::keyClick(j->findChild<QLineEdit*>("Text3"), Qt::Key_Escape);
        // The visibility is read inside the handler, while the dialog still exists.
        aberto_apos_esc = j->isVisible();
    };
    d.janelas << responde_consulta("Nina Nova");
    FrmMatriculas w;
    w.show();
    w.findChild<QPushButton*>("Command1")->click();
    QVERIFY(!aberto_apos_esc);
    // The only enrollment is still the class's own, so the Esc enrolled no one.
    QCOMPARE(conta("select count(*) from alunos_classe"), 1);
    // The chosen student and the proposed roll number are left at 0 after the Esc.
    QCOMPARE(codigo_aluno_escolhido, qint32(0));
    QCOMPARE(numero_informado, qint16(0));
    QVERIFY(w.isVisible());
}

void TesteModinf::impressos_do_infantil()
{
    const fixture::Turma t = fixture::turma(2, 3);
    // In modinf the main phone is kept in cfonecomercial and the phone for messages in cfone.
    QVERIFY(executa_comando("update alunos set cfonecomercial = '3333-1111', cfone = '9999-2222' where ncodigo = ?",
                            {t.alunos[1]}));
    ano_letivo_atual = qint16(t.ano);
    DialogosTeste d;
    // Captura is declared after DialogosTeste, so it is destroyed first.
    Captura cap;
    FrmMatriculas w;
    w.findChild<QAction*>("ListaPiloto")->trigger();
    // Row 2 of Grid2 is the second enrollment, Ana Beatriz's, which matches matriculas[1] in the
    // formula below.
    w.findChild<QTableWidget*>("Grid2")->setCurrentCell(2, 2);   // Ana Beatriz
    w.findChild<QAction*>("MatriculaDoAluno")->trigger();
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(cap.impressoes.size(), 2);
    // modinf uses its own template file but filters on the same lista_piloto_etr.codigo field as
    // modetr.
    QVERIFY(cap.impressoes[0].arquivo.endsWith("/relatorio/ListaPiloto_inf.rpt"));
    QCOMPARE(cap.impressoes[0].formula, QString("{lista_piloto_etr.codigo}=%1").arg(t.classe));
    QCOMPARE(cap.impressoes[0].zoom, 80);
    QVERIFY(cap.impressoes[0].texto.contains("Carlos Lima") && cap.impressoes[0].texto.contains("Ana Beatriz"));

    const Impressao& ficha = cap.impressoes[1];
    QVERIFY(ficha.arquivo.endsWith("/relatorio/matricula_inf.rpt"));
    QCOMPARE(ficha.formula, QString("{alunos_classe.ncodigo}=%1").arg(t.matriculas[1]));
    QVERIFY(ficha.texto.contains("Ana Beatriz"));
    // indexOf returns the first match, so a plain "Telefone" label must come before the main
    // number, and the "Telefone para recado" label must follow that number and precede the message
    // number. Any text that is missing gives -1 and fails the chain.
    const int fone = ficha.texto.indexOf("Telefone"), principal = ficha.texto.indexOf("3333-1111"),
              rotulo_recado = ficha.texto.indexOf("Telefone para recado"), recado = ficha.texto.indexOf("9999-2222");
    QVERIFY2(fone >= 0 && fone < principal && principal < rotulo_recado && rotulo_recado < recado,
             qPrintable(ficha.texto));
}

QTEST_MAIN(TesteModinf)
#include "test_modinf.moc"
