// modcad's own windows on a real database: the school-year register, the users register and the
// school's own record, and the main window opening each of them.
#include "apoio/apoio.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_ano.h"
#include "cadastros/frm_cad_escola_local.h"
#include "cadastros/frm_cad_usuario.h"
#include "cadastros/frm_principal_cadastro.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/interface.h"
#include "nucleo/senha.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const QString TODOS = "Todos os campos devem ser preenchidos!";
const QString EXISTE = "Este registro já existe. Por favor verifique!";
const char* const ANO_INVALIDO = "O ano letivo deve ser um número inteiro de 1 a 9999!";
const char* const AULAS_SEMESTRAIS_INVALIDAS =
    "A quantidade de aulas semestrais deve ser um número inteiro de 0 a 9999!";
const char* const AULAS_ANUAIS_INVALIDAS = "A quantidade de aulas anuais deve ser um número inteiro de 0 a 9999!";
const QString USADO = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";

// The eleven boxes of a school year in typing order: year, two counts, eight dates.
QStringList ano_completo(const QString& ano)
{
    return {ano, "100", "200", "01/02/" + ano, "15/04/" + ano, "16/04/" + ano, "30/06/" + ano,
            "01/08/" + ano, "30/09/" + ano, "01/10/" + ano, "15/12/" + ano};
}

// Types the values into the year window as a user does: focus on each box, keys, then the next box.
void digita_ano(FrmCadAno& j, const QStringList& v)
{
    const int caixas[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 11; ++i) {
        QLineEdit* c = j.Text[caixas[i]];
        c->setFocus();
        c->selectAll();
        QTest::keyClick(c, Qt::Key_Delete);
        QString digitos = v[i];
        if (i >= 3)
            digitos.remove('/');   // the date mask puts the slashes back
        QTest::keyClicks(c, digitos);
    }
    j.Text[1]->setFocus();   // leaves the last date box
}

QStringList textos_das_caixas(QWidget* j)
{
    QStringList t;
    for (auto* c : j->findChildren<QLineEdit*>())
        t << c->text();
    return t;
}

QStringList linhas_da_grade(const QTableWidget* g, int coluna)
{
    QStringList r;
    for (int i = 0; i < g->rowCount(); ++i)
        r << texto_da_celula(g, i, coluna);
    return r;
}

// What each of the five registers is given in the tests: a value typed per column and what it is stored
// as, the rows for the search, and a way to put a row of it in use.
struct Registro {
    QString tabela, filtro;                          // filtro: the rows the register shows
    QList<QStringList> valores;                      // {column, typed, stored}
    QString novo_nome, novo_nome_gravado;            // the name typed over on update
    std::function<void()> linhas_da_busca;
    QString busca;
    QStringList achados;                             // in the search's order
    std::function<void(int codigo)> em_uso;
    bool exige_nome;
};

int classe_nova(int tipo_classe = 0, int titular = 0)
{
    const int ano = conta("select count(*) from ano_letivo where nano=2013") ? 2013 : fixture::ano(2013);
    const int cda = fixture::curso_do_ano(fixture::curso("Curso de apoio"), ano);
    return fixture::classe(cda, tipo_classe ? tipo_classe : fixture::tipo_classe("Apoio"), titular);
}

