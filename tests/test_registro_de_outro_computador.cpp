// Two desktops on one database, in the registers and the planning windows: this desktop shows a row,
// another desktop changes or deletes it, then this one saves or deletes what it showed. Nothing of the
// stale desktop is written, the other desktop's change stays, the clerk is told, and the window shows what
// is stored.
#include "apoio/apoio.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_ano.h"
#include "cadastros/frm_cad_escola_local.h"
#include "cadastros/frm_cad_usuario.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_disciplinas_professores_classes.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_periodo_cursos.h"
#include "escola/frm_periodo_cursos_classe.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString MOTIVO = "Outro computador alterou ou excluiu este registro depois que ele foi mostrado. A janela "
                       "mostra agora o que está gravado.";

// A statement of the other desktop: a connection of its own, committed at once.
bool outro_computador(const QString& arquivo, const QString& sql, const QVariantList& valores)
{
    bool ok = false;
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outro_computador");
        outra.setDatabaseName(arquivo);
        outra.setUserName("SYSDBA");
        if (outra.open()) {
            QSqlQuery q(outra);
            q.prepare(sql);
            for (const QVariant& v : valores)
                q.addBindValue(v);
            ok = q.exec();
            if (!ok)
                qWarning("outro computador: %s", qPrintable(q.lastError().text()));
            outra.close();
        }
    }
    QSqlDatabase::removeDatabase("outro_computador");
    return ok;
}

QTableWidget* grade(QDialog* j, const char* nome) { return filho<QTableWidget>(j, nome); }

// Makes the grid's row of a code the current one; false when the grid does not show it.
bool seleciona_codigo(QTableWidget* g, int codigo)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (codigo_da_linha(g, r) == codigo) {
            g->setCurrentCell(r, g->columnCount() > 1 ? 1 : 0);
            return true;
        }
    return false;
}

bool mostra_codigo(QTableWidget* g, int codigo)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (codigo_da_linha(g, r) == codigo)
            return true;
    return false;
}

void escreve(QLineEdit* caixa, const QString& texto)
{
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    QTest::keyClicks(caixa, texto);
}

QLineEdit* caixa_da_coluna(QDialog* j, const QString& coluna)
{
    return qobject_cast<QLineEdit*>(static_cast<PadraoCadastro*>(j)->campo(coluna));
}

// One window over one table: the row it shows, the other desktop's change and this desktop's.
struct Janela {
    QString tabela, chave = "ncodigo";
    std::function<int()> prepara;                           // the row; its key
    std::function<QDialog*()> abre;
    std::function<bool(QDialog*, int)> mostra;              // shows the row of the key
    QString coluna_outro, valor_outro;                      // written by the other desktop
    std::function<QString()> valor_outro_de;                // the value, when it is a row made for it
    QString coluna_minha, valor_meu;                        // typed here
    std::function<void(QDialog*)> edita;                    // types valor_meu
    std::function<void(QDialog*)> grava;                    // null: the window saves no shown row
    std::function<void(QDialog*)> exclui;                   // null: the window deletes none
    std::function<QString(QDialog*)> mostrado;              // what the window shows of coluna_outro
    QString mostrado_esperado;                              // empty: valor_outro
    std::function<QTableWidget*(QDialog*)> lista;           // the list of the rows (null: one record)
};

// A register of the pattern: the list grid1, the fields by column, Gravar and Excluir.
Janela cadastro(const QString& tabela, std::function<int()> prepara, std::function<QDialog*()> abre,
                const QString& coluna_outro, const QString& valor_outro, const QString& coluna_minha,
                const QString& valor_meu)
{
    Janela j;
    j.tabela = tabela;
    j.prepara = std::move(prepara);
    j.abre = std::move(abre);
    j.mostra = [](QDialog* w, int codigo) { return seleciona_codigo(grade(w, "grid1"), codigo); };
    j.coluna_outro = coluna_outro;
    j.valor_outro = valor_outro;
    j.coluna_minha = coluna_minha;
    j.valor_meu = valor_meu;
    j.edita = [coluna_minha, valor_meu](QDialog* w) { escreve(caixa_da_coluna(w, coluna_minha), valor_meu); };
    j.grava = [](QDialog* w) { clica(w, "CmdOk"); };
    j.exclui = [](QDialog* w) { static_cast<PadraoCadastro*>(w)->CmdExcluir->click(); };
    j.mostrado = [coluna_outro](QDialog* w) { return static_cast<PadraoCadastro*>(w)->valor(coluna_outro); };
    j.lista = [](QDialog* w) { return grade(w, "grid1"); };
    return j;
}

