// Several desktops on one database, through the loopback Firebird server that test.sh starts: a save that
// meets another desktop's change is refused aloud with nothing written, a held row is waited for a bounded
// time, enrollments made at once keep distinct roll numbers, a grade sheet never writes over what another
// desktop saved meanwhile, operations on one class go one at a time and never act on a class or students
// changed since the window showed them, and a lost connection comes back at the next action.
#include "apoio/apoio.h"
#include "cadastros/frm_cad_escola_local.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/servidor_teste.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_promocao.h"
#include "escola/frm_rematricula.h"
#include "escola/lancamentos.h"
#include "escola/turma.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/padrao_cadastro.h"
#include "nucleo/perfil.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// A class with Carlos Lima 1, Ana Beatriz 2, Bruno Costa 3 on a database of the server, the year selected.
struct Cenario {
    BancoServidor banco;
    DialogosTeste d;
    fixture::Turma t;
    explicit Cenario(int alunos = 3, int tipo = 2)
    {
        if (!banco.ok())
            return;
        define_perfil(tipo == 3 ? perfil_infantil() : perfil_regular());
        t = fixture::turma(alunos, tipo);
        ano_letivo_atual = qint16(t.ano);
    }
};
#define PREPARA(c)                                                                                               \
    if (!(c).banco.ok())                                                                                         \
        QFAIL(qPrintable((c).banco.erro()));

// The enrollment dialog: choose the student (when named), let the other desktop act, type the roll number
// (when given) and press "&Gravar"; a dialog that stays open is then cancelled.
struct NoDialogo {
    QString aluno, chamada;
    std::function<void()> antes_de_gravar;
    QString proposta;            // the roll number the dialog opened with
    bool ficou_aberto = false;   // still open after "&Gravar"
};
void grava_no_dialogo(DialogosTeste& d, NoDialogo& n)
{
    d.janelas << [&n](QDialog* j) {
        n.proposta = filho<QLineEdit>(j, "Text3")->text();
        if (!n.aluno.isEmpty())
            clica(j, "Command2");
        if (n.antes_de_gravar)
            n.antes_de_gravar();
        if (!n.chamada.isEmpty())
            filho<QLineEdit>(j, "Text3")->setText(n.chamada);
        clica(j, "Command1");
        n.ficou_aberto = j->isVisible();
        if (j->isVisible())
            j->reject();
    };
    if (!n.aluno.isEmpty())
        d.janelas << escolhe_ou_cancela(n.aluno);
}

int chamada(int matricula) { return conta("select nchamada from alunos_classe where ncodigo = ?", {matricula}); }

// The one message of a refusal: Portuguese first words, neither the engine's English text nor the statement.
void confere_recusa(const DialogosTeste& d, const QString& motivo)
{
    QCOMPARE(d.mensagens().size(), 1);
    const QString texto = d.mensagens().first();
    QVERIFY2(texto.startsWith("Nada foi gravado"), qPrintable(texto));
    QVERIFY2(texto.contains(motivo, Qt::CaseInsensitive), qPrintable(texto));
    for (const char* ingles : {"deadlock", "update", "cancel", "concurrent", "select", "Unable", "SQLCODE"})
        QVERIFY2(!texto.contains(ingles, Qt::CaseInsensitive), qPrintable(texto));
    // the engine's own text and the statement are in the details
    const QString detalhes = d.registros.last().detalhes;
    QVERIFY2(detalhes.contains("cancelled") || detalhes.contains("concurrent update"), qPrintable(detalhes));
    QVERIFY2(detalhes.contains("alunos_classe"), qPrintable(detalhes));
}
}

class TesteVariosComputadores : public QObject {
    Q_OBJECT
private slots:
    void gravacao_recusada_e_avisada_data();
    void gravacao_recusada_e_avisada();
    void matricula_ao_mesmo_tempo_data();
    void matricula_ao_mesmo_tempo();
    void ficha_nao_grava_sobre_outro_computador();
    void alteracao_da_matricula_nao_grava_sobre_outro_computador();
    void operacao_na_turma_data();
    void operacao_na_turma();
    void recusa_diz_o_que_houve_data();
    void recusa_diz_o_que_houve();
    void ficha_sem_leitura_do_banco_data();
    void ficha_sem_leitura_do_banco();
    void escola_sem_leitura_do_banco();
    void promocao_sem_o_banco();
    void conexao_volta();
    void lista_longa_com_a_conexao_perdida_data();
    void lista_longa_com_a_conexao_perdida();
};