const Registro& registro(const QString& janela)
{
    static const QMap<QString, Registro> r = {
        {"frmCadProfessores",
         {"professores", "",
          {{"cnome", "ana d'ávila", "Ana D'ávila"}, {"cuf", "sp", "sp"}, {"csexo", "Feminino", "Feminino"},
           {"cdata_nasc", "01021980", "01/02/1980"}, {"cemail", "Ana@X.br", "Ana@X.br"}},
          "ANA PAULA", "Ana Paula",
          [] { fixture::professor("Maria Souza"); fixture::professor("Ana Maria"); fixture::professor("Mariana Lima"); },
          "mari", {"Maria Souza", "Mariana Lima"},
          [](int c) { classe_nova(0, c); }, true}},
        {"FrmCadCurso",
         {"cursos", "",
          {{"cnome", "1ª série d'água", "1ª série d'água"}, {"cgrau", "1", "1"}, {"cserie", "a", "a"}},
          "EJA", "EJA",
          [] { fixture::curso("Primeira Série"); fixture::curso("Segunda série"); fixture::curso("Terceira Série"); },
          "Série", {"Primeira Série", "Terceira Série"},
          [](int c) { fixture::curso_do_ano(c, fixture::ano(2013)); }, true}},
        {"FrmCadClasse",
         {"classes", "", {{"cnome", "turma d'ouro", "Turma D'ouro"}}, "NOITE C", "Noite C",
          [] { fixture::tipo_classe("Tarde B"); fixture::tipo_classe("Manhã"); fixture::tipo_classe("A Tarde"); },
          "tarde", {"Tarde B", "A Tarde"},
          [](int c) { classe_nova(c); }, true}},
        {"FrmCadDisciplinas",
         {"disciplinas", "", {{"cnome", "língua d'oeste", "Língua D'oeste"}}, "artes", "Artes",
          [] { fixture::disciplina("Matemática"); fixture::disciplina("Português");
               fixture::disciplina("Educação Matemática"); },
          "matemática", {"Educação Matemática", "Matemática"},
          [](int c) { fixture::aula(classe_nova(), c, 0); }, false}},
        {"frmEscolaExterna",
         {"escolas", " and ntipo=1",
          {{"cnome", "escola d'ávila", "Escola D'ávila"}, {"cuf", "mg", "mg"}, {"cfax", "(11) 1234", "(11) 1234"},
           {"cautorizacao_funcionamento", "Port. 12/90", "Port. 12/90"}},
          "COLÉGIO NOVO", "Colégio Novo",
          [] { fixture::escola("Escola Vizinha"); fixture::escola("Outra Escola"); fixture::escola("Escola Velha"); },
          "escola v", {"Escola Velha", "Escola Vizinha"},
          [](int c) {
              const auto t = fixture::turma(1);
              if (!executa_comando("insert into transferencias (nescola,naluno_classe,ddata) values (?,?,'2013-05-02')",
                                   {c, t.matriculas.first()}))
                  qFatal("transferencia: %s", qPrintable(erro_banco()));
          },
          false}},
    };
    return *r.find(janela);
}

std::unique_ptr<PadraoCadastro> abre_cadastro(const QString& janela)
{
    if (janela == "frmCadProfessores") return std::make_unique<FrmCadProfessores>();
    if (janela == "FrmCadCurso") return std::make_unique<FrmCadCurso>();
    if (janela == "FrmCadClasse") return std::make_unique<FrmCadClasse>();
    if (janela == "FrmCadDisciplinas") return std::make_unique<FrmCadDisciplinas>();
    return std::make_unique<FrmEscolaExterna>();
}

// Key presses of a text (QTest types ASCII only: other letters go as the key events of their text).
void escreve(QWidget* caixa, const QString& texto)
{
    for (QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(caixa, &tecla);
    }
}

// Types a value into the field of a column as the user does.
void digita(PadraoCadastro& j, const QString& coluna, const QString& texto)
{
    QWidget* w = j.campo(coluna);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(combo->findText(texto));
        return;
    }
    auto* caixa = qobject_cast<QLineEdit*>(w);
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    escreve(caixa, texto);
    j.findChild<QPushButton*>("CmdOk")->setFocus();   // leaving the box formats a date
}

// Selects the list row holding a name.
bool seleciona_nome(PadraoCadastro& j, const QString& nome)
{
    auto* g = j.findChild<QTableWidget*>("grid1");
    const int linha = linhas_da_grade(g, 1).indexOf(nome);
    if (linha < 0)
        return false;
    g->setCurrentCell(linha, 1);
    return true;
}

template <class J> void mostra(J& j)
{
    j.show();
    QApplication::setActiveWindow(&j);
    QVERIFY(QTest::qWaitForWindowActive(&j));
}

}  // namespace

class TesteModcad : public QObject {
    Q_OBJECT
private slots:
    void ano_inclui_com_semestres();
    void ano_recusas_data();
    void ano_recusas();
    void ano_numeros_colados_data();
    void ano_numeros_colados();
    void ano_altera_e_exclui();
    void ano_tabela_vazia();
    void usuario_nome_proprio_data();
    void usuario_nome_proprio();
    void usuario_senha_com_sal();
    void usuario_recusas();
    void escola_local_data();
    void escola_local();
    void cadastros_data();
    void cadastros();
    void cadastros_nome_vazio_data();
    void cadastros_nome_vazio();
    void cadastros_tabela_vazia_e_modos_data();
    void cadastros_tabela_vazia_e_modos();
    void principal_abre_cada_janela_data();
    void principal_abre_cada_janela();
};