QMap<QString, Janela> janelas()
{
    QMap<QString, Janela> r;
    r["professores"] = cadastro("professores", [] { return fixture::professor("Rosa Lima"); },
                                [] { return new FrmCadProfessores; }, "cendereco", "Rua Do Outro 1", "cfone", "5555");
    r["cursos"] = cadastro("cursos", [] { return fixture::curso("Quinta Série"); }, [] { return new FrmCadCurso; },
                           "cgrau", "2", "cserie", "b");
    r["tipos de turma"] = cadastro("classes", [] { return fixture::tipo_classe("Manhã B"); },
                                   [] { return new FrmCadClasse; }, "cnome", "Nome Do Outro", "cnome", "Nome Meu");
    r["disciplinas"] = cadastro("disciplinas", [] { return fixture::disciplina("Geografia"); },
                                [] { return new FrmCadDisciplinas; }, "cnome", "Nome Do Outro", "cnome", "Nome Meu");
    r["escolas"] = cadastro("escolas", [] { return fixture::escola("Escola Do Morro"); },
                            [] { return new FrmEscolaExterna; }, "cendereco", "Rua Do Outro 1", "cfone", "5555");
    r["usuarios"] = cadastro(
        "usuarios",
        [] {
            executa_comando("insert into usuarios (cnome,csenha) values ('Carla','x')");
            return fixture::ultimo_codigo("usuarios");
        },
        [] { return new FrmCadusuario; }, "cnome", "Nome Do Outro", "cnome", "Nome Meu");
    r["alunos"] = cadastro("alunos", [] { return fixture::aluno("Pedro Alves"); }, [] { return new frmCadAluno; },
                           "cendereco", "Rua Do Outro 1", "cfone", "5555");

    // The school year: its own save, keyed by the year.
    Janela ano = cadastro("ano_letivo", [] { return fixture::ano(2031); }, [] { return new FrmCadAno; },
                          "nqtde_aulas_anuais", "333", "nqtde_aulas_semestrais", "150");
    ano.chave = "nano";
    ano.exclui = [](QDialog* w) { clica(w, "Command1"); };
    r["anos"] = ano;

    // The school's own record: row 1, no list, no delete.
    Janela escola;
    escola.tabela = "escolas";
    // the school's own row comes without a name, which its window requires before saving
    escola.prepara = [] {
        return executa_comando("update escolas set cnome = ? where ncodigo = 1", {"Escola Estadual"}) ? 1 : 0;
    };
    escola.abre = [] { return new FrmCadEscolaLocal; };
    escola.mostra = [](QDialog*, int) { return true; };
    escola.coluna_outro = "cendereco";
    escola.valor_outro = "Rua Do Outro 1";
    escola.coluna_minha = "cfone";
    escola.valor_meu = "5555";
    escola.edita = [](QDialog* w) { escreve(static_cast<FrmCadEscolaLocal*>(w)->Text[6], "5555"); };
    escola.grava = [](QDialog* w) { clica(w, "CmdOk"); };
    escola.mostrado = [](QDialog* w) { return static_cast<FrmCadEscolaLocal*>(w)->Text[2]->text(); };
    r["escola"] = escola;

    // The courses of the year: a list and its delete.
    Janela cursos_do_ano;
    cursos_do_ano.tabela = "periodo_cursos";
    cursos_do_ano.prepara = [] { return fixture::curso_do_ano(fixture::curso("Sexta Série"), fixture::ano(2013)); };
    cursos_do_ano.abre = [] { return new frmPeriodoCursos; };
    cursos_do_ano.mostra = [](QDialog* w, int codigo) { return seleciona_codigo(grade(w, "Grid1"), codigo); };
    cursos_do_ano.coluna_outro = "nperiodo";
    cursos_do_ano.valor_outro = "5";
    cursos_do_ano.mostrado_esperado = "Primeiro semestre";
    cursos_do_ano.exclui = [](QDialog* w) { clica(w, "CmdExcluir"); };
    cursos_do_ano.mostrado = [](QDialog* w) {
        auto* g = grade(w, "Grid1");
        for (int r = 0; r < g->rowCount(); ++r)
            if (texto_da_celula(g, r, 1) == "Sexta Série")
                return texto_da_celula(g, r, 2);
        return QString();
    };
    cursos_do_ano.lista = [](QDialog* w) { return grade(w, "Grid1"); };
    r["cursos do ano"] = cursos_do_ano;

    // The classes of the year: a register of its own.
    Janela classes;
    classes.tabela = "periodo_cursos_classes";
    classes.prepara = [] {
        const int cda = fixture::curso_do_ano(fixture::curso("Sétima Série"), fixture::ano(2013));
        return fixture::classe(cda, fixture::tipo_classe("C"), fixture::professor("Rui Prado"));
    };
    classes.abre = [] { return new FrmPeriodoCursosClasse; };
    classes.mostra = [](QDialog* w, int codigo) { return seleciona_codigo(grade(w, "Grid1"), codigo); };
    classes.coluna_outro = "cturno";
    classes.valor_outro = "Noite";
    classes.coluna_minha = "cnumero";
    classes.valor_meu = "9";
    classes.edita = [](QDialog* w) { escreve(filho<QLineEdit>(w, "Text4"), "9"); };
    classes.grava = [](QDialog* w) { clica(w, "CmdOk"); };
    classes.exclui = [](QDialog* w) { clica(w, "CmdExcluir"); };
    classes.mostrado = [](QDialog* w) { return filho<QLineEdit>(w, "Text3")->text(); };
    classes.lista = [](QDialog* w) { return grade(w, "Grid1"); };
    r["classes do ano"] = classes;

    // The enrollments of a class: a delete of one the other desktop has since recorded as a drop-out.
    Janela matriculas;
    matriculas.tabela = "alunos_classe";
    matriculas.prepara = [] { return fixture::turma(2).matriculas[0]; };
    matriculas.abre = [] { return new FrmMatriculas; };
    matriculas.mostra = [](QDialog* w, int codigo) {
        grade(w, "Grid1")->setCurrentCell(primeira_linha(grade(w, "Grid1")), 1);
        return seleciona_codigo(grade(w, "Grid2"), codigo);
    };
    matriculas.coluna_outro = "csituacao";
    matriculas.valor_outro = "Desistente";
    matriculas.exclui = [](QDialog* w) { clica(w, "Command2"); };
    matriculas.mostrado = [](QDialog* w) {   // the status the list shows for the other student's enrollment
        auto* g = grade(w, "Grid2");
        for (int r = primeira_linha(g); r < g->rowCount(); ++r)
            if (texto_da_celula(g, r, 4) != "Cursando" && codigo_da_linha(g, r) != 0)
                return texto_da_celula(g, r, 4);
        return QString();
    };
    matriculas.lista = [](QDialog* w) { return grade(w, "Grid2"); };
    r["matrículas"] = matriculas;
    return r;
}

