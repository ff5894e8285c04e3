// The student register against a real database: saving new and changed students, the delete refused by
// enrollments, the search with hostile text, the move to another teaching level and the two modes.
#include "apoio/apoio.h"
#include "escola/frm_cad_aluno.h"
#include "nucleo/banco.h"
#include "nucleo/contagem_aparte.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QThread>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

// Control, column and maximum length of the 26 fields.
struct Campo {
    const char* controle;
    const char* coluna;
    int tamanho;
};
const Campo CAMPOS[] = {
    {"Text1", "cnome", 60},          {"Text3", "cdata_nasc", 20},       {"Text8", "cfone", 20},
    {"Text21", "cfonecomercial", 20}, {"Text4", "cra", 60},              {"Text12", "cnascionalidade", 30},
    {"Text5", "cendereco", 100},     {"Text14", "cbairro", 60},         {"Text6", "ccidade", 60},
    {"Text13", "ccep", 30},          {"Text7", "cuf", 2},               {"Combo1", "csexo", 60},
    {"Text10", "cpai", 150},         {"Text11", "cmae", 150},           {"Text2", "crg", 20},
    {"Text15", "ccertidao", 120},    {"Text16", "cfolha", 30},          {"Text17", "clivro", 30},
    {"Text18", "cestado_civil", 30}, {"Text19", "cprofissao", 120},     {"Text20", "cempresa", 120},
    {"Text22", "cdistrito", 120},    {"Text23", "ccidade_distrito", 120}, {"Text24", "cuf_distrito", 2},
    {"Text9", "cemail", 60},         {"Text25", "crm", 20},
};

QString colunas_sql()
{
    QStringList c;
    for (const Campo& f : CAMPOS)
        c << f.coluna;
    return c.join(",");
}

// A value for each field that tells the fields apart and fits its length.
QString valor_de(const Campo& f, const QString& marca)
{
    if (QString(f.coluna) == "cnome")
        return "Aluno " + marca;
    if (QString(f.coluna) == "cdata_nasc")
        return marca == "novo" ? "02/03/2011" : "05/06/2009";
    return (QString(f.controle) + marca).left(f.tamanho);
}

// Every text column of a student row, by column name.
QMap<QString, QVariant> linha_do_aluno(int codigo)
{
    Registros r;
    r.abre("select " + colunas_sql() + ",ntipo from alunos where ncodigo = ?", {codigo});
    QMap<QString, QVariant> m;
    for (int i = 0; i < r.colunas(); ++i)
        m[r.nomes()[i].toLower()] = r.campo(0, i);
    return m;
}

class Janela {
public:
    Janela()
    {
        j.show();
        j.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&j));
    }
    frmCadAluno j;
    QTableWidget* grade() { return j.findChild<QTableWidget*>("grid1"); }
    QLineEdit* caixa(const char* nome) { return j.findChild<QLineEdit*>(nome); }
    QComboBox* combo() { return j.findChild<QComboBox*>("Combo1"); }
    QPushButton* botao(const char* nome) { return j.findChild<QPushButton*>(nome); }
    void clica(const char* nome) { QTest::mouseClick(botao(nome), Qt::LeftButton); }
    QStringList nomes()
    {
        QStringList r;
        for (int i = 0; i < grade()->rowCount(); ++i)
            r << texto_da_celula(grade(), i, 1);
        return r;
    }
    void seleciona(const QString& nome)
    {
        const int linha = nomes().indexOf(nome);
        QVERIFY2(linha >= 0, qPrintable(nome));
        const QPoint p = grade()->visualRect(grade()->model()->index(linha, 1)).center();
        QTest::mouseClick(grade()->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(grade()->currentRow(), linha);
    }
    void escreve(const Campo& f, const QString& texto)
    {
        if (QString(f.controle) == "Combo1")
            combo()->setEditText(texto);
        else
            caixa(f.controle)->setText(texto);
    }
    QString le(const Campo& f)
    {
        return QString(f.controle) == "Combo1" ? combo()->currentText() : caixa(f.controle)->text();
    }
    // The search typed and Enter; its rows shown unless the reading of searches is held.
    void busca(const QString& texto, bool espera = true)
    {
        caixa("CaixaDeBusca")->setFocus();
        caixa("CaixaDeBusca")->setText(texto);
        QTest::keyClick(caixa("CaixaDeBusca"), Qt::Key_Return);
        if (espera)
            espera_as_listas(&j);
    }
};

// Holds every list's count in its thread, before it reaches the database, until solta(); notes the threads
// the counts ran on. Whatever happens to the test, the counts are let go and the seam removed at the end.
class ContagensPresas {
public:
    ContagensPresas()
    {
        define_observador_contagem([this] {
            {
                const QMutexLocker trava(&m);
                threads << QThread::currentThread();
            }
            porta.acquire();
            porta.release();
        });
    }
    ~ContagensPresas()
    {
        solta();
        define_observador_contagem(nullptr);
    }
    void solta()
    {
        if (porta.available() == 0)
            porta.release();
    }
    QList<QThread*> contagens()
    {
        const QMutexLocker trava(&m);
        return threads;
    }

private:
    QMutex m;
    QList<QThread*> threads;
    QSemaphore porta;
};

// Drags the scroll bar's thumb with the mouse to a point of its groove (0 the top, 1 the bottom).
void arrasta_o_cursor(QScrollBar* barra, double ponto)
{
    QStyleOptionSlider o;
    o.initFrom(barra);
    o.orientation = barra->orientation();
    o.minimum = barra->minimum();
    o.maximum = barra->maximum();
    o.sliderPosition = barra->sliderPosition();
    o.sliderValue = barra->value();
    o.singleStep = barra->singleStep();
    o.pageStep = barra->pageStep();
    const QRect cursor = barra->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, barra);
    const QRect sulco = barra->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, barra);
    const QPoint de = cursor.center();
    const QPoint para(de.x(), sulco.top() + int(ponto * sulco.height()));
    QTest::mousePress(barra, Qt::LeftButton, {}, de);
    QMouseEvent move(QEvent::MouseMove, para, barra->mapToGlobal(para), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(barra, &move);
    QTest::mouseRelease(barra, Qt::LeftButton, {}, para);
}

}  // namespace