void TesteModcad::ano_inclui_com_semestres()
{
    BancoTeste banco;
    DialogosTeste d;
    FrmCadAno j;
    mostra(j);
    // the year register keeps its own button row: Novo, Gravar, Excluir, Sair
    QVERIFY(j.CmdNovo->x() < j.CmdOk->x() && j.CmdOk->x() < j.Command1->x() && j.Command1->x() < j.Cmdsair->x());
    QVERIFY(!j.CmdOk->isEnabled());
    j.CmdNovo->click();
    QCOMPARE(j.CmdNovo->text(), QString("&Cancelar"));
    QVERIFY(!j.Cmdsair->isEnabled() && j.CmdOk->isEnabled());
    digita_ano(j, ano_completo("2014"));
    // the semester boxes followed the bimester boxes as they were left
    QCOMPARE(j.Text[13]->text(), QString("01/02/2014"));
    QCOMPARE(j.Text[14]->text(), QString("30/06/2014"));
    QCOMPARE(j.Text[15]->text(), QString("01/08/2014"));
    QCOMPARE(j.Text[16]->text(), QString("15/12/2014"));
    j.CmdOk->click();
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(linhas_da_grade(j.grid1, 0), QStringList{"2014"});
    QVERIFY(j.Cmdsair->isEnabled());
    QCOMPARE(j.CmdNovo->text(), QString("&Novo"));
    Registros r;
    QVERIFY(r.abre("select * from ano_letivo where nano=2014"));
    QCOMPARE(r.campo(0, "ddata_inicial_primeiro_bimestre").toDate(), QDate(2014, 2, 1));
    QCOMPARE(r.campo(0, "ddata_final_segundo_bimestre").toDate(), QDate(2014, 6, 30));
    QCOMPARE(r.campo(0, "ddata_inicial_quarto_bimestre").toDate(), QDate(2014, 10, 1));
    QCOMPARE(r.campo(0, "ddata_final_quarto_bimestre").toDate(), QDate(2014, 12, 15));
    QCOMPARE(r.campo(0, "nqtde_aulas_semestrais").toInt(), 100);
    QCOMPARE(r.campo(0, "nqtde_aulas_anuais").toInt(), 200);
    // the shown year after the reload reads back the same
    QCOMPARE(j.Text[6]->text(), QString("15/04/2014"));
    QCOMPARE(j.Text[16]->text(), QString("15/12/2014"));
}

// Refused saves of a year, new (typed or pasted past the key filter) or loaded and changed by a paste:
// the message, nothing written, the window as it was.
void TesteModcad::ano_recusas_data()
{
    QTest::addColumn<int>("campo");      // index into the typed values
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("colado");    // put into the box as a paste does, past the key filter
    QTest::addColumn<bool>("altera");    // pasted into the loaded year 2013 instead of a new one
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ano vazio") << 0 << "" << false << false << TODOS;
    QTest::newRow("aulas vazias") << 2 << "" << false << false << TODOS;
    QTest::newRow("data vazia") << 7 << "" << false << false << TODOS;
    QTest::newRow("data invalida") << 4 << "31/02/2014" << false << false << TODOS;
    QTest::newRow("mes 13") << 10 << "01/13/2014" << false << false << TODOS;
    QTest::newRow("ano repetido") << 0 << "2013" << false << false << EXISTE;
    QTest::newRow("ano zero digitado") << 0 << "0" << false << false << QString(ANO_INVALIDO);
    QTest::newRow("ano zeros digitados") << 0 << "0000" << false << false << QString(ANO_INVALIDO);
    const struct { int campo; const char* aviso; } caixas[] = {
        {0, ANO_INVALIDO}, {1, AULAS_SEMESTRAIS_INVALIDAS}, {2, AULAS_ANUAIS_INVALIDAS}};
    for (const auto& c : caixas) {
        for (const QString& colado : {QString("20x7"), QString("1 2"), QString("-1"), QString("1,5,0"),
                                      QString::fromUtf8("٣")})
            QTest::addRow("caixa %d colado '%s'", c.campo + 1, qPrintable(colado))
                << c.campo << colado << true << false << QString(c.aviso);
        QTest::addRow("caixa %d do ano carregado colada", c.campo + 1)
            << c.campo << "1o0" << true << true << QString(c.aviso);
    }
    QTest::newRow("ano colado 0") << 0 << "0" << true << false << QString(ANO_INVALIDO);
    QTest::newRow("ano carregado colado 0") << 0 << "0" << true << true << QString(ANO_INVALIDO);
}