// The lessons of a class: Alterar through the choice dialog (its number of lessons typed there), Excluir.
// The other desktop gives the lesson to another teacher.
Janela aulas(DialogosTeste& d)
{
    Janela a;
    a.tabela = "disciplinas_professores_classes";
    a.prepara = [] {
        const auto t = fixture::turma(0);
        return fixture::aula(t.classe, fixture::disciplina("Ciências"), t.professor, 4);
    };
    a.abre = [] { return new FrmDisciplinasProfessoresClasses; };
    a.mostra = [](QDialog* w, int codigo) {
        grade(w, "Grid1")->setCurrentCell(primeira_linha(grade(w, "Grid1")), 1);
        return seleciona_codigo(grade(w, "Grid2"), codigo);
    };
    a.coluna_outro = "nprofessor";
    a.valor_outro_de = [] { return QString::number(fixture::professor("Outro Professor")); };
    a.mostrado_esperado = "Outro Professor";
    a.coluna_minha = "nnumeroaulas";
    a.valor_meu = "9";
    a.edita = [](QDialog*) {};
    a.grava = [&d](QDialog* w) {
        d.janelas.enqueue([](QDialog* escolha) {
            filho<QLineEdit>(escolha, "Text2")->setText("9");
            clica(escolha, "Command1");
        });
        clica(w, "Command4");
    };
    a.exclui = [](QDialog* w) { clica(w, "Command2"); };
    a.mostrado = [](QDialog* w) {
        auto* g = grade(w, "Grid2");
        return texto_da_celula(g, primeira_linha(g), 2);
    };
    a.lista = [](QDialog* w) { return grade(w, "Grid2"); };
    return a;
}

}  // namespace