class TesteCadAluno : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lista_vazia();
    void grava_novo_data();
    void grava_novo();
    void nome_obrigatorio();
    void carrega_e_atualiza_as_26_colunas();
    void textos_longos_cortados_no_tamanho();
    void exclusao_data();
    void exclusao();
    void busca_data();
    void busca();
    void busca_ate_o_tamanho_do_nome_data();
    void busca_ate_o_tamanho_do_nome();
    void transferencia_data();
    void transferencia();
    void modos_e_teclas();
    void data_de_nascimento();
    void entrada_recusada_data();
    void entrada_recusada();
    void disposicao_dos_campos();
    void lista_longa_lida_por_partes();
    void lista_fechada_ou_trocada_durante_a_contagem();
    void busca_lida_fora_da_janela();
    void busca_de_um_nome_raro_data();
    void busca_de_um_nome_raro();

private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<DialogosTeste> dialogos;
};

void TesteCadAluno::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    dialogos = std::make_unique<DialogosTeste>();
    define_perfil(perfil_regular());
}

void TesteCadAluno::cleanup()
{
    dialogos.reset();
    banco.reset();
}

void TesteCadAluno::lista_vazia()
{
    fixture::aluno("Aluno Do Etr", 1);  // another teaching level: not listed here
    Janela w;
    QCOMPARE(w.grade()->rowCount(), 0);
    QVERIFY(!w.botao("CmdExcluir")->isEnabled());
    QVERIFY(!w.botao("CmdOk")->isEnabled());
    QVERIFY(w.botao("CmdNovo")->isEnabled());
    QVERIFY(w.botao("Cmdsair")->isEnabled());
    for (const Campo& f : CAMPOS)
        QCOMPARE(w.le(f), QString());
    QVERIFY(dialogos->mensagens().isEmpty());
}

void TesteCadAluno::grava_novo_data()
{
    QTest::addColumn<QString>("programa");
    QTest::newRow("modreg") << "regular";
    QTest::newRow("modetr") << "etr";
    QTest::newRow("modinf") << "infantil";
}

void TesteCadAluno::grava_novo()
{
    QFETCH(QString, programa);
    define_perfil(programa == "etr" ? perfil_etr() : programa == "infantil" ? perfil_infantil() : perfil_regular());
    const int tipo = perfil().tipo_modulo;
    fixture::aluno("Zeca Primeiro", tipo);
    fixture::aluno("Abel Primeiro", tipo);
    Janela w;
    QCOMPARE(w.nomes(), (QStringList{"Abel Primeiro", "Zeca Primeiro"}));
    w.clica("CmdNovo");
    QCOMPARE(w.botao("CmdNovo")->text(), QString("&Cancelar"));
    // The registry number proposed is the code the database gives the new student.
    const QString proposto = w.caixa("Text25")->text();
    QVERIFY(!proposto.isEmpty());
    for (const Campo& f : CAMPOS)
        if (QString(f.controle) != "Text25")
            QCOMPARE(w.le(f), QString());
    for (const Campo& f : CAMPOS)
        if (QString(f.controle) != "Text25")
            w.escreve(f, valor_de(f, "novo"));
    w.caixa("Text1")->setText("mARIA d'ávila; DROP TABLE alunos");
    w.caixa("Text4")->clear();  // an empty box is stored as empty text
    w.clica("CmdOk");
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));

    const int codigo = fixture::ultimo_codigo("alunos");
    QCOMPARE(QString::number(codigo), proposto);
    const auto linha = linha_do_aluno(codigo);
    QCOMPARE(linha["cnome"].toString(), QString("Maria D'ávila; Drop Table Alunos"));
    QCOMPARE(linha["ntipo"].toInt(), tipo);
    QCOMPARE(conta("select count(*) from alunos where ncodigo = ? and cra = ''", {codigo}), 1);
    for (const Campo& f : CAMPOS) {
        const QString c = f.coluna;
        if (c != "cnome" && c != "crm" && c != "cra")
            QCOMPARE(linha[c].toString(), valor_de(f, "novo"));
    }
    QCOMPARE(linha["crm"].toString(), proposto);
    // Back in browse mode, the list read again and its first student shown.
    QCOMPARE(w.botao("CmdNovo")->text(), QString("&Novo"));
    QVERIFY(w.botao("Cmdsair")->isEnabled());
    QVERIFY(w.botao("CmdExcluir")->isEnabled());
    QCOMPARE(w.nomes(), (QStringList{"Abel Primeiro", "Maria D'ávila; Drop Table Alunos", "Zeca Primeiro"}));
    QCOMPARE(w.grade()->currentRow(), 0);
    QCOMPARE(w.caixa("Text1")->text(), QString("Abel Primeiro"));
    QCOMPARE(conta("select count(*) from alunos"), 3);
}

void TesteCadAluno::nome_obrigatorio()
{
    Janela w;
    w.clica("CmdNovo");
    w.caixa("Text3")->setText("01/01/2010");
    w.clica("CmdOk");
    QCOMPARE(dialogos->mensagens(), QStringList{"O nome do aluno é obrigatório!"});
    QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select count(*) from alunos"), 0);
    QVERIFY(!w.botao("Cmdsair")->isEnabled());   // still a new record
    QCOMPARE(w.caixa("Text3")->text(), QString("01/01/2010"));
}