void TesteModcad::ano_recusas()
{
    QFETCH(int, campo);
    QFETCH(QString, valor);
    QFETCH(bool, colado);
    QFETCH(bool, altera);
    QFETCH(QString, mensagem);
    BancoTeste banco;
    fixture::ano(2013);
    DialogosTeste d;
    FrmCadAno j;
    mostra(j);
    if (!altera) {
        j.CmdNovo->click();
        QStringList v = ano_completo("2014");
        if (!colado)
            v[campo] = valor;
        digita_ano(j, v);
    }
    const int caixa = campo < 3 ? campo + 1 : campo + 2;
    if (colado)
        j.Text[caixa]->setText(valor);
    const QStringList antes = textos_das_caixas(&j);
    j.CmdOk->click();
    QCOMPARE(d.mensagens(), QStringList{mensagem});
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from ano_letivo where nano = 2013 and nqtde_aulas_semestrais = 100 and "
                   "nqtde_aulas_anuais = 200"),
             1);
    QCOMPARE(conta("select count(*) from ano_letivo"), 1);
    QCOMPARE(j.Cmdsair->isEnabled(), altera);         // the mode it was in
    QCOMPARE(textos_das_caixas(&j), antes);           // with what was typed
    if (colado)
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(j.Text[caixa]));
}

void TesteModcad::ano_numeros_colados_data()
{
    QTest::addColumn<int>("caixa");
    QTest::addColumn<QString>("colado");
    QTest::addColumn<QString>("gravado");   // nano|nqtde_aulas_semestrais|nqtde_aulas_anuais
    // The boxes hold four characters at most: what is pasted beyond them is not taken.
    QTest::newRow("aulas com quebra no fim") << 3 << "120\n" << "2014|100|120";
    QTest::newRow("aulas entre brancos") << 2 << " 12 " << "2014|12|200";
    QTest::newRow("meia aula ao par") << 3 << "2,5" << "2014|100|2";
    QTest::newRow("aulas com ponto decimal") << 2 << "80.6" << "2014|81|200";
}

// A number pasted into the year's boxes is read as the number the clerk sees: the blanks and line ends
// around it dropped, a fraction rounded to the nearest whole number (half way, to the even one).
void TesteModcad::ano_numeros_colados()
{
    QFETCH(int, caixa);
    QFETCH(QString, colado);
    QFETCH(QString, gravado);
    BancoTeste banco;
    DialogosTeste d;
    FrmCadAno j;
    mostra(j);
    j.CmdNovo->click();
    digita_ano(j, ano_completo("2014"));
    j.Text[caixa]->clear();
    j.Text[caixa]->insert(colado);
    j.CmdOk->click();
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(linhas_em_texto("select nano, nqtde_aulas_semestrais, nqtde_aulas_anuais from ano_letivo"),
             QStringList{gravado});
}

void TesteModcad::ano_altera_e_exclui()
{
    BancoTeste banco;
    fixture::ano(2013);
    fixture::ano(2015);
    fixture::curso_do_ano(fixture::curso(), 2015);   // 2015 is in use
    DialogosTeste d;
    FrmCadAno j;
    mostra(j);
    const QStringList anos = linhas_da_grade(j.grid1, 0);
    QCOMPARE(anos.size(), 2);
    // show 2013, then change it to a year that exists: duplicate, nothing changes
    j.grid1->setCurrentCell(anos.indexOf("2013"), 0);
    QCOMPARE(j.Text[1]->text(), QString("2013"));
    j.Text[1]->setText("2015");
    j.CmdOk->click();
    QCOMPARE(d.mensagens(), QStringList{EXISTE});
    QCOMPARE(conta("select count(*) from ano_letivo where nano in (2013, 2015)"), 2);
    // to a year that does not exist: the row moves, with its dates and a changed count
    d.limpa();
    j.Text[1]->setText("2016");
    j.Text[3]->setText("180");
    j.CmdOk->click();
    QVERIFY(d.mensagens().isEmpty());
    QCOMPARE(conta("select count(*) from ano_letivo where nano=2013"), 0);
    QCOMPARE(consulta("select ddata_final_quarto_bimestre from ano_letivo where nano=2016").toDate(),
             QDate(2013, 12, 15));
    QCOMPARE(conta("select nqtde_aulas_anuais from ano_letivo where nano=2016"), 180);
    // a loaded year's first-bimester start edited in browse mode leaves the semester box alone
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 0).indexOf("2016"), 0);
    j.Text[5]->setFocus();
    j.Text[5]->setText("03/02/2016");
    j.Text[6]->setFocus();
    QCOMPARE(j.Text[13]->text(), QString("01/02/2013"));
    // delete the year in use: refused; the free one: gone
    d.limpa();
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 0).indexOf("2015"), 0);
    j.Command1->click();
    QCOMPARE(d.mensagens(), QStringList{USADO});
    QCOMPARE(conta("select count(*) from ano_letivo where nano=2015"), 1);
    d.limpa();
    d.respostas.enqueue(false);                       // answered No: nothing
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 0).indexOf("2016"), 0);
    j.Command1->click();
    QCOMPARE(conta("select count(*) from ano_letivo where nano=2016"), 1);
    j.Command1->click();
    QCOMPARE(conta("select count(*) from ano_letivo where nano=2016"), 0);
    QCOMPARE(linhas_da_grade(j.grid1, 0), QStringList{"2015"});
    QVERIFY(d.mensagens().isEmpty());
}