class TesteRegistroDeOutroComputador : public QObject {
    Q_OBJECT
private slots:
    void init() { define_perfil(perfil_regular()); }
    void escrita_sobre_o_mostrado_data();
    void escrita_sobre_o_mostrado();
    void aluno_transferido_de_modulo_data();
    void aluno_transferido_de_modulo();
    void registro_excluido_antes_de_mostrado();
};

void TesteRegistroDeOutroComputador::escrita_sobre_o_mostrado_data()
{
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("outro");   // "altera" or "exclui"
    QTest::addColumn<QString>("aqui");    // "grava" or "exclui"
    DialogosTeste d;
    QMap<QString, Janela> todas = janelas();
    todas["aulas"] = aulas(d);
    for (auto i = todas.cbegin(); i != todas.cend(); ++i) {
        const QByteArray nome = i.key().toUtf8();
        if (i->grava) {
            QTest::newRow(nome + ": grava o alterado") << i.key() << "altera" << "grava";
            if (i->lista)
                QTest::newRow(nome + ": grava o excluído") << i.key() << "exclui" << "grava";
        }
        if (i->exclui)
            QTest::newRow(nome + ": exclui o alterado") << i.key() << "altera" << "exclui";
    }
}

void TesteRegistroDeOutroComputador::escrita_sobre_o_mostrado()
{
    QFETCH(QString, janela);
    QFETCH(QString, outro);
    QFETCH(QString, aqui);
    BancoTeste banco;
    QVERIFY(banco.ok());
    ano_letivo_atual = 2013;
    DialogosTeste d;
    Janela j = janela == "aulas" ? aulas(d) : janelas()[janela];
    const int codigo = j.prepara();
    const QString valor_outro = j.valor_outro_de ? j.valor_outro_de() : j.valor_outro;
    const QString onde = " where " + j.chave + " = ?";
    auto guardado = [&](const QString& coluna) {
        return consulta("select " + coluna + " from " + j.tabela + onde, {codigo}).toString();
    };
    const QString meu_antes = j.coluna_minha.isEmpty() ? QString() : guardado(j.coluna_minha);

    std::unique_ptr<QDialog> w(j.abre());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()) || w->isVisible());
    QVERIFY(j.mostra(w.get(), codigo));
    if (aqui == "grava")
        j.edita(w.get());

    // the other desktop, after this one showed the row
    if (outro == "altera")
        QVERIFY(outro_computador(banco.arquivo(), "update " + j.tabela + " set " + j.coluna_outro + " = ?" + onde,
                                 {valor_outro, codigo}));
    else
        QVERIFY(outro_computador(banco.arquivo(), "delete from " + j.tabela + onde, {codigo}));
    d.limpa();
    if (aqui == "grava")
        j.grava(w.get());
    else
        j.exclui(w.get());

    if (outro == "altera") {
        // the other desktop's change kept, nothing of this one written
        QCOMPARE(conta("select count(*) from " + j.tabela + onde, {codigo}), 1);
        QCOMPARE(guardado(j.coluna_outro), valor_outro);
        if (!j.coluna_minha.isEmpty() && j.coluna_minha != j.coluna_outro)
            QCOMPARE(guardado(j.coluna_minha), meu_antes);
    } else {
        // not written back, and gone from the list
        QCOMPARE(conta("select count(*) from " + j.tabela + onde, {codigo}), 0);
        QVERIFY(!mostra_codigo(j.lista(w.get()), codigo));
    }
    const QString contexto = aqui == "grava" ? "Nada foi gravado." : "Nada foi excluído.";
    // A save whose typed text the boxes no longer show (they show the record as stored) says it after.
    const QString digitado = "\n\nO que foi digitado e não foi gravado:\n";
    QCOMPARE(d.mensagens().size(), 1);
    if (aqui == "grava" && janela != "escola" && janela != "aulas") {
        QVERIFY2(d.ultima().startsWith(contexto + "\n\n" + MOTIVO + digitado), qPrintable(d.ultima()));
        QVERIFY2(d.ultima().endsWith(": " + j.valor_meu), qPrintable(d.ultima()));
    } else {
        QCOMPARE(d.ultima(), contexto + "\n\n" + MOTIVO);
    }
    // and the window shows the row as stored
    if (outro == "altera")
        QCOMPARE(j.mostrado(w.get()), j.mostrado_esperado.isEmpty() ? valor_outro : j.mostrado_esperado);
}