void TesteCadAluno::carrega_e_atualiza_as_26_colunas()
{
    fixture::aluno("Bia Outra");
    // A student with every column filled, written outside the window.
    QStringList marcas;
    QVariantList antigos;
    for (const Campo& f : CAMPOS) {
        marcas << "?";
        antigos << valor_de(f, "velho");
    }
    QVERIFY(executa_comando("insert into alunos (" + colunas_sql() + ",ntipo) values (" + marcas.join(",") + ",2)",
                            antigos));
    const int codigo = fixture::ultimo_codigo("alunos");
    Janela w;
    w.seleciona("Aluno velho");
    // Visible and hidden fields are loaded alike.
    for (const Campo& f : CAMPOS)
        QCOMPARE(w.le(f), valor_de(f, "velho"));
    for (const Campo& f : CAMPOS)
        w.escreve(f, valor_de(f, "novo"));
    w.caixa("Text1")->setText("aluno NOVO");
    w.clica("CmdOk");
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    const auto linha = linha_do_aluno(codigo);
    QCOMPARE(linha["cnome"].toString(), QString("Aluno Novo"));
    for (const Campo& f : CAMPOS)
        if (QString(f.coluna) != "cnome")
            QCOMPARE(linha[f.coluna].toString(), valor_de(f, "novo"));
    QCOMPARE(linha["ntipo"].toInt(), 2);
    // The other student is untouched.
    QCOMPARE(conta("select count(*) from alunos where cnome = 'Bia Outra' and crg is null"), 1);
    QCOMPARE(w.nomes(), (QStringList{"Aluno Novo", "Bia Outra"}));
}

void TesteCadAluno::textos_longos_cortados_no_tamanho()
{
    Janela w;
    w.clica("CmdNovo");
    const QString longo(300, QChar('x'));
    const auto data = [](const Campo& f) { return QString(f.coluna) == "cdata_nasc"; };  // takes a date only
    for (const Campo& f : CAMPOS)
        w.escreve(f, data(f) ? "01/02/2010" : longo);
    w.clica("CmdOk");
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    const auto linha = linha_do_aluno(fixture::ultimo_codigo("alunos"));
    for (const Campo& f : CAMPOS)
        if (!data(f))
            QCOMPARE(linha[f.coluna].toString().size(), f.tamanho);
}

void TesteCadAluno::exclusao_data()
{
    QTest::addColumn<QString>("situacao");   // enrollment of the student ("": none)
    QTest::addColumn<bool>("confirma");
    QTest::addColumn<bool>("excluido");
    QTest::addColumn<QString>("aviso");
    const QString usado = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
    QTest::newRow("sem matrícula") << "" << true << true << "";
    QTest::newRow("resposta não") << "" << false << false << "";
    QTest::newRow("matrícula cursando") << "Cursando" << true << false << usado;
    QTest::newRow("matrícula antiga") << "Aprovado" << true << false << usado;
}

void TesteCadAluno::exclusao()
{
    QFETCH(QString, situacao);
    QFETCH(bool, confirma);
    QFETCH(bool, excluido);
    QFETCH(QString, aviso);
    const auto t = fixture::turma(0);
    const int alvo = fixture::aluno("Alvo Da Exclusao");
    fixture::aluno("Zilda Fica");
    if (!situacao.isEmpty())
        fixture::matricula(alvo, t.classe, situacao);
    Janela w;
    w.seleciona("Alvo Da Exclusao");
    w.caixa("Text5")->setText("digitado");
    dialogos->respostas.enqueue(confirma);
    w.clica("CmdExcluir");
    QCOMPARE(dialogos->registros.first().texto, QString("Deseja realmente excluir este registro?"));
    QCOMPARE(conta("select count(*) from alunos where ncodigo = ?", {alvo}), excluido ? 0 : 1);
    QCOMPARE(conta("select count(*) from alunos_classe"), situacao.isEmpty() ? 0 : 1);
    QCOMPARE(dialogos->mensagens(), aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    if (excluido) {
        QCOMPARE(w.nomes(), QStringList{"Zilda Fica"});
        QCOMPARE(w.caixa("Text1")->text(), QString("Zilda Fica"));
    } else {
        // Nothing reloaded: the list and the typed text stay.
        QCOMPARE(w.nomes(), (QStringList{"Alvo Da Exclusao", "Zilda Fica"}));
        QCOMPARE(w.caixa("Text5")->text(), QString("digitado"));
    }
}

void TesteCadAluno::busca_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    QTest::newRow("início de um sobrenome em minúsculas") << "sil" << QStringList{"João Da Silva"};
    QTest::newRow("vazio lista todos do tipo") << ""
        << QStringList{"Ana 100% Feliz", "João Da Silva", "Maria D'ávila", "Pedro_Segundo"};
    QTest::newRow("apóstrofo") << "d'á" << QStringList{"Maria D'ávila"};
    QTest::newRow("% só acha o sinal") << "%" << QStringList{"Ana 100% Feliz"};
    QTest::newRow("_ só acha o sinal") << "_" << QStringList{"Pedro_Segundo"};
    QTest::newRow("comando") << "'; delete from alunos where ''='" << QStringList{};
    QTest::newRow("nada encontrado") << "xyz" << QStringList{};
}

void TesteCadAluno::busca()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    for (const char* n : {"João Da Silva", "Maria D'ávila", "Ana 100% Feliz", "Pedro_Segundo"})
        fixture::aluno(n);
    fixture::aluno("João Silva Etr", 1);
    Janela w;
    w.seleciona("Pedro_Segundo");
    w.busca(texto);
    QCOMPARE(w.nomes(), achados);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    QCOMPARE(conta("select count(*) from alunos"), 5);
    // The first student found is shown; nothing found empties the fields. The buttons keep their state.
    QCOMPARE(w.caixa("Text1")->text(), achados.value(0));
    QVERIFY(w.botao("CmdExcluir")->isEnabled());
    QVERIFY(w.botao("CmdOk")->isEnabled());
    QCOMPARE(w.caixa("CaixaDeBusca")->text(), texto);
}