void TesteModcad::ano_tabela_vazia()
{
    BancoTeste banco;
    DialogosTeste d;
    FrmCadAno j;
    mostra(j);
    QCOMPARE(j.grid1->rowCount(), 0);
    QVERIFY(!j.CmdOk->isEnabled());
    j.Command1->click();                              // nothing to delete, nothing asked
    QVERIFY(d.registros.isEmpty());
    // Esc closes in browse mode only
    j.CmdNovo->click();
    QTest::keyClick(j.Text[1], Qt::Key_Escape);
    QVERIFY(j.isVisible());
    j.CmdNovo->click();
    QVERIFY(j.Cmdsair->isEnabled());
    QTest::keyClick(j.Text[1], Qt::Key_Escape);
    QVERIFY(!j.isVisible());
}

void TesteModcad::usuario_nome_proprio_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    QTest::newRow("minusculas") << "ana maria" << "Ana Maria";
    QTest::newRow("maiusculas") << "JOSÉ DA SILVA" << "José Da Silva";
    QTest::newRow("apostrofo") << "joana d'arc" << "Joana D'arc";
}

void TesteModcad::usuario_nome_proprio()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    BancoTeste banco;
    DialogosTeste d;
    FrmCadusuario j;
    mostra(j);
    QVERIFY(!j.CmdOk->isEnabled() && !j.CmdExcluir->isEnabled());
    j.CmdNovo->click();
    QTest::keyClicks(j.Text1, digitado);
    QTest::keyClicks(j.Text2, "x");
    j.CmdOk->click();
    QVERIFY(d.mensagens().isEmpty());
    QCOMPARE(consulta("select cnome from usuarios").toString(), gravado);
    QCOMPARE(j.Text1->text(), gravado);
    QCOMPARE(linhas_da_grade(j.grid1, 1), QStringList{gravado});
    QVERIFY(j.grid1->isColumnHidden(0));
}

void TesteModcad::usuario_senha_com_sal()
{
    BancoTeste banco;
    // a user written before hashing: the password in clear
    QVERIFY(executa_comando("insert into usuarios (cnome,csenha) values ('Antiga','Clara Velha')"));
    DialogosTeste d;
    FrmCadusuario j;
    mostra(j);
    auto senha_de = [](const QString& nome) {
        return consulta("select csenha from usuarios where cnome=?", {nome}).toString();
    };
    // a new user: the proper-cased password, hashed
    j.CmdNovo->click();
    QTest::keyClicks(j.Text1, "beto");
    QTest::keyClicks(j.Text2, "SEGREDO forte");
    j.CmdOk->click();
    const QString h1 = senha_de("Beto");
    QVERIFY(h1.startsWith("$argon2id$"));
    QVERIFY(confere_senha("Segredo Forte", h1));
    QVERIFY(!confere_senha("SEGREDO forte", h1));
    // shown again: the name, never the password
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 1).indexOf("Beto"), 1);
    QCOMPARE(j.Text1->text(), QString("Beto"));
    QVERIFY(j.Text2->text().isEmpty());
    // the same password saved again: a new salted hash, both verify
    QTest::keyClicks(j.Text2, "segredo forte");
    j.CmdOk->click();
    const QString h2 = senha_de("Beto");
    QVERIFY(h2 != h1);
    QVERIFY(confere_senha("Segredo Forte", h1) && confere_senha("Segredo Forte", h2));
    QVERIFY(j.Text2->text().isEmpty());
    // renamed with the password box empty: the hash stays as it was
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 1).indexOf("Beto"), 1);
    j.Text1->setText("roberto");
    j.CmdOk->click();
    QVERIFY(senha_de("Roberto") == h2);   // compared quietly: no stored value in the output
    // the plain-text row becomes a hash once a password is saved for it
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 1).indexOf("Antiga"), 1);
    QVERIFY(j.Text2->text().isEmpty());
    QTest::keyClicks(j.Text2, "nova");
    j.CmdOk->click();
    QVERIFY(confere_senha("Nova", senha_de("Antiga")));
    // a new user with an empty password: the hash of the empty text
    j.CmdNovo->click();
    QTest::keyClicks(j.Text1, "carla");
    j.CmdOk->click();
    QVERIFY(confere_senha("", senha_de("Carla")));
    QVERIFY(d.mensagens().isEmpty());
    // nothing stored or typed ever stands in a box or in the list
    for (const QString& t : textos_das_caixas(&j) + linhas_da_grade(j.grid1, 0) + linhas_da_grade(j.grid1, 1))
        QVERIFY(!t.contains("$argon2") && !t.contains("Clara") && !t.contains("egredo") && !t.contains("Nova"));
    // delete
    j.grid1->setCurrentCell(linhas_da_grade(j.grid1, 1).indexOf("Carla"), 1);
    j.CmdExcluir->click();
    QCOMPARE(conta("select count(*) from usuarios"), 2);
}