// Another desktop holds the row this one saves. When it commits during the wait, the save fails (an update
// conflict); when it holds the row beyond the bound, the save is cancelled after a few seconds while the
// row is still held. Either way nothing is written, the message says why, the dialog keeps what was typed.
void TesteVariosComputadores::gravacao_recusada_e_avisada_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<double>("segura");
    QTest::addColumn<bool>("confirma");
    QTest::newRow("alterar; o outro grava durante a espera") << "altera" << 1.0 << true;
    QTest::newRow("excluir; o outro grava durante a espera") << "exclui" << 1.0 << true;
    QTest::newRow("alterar; o outro segura além do limite") << "altera" << 30.0 << false;
    QTest::newRow("excluir; o outro segura além do limite") << "exclui" << 30.0 << false;
}

void TesteVariosComputadores::gravacao_recusada_e_avisada()
{
    QFETCH(QString, acao);
    QFETCH(double, segura);
    QFETCH(bool, confirma);
    Cenario c;
    PREPARA(c);
    const int carlos = c.t.matriculas[0];
    FrmMatriculas w;
    filho<QTableWidget>(&w, "Grid2")->setCurrentCell(1, 2);
    auto outro = c.banco.segura({QString("update alunos_classe set nchamada = 40 where ncodigo = %1").arg(carlos)},
                                segura, confirma);
    QVERIFY(outro);
    NoDialogo n;
    n.chamada = "7";
    QElapsedTimer relogio;
    relogio.start();
    if (acao == "altera") {
        grava_no_dialogo(c.d, n);
        clica(&w, "Command5");
        QVERIFY(n.ficou_aberto);
    } else {
        clica(&w, "Command2");
        c.d.registros.removeFirst();  // the confirmation
    }
    qInfo("the save waited %lld ms for the row held by another desktop", relogio.elapsed());
    if (!confirma) {
        QCOMPARE(outro->state(), QProcess::Running);  // it returned while the row was still held
        outro->kill();
    }
    QVERIFY(outro->waitForFinished(30000));
    if (acao == "exclui" && confirma) {
        // the delete carries the enrollment as the list showed it, which the other desktop has changed since
        QCOMPARE(c.d.mensagens(), QStringList{"Nada foi excluído.\n\nOutro computador alterou ou excluiu este "
                                              "registro depois que ele foi mostrado. A janela mostra agora o que "
                                              "está gravado."});
    } else {
        confere_recusa(c.d, "outro computador");
    }
    QCOMPARE(chamada(carlos), confirma ? 40 : 1);
}

// Another desktop enrolls between the proposal and the save: a roll number taken meanwhile is not given
// twice, a student enrolled meanwhile is not enrolled twice.
void TesteVariosComputadores::matricula_ao_mesmo_tempo_data()
{
    QTest::addColumn<bool>("mesmo_aluno");
    QTest::newRow("outro aluno com o numero proposto") << false;
    QTest::newRow("o mesmo aluno") << true;
}

void TesteVariosComputadores::matricula_ao_mesmo_tempo()
{
    QFETCH(bool, mesmo_aluno);
    Cenario c;
    PREPARA(c);
    const int helena = fixture::aluno("Helena Prado");
    const int igor = fixture::aluno("Igor Ramos");
    FrmMatriculas w;
    NoDialogo n;
    n.aluno = "Helena Prado";
    n.antes_de_gravar = [&] {
        QVERIFY(c.banco.outro_executa("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, "
                                      "csituacao, cobs, nchamada) values (?, ?, '2013-02-03', 'Cursando', '', 4)",
                                      {mesmo_aluno ? helena : igor, c.t.classe}));
    };
    grava_no_dialogo(c.d, n);
    clica(&w, "Command1");
    QCOMPARE(n.proposta, QString("4"));
    QCOMPARE(conta("select count(*) from (select nchamada from alunos_classe where nperiodo_curso_classe = ? "
                   "group by nchamada having count(*) > 1)",
                   {c.t.classe}),
             0);
    QCOMPARE(conta("select count(*) from alunos_classe where naluno = ? and csituacao = 'Cursando'", {helena}), 1);
    if (mesmo_aluno) {
        QVERIFY(n.ficou_aberto);
        QCOMPARE(c.d.mensagens().size(), 1);
        QVERIFY2(c.d.ultima().contains("já está matriculado"), qPrintable(c.d.ultima()));
    } else {
        QCOMPARE(conta("select nchamada from alunos_classe where naluno = ?", {helena}), 5);
    }
}