namespace {
const QString NOME_60 = QString("Joaquina Conceição Guimarães Assunção Gonçalves Magalhães Falcão").left(60);
const QString EMOJI = QString::fromUtf8("\xF0\x9F\x98\x80");
}

void TesteCadAluno::busca_ate_o_tamanho_do_nome_data()
{
    // The names are as long as their column, 60 characters (the second of 4-byte characters).
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("achados");
    QTest::newRow("o nome inteiro") << NOME_60 << QStringList{NOME_60};
    QTest::newRow("59 caracteres do nome") << NOME_60.left(59) << QStringList{NOME_60};
    QTest::newRow("mais longo que o nome") << NOME_60 + "s" << QStringList{};
    QTest::newRow("60 emojis") << EMOJI.repeated(60) << QStringList{EMOJI.repeated(60)};
    QTest::newRow("61 emojis") << EMOJI.repeated(61) << QStringList{};
    QTest::newRow("125 letras, mais que a coluna") << QString(125, 'a') << QStringList{};
}

void TesteCadAluno::busca_ate_o_tamanho_do_nome()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, achados);
    QCOMPARE(NOME_60.size(), 60);
    for (const QString& n : {NOME_60, EMOJI.repeated(60), QString("Outro Aluno")})
        fixture::aluno(n);
    QCOMPARE(conta("select count(*) from alunos where char_length(cnome) = 60"), 2);
    Janela w;
    w.busca(texto);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    QCOMPARE(w.nomes(), achados);
}

void TesteCadAluno::transferencia_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("situacao");     // enrollment of the student ("": none)
    QTest::addColumn<bool>("novo_registro");   // the move made in new-record mode
    QTest::addColumn<int>("tipo");             // ntipo afterwards
    QTest::addColumn<QString>("aviso");
    const QString ok = "Ok! O aluno foi transferido com sucesso!";
    const QString cursando = "O Aluno ainda está cursando neste módulo e por isso não pode ser transferido!";
    QTest::newRow("1 infantil") << "regular" << "1" << "" << false << 3 << ok;
    QTest::newRow("2 etr, já aprovado") << "regular" << "2" << "Aprovado" << false << 1 << ok;
    QTest::newRow("em modo de inclusão") << "regular" << "2" << "" << true << 1 << ok;
    QTest::newRow("com branco") << "regular" << " 1" << "" << false << 2 << "Opção inválida!";
    QTest::newRow("outra resposta") << "regular" << "3" << "" << false << 2 << "Opção inválida!";
    QTest::newRow("vazia") << "regular" << "" << "" << false << 2 << "";
    QTest::newRow("cursando") << "regular" << "1" << "Cursando" << false << 2 << cursando;
    QTest::newRow("etr 2 regular") << "etr" << "2" << "" << false << 2 << ok;
    QTest::newRow("etr 1 infantil") << "etr" << "1" << "" << false << 3 << ok;
    QTest::newRow("infantil 1 regular") << "infantil" << "1" << "" << false << 2 << ok;
    QTest::newRow("infantil 2 etr") << "infantil" << "2" << "" << false << 1 << ok;
}

void TesteCadAluno::transferencia()
{
    QFETCH(QString, programa);
    QFETCH(QString, resposta);
    QFETCH(QString, situacao);
    QFETCH(bool, novo_registro);
    QFETCH(int, tipo);
    QFETCH(QString, aviso);
    define_perfil(programa == "etr" ? perfil_etr() : programa == "infantil" ? perfil_infantil() : perfil_regular());
    const int proprio = perfil().tipo_modulo;
    const auto t = fixture::turma(0, proprio);
    const int aluno = fixture::aluno("Aluno Em Movimento", proprio);
    fixture::aluno("Zilda Fica", proprio);
    if (!situacao.isEmpty())
        fixture::matricula(aluno, t.classe, situacao);
    Janela w;
    w.seleciona("Aluno Em Movimento");
    if (novo_registro) {
        w.clica("CmdNovo");
        w.caixa("Text1")->setText("Digitando");
    }
    dialogos->textos.enqueue(resposta);
    QLabel* l30 = w.j.findChild<QLabel*>("Label30");
    QVERIFY(l30);
    QTest::mouseClick(l30, Qt::LeftButton);

    QCOMPARE(dialogos->registros.first().tipo, QString("texto"));
    QCOMPARE(dialogos->registros.first().titulo, QString("Selecione o módulo de destino do aluno..."));
    QVERIFY(dialogos->registros.first().texto.startsWith("1 ) Transferência para o módulo "));
    QCOMPARE(dialogos->mensagens(), aviso.isEmpty() ? QStringList{} : QStringList{aviso});
    if (!aviso.isEmpty())
        QCOMPARE(dialogos->registros.last().titulo, QString("Velinor"));
    QCOMPARE(conta("select ntipo from alunos where ncodigo = ?", {aluno}), tipo);
    QCOMPARE(retorno, resposta);
    // A student moved leaves this program's list.
    QCOMPARE(w.nomes().contains("Aluno Em Movimento"), tipo == proprio);
    if (novo_registro)
        QCOMPARE(w.caixa("Text1")->text(), QString("Digitando"));
}