void TesteModcad::usuario_recusas()
{
    BancoTeste banco;
    DialogosTeste d;
    FrmCadusuario j;
    mostra(j);
    j.CmdNovo->click();
    QTest::keyClicks(j.Text2, "sem nome");
    j.CmdOk->click();
    QCOMPARE(d.mensagens(), QStringList{"O nome do usuário é obrigatório!"});
    QCOMPARE(conta("select count(*) from usuarios"), 0);
    QVERIFY(!j.Cmdsair->isEnabled());
    QVERIFY(j.Text2->text() == "sem nome");
    // cancel: back to browse on the empty list
    j.CmdNovo->click();
    QVERIFY(j.Cmdsair->isEnabled() && !j.CmdOk->isEnabled() && !j.CmdExcluir->isEnabled());
    QVERIFY(j.Text2->text().isEmpty());
}

void TesteModcad::escola_local_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("minusculas e apostrofo") << "escola d'oeste" << true << "";
    QTest::newRow("so brancos contam") << "   " << true << "";
    QTest::newRow("vazio recusado") << "" << false << "O nome é obrigatório!";
    QTest::newRow("Sair descarta") << "descartado" << false << "";
}

void TesteModcad::escola_local()
{
    QFETCH(QString, nome);
    QFETCH(bool, grava);
    QFETCH(QString, mensagem);
    BancoTeste banco;
    DialogosTeste d;
    FrmCadEscolaLocal j;
    mostra(j);
    QVERIFY(j.Text[1]->text().isEmpty());             // delivered without a name: typed here first
    QVERIFY(j.Text[2]->text().isEmpty());             // a column without value: an empty box
    QCOMPARE(j.Text[5]->maxLength(), 2);
    j.Text[1]->setText(nome);
    j.Text[2]->setText("Rua d'Água, 10");
    j.Text[5]->setText("sp");
    const bool sair = QString(QTest::currentDataTag()) == "Sair descarta";
    (sair ? j.Cmdsair : j.CmdOk)->click();
    QCOMPARE(d.mensagens(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    Registros r;
    QVERIFY(r.abre("select cnome, cendereco, cuf, ntipo from escolas where ncodigo=1"));
    QCOMPARE(r.campo(0, "cnome").toString(), grava ? nome : QString());
    QCOMPARE(r.campo(0, "cendereco").toString(), grava ? QString("Rua d'Água, 10") : QString());
    QCOMPARE(r.campo(0, "cuf").toString(), grava ? QString("sp") : QString());
    QCOMPARE(r.campo(0, "ntipo").toInt(), 0);
    QCOMPARE(conta("select count(*) from escolas"), 1);
    QCOMPARE(j.isVisible(), !grava && !sair);
}

void TesteModcad::cadastros_data()
{
    QTest::addColumn<QString>("janela");
    for (const QString& j : cadastros_simples())
        QTest::newRow(qPrintable(j)) << j;
}

void TesteModcad::cadastros()
{
    QFETCH(QString, janela);
    const Registro& reg = registro(janela);
    BancoTeste banco;
    DialogosTeste d;
    reg.linhas_da_busca();
    const int antes = conta("select count(*) from " + reg.tabela + " where 1=1" + reg.filtro);
    auto j = abre_cadastro(janela);
    mostra(*j);
    QCOMPARE(j->objectName(), janela);
    auto* grid = j->findChild<QTableWidget*>("grid1");
    auto* novo = j->findChild<QPushButton*>("CmdNovo");
    auto* gravar = j->findChild<QPushButton*>("CmdOk");
    auto* excluir = j->findChild<QPushButton*>("CmdExcluir");
    auto* busca = j->findChild<QLineEdit*>("CaixaDeBusca");
    QCOMPARE(grid->rowCount(), antes);
    QVERIFY(grid->isColumnHidden(0));

    // insert: every column stored as the register says
    novo->click();
    for (const QStringList& v : reg.valores)
        digita(*j, v[0], v[1]);
    gravar->click();
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    const QString nome = reg.valores.first()[2];
    const int codigo = conta("select ncodigo from " + reg.tabela + " where cnome=?" + reg.filtro, {nome});
    QVERIFY(codigo > 0);
    for (const QStringList& v : reg.valores)
        QCOMPARE(consulta("select " + v[0] + " from " + reg.tabela + " where ncodigo=?", {codigo}).toString(), v[2]);
    QCOMPARE(grid->rowCount(), antes + 1);

    // shown again from the list, then updated in place
    QVERIFY(seleciona_nome(*j, nome));
    for (const QStringList& v : reg.valores)
        QCOMPARE(j->valor(v[0]), v[2]);
    digita(*j, "cnome", reg.novo_nome);
    gravar->click();
    QVERIFY(d.mensagens().isEmpty());
    QCOMPARE(consulta("select cnome from " + reg.tabela + " where ncodigo=?", {codigo}).toString(),
             reg.novo_nome_gravado);
    QCOMPARE(conta("select count(*) from " + reg.tabela + " where 1=1" + reg.filtro), antes + 1);

    // search: Enter in the search box, the rows in the search's order
    busca->setFocus();
    escreve(busca, reg.busca);
    QTest::keyClick(busca, Qt::Key_Return);
    espera_as_listas(j.get());
    QCOMPARE(linhas_da_grade(grid, 1), reg.achados);
    QCOMPARE(j->valor("cnome"), reg.achados.first());
    QVERIFY(busca->hasFocus());
    // a search that finds nothing empties list and fields
    busca->selectAll();
    QTest::keyClicks(busca, "zzz%");
    QTest::keyClick(busca, Qt::Key_Return);
    espera_as_listas(j.get());
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(j->valor("cnome").isEmpty());

    // in use: the -530 message, nothing deleted
    reg.em_uso(codigo);
    busca->clear();
    QTest::keyClick(busca, Qt::Key_Return);
    espera_as_listas(j.get());
    QVERIFY(seleciona_nome(*j, reg.novo_nome_gravado));
    excluir->click();
    QCOMPARE(d.mensagens(), QStringList{USADO});
    QCOMPARE(conta("select count(*) from " + reg.tabela + " where ncodigo=?", {codigo}), 1);
    QVERIFY(linhas_da_grade(grid, 1).contains(reg.novo_nome_gravado));

    // a row not in use is deleted after the Yes; a No keeps it
    d.limpa();
    QVERIFY(seleciona_nome(*j, reg.achados.last()));
    d.respostas.enqueue(false);
    excluir->click();
    QCOMPARE(grid->rowCount(), antes + 1);
    QVERIFY(seleciona_nome(*j, reg.achados.last()));
    excluir->click();
    QCOMPARE(conta("select count(*) from " + reg.tabela + " where cnome=?", {reg.achados.last()}), 0);
    QCOMPARE(grid->rowCount(), antes);
    QCOMPARE(d.mensagens(), QStringList());
}

void TesteModcad::cadastros_nome_vazio_data() { cadastros_data(); }

void TesteModcad::cadastros_nome_vazio()
{
    QFETCH(QString, janela);
    const Registro& reg = registro(janela);
    BancoTeste banco;
    DialogosTeste d;
    auto j = abre_cadastro(janela);
    mostra(*j);
    const int antes = conta("select count(*) from " + reg.tabela);
    j->findChild<QPushButton*>("CmdNovo")->click();
    j->findChild<QPushButton*>("CmdOk")->click();
    if (reg.exige_nome) {
        QCOMPARE(d.mensagens(), QStringList{"O nome é obrigatório!"});
        QCOMPARE(conta("select count(*) from " + reg.tabela), antes);
        QVERIFY(!j->findChild<QPushButton*>("Cmdsair")->isEnabled());
    } else {
        QVERIFY(d.mensagens().isEmpty());
        QCOMPARE(conta("select count(*) from " + reg.tabela + " where cnome=''" + reg.filtro), 1);
    }
}

void TesteModcad::cadastros_tabela_vazia_e_modos_data() { cadastros_data(); }

void TesteModcad::cadastros_tabela_vazia_e_modos()
{
    QFETCH(QString, janela);
    const Registro& reg = registro(janela);
    BancoTeste banco;
    // nothing for the register to show but, for the teachers, the no-teacher row, which stays
    const bool professores = janela == "frmCadProfessores";
    QVERIFY(executa_comando("delete from " + reg.tabela + " where 1=1" + reg.filtro +
                            (professores ? " and ncodigo<>0" : "")));
    DialogosTeste d;
    auto j = abre_cadastro(janela);
    mostra(*j);
    auto* grid = j->findChild<QTableWidget*>("grid1");
    auto* novo = j->findChild<QPushButton*>("CmdNovo");
    auto* sair = j->findChild<QPushButton*>("Cmdsair");
    auto* excluir = j->findChild<QPushButton*>("CmdExcluir");
    QCOMPARE(linhas_da_grade(grid, 1), professores ? QStringList{"Nenhum"} : QStringList());
    QCOMPARE(j->findChild<QPushButton*>("CmdOk")->isEnabled(), professores);
    QCOMPARE(excluir->isEnabled(), professores);
    if (professores) {
        excluir->click();
        QCOMPARE(d.mensagens(), QStringList{"Este registro é usado pelo próprio sistema e não pode ser excluído!"});
        QCOMPARE(conta("select count(*) from professores where ncodigo=0"), 1);
    }
    // new record: the search and Esc do nothing, cancel drops what was typed
    novo->click();
    digita(*j, "cnome", "digitado");
    auto* busca = j->findChild<QLineEdit*>("CaixaDeBusca");
    busca->setFocus();
    QTest::keyClick(busca, Qt::Key_Return);
    QTest::keyClick(busca, Qt::Key_Escape);
    QVERIFY(j->isVisible());
    QCOMPARE(j->valor("cnome"), QString("digitado"));
    novo->click();
    QVERIFY(sair->isEnabled());
    QCOMPARE(j->valor("cnome"), professores ? QString("Nenhum") : QString());
    QCOMPARE(conta("select count(*) from " + reg.tabela + " where cnome like 'igitado%'"), 0);
    QTest::keyClick(busca, Qt::Key_Escape);
    QVERIFY(!j->isVisible());
}

void TesteModcad::principal_abre_cada_janela_data()
{
    QTest::addColumn<QString>("item");       // menu item, or a side icon / caption label
    QTest::addColumn<QString>("janela");
    const QList<QPair<QString, QString>> itens = {
        {"Cadescola", "frmCadEscolaLocal"}, {"IniciaAnoLetivo", "frmCadAno"},
        {"Cadusuario", "FrmCadusuario"},    {"ConfiguraBanco", "frmConfiguracao"},
        {"CadEscolaExterna", "frmEscolaExterna"}, {"professor", "frmCadProfessores"},
        {"Curso", "FrmCadCurso"},           {"disciplina", "FrmCadDisciplinas"},
        {"CadClassificaClasse", "FrmCadClasse"},
        {"Image2", "frmCadProfessores"},    {"Label3", "frmEscolaExterna"},
        {"Image4", "FrmCadCurso"},          {"Label5", "FrmCadDisciplinas"},
        {"Image6", "FrmCadClasse"},
        {"Image1", "frmCadEscolaLocal"},    {"Label1", "frmCadEscolaLocal"},
        {"Image7", "frmCadAno"},            {"Label7", "frmCadAno"},
        {"Image8", "FrmCadusuario"},        {"Label8", "FrmCadusuario"},
    };
    for (const auto& [item, janela] : itens)
        QTest::newRow(qPrintable(item)) << item << janela;
}

void TesteModcad::principal_abre_cada_janela()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    BancoTeste banco;
    DialogosTeste d;
    FrmPrincipalCadastro p;
    mostra(p);
    if (QAction* a = p.item(item)) {
        a->trigger();
    } else {
        auto* l = p.findChild<QLabel*>(item);
        QVERIFY(l);
        QTest::mouseClick(l, Qt::LeftButton);
    }
    QCOMPARE(d.janelas_abertas, QStringList{janela});
}

QTEST_MAIN(TesteModcad)
#include "test_modcad.moc"