// A grade saved on desktop B while desktop A shows the older sheet: A's save writes nothing, says so, and
// A's sheet shows what B saved.
void TesteVariosComputadores::ficha_nao_grava_sobre_outro_computador()
{
    Cenario c(1);
    PREPARA(c);
    const int carlos = c.t.matriculas[0];
    const int aula = fixture::aula(c.t.classe, fixture::disciplina("Matemática"), c.t.professor);
    codigo_curso_escolhido = c.t.classe;
    retorno = "Primeira Série - A - Anual";
    Ficha f;
    QVERIFY(f.ok);
    QCOMPARE(codigo_da_linha(f.alunos()), qint32(carlos));
    // B saves a grade of the first bimester.
    QVERIFY(c.banco.outro_executa("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, "
                                  "cmedia_pb) values (?, ?, '9')",
                                  {carlos, aula}));
    // A types another bimester's grade and saves.
    QVERIFY(f.digita(1, 3, "5"));
    f.botao("Gravar")->click();
    QCOMPARE(consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ?", {carlos}).toString(),
             QString("9"));
    QVERIFY(consulta("select cmedia_sb from notas_bimestrais where naluno_classe = ?", {carlos}).isNull());
    QCOMPARE(conta("select count(*) from faltas_bimestrais where naluno_classe = ?", {carlos}), 0);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().startsWith("Nada foi gravado"), qPrintable(c.d.ultima()));
    QVERIFY2(c.d.ultima().contains("outro computador", Qt::CaseInsensitive), qPrintable(c.d.ultima()));
    QCOMPARE(texto_da_celula(f.notas(), 1, 2), QString("9"));
    QCOMPARE(texto_da_celula(f.notas(), 1, 3), QString(""));
    // Saved again on what is stored now: written.
    c.d.limpa();
    QVERIFY(f.digita(1, 3, "6"));
    f.botao("Gravar")->click();
    QCOMPARE(c.d.mensagens(), QStringList());
    QCOMPARE(consulta("select cmedia_sb from notas_bimestrais where naluno_classe = ?", {carlos}).toString(),
             QString("6"));
    QCOMPARE(consulta("select cmedia_pb from notas_bimestrais where naluno_classe = ?", {carlos}).toString(),
             QString("9"));
}

// The enrollment dialog's change checks its row the same way.
void TesteVariosComputadores::alteracao_da_matricula_nao_grava_sobre_outro_computador()
{
    Cenario c;
    PREPARA(c);
    const int carlos = c.t.matriculas[0];
    FrmMatriculas w;
    filho<QTableWidget>(&w, "Grid2")->setCurrentCell(1, 2);
    NoDialogo n;
    n.chamada = "7";
    n.antes_de_gravar = [&] {
        QVERIFY(c.banco.outro_executa("update alunos_classe set nchamada = 40 where ncodigo = ?", {carlos}));
    };
    grava_no_dialogo(c.d, n);
    clica(&w, "Command5");
    QCOMPARE(chamada(carlos), 40);
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().startsWith("Nada foi gravado"), qPrintable(c.d.ultima()));
    QVERIFY2(c.d.ultima().contains("outro computador", Qt::CaseInsensitive), qPrintable(c.d.ultima()));
    // the list shows what is stored
    QCOMPARE(texto_da_celula(filho<QTableWidget>(&w, "Grid2"), 3, 1), QString("40"));
}

// One operation on a class by this desktop, on what its window showed, while another desktop has changed
// the class (committed before this desktop acts) or is changing it (its transaction held open while this
// desktop acts, then committed). Whatever the order, no roll number is given twice in a class, no student
// attends a class twice, no student attends a finalised class; what this desktop is told says what
// happened, and a refused operation writes nothing.
void TesteVariosComputadores::operacao_na_turma_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<bool>("ao_mesmo_tempo");
    QTest::newRow("reclassificar enquanto o outro matricula") << "reclassificar" << true;
    QTest::newRow("rematricular; o outro rematriculou um dos alunos") << "rematricular" << false;
    QTest::newRow("rematricular enquanto o outro rematricula") << "rematricular" << true;
    QTest::newRow("rematricular; o outro reabriu a classe de origem") << "rematricular de origem reaberta" << false;
    QTest::newRow("gravar a ficha; o outro finalizou a classe") << "ficha" << false;
    QTest::newRow("gravar a ficha enquanto o outro finaliza a classe") << "ficha" << true;
    QTest::newRow("promover; o outro promoveu a classe") << "promover" << false;
    QTest::newRow("estornar a desistência; o outro finalizou a classe") << "estornar desistência" << false;
    QTest::newRow("estornar a desistência enquanto o outro finaliza a classe") << "estornar desistência" << true;
}