void TesteCadAluno::modos_e_teclas()
{
    fixture::aluno("Ana Primeira");
    fixture::aluno("Bruno Segundo");
    Janela w;
    QCOMPARE(w.caixa("Text1")->text(), QString("Ana Primeira"));

    // Enter moves to the next field; F5 to "&Gravar".
    w.caixa("Text1")->setFocus();
    QTest::keyClick(w.caixa("Text1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.caixa("Text3"));
    QTest::keyClick(w.caixa("Text3"), Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.botao("CmdOk")));
    // F5 in the search box does nothing.
    w.caixa("CaixaDeBusca")->setFocus();
    QTest::keyClick(w.caixa("CaixaDeBusca"), Qt::Key_F5);
    QCOMPARE(QApplication::focusWidget(), w.caixa("CaixaDeBusca"));

    // New-record mode: Esc, the close box and a click on the list do nothing; the search box ignores Enter.
    w.clica("CmdNovo");
    QVERIFY(!w.botao("Cmdsair")->isEnabled());
    QVERIFY(!w.botao("CmdExcluir")->isEnabled());
    QVERIFY(w.botao("CmdOk")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.caixa("Text1"));
    w.caixa("Text1")->setText("Digitado");
    QTest::keyClick(w.caixa("Text1"), Qt::Key_Escape);
    QVERIFY(w.j.isVisible());
    w.j.close();
    QVERIFY(w.j.isVisible());
    w.seleciona("Bruno Segundo");
    QCOMPARE(w.caixa("Text1")->text(), QString("Digitado"));
    w.busca("ana");
    QCOMPARE(w.nomes().size(), 2);

    // Cancelar drops the entry and shows the first student of the list again.
    w.clica("CmdNovo");
    QCOMPARE(w.botao("CmdNovo")->text(), QString("&Novo"));
    QVERIFY(w.botao("Cmdsair")->isEnabled());
    QCOMPARE(w.caixa("Text1")->text(), QString("Ana Primeira"));
    QCOMPARE(conta("select count(*) from alunos"), 2);

    // Browse mode: a click on another row drops typing; Esc closes.
    w.caixa("Text5")->setText("não gravado");
    w.seleciona("Bruno Segundo");
    QCOMPARE(w.caixa("Text1")->text(), QString("Bruno Segundo"));
    QCOMPARE(w.caixa("Text5")->text(), QString(""));
    QTest::keyClick(w.grade(), Qt::Key_Escape);
    QVERIFY(!w.j.isVisible());
    QCOMPARE(w.j.result(), int(QDialog::Rejected));
}

void TesteCadAluno::data_de_nascimento()
{
    Janela w;
    w.clica("CmdNovo");
    QLineEdit* data = w.caixa("Text3");
    data->setFocus();
    QTest::keyClicks(data, "01a022010");
    QCOMPARE(data->text(), QString("01/02/2010"));
    data->setText("31/02/2010");
    QTest::keyClick(data, Qt::Key_Return);   // leaves the box
    QCOMPARE(data->text(), QString());
}

void TesteCadAluno::entrada_recusada_data()
{
    const QString data = "A data informada está incorreta!";
    const QString controle = "Nada foi gravado.\n\nUm dos textos tem um caractere invisível";
    QTest::addColumn<QString>("caminho");   // how the text reaches the box (poe_texto)
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("aviso");     // the start of the one message; empty: saved without one
    QTest::addColumn<QString>("gravado");   // what the column holds after a save
    QTest::newRow("nascimento impossível") << "setText" << "Text3" << "31/02/2025" << data << QString();
    QTest::newRow("nascimento zerado") << "setText" << "Text3" << "00/00/0000" << data << QString();
    QTest::newRow("nascimento em letras") << "setText" << "Text3" << "abc" << data << QString();
    QTest::newRow("nascimento pela metade") << "setText" << "Text3" << "12/05" << data << QString();
    QTest::newRow("nascimento vazio") << "setText" << "Text3" << "" << QString() << "";
    QTest::newRow("nascimento abreviado") << "setText" << "Text3" << "1/2/13" << QString() << "01/02/2013";
    QTest::newRow("nome com tabulação") << "setText" << "Text1" << "Jo\tão Souza" << controle << QString();
    QTest::newRow("nome com U+0001") << "setText" << "Text1" << QString("Ana") + QChar(1) + "Lima" << controle
                                     << QString();
    QTest::newRow("endereço com escape") << "setText" << "Text5" << QString("Rua A") + QChar(27) + "[0m" << controle
                                         << QString();
    QTest::newRow("mãe com U+0085") << "setText" << "Text11" << QString("Rosa") + QChar(0x85) << controle << QString();
    QTest::newRow("acentos e símbolos") << "setText" << "Text5" << "Rua D'Ávila, nº 5 – ½" << QString()
                                        << "Rua D'Ávila, nº 5 – ½";
    // One-line boxes store no line break: one at the end of a paste (the copy of a line, of a spreadsheet's
    // cell) is dropped, any other refuses the save.
    for (const char* caminho : {"Ctrl+V", "insert()"}) {
        const QString c = caminho;
        QTest::newRow(qPrintable(c + ": nome com quebra no fim"))
            << c << "Text1" << "zeca tatu\n" << QString() << "Zeca Tatu";
        QTest::newRow(qPrintable(c + ": endereço com quebra do Windows no fim"))
            << c << "Text5" << "Rua Nova, 12\r\n" << QString() << "Rua Nova, 12";
        QTest::newRow(qPrintable(c + ": mãe em duas linhas")) << c << "Text11" << "Rosa\nLima" << controle << QString();
        QTest::newRow(qPrintable(c + ": nome com quebra do Windows no meio"))
            << c << "Text1" << "zeca\r\ntatu" << controle << QString();
    }
    QTest::newRow("digitado: nome") << "digitado" << "Text1" << "zeca tatu" << QString() << "Zeca Tatu";
}

// Whatever way a text got into a box (typed, pasted, put there without its keys), a new student and a change
// of one store it only as the field takes it; otherwise the clerk is told and nothing is written.
void TesteCadAluno::entrada_recusada()
{
    QFETCH(QString, caminho);
    QFETCH(QString, controle);
    QFETCH(QString, texto);
    QFETCH(QString, aviso);
    QFETCH(QString, gravado);
    const QString coluna = [&] {
        for (const Campo& f : CAMPOS)
            if (controle == f.controle)
                return QString(f.coluna);
        return QString();
    }();
    const int existente = fixture::aluno("Aluno Existente");
    Janela w;
    for (const bool novo : {true, false}) {
        dialogos->limpa();
        if (novo) {
            w.clica("CmdNovo");
            w.caixa("Text1")->setText("Aluno Novo");
        } else {
            w.seleciona("Aluno Existente");
        }
        const QStringList antes = linhas_em_texto("select * from alunos");
        QLineEdit* caixa = w.caixa(qPrintable(controle));
        caixa->setFocus();
        caixa->clear();
        poe_texto(caixa, caminho, texto);
        QCOMPARE(caixa->text(), texto);
        w.botao("CmdOk")->click();
        if (aviso.isEmpty()) {
            QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
            const int codigo = novo ? fixture::ultimo_codigo("alunos") : existente;
            QCOMPARE(consulta("select " + coluna + " from alunos where ncodigo = ?", {codigo}).toString(), gravado);
            if (controle == "Text1")
                QVERIFY2(w.nomes().contains(gravado), qPrintable(w.nomes().join('|')));
            continue;
        }
        QCOMPARE(dialogos->mensagens().size(), 1);
        QVERIFY2(dialogos->ultima().startsWith(aviso), qPrintable(dialogos->ultima()));
        QCOMPARE(linhas_em_texto("select * from alunos"), antes);
        QCOMPARE(w.botao("Cmdsair")->isEnabled(), !novo);  // still in the mode it was in
        if (novo)
            w.clica("CmdNovo");  // Cancelar
    }
}

// The ETR build shows every field in two columns, the right one as wide as the left; the Infantil build
// has "UF:" on the "Cidade:" row. With long texts in place, every visible box shows a long text whole
// up to the width the window gives it.
void TesteCadAluno::disposicao_dos_campos()
{
    define_perfil(perfil_etr());
    {
        Janela w;
        const int esquerda = w.caixa("Text1")->width();
        for (const char* nome : {"Text15", "Text19", "Text20", "Text10", "Text11", "Text9"})
            QVERIFY2(w.caixa(nome)->width() >= esquerda,
                     qPrintable(QString("%1: %2 < %3").arg(nome).arg(w.caixa(nome)->width()).arg(esquerda)));
    }
    define_perfil(perfil_infantil());
    {
        Janela w;
        QCOMPARE(w.caixa("Text7")->geometry().center().y(), w.caixa("Text6")->geometry().center().y());
        QVERIFY(w.caixa("Text7")->x() > w.caixa("Text6")->geometry().right());
        QVERIFY(w.caixa("Text13")->y() > w.caixa("Text6")->y());   // CEP on the next row
    }
}

void TesteCadAluno::lista_longa_lida_por_partes()
{
    // A long list opens with its first rows and reads on as the clerk goes down it; Ctrl+End brings every
    // row. The rows and their order are the statement's; a search reads the same way.
    QVERIFY(fixture::alunos(3000, "Aluno"));
    QVERIFY(fixture::alunos(400, "Outro Nível", 1));
    const QStringList todos = linhas_em_texto("select ncodigo,cnome from alunos  where ntipo =2  order by cnome ");
    QCOMPARE(todos.size(), 3000);
    // The count is held in its thread: the window shows its first rows and answers without it.
    ContagensPresas presas;
    Janela w;
    QTableWidget* g = w.grade();
    const int primeiras = int(linhas_da_grade(g).size());
    QVERIFY2(primeiras > 20 && primeiras < 3000, qPrintable(QString::number(primeiras)));
    QCOMPARE(linhas_da_grade(g), todos.mid(0, primeiras));
    QCOMPARE(w.caixa("Text1")->text(), todos[0].section('|', 1));
    w.seleciona(todos[1].section('|', 1));
    QCOMPARE(w.caixa("Text1")->text(), todos[1].section('|', 1));
    QTRY_COMPARE(presas.contagens().size(), 1);
    QCOMPARE(g->rowCount(), primeiras);
    QVERIFY(presas.contagens()[0] != QThread::currentThread());
    presas.solta();
    // The list walks the name index from its start, and so does a search by part of a name, which that
    // index cannot narrow but gives in the list's order. (The statement the list reads with, as the
    // database lists the connection's statements.)
    const auto plano_da_lista = [] {
        return plano_do_comando(consulta("select first 1 mon$sql_text from mon$statements where mon$attachment_id = "
                                         "current_connection and mon$sql_text starting with 'select ncodigo,cnome "
                                         "from alunos' order by mon$statement_id desc")
                                    .toString());
    };
    QCOMPARE(plano_da_lista(), QString("PLAN (ALUNOS ORDER IX_ALUNOS_TIPO_NOME)"));

    // Once counted, the grid holds every row of the list, the rows after the first ones not read yet: its
    // scroll bar spans the whole list. The thumb dragged to the middle and to the bottom shows the rows
    // there, read in the statement's order up to them.
    QTRY_COMPARE(g->rowCount(), 3000);
    QCOMPARE(linhas_da_grade(g).size(), primeiras);
    QScrollBar* barra = g->verticalScrollBar();
    for (const double ponto : {0.5, 1.0}) {
        arrasta_o_cursor(barra, ponto);
        const int topo = g->rowAt(0);
        const int fim = g->rowAt(g->viewport()->height() - 1) >= 0 ? g->rowAt(g->viewport()->height() - 1) : 2999;
        QVERIFY2(topo > primeiras && fim > topo, qPrintable(QString("%1 %2").arg(topo).arg(fim)));
        const QStringList lidas = linhas_da_grade(g);
        QVERIFY2(lidas.size() > fim && (ponto == 1.0 || lidas.size() < 3000), qPrintable(QString::number(lidas.size())));
        QCOMPARE(lidas, todos.mid(0, lidas.size()));
    }
    // The last student of the list at the bottom of the grid.
    QCOMPARE(barra->value(), barra->maximum());
    QCOMPARE(texto_da_celula(g, 2999, 1), todos.last().section('|', 1));
    QVERIFY(g->viewport()->rect().contains(g->visualItemRect(g->item(2999, 1)).center()));
    QCOMPARE(g->rowCount(), 3000);

    w.busca("aluno 01");
    const QStringList achados = linhas_em_texto(
        QString("select ncodigo,cnome from alunos where ntipo =2 and cnome like ?") + ESCAPE_BUSCA + " order by cnome",
        {"%Aluno 01%"});
    QCOMPARE(achados.size(), 1000);
    const int primeiros_achados = int(linhas_da_grade(g).size());
    QVERIFY(primeiros_achados < 1000);
    QCOMPARE(linhas_da_grade(g), achados.mid(0, primeiros_achados));
    QCOMPARE(w.caixa("Text1")->text(), achados[0].section('|', 1));
    QTRY_COMPARE(g->rowCount(), 1000);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(linhas_da_grade(g), achados);
    QCOMPARE(g->currentRow(), 999);
    // Its first rows read aside, the rest by the same statement here, in the same order (its rows are all
    // past the first entries of the name index: read through the table and sorted).
    QCOMPARE(plano_da_lista(), QString("PLAN SORT (ALUNOS NATURAL)"));
    QCOMPARE(w.caixa("Text1")->text(), achados.last().section('|', 1));
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
    QCOMPARE(presas.contagens().size(), 2);  // the list's and the search's, none on the window's thread
    QVERIFY(!presas.contagens().contains(QThread::currentThread()));
}

void TesteCadAluno::lista_fechada_ou_trocada_durante_a_contagem()
{
    // A count still running when the window closes, or when a search replaces the list, is dropped: its
    // thread ends, its answer reaches no grid (the closed one, or the search's with another number).
    QVERIFY(fixture::alunos(3000, "Aluno"));
    {
        ContagensPresas presas;
        auto w = std::make_unique<Janela>();
        QTRY_COMPARE(presas.contagens().size(), 1);
        QCOMPARE(contagens_em_andamento(), 1);
        w->j.close();
        w.reset();
        presas.solta();
        QTRY_COMPARE(contagens_em_andamento(), 0);
        QTest::qWait(50);  // any answer left would come now
    }
    {
        ContagensPresas presas;
        Janela w;
        QTRY_COMPARE(presas.contagens().size(), 1);
        w.busca("aluno 01", false);
        QTRY_COMPARE(presas.contagens().size(), 2);
        presas.solta();
        QTRY_COMPARE(contagens_em_andamento(), 0);
        QTRY_COMPARE(w.grade()->rowCount(), 1000);
        QTest::qWait(50);
        QCOMPARE(w.grade()->rowCount(), 1000);
    }
    {
        // A count the database is working on when it is dropped is cancelled there: the students crossed
        // with themselves three times would be counted for hours.
        qint64 contado = -1;
        auto c = std::make_unique<ContagemAparte>("select count(*) from alunos a, alunos b, alunos c", QVariantList{},
                                                  [&](qint64 n) { contado = n; });
        QTest::qWait(500);
        QCOMPARE(contagens_em_andamento(), 1);
        c.reset();
        QTRY_COMPARE_WITH_TIMEOUT(contagens_em_andamento(), 0, 3000);
        QCOMPARE(contado, qint64(-1));
    }
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

void TesteCadAluno::busca_lida_fora_da_janela()
{
    // A search for a name few students have walks the whole name index before its first rows come: it is
    // read away from the window, which answers meanwhile and shows the rows when they come. A newer search
    // drops the older one; a window closed meanwhile ends with nothing left running.
    QVERIFY(fixture::alunos(3000, "Aluno"));
    const int raro = fixture::aluno("Zuleica Rara");
    const int outro = fixture::aluno("Zenaide Outra");
    {
        ContagensPresas presas;
        Janela w;
        QTRY_COMPARE(presas.contagens().size(), 1);  // the whole list's count
        const QStringList antes = linhas_da_grade(w.grade());
        w.busca("Rara", false);
        // Held aside: the window answers (its box takes what is typed), the list shown stays.
        QTRY_COMPARE(presas.contagens().size(), 2);
        QVERIFY(presas.contagens()[1] != QThread::currentThread());
        QTest::keyClicks(w.caixa("CaixaDeBusca"), "x");
        QCOMPARE(w.caixa("CaixaDeBusca")->text(), QString("Rarax"));
        QCOMPARE(linhas_da_grade(w.grade()), antes);
        presas.solta();
        QTRY_COMPARE(linhas_da_grade(w.grade()), QStringList{QString("%1|Zuleica Rara").arg(raro)});
        QCOMPARE(w.caixa("Text1")->text(), QString("Zuleica Rara"));
    }
    {
        // A second search typed while the first is held: only its rows are shown, then and later.
        ContagensPresas presas;
        Janela w;
        QTRY_COMPARE(presas.contagens().size(), 1);
        w.busca("Rara", false);
        QTRY_COMPARE(presas.contagens().size(), 2);
        w.busca("Outra", false);
        QTRY_COMPARE(presas.contagens().size(), 3);
        presas.solta();
        const QStringList so_a_segunda{QString("%1|Zenaide Outra").arg(outro)};
        QTRY_COMPARE(linhas_da_grade(w.grade()), so_a_segunda);
        QTRY_COMPARE(contagens_em_andamento(), 0);
        QTest::qWait(50);  // any answer of the first would come now
        QCOMPARE(linhas_da_grade(w.grade()), so_a_segunda);
    }
    {
        // The window closed while its search is held.
        ContagensPresas presas;
        auto w = std::make_unique<Janela>();
        QTRY_COMPARE(presas.contagens().size(), 1);
        w->busca("Rara", false);
        QTRY_COMPARE(presas.contagens().size(), 2);
        w->j.close();
        w.reset();
        presas.solta();
        QTRY_COMPARE(contagens_em_andamento(), 0);
        QTest::qWait(50);
    }
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

void TesteCadAluno::busca_de_um_nome_raro_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("partes");
    QTest::addColumn<int>("achados");
    QTest::addColumn<bool>("de_uma_vez");  // every row found among the first ones
    QTest::addColumn<QString>("plano");    // of the statement that reads the rest
    QTest::addColumn<int>("conexoes");     // at least, kept aside after the search (at most one per part)
    const QString tabela = "PLAN SORT (ALUNOS NATURAL)";
    QTest::newRow("poucos no início do índice, os outros no fim") << "marcada" << 1 << 308 << false << tabela << 1;
    QTest::newRow("os mesmos, a tabela lida em partes") << "marcada" << 3 << 308 << false << tabela << 3;
    QTest::newRow("um nome raro, em partes") << "marcada 15" << 3 << 13 << true << QString() << 3;
    QTest::newRow("muitos no início do índice") << "aluno 00" << 3 << 2000 << false
                                                << "PLAN (ALUNOS ORDER IX_ALUNOS_TIPO_NOME)" << 1;
}

void TesteCadAluno::busca_de_um_nome_raro()
{
    // A name the first entries of the name index hold fewer times than the rows a list shows first (here a
    // few at the very start, the rest after every other student) is read through the table and sorted,
    // whole or in parts at once; one they hold often enough, walking the index. Either way the first rows
    // are the list's first ones, none left out, and the rest, as the clerk goes down, are read by the
    // statement that gave them: two students of one name keep one order, and a student whose code is past
    // the last one given or below the first is found too. The connections that read them aside are kept
    // for the next search, and closed with the process's connection.
    QFETCH(QString, texto);
    QFETCH(int, partes);
    QFETCH(int, achados);
    QFETCH(bool, de_uma_vez);
    QFETCH(QString, plano);
    QFETCH(int, conexoes);
    define_partes_da_leitura(partes);
    const auto volta = qScopeGuard([] { define_partes_da_leitura(0); });
    for (int i = 1; i <= 5; ++i)
        fixture::aluno(QString("Aa Marcada %1").arg(i));
    QVERIFY(fixture::alunos(BUSCA_ENSAIO + 500, "Aluno"));
    for (int i = 0; i < 300; ++i)
        fixture::aluno(QString("Zz Marcada %1").arg(i, 3, 10, QChar('0')));
    fixture::aluno("Zz Marcada 150");
    const int depois_do_ultimo = fixture::ultimo_codigo("alunos") + 100000;
    // Stored after the other "Zz Marcada 152", with a code below it: the table's order is not the list's.
    for (const auto& [codigo, nome] : {std::pair{depois_do_ultimo, "Zz Marcada 151"}, std::pair{-7, "Zz Marcada 152"}})
        QCOMPARE(consulta("insert into alunos (ncodigo, cnome, ntipo) values (?, ?, 2) returning ncodigo",
                          {codigo, nome}).toInt(), codigo);
    const QStringList todos = linhas_em_texto(QString("select ncodigo,cnome from alunos where ntipo = 2 and cnome "
                                                      "like ?") + ESCAPE_BUSCA + " order by cnome, ncodigo",
                                              {padrao_busca(texto, false)});
    QCOMPARE(todos.size(), achados);
    const auto outras_conexoes = [] {
        return consulta("select count(*) from mon$attachments where mon$attachment_id <> current_connection and "
                        "mon$system_flag = 0").toInt();
    };
    Janela w;
    QTableWidget* g = w.grade();
    w.busca(texto);
    const QStringList primeiros = linhas_da_grade(g);
    if (de_uma_vez)
        QCOMPARE(primeiros, todos);
    else
        QVERIFY2(primeiros.size() > 5 && primeiros.size() < achados, qPrintable(QString::number(primeiros.size())));
    QCOMPARE(primeiros, todos.mid(0, primeiros.size()));
    QCOMPARE(w.caixa("Text1")->text(), todos[0].section('|', 1));
    QTRY_COMPARE(g->rowCount(), achados);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(linhas_da_grade(g), todos);
    if (!plano.isEmpty())
        QCOMPARE(plano_do_comando(consulta("select first 1 mon$sql_text from mon$statements where mon$attachment_id "
                                           "= current_connection and mon$sql_text starting with 'select ncodigo,"
                                           "cnome from alunos' order by mon$statement_id desc")
                                      .toString()),
                 plano);
    QTRY_COMPARE(contagens_em_andamento(), 0);
    const int guardadas = outras_conexoes();
    QVERIFY2(guardadas >= conexoes && guardadas <= partes, qPrintable(QString::number(guardadas)));
    encerra_contagens();
    QCOMPARE(outras_conexoes(), 0);
    QVERIFY2(dialogos->mensagens().isEmpty(), qPrintable(dialogos->ultima()));
}

QTEST_MAIN(TesteCadAluno)
#include "test_cad_aluno.moc"