void TesteRegistroDeOutroComputador::aluno_transferido_de_modulo_data()
{
    QTest::addColumn<QString>("outro");
    QTest::addColumn<bool>("digitando");   // a new student being typed meanwhile
    QTest::newRow("alterado") << "update alunos set cendereco = 'Rua Do Outro 1' where ncodigo = ?" << false;
    QTest::newRow("excluído") << "delete from alunos where ncodigo = ?" << false;
    QTest::newRow("excluído, digitando outro") << "delete from alunos where ncodigo = ?" << true;
}

// The move of the shown student to another teaching level, after another desktop changed or deleted him:
// nothing moved, no success told, and a new student being typed keeps what was typed.
void TesteRegistroDeOutroComputador::aluno_transferido_de_modulo()
{
    QFETCH(QString, outro);
    QFETCH(bool, digitando);
    BancoTeste banco;
    DialogosTeste d;
    fixture::aluno("Ana Lima");
    const int aluno = fixture::aluno("Pedro Alves");
    frmCadAluno w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w) || w.isVisible());
    QVERIFY(seleciona_codigo(w.grid1, aluno));
    if (digitando) {
        w.CmdNovo->click();
        escreve(caixa_da_coluna(&w, "cnome"), "Aluno Novo");
    }
    QVERIFY(outro_computador(banco.arquivo(), outro, {aluno}));
    d.textos.enqueue("1");
    w.transfere_modulo();
    QCOMPARE(d.mensagens(), QStringList{"O aluno não foi transferido de módulo.\n\n" + MOTIVO});
    QCOMPARE(conta("select count(*) from alunos where ntipo <> 2"), 0);
    if (outro.startsWith("update"))
        QCOMPARE(consulta("select cendereco from alunos where ncodigo = ?", {aluno}).toString(),
                 QString("Rua Do Outro 1"));
    const bool excluido = outro.startsWith("delete");
    QCOMPARE(w.valor("cnome"), digitando ? QString("Aluno Novo") : excluido ? QString("Ana Lima") : QString("Pedro Alves"));
    QCOMPARE(mostra_codigo(w.grid1, aluno), !excluido);
}

// A row of the list whose record another desktop deleted before the clerk clicked it: the fields do not
// keep the record shown before under its row, and a save writes nothing and says why.
void TesteRegistroDeOutroComputador::registro_excluido_antes_de_mostrado()
{
    BancoTeste banco;
    DialogosTeste d;
    const int ana = fixture::professor("Ana Lima");
    const int rui = fixture::professor("Rui Prado");
    FrmCadProfessores w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w) || w.isVisible());
    QVERIFY(seleciona_codigo(w.grid1, ana));
    QCOMPARE(w.valor("cnome"), QString("Ana Lima"));
    QVERIFY(outro_computador(banco.arquivo(), "delete from professores where ncodigo = ?", {rui}));
    QVERIFY(seleciona_codigo(w.grid1, rui));
    QCOMPARE(w.valor("cnome"), QString());
    escreve(caixa_da_coluna(&w, "cnome"), "Ana Lima Souza");
    clica(&w, "CmdOk");
    QCOMPARE(d.mensagens(), QStringList{"Nada foi gravado.\n\n" + MOTIVO +
                                        "\n\nO que foi digitado e não foi gravado:\nNome: Ana Lima Souza"});
    QCOMPARE(linhas_em_texto("select ncodigo, cnome from professores where ncodigo in (?, ?)", {ana, rui}),
             QStringList{QString("%1|Ana Lima").arg(ana)});
}

QTEST_MAIN(TesteRegistroDeOutroComputador)
#include "test_registro_de_outro_computador.moc"