void TesteVariosComputadores::operacao_na_turma()
{
    QFETCH(QString, operacao);
    QFETCH(bool, ao_mesmo_tempo);
    Cenario c(operacao == "ficha" ? 1 : 3, operacao == "promover" ? 3 : 2);
    PREPARA(c);
    const QString classe = QString::number(c.t.classe);
    QStringList outro;           // the other desktop's statements
    std::function<void()> age;   // this desktop's action
    QString aviso;               // a text of what this desktop is told; empty: told nothing
    std::function<void()> confere;
    std::unique_ptr<QWidget> janela;
    std::unique_ptr<Ficha> ficha;
    const auto versao = [&] {
        return consulta("select rdb$record_version from periodo_cursos_classes where ncodigo = ?", {c.t.classe});
    };
    QVariant versao_antes;

    if (operacao == "reclassificar") {
        // Roll numbers empty, as a re-enrollment leaves them; the other desktop enrolls Helena as number 1.
        QVERIFY(executa_comando("update alunos_classe set nchamada = null"));
        const int helena = fixture::aluno("Helena Prado");
        janela = std::make_unique<FrmMatriculas>();
        outro = {QString(TRAVA_DA_TURMA).replace("?", classe),
                 QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, "
                         "cobs, nchamada) values (%1, %2, '2013-02-03', 'Cursando', '', 1)")
                     .arg(helena)
                     .arg(classe)};
        age = [&] { clica(janela.get(), "Command4"); };
        confere = [&] {
            QCOMPARE(linhas_em_texto("select a.cnome, ac.nchamada from alunos_classe ac join alunos a on a.ncodigo = "
                                     "ac.naluno order by ac.nchamada"),
                     QStringList({"Ana Beatriz|1", "Bruno Costa|2", "Carlos Lima|3", "Helena Prado|4"}));
        };
    } else if (operacao.startsWith("rematricular")) {
        // The class finalised, its students approved; the destination a class of the next year, into which
        // the other desktop re-enrolls Carlos, or the class reopened by the other desktop.
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado'"));
        QVERIFY(executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada'"));
        fixture::ano(2014);
        const int destino = fixture::classe(fixture::curso_do_ano(fixture::curso("Segunda Série"), 2014),
                                            c.t.tipo_classe, c.t.professor);
        auto* w = new FrmRematricula;
        janela.reset(w);
        c.d.janelas << responde_consulta("Primeira Série - A") << responde_consulta("Segunda Série");
        clica(w, "Command4");
        auto* anos = filho<QComboBox>(w, "Combo2");
        anos->setCurrentIndex(anos->findText("2014"));
        emit anos->activated(anos->currentIndex());
        clica(w, "Command3");
        filho<QLineEdit>(w, "Text1")->setText("10/02/2014");
        QCOMPARE(filho<QListWidget>(w, "List1")->count(), 3);
        age = [&] { clica(janela.get(), "Command1"); };
        if (operacao == "rematricular de origem reaberta") {
            outro = {"update periodo_cursos_classes set csituacao = 'Em andamento' where ncodigo = " + classe};
            aviso = "Nenhum aluno foi rematriculado";
            confere = [&, destino] {
                QCOMPARE(conta("select count(*) from alunos_classe where nperiodo_curso_classe = ?", {destino}), 0);
                QCOMPARE(filho<QListWidget>(janela.get(), "List1")->count(), 0);  // no longer an origin
            };
        } else {
            outro = {
                QString(TRAVA_DA_TURMA).replace("?", QString::number(destino)),
                QString("insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao) "
                        "values (%1, %2, '2014-02-09', 'Cursando')")
                    .arg(c.t.alunos[0])
                    .arg(destino)};
            aviso = "Carlos Lima";
            confere = [&, destino] {
                QCOMPARE(linhas_em_texto("select a.cnome from alunos_classe ac join alunos a on a.ncodigo = "
                                         "ac.naluno where ac.nperiodo_curso_classe = ? order by 1",
                                         {destino}),
                         QStringList({"Ana Beatriz", "Bruno Costa", "Carlos Lima"}));
                QVERIFY2(c.d.ultima().contains("2 aluno"), qPrintable(c.d.ultima()));
            };
        }
    } else if (operacao == "ficha") {
        // Carlos shown approved; the clerk sets him back to attending and saves while the other desktop
        // finalises the class (which no attending student would have let it do).
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado'"));
        codigo_curso_escolhido = c.t.classe;
        retorno = "Primeira Série - A - Anual";
        ficha = std::make_unique<Ficha>();
        QVERIFY(ficha->ok);
        QVERIFY(ficha->opcao(1)->isChecked());
        outro = {"update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = " + classe};
        age = [&] {
            ficha->opcao(3)->click();
            ficha->botao("Gravar")->click();
        };
        aviso = "finalizou esta classe";
        confere = [&] {
            QCOMPARE(consulta("select csituacao from alunos_classe").toString(), QString("Aprovado"));
            QVERIFY(ficha->opcao(6)->isChecked());  // the sheet shows the class as stored
        };
    } else if (operacao == "promover") {
        // The list shows the class open; the other desktop promotes it.
        auto* w = new FrmPromocao;
        janela.reset(w);
        auto* g = filho<QTableWidget>(w, "Grid1");
        for (int linha = 1; linha < g->rowCount(); ++linha)
            if (codigo_da_linha(g, linha) == c.t.classe)
                g->setCurrentCell(linha, 1);
        QCOMPARE(texto_da_celula(g, g->currentRow(), 3), QString("Em andamento"));
        outro = {"update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = " + classe,
                 "update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = " + classe};
        age = [&] { QTest::mouseClick(filho<QLabel>(janela.get(), "Image5"), Qt::LeftButton); };
        aviso = "outro computador";
        confere = [&] {
            QCOMPARE(versao(), versao_antes);  // nothing written over the other's promotion
            auto* g = filho<QTableWidget>(janela.get(), "Grid1");
            QCOMPARE(texto_da_celula(g, g->currentRow(), 3), QString("Finalizada"));
        };
    } else if (operacao == "estornar desistência") {
        // Carlos shown as a drop-out, the others approved; the clerk undoes the drop-out while the other
        // desktop finalises the class.
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Aprovado'"));
        const int carlos = c.t.matriculas[0];
        QVERIFY(executa_comando("update alunos_classe set csituacao = 'Desistente', ddata_desistencia = "
                                "'2013-06-01', cobs = 'mudou de cidade' where ncodigo = ?",
                                {carlos}));
        janela = std::make_unique<FrmAlunosDesistentes>();
        auto* g = filho<QTableWidget>(janela.get(), "Grid2");
        QVERIFY(seleciona_codigo(filho<QTableWidget>(janela.get(), "Grid1"), c.t.classe));
        QVERIFY(seleciona_codigo(g, carlos));
        QCOMPARE(texto_da_celula(g, g->currentRow(), 2), QString("Desistente"));
        outro = {"update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = " + classe};
        age = [&] { clica(janela.get(), "Command2"); };
        aviso = "finalizou esta classe";
        confere = [&, carlos] {
            QCOMPARE(linhas_em_texto("select csituacao, ddata_desistencia, cobs from alunos_classe where ncodigo = ?",
                                     {carlos}),
                     QStringList{"Desistente|2013-06-01|mudou de cidade"});
        };
    }

    std::unique_ptr<QProcess> segurando;
    if (ao_mesmo_tempo) {
        segurando = c.banco.segura(outro, 1.0, true);
        QVERIFY(segurando);
    } else {
        for (const QString& sql : outro)
            QVERIFY(c.banco.outro_executa(sql));
    }
    versao_antes = versao();
    c.d.limpa();
    age();
    if (segurando)
        QVERIFY(segurando->waitForFinished(30000));

    QCOMPARE(conta("select count(*) from (select nperiodo_curso_classe, nchamada from alunos_classe "
                   "where nchamada is not null group by 1, 2 having count(*) > 1)"),
             0);
    QCOMPARE(conta("select count(*) from (select nperiodo_curso_classe, naluno from alunos_classe "
                   "where csituacao = 'Cursando' group by 1, 2 having count(*) > 1)"),
             0);
    QCOMPARE(conta("select count(*) from alunos_classe ac join periodo_cursos_classes p on p.ncodigo = "
                   "ac.nperiodo_curso_classe where p.csituacao = 'Finalizada' and ac.csituacao = 'Cursando'"),
             0);
    confere();
    if (aviso.isEmpty()) {
        QCOMPARE(c.d.mensagens(), QStringList());
    } else {
        QCOMPARE(c.d.mensagens().size(), 1);
        QVERIFY2(c.d.ultima().contains(aviso, Qt::CaseInsensitive), qPrintable(c.d.ultima()));
    }
}

// A write over what a window showed, after another desktop changed it: one message says what happened, in
// one form (what was not done; what the other desktop did; that the window now shows what is stored),
// nothing of this desktop's write is stored, and the other desktop's change is kept. A record that is
// not in the database at all is said to be missing, no other desktop blamed.
void TesteVariosComputadores::recusa_diz_o_que_houve_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");
    const QString mostra = " A janela mostra agora o que está gravado.";
    QTest::newRow("ficha; o outro excluiu uma aula")
        << "ficha aula" << "Nada foi gravado.\n\nOutro computador excluiu uma aula desta classe depois que a "
                           "ficha a mostrou." + mostra;
    QTest::newRow("ficha; o outro gravou o aluno")
        << "ficha aluno" << "Nada foi gravado.\n\nOutro computador alterou as notas, as faltas, a situação ou a "
                            "observação deste aluno depois que a ficha as mostrou." + mostra;
    QTest::newRow("alterar a matrícula; o outro a alterou")
        << "alterar matrícula" << "Nada foi gravado.\n\nOutro computador alterou ou excluiu este registro depois "
                                  "que ele foi mostrado." + mostra;
    QTest::newRow("finalizar; o outro finalizou")
        << "finalizar" << "A classe não foi finalizada.\n\nOutro computador mudou a situação desta classe "
                          "depois que ela foi mostrada." + mostra;
    QTest::newRow("promover; o outro promoveu")
        << "promover" << "A classe não foi alterada.\n\nOutro computador mudou a situação desta classe depois "
                         "que ela foi mostrada." + mostra;
    QTest::newRow("dados da escola sem o registro")
        << "escola" << "Nada foi gravado: o registro da escola não existe no banco de dados.";
}

void TesteVariosComputadores::recusa_diz_o_que_houve()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    Cenario c(1, caso == "promover" ? 3 : 2);
    PREPARA(c);
    const int carlos = c.t.matriculas[0];
    const int aula = fixture::aula(c.t.classe, fixture::disciplina("Matemática"), c.t.professor);
    codigo_curso_escolhido = c.t.classe;
    retorno = "Primeira Série - A - Anual";
    const auto notas = [&] { return conta("select count(*) from notas_bimestrais where naluno_classe = ?", {carlos}); };
    const auto situacao_da_classe = [&] {
        return consulta("select csituacao from periodo_cursos_classes where ncodigo = ?", {c.t.classe}).toString();
    };

    if (caso.startsWith("ficha") || caso == "finalizar") {
        Ficha f;
        QVERIFY(f.ok);
        if (caso == "ficha aula") {
            QVERIFY(c.banco.outro_executa("delete from disciplinas_professores_classes where ncodigo = ?", {aula}));
        } else if (caso == "ficha aluno") {
            QVERIFY(c.banco.outro_executa("insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, "
                                          "cmedia_pb) values (?, ?, '9')",
                                          {carlos, aula}));
        } else {
            QVERIFY(c.banco.outro_executa("update alunos_classe set csituacao = 'Aprovado' where ncodigo = ?", {carlos}));
            QVERIFY(c.banco.outro_executa("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?",
                                          {c.t.classe}));
        }
        if (caso == "finalizar") {
            const QVariant versao = consulta("select rdb$record_version from periodo_cursos_classes where ncodigo = ?",
                                             {c.t.classe});
            f.botao("Finalizar")->click();
            QCOMPARE(situacao_da_classe(), QString("Finalizada"));
            QCOMPARE(consulta("select rdb$record_version from periodo_cursos_classes where ncodigo = ?", {c.t.classe}),
                     versao);
        } else {
            QVERIFY(f.digita(1, 3, "5"));
            f.botao("Gravar")->click();
            QCOMPARE(notas(), caso == "ficha aluno" ? 1 : 0);
            QCOMPARE(conta("select count(*) from faltas_bimestrais where naluno_classe = ?", {carlos}), 0);
        }
    } else if (caso == "alterar matrícula") {
        // The dialog keeps the typed roll number beside the list that shows what is stored, and shows the
        // stored date the clerk did not type over; saved again, it goes over what is stored now.
        FrmMatriculas w;
        auto* lista = filho<QTableWidget>(&w, "Grid2");
        lista->setCurrentCell(1, 2);
        QVERIFY(c.banco.outro_executa("update alunos_classe set nchamada = 40, ddata_matricula = '2013-03-15' "
                                      "where ncodigo = ?",
                                      {carlos}));
        QString digitado_depois, na_lista, data_depois;
        bool aberto = false;
        c.d.janelas << [&](QDialog* j) {
            filho<QLineEdit>(j, "Text3")->setText("7");
            clica(j, "Command1");
            aberto = j->isVisible();
            digitado_depois = filho<QLineEdit>(j, "Text3")->text();
            data_depois = filho<QLineEdit>(j, "Text1")->text();
            na_lista = texto_da_celula(lista, 1, 1);
            QCOMPARE(chamada(carlos), 40);
            if (j->isVisible())
                clica(j, "Command1");
            if (j->isVisible())
                j->reject();
        };
        clica(&w, "Command5");
        QVERIFY(aberto);
        QCOMPARE(digitado_depois, QString("7"));
        QCOMPARE(na_lista, QString("40"));
        QCOMPARE(data_depois, QString("15/03/2013"));
        QCOMPARE(chamada(carlos), 7);
        QCOMPARE(consulta("select ddata_matricula from alunos_classe where ncodigo = ?", {carlos}).toDate(),
                 QDate(2013, 3, 15));
    } else if (caso == "promover") {
        FrmPromocao w;
        auto* g = filho<QTableWidget>(&w, "Grid1");
        for (int linha = 1; linha < g->rowCount(); ++linha)
            if (codigo_da_linha(g, linha) == c.t.classe)
                g->setCurrentCell(linha, 1);
        QVERIFY(c.banco.outro_executa("update alunos_classe set csituacao = 'Aprovado' where ncodigo = ?", {carlos}));
        QVERIFY(c.banco.outro_executa("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?",
                                      {c.t.classe}));
        QTest::mouseClick(filho<QLabel>(&w, "Image5"), Qt::LeftButton);
        QCOMPARE(situacao_da_classe(), QString("Finalizada"));
        QCOMPARE(texto_da_celula(g, g->currentRow(), 3), QString("Finalizada"));
    } else if (caso == "escola") {
        // (a database of before the row was made fixed)
        QVERIFY(executa_comando("alter trigger tbd_escolas inactive"));
        QVERIFY(executa_comando("delete from escolas where ncodigo = 1"));
        FrmCadEscolaLocal w;
        w.show();
        filho<QLineEdit>(&w, "Text1")->setText("Escola Nova");
        clica(&w, "CmdOk");
        QCOMPARE(conta("select count(*) from escolas"), 0);
    }
    QCOMPARE(c.d.mensagens(), QStringList{mensagem});
}


// The database goes out of reach while the grade sheet opens, just before it reads the school's pass mark
// or the class's period (its number of bimesters): the clerk is told the database could not be read,
// never that the pass mark is not registered, and the sheet closes instead of going on without the value.
void TesteVariosComputadores::ficha_sem_leitura_do_banco_data()
{
    QTest::addColumn<QString>("leitura");  // a piece of the statement the database goes out of reach before
    QTest::newRow("o período da classe") << "select periodos.ncodigo";
    QTest::newRow("a média de aprovação") << "from sistema";
}

void TesteVariosComputadores::ficha_sem_leitura_do_banco()
{
    QFETCH(QString, leitura);
    Cenario c(1);
    PREPARA(c);
    perfil().bimestres_pelo_periodo = true;
    codigo_curso_escolhido = c.t.classe;
    retorno = "Primeira Série - A - Anual";
    bool fora_do_ar = false;
    define_observador_comandos([&](const QString& sql) {
        if (!fora_do_ar && sql.contains(leitura))
            fora_do_ar = c.banco.gfix({"-shut", "full", "-force", "0"});
    });
    auto w = std::make_unique<FrmFichaNotasFaltas>();
    define_observador_comandos(nullptr);
    const QStringList mensagens = c.d.mensagens();
    QVERIFY(c.banco.gfix({"-online"}));
    QVERIFY(fora_do_ar);
    QVERIFY2(mensagens.filter("não está cadastrada").isEmpty(), qPrintable(mensagens.join(" / ")));
    QVERIFY2(!mensagens.filter("não está acessível").isEmpty(), qPrintable(mensagens.join(" / ")));
    w->show();
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

// The school's own record cannot be read: the clerk is told so, not shown empty boxes he could save over,
// and the window closes.
void TesteVariosComputadores::escola_sem_leitura_do_banco()
{
    Cenario c(1);
    PREPARA(c);
    QVERIFY(c.banco.gfix({"-shut", "full", "-force", "0"}));
    auto w = std::make_unique<FrmCadEscolaLocal>();
    const QStringList mensagens = c.d.mensagens();
    QVERIFY(c.banco.gfix({"-online"}));
    QVERIFY2(!mensagens.filter("não está acessível").isEmpty(), qPrintable(mensagens.join(" / ")));
    w->show();
    QTRY_VERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

// The database goes out of reach while the promotion's list is shown: the clerk is told the class was not
// changed and why, once; the database refused nothing.
void TesteVariosComputadores::promocao_sem_o_banco()
{
    Cenario c(1, 3);
    PREPARA(c);
    FrmPromocao w;
    QVERIFY(seleciona_codigo(filho<QTableWidget>(&w, "Grid1"), c.t.classe));
    QVERIFY(c.banco.gfix({"-shut", "full", "-force", "0"}));
    QTest::mouseClick(filho<QLabel>(&w, "Image5"), Qt::LeftButton);
    const QStringList mensagens = c.d.mensagens();
    QVERIFY(c.banco.gfix({"-online"}));
    QCOMPARE(mensagens.size(), 1);
    QVERIFY2(mensagens[0].startsWith("A classe não foi alterada.\n\nO banco de dados não está acessível"),
             qPrintable(mensagens[0]));
    QVERIFY2(!mensagens[0].contains("recusou"), qPrintable(mensagens[0]));
    QCOMPARE(conta("select count(*) from periodo_cursos_classes where ncodigo = ? and csituacao = 'Em andamento'",
                   {c.t.classe}),
             1);
}

// The server drops the connection: the next action reconnects and works. While the database is out of
// reach an action says so once and opens no dialog; when it is back the next action works.
void TesteVariosComputadores::conexao_volta()
{
    Cenario c;
    PREPARA(c);
    FrmMatriculas w;
    const QVariant eu = consulta("select current_connection from rdb$database");
    QVERIFY(c.banco.outro_executa("delete from mon$attachments where mon$attachment_id = ?", {eu}));
    NoDialogo n;
    c.d.janelas << [&n](QDialog* j) {
        n.proposta = filho<QLineEdit>(j, "Text3")->text();
        j->reject();
    };
    clica(&w, "Command1");
    QCOMPARE(c.d.mensagens(), QStringList());
    QCOMPARE(c.d.janelas_abertas, QStringList{"frmDadosDaMatricula"});
    QCOMPARE(n.proposta, QString("4"));

    QVERIFY(c.banco.gfix({"-shut", "full", "-force", "0"}));
    c.d.limpa();
    clica(&w, "Command1");
    QCOMPARE(c.d.janelas_abertas, QStringList());
    QCOMPARE(c.d.mensagens().size(), 1);
    QVERIFY2(c.d.ultima().contains("não está acessível"), qPrintable(c.d.ultima()));
    QVERIFY2(!c.d.ultima().contains("select"), qPrintable(c.d.ultima()));
    QVERIFY2(c.d.registros.last().detalhes.contains("select max(nchamada)"), qPrintable(c.d.registros.last().detalhes));

    QVERIFY(c.banco.gfix({"-online"}));
    c.d.limpa();
    n.proposta.clear();
    c.d.janelas << [&n](QDialog* j) {
        n.proposta = filho<QLineEdit>(j, "Text3")->text();
        j->reject();
    };
    clica(&w, "Command1");
    QCOMPARE(c.d.mensagens(), QStringList());
    QCOMPARE(n.proposta, QString("4"));
    QCOMPARE(ano_letivo_atual, qint16(c.t.ano));
}

void TesteVariosComputadores::lista_longa_com_a_conexao_perdida_data()
{
    QTest::addColumn<bool>("fora_de_alcance");
    QTest::newRow("a conexão volta") << false;
    QTest::newRow("o banco fora de alcance") << true;
}

// The server drops the connection while the student register shows the first rows of a long list. Going
// to its end reads the rest when the database is there again; when it is out of reach the clerk is told
// the list is not whole, and it holds only the rows it shows. The next search reads anew.
void TesteVariosComputadores::lista_longa_com_a_conexao_perdida()
{
    QFETCH(bool, fora_de_alcance);
    Cenario c;
    PREPARA(c);
    QVERIFY(fixture::alunos(3000, "Aluno"));
    const QStringList todos = linhas_em_texto("select ncodigo,cnome from alunos  where ntipo =2  order by cnome ");
    const QStringList achados = linhas_em_texto(
        QString("select ncodigo,cnome from alunos where ntipo =2 and cnome like ?") + ESCAPE_BUSCA + " order by cnome",
        {"%Aluno 01%"});
    frmCadAluno w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* g = filho<QTableWidget>(&w, "grid1");
    const int primeiras = int(linhas_da_grade(g).size());
    QVERIFY(primeiras > 0 && primeiras < todos.size());
    QTRY_COMPARE(g->rowCount(), todos.size());

    const QVariant eu = consulta("select current_connection from rdb$database");
    if (fora_de_alcance)
        QVERIFY(c.banco.gfix({"-shut", "full", "-force", "0"}));
    else
        QVERIFY(c.banco.outro_executa("delete from mon$attachments where mon$attachment_id = ?", {eu}));
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    if (fora_de_alcance) {
        // The rows the client had received before the server went are shown; no more.
        const QStringList lidas = linhas_da_grade(g);
        QVERIFY(lidas.size() >= primeiras && lidas.size() < todos.size());
        QCOMPARE(lidas, todos.mid(0, lidas.size()));
        QCOMPARE(g->rowCount(), lidas.size());
        QCOMPARE(c.d.mensagens().size(), 1);
        QVERIFY2(c.d.ultima().startsWith(QString("A lista não pôde ser lida inteira: mostra só as suas %1 primeiras "
                                                 "linhas.").arg(lidas.size())) &&
                     c.d.ultima().contains("não está acessível"),
                 qPrintable(c.d.ultima()));
        QVERIFY(c.banco.gfix({"-online"}));
        c.d.limpa();
    } else {
        QCOMPARE(linhas_da_grade(g), todos);
        QCOMPARE(g->currentRow(), todos.size() - 1);
        QCOMPARE(c.d.mensagens(), QStringList());
    }

    auto* busca = filho<QLineEdit>(&w, "CaixaDeBusca");
    busca->setFocus();
    busca->setText("aluno 01");
    QTest::keyClick(busca, Qt::Key_Return);
    espera_as_listas(&w);
    QVERIFY(linhas_da_grade(g).size() > 0 && linhas_da_grade(g).size() < achados.size());
    g->setFocus();
    QTest::keyClick(g, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(linhas_da_grade(g), achados);
    QCOMPARE(g->rowCount(), achados.size());
    QCOMPARE(c.d.mensagens(), QStringList());
}

QTEST_MAIN(TesteVariosComputadores)
#include "test_varios_computadores.moc"
