// The programs' tasks on a made school database (bench/gera_banco.sh), each against its bare statements
// run on a second connection in the same rounds:
//   - opening the student register and the students' lookup until the list shows its first rows and the
//     first record is shown, against the lists' own statements reading only the rows the window read (so
//     that the reading on demand is not taken for a faster statement); and, apart (a before/after figure,
//     not a ratio against bare work), against the statements they ran before the lists got their indexes
//     and read their rows as the clerk scrolls (the earlier text, on a copy of the database without those
//     indexes, every row read);
//   - a search in the open register, against its statements reading the rows the window read, and,
//     apart, against the search before on the schema before;
//   - the grade sheet's next student (the sheet filled, and then painted too) and save, against the same
//     statements prepared once and run bare;
//   - opening the enrollment window and the class-state query, against their statements run bare.
// One line per task (see medida.h); the rows each task shows are in its name.
//
//   bench_escola <banco.fdb> <banco_sem_indices.fdb> [rounds]     (default 5)
#include "apoio/apoio.h"
#include "banco_bench.h"
#include "consultas/frm_consulta_situacao_curso.h"
#include "escola/consultas.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_ficha_notas_faltas.h"
#include "escola/frm_matriculas.h"
#include "escola/turma.h"
#include "medida.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/lista_sob_demanda.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/padrao_cadastro.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <cstdio>
#include <memory>

namespace {
const QString CADASTRO_ANTES = "select ncodigo,cnome from alunos  where ntipo =2  order by cnome ";
const QString CONSULTA_ANTES =
    "SELECT alunos.ncodigo,alunos.cnome from alunos where alunos.ncodigo not in(select alunos.ncodigo from "
    "alunos,alunos_classe where alunos_classe.naluno = alunos.ncodigo and alunos_classe.csituacao='Cursando') and "
    "ntipo=2 order by cnome ";
// The lookup's statement now (the register's is CADASTRO_ANTES, unchanged).
const QString CONSULTA =
    "SELECT alunos.ncodigo,alunos.cnome from alunos where not exists (select 1 from alunos_classe where "
    "alunos_classe.naluno = alunos.ncodigo and alunos_classe.csituacao='Cursando') and ntipo=2 order by cnome ";

// The data rows a grid shows (its header row and empty rows left out).
int linhas_com_codigo(QTableWidget* g)
{
    int linhas = 0;
    for (int r = primeira_linha(g); r < g->rowCount(); ++r)
        linhas += codigo_da_linha(g, r) != 0;
    return linhas;
}

QTableWidget* grade_de(QWidget* j, const char* nome)
{
    auto* g = j->findChild<QTableWidget*>(nome);
    if (!g)
        falha(QString("grade %1 não encontrada").arg(nome));
    return g;
}

// The window made and shown: its statements run and its grid filled, not yet painted (the event loop has
// not turned). Returns the rows read into the grid.
template <class Janela> int abre(const char* grade, std::unique_ptr<Janela>& j)
{
    j = std::make_unique<Janela>();
    j->show();
    return linhas_com_codigo(grade_de(j.get(), grade));
}

// Turns the event loop until pronto() (the window painted, the list's count come back and the grid grown
// to it), 120 s at most.
template <class P> void espera(const QString& nome, P&& pronto)
{
    QElapsedTimer t;
    t.start();
    while (!pronto()) {
        if (t.elapsed() > 120000)
            falha(nome + ": a janela não ficou pronta");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QCoreApplication::processEvents();
}

// What a window's opening is measured against: statements run bare that return the rows they read, given
// the rows the window shows; contra names it in the line (empty: the window's own statements). antes: the
// statements before, a before/after figure printed apart from the ratios.
struct Referencia {
    QString contra;
    std::function<int(int linhas_da_janela)> le;
    bool antes = false;
};

// A window opened and shown, against statements run bare, for some rounds (one more first, not counted):
// one line per reference, for the window made, its statements run and its rows put in its grid, before the
// event loop turns (the first paint, and the count of a long list, which now comes aside, are not in it).
// Then the longest freeze of the window's thread (Pulsacao) from the window made until it is painted and its
// grid holds total rows (a list's count back), against the first reference. total < 0: only painted.
template <class Janela>
void abertura(const QString& nome, const char* grade, int rodadas, int total, const QVector<Referencia>& referencias)
{
    QVector<Medida> m(referencias.size());
    Medida bloqueio;
    int linhas = 0;
    const auto pronta = [&](std::unique_ptr<Janela>& j) {
        QTableWidget* g = grade_de(j.get(), grade);
        return total < 0 || g->rowCount() - primeira_linha(g) >= total;
    };
    for (int r = 0; r <= rodadas; ++r) {
        std::unique_ptr<Janela> j;
        const double p = cronometra([&] { linhas = abre<Janela>(grade, j); });
        espera(nome, [&] { return pronta(j); });  // nothing of it left running under the references
        j->close();
        j.reset();
        double maior = 0;
        {
            Pulsacao pulso;
            maior = pulso.mede([&] { abre<Janela>(grade, j); }, [&] { return pronta(j); });
            if (maior < 0)
                falha(nome + ": a lista não foi contada");
            j->close();
            j.reset();
        }
        for (int i = 0; i < referencias.size(); ++i) {
            int linhas_ref = 0;
            const double ref = cronometra([&] { linhas_ref = referencias[i].le(linhas); });
            if (linhas_ref < linhas)
                falha(QString("%1: a janela mostrou %2 linhas, o comando leu %3").arg(nome).arg(linhas).arg(linhas_ref));
            if (r > 0) {
                m[i].programa << p;
                m[i].referencia << ref;
                if (i == 0)
                    bloqueio.anota(maior, ref);
            }
        }
    }
    for (int i = 0; i < referencias.size(); ++i) {
        const Referencia& ref = referencias[i];
        if (ref.antes) {
            m[i].nome = QString("%1, antes e depois: %2, %3 linhas").arg(nome, ref.contra).arg(linhas);
            m[i].imprime_antes_depois();
            continue;
        }
        const QString contra = ref.contra.isEmpty() ? QString() : " (contra " + ref.contra + ")";
        m[i].nome = QString("%1, a janela feita e a grade cheia, sem pintar%2, %3 linhas").arg(nome, contra).arg(linhas);
        m[i].imprime();
    }
    const QString ate = total < 0 ? "pintada" : QString("pintada e a lista de %1 linhas contada").arg(total);
    const QString contra = referencias[0].contra.isEmpty() ? "os seus comandos" : referencias[0].contra;
    bloqueio.nome = QString("%1: bloqueio mais longo da janela até %2 (contra %3), %4 linhas").arg(nome, ate, contra).arg(linhas);
    bloqueio.imprime();
}
}

int main(int argc, char** argv)
{
    fora_da_tela();
    QApplication app(argc, argv);
    if (argc < 3)
        falha("uso: bench_escola <banco.fdb> <banco_sem_indices.fdb> [rodadas]");
    const QString arquivo = QString::fromLocal8Bit(argv[1]), antigo_arquivo = QString::fromLocal8Bit(argv[2]);
    const int rodadas = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    DialogosTeste dialogos;  // a message box in a bench is a failure, shown at the end
    QSqlDatabase puro = abre_escola(arquivo);
    QSqlDatabase antigo = conecta("antigo", antigo_arquivo);
    ano_letivo_atual = qint16(valor_unico("select max(nano) from ano_letivo").toInt());

    // The lists, against their own statements reading only the rows the window read (their count runs
    // aside, after the first rows are shown: it is not in the window's opening, nor in the reference), and
    // against the statements before on the schema before. The longest freeze of the window runs until the
    // count is back and the grid holds the whole list.
    const QString antes = "o comando de antes sem os índices, lendo todas as linhas";
    const QString mesmo = "o mesmo comando lendo só as linhas que a janela leu";
    const auto contagem = [&](const QString& sql, const QVariantList& valores) {
        QSqlQuery q(puro);
        q.setForwardOnly(true);
        if (!q.prepare(comando_de_contagem(sql)))
            falha(sql + ": " + q.lastError().text());
        for (const QVariant& v : valores)
            q.addBindValue(v);
        if (!q.exec() || !q.next())
            falha(sql + ": " + q.lastError().text());
        return q.value(0).toInt();
    };
    abertura<frmCadAluno>("abrir o cadastro de alunos", "grid1", rodadas, contagem(CADASTRO_ANTES, {}),
                          {{mesmo, [&](int n) { return le(puro, CADASTRO_ANTES, {}, n); }},
                           {antes, [&](int) { return le(antigo, CADASTRO_ANTES); }, true}});
    abertura<FrmConsultaAlunos>("abrir a consulta de alunos sem matrícula em curso", "grid1", rodadas,
                                contagem(CONSULTA, {}),
                                {{mesmo, [&](int n) { return le(puro, CONSULTA, {}, n); }},
                                 {antes, [&](int) { return le(antigo, CONSULTA_ANTES); }, true}});

    // Ctrl+End in the open student register, every row read into the grid, against the same statement
    // reading every row, and, apart, against the statement before on the schema before.
    {
        Medida m, depois;
        int linhas = 0;
        for (int r = 0; r <= rodadas; ++r) {
            frmCadAluno w;
            w.show();
            auto* g = grade_de(&w, "grid1");
            const int total = contagem(CADASTRO_ANTES, {});
            espera("Ctrl+End", [&] { return g->rowCount() >= total; });  // the first rows and their count
            g->setFocus();
            const double p = cronometra([&] {
                QKeyEvent fim(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QCoreApplication::sendEvent(g, &fim);
                QCoreApplication::processEvents();
            });
            linhas = 0;
            for (int l = 0; l < g->rowCount(); ++l)
                linhas += codigo_da_linha(g, l) != 0;
            int todas = 0, antes_todas = 0;
            const double ref = cronometra([&] { todas = le(puro, CADASTRO_ANTES); });
            const double ref_antes = cronometra([&] { antes_todas = le(antigo, CADASTRO_ANTES); });
            if (linhas != todas || g->rowCount() != todas || antes_todas != todas)
                falha(QString("Ctrl+End: a lista tem %1 linhas, %2 lidas; o comando leu %3, o de antes %4")
                          .arg(g->rowCount()).arg(linhas).arg(todas).arg(antes_todas));
            if (r > 0) {
                m.programa << p;
                m.referencia << ref;
                depois.programa << p;
                depois.referencia << ref_antes;
            }
        }
        m.nome = QString("Ctrl+End no cadastro de alunos (contra o mesmo comando lendo todas as linhas), %1 linhas").arg(linhas);
        m.imprime();
        depois.nome = QString("Ctrl+End no cadastro de alunos, antes e depois: %1, %2 linhas").arg(antes).arg(linhas);
        depois.imprime_antes_depois();
    }

    // A search in the open student register, by a name few students have and by one many have, against the
    // window's search statement reading the rows the window read, and, apart, against the search before on
    // the schema before, reading every row it finds.
    {
        const QString busca_antes = QString("select ncodigo,cnome from alunos where ntipo =2 and cnome like ?") +
                                    ESCAPE_BUSCA + " order by cnome";
        const QString raro =
            valor_unico("select first 1 cnome from alunos where ntipo = 2 order by ncodigo desc").toString();
        const QString mesmos = "os seus comandos lendo só as linhas que a janela leu";
        frmCadAluno w;
        w.show();
        QCoreApplication::processEvents();
        auto* caixa = w.findChild<QLineEdit*>("CaixaDeBusca");
        auto* g = w.findChild<QTableWidget*>("grid1");
        if (!caixa || !g)
            falha("o cadastro de alunos não tem a caixa de busca ou a lista");
        // The statements the window searches with, as the core prepares them: the list's statement (counted)
        // and, when the search is read in two steps, its try over the first entries of the name index and
        // the read of the table sorted (see LeituraAparte).
        QString busca, ensaio, senao;
        define_observador_comandos([&](const QString& sql) {
            if (!sql.contains(" like ") || sql.startsWith("select count(*) from ("))  // not the list's count
                return;
            (sql.contains(") where ") ? ensaio : sql.contains(" natural) ") ? senao : busca) = sql;
        });
        int total = -1;
        // The bare statements of the search, as its reader reads them: the try, and when it gives fewer rows
        // than the window read (or the window read them all, fewer than a batch) the table sorted.
        const auto comandos_da_busca = [&](const QVariantList& padrao, int linhas) {
            if (ensaio.isEmpty())
                return le(puro, busca, padrao, linhas);
            const int n = le(puro, ensaio, padrao, linhas);
            return n >= linhas && total > linhas ? n : le(puro, senao, padrao, linhas);
        };
        for (const auto& [como, texto] : {std::pair<QString, QString>{"um nome que poucos têm", raro},
                                          std::pair<QString, QString>{"um sobrenome que muitos têm", "Silva"}}) {
            Medida m, depois, bloqueio;
            int linhas = 0;
            const QVariantList padrao = {padrao_busca(texto, false)};
            total = -1;
            const auto busca_na_janela = [&] {
                caixa->setText(texto);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(caixa, &enter);
            };
            const auto contada = [&] { return g->rowCount() == total; };
            const auto volta_a_lista = [&] {  // the whole list again, counted, between the searches
                caixa->clear();
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(caixa, &enter);
                const int todos = contagem(CADASTRO_ANTES, {});
                espera("busca", [&] { return g->rowCount() == todos; });
            };
            for (int r = 0; r <= rodadas; ++r) {
                volta_a_lista();
                // The rows found put in the grid, not yet painted (they are read aside: until they come);
                // the count comes aside.
                const double p = cronometra([&] {
                    busca_na_janela();
                    espera("busca", [&] { return !ListaSobDemanda::abrindo_em(&w); });
                });
                linhas = linhas_com_codigo(g);
                if (total < 0)
                    total = contagem(busca, padrao);
                espera("busca", contada);
                volta_a_lista();
                Pulsacao pulso;
                const double maior = pulso.mede(busca_na_janela, contada);
                if (maior < 0)
                    falha("busca de " + texto + ": a lista não foi contada");
                QSqlQuery q(antigo);
                q.setForwardOnly(true);
                if (!q.prepare(busca_antes))
                    falha(busca_antes + ": " + q.lastError().text());
                q.addBindValue(padrao[0]);
                int achadas = 0;
                const double ref = cronometra([&] { achadas = le(q); });
                if (linhas == 0 || achadas < linhas)
                    falha(QString("busca de %1: a janela mostrou %2 linhas, o comando achou %3")
                              .arg(texto).arg(linhas).arg(achadas));
                int lidas = 0;
                const double mesma = cronometra([&] { lidas = comandos_da_busca(padrao, linhas); });
                if (lidas < linhas)
                    falha(QString("busca de %1: a janela mostrou %2 linhas, o seu comando leu %3")
                              .arg(texto).arg(linhas).arg(lidas));
                if (r > 0) {
                    m.anota(p, mesma);
                    depois.anota(p, ref);
                    bloqueio.anota(maior, mesma);
                }
            }
            m.nome = QString("buscar no cadastro de alunos %1, as linhas achadas na grade, sem pintar (contra %2), %3 linhas")
                         .arg(como, mesmos).arg(linhas);
            m.imprime();
            bloqueio.nome = QString("buscar no cadastro de alunos %1: bloqueio mais longo da janela até pintada e a busca "
                                    "de %2 linhas contada (contra %3), %4 linhas").arg(como).arg(total).arg(mesmos).arg(linhas);
            bloqueio.imprime();
            depois.nome = QString("buscar no cadastro de alunos %1, antes e depois: %2, %3 linhas").arg(como, antes).arg(linhas);
            depois.imprime_antes_depois();
        }
        define_observador_comandos(nullptr);
    }

    // The enrollment window and the class-state query, against their own statements.
    abertura<FrmMatriculas>("abrir as matrículas", "Grid1", rodadas, -1, {{QString(), [&](int) {
        // The window shows the students of the first class its list gives.
        QSqlQuery q(puro);
        q.setForwardOnly(true);
        q.prepare(sql_classes_do_ano("periodo_cursos_classes.ncodigo, cursos.cnome, classes.cnome, "
                                     "periodos.cdescricao, periodo_cursos_classes.cturno"));
        QString primeira = "0";
        const int classes = le(q, &primeira);
        le(puro, "select alunos_classe.ncodigo as codigo, alunos_classe.nchamada, alunos.cnome, "
                 "alunos_classe.ddata_matricula, alunos_classe.csituacao, alunos.ncodigo"
                 " from alunos_classe, alunos where alunos_classe.naluno = alunos.ncodigo "
                 "and alunos_classe.nperiodo_curso_classe = " + primeira +
                 " order by alunos_classe.nchamada, alunos.cnome");
        return classes;
    }}});
    // An enrollment as the clerk makes it: "Incluir" in the enrollment window opens the enrollment's data,
    // whose button opens the lookup of the students with no enrollment in progress. The longest freeze of
    // the window's thread from the click until the lookup's list is counted, against the lookup's statement
    // reading the rows it read.
    {
        FrmMatriculas w;
        w.show();
        QCoreApplication::processEvents();
        const int total = contagem(CONSULTA, {});
        Medida bloqueio;
        int linhas = 0;
        for (int r = 0; r <= rodadas; ++r) {
            dialogos.janelas.enqueue([](QDialog* dados) {
                clica(dados, "Command2");
                dados->reject();
            });
            dialogos.janelas.enqueue([&](QDialog* consulta) {
                QTableWidget* g = grade_de(consulta, "grid1");
                linhas = linhas_com_codigo(g);
                espera("a consulta da inclusão", [&] { return g->rowCount() >= total; });
                consulta->reject();
            });
            Pulsacao pulso;
            const double maior = pulso.mede([&] { clica(&w, "Command1"); }, [] { return true; });
            if (dialogos.janelas_abertas.size() < 2 * (r + 1) || !dialogos.janelas.isEmpty())
                falha("a inclusão de matrícula não abriu a consulta de alunos");
            const double ref = cronometra([&] { le(puro, CONSULTA, {}, linhas); });
            if (r > 0)
                bloqueio.anota(maior, ref);
        }
        bloqueio.nome = QString("incluir uma matrícula até a consulta de alunos sem matrícula em curso: bloqueio mais "
                                "longo da janela até pintada e a lista de %1 linhas contada (contra %2), %3 linhas")
                            .arg(total).arg(mesmo).arg(linhas);
        bloqueio.imprime();
    }
    abertura<FrmConsultaSituacaoCurso>("abrir a situação das classes do ano", "Grid1", rodadas, -1, {{QString(), [&](int) {
        return le(puro, sql_classes("periodo_cursos_classes.ncodigo,cursos.cnome,classes.cnome,periodos.cdescricao,"
                                    "periodo_cursos_classes.cturno,periodo_cursos_classes.csituacao",
                                    "ano_letivo.nano = " + QString::number(ano_letivo_atual)));
    }}});

    // The grade sheet of a class of the current year.
    codigo_curso_escolhido = valor_unico("select max(pcc.ncodigo) from periodo_cursos_classes pcc join periodo_cursos pc "
                                         "on pc.ncodigo = pcc.nperiodo_curso where pc.nano_letivo = ?",
                                         {ano_letivo_atual})
                                 .toInt();
    retorno = "do banco de medidas";
    FrmFichaNotasFaltas ficha;
    ficha.show();
    QCoreApplication::processEvents();
    auto* alunos = ficha.findChild<QTableWidget*>("GridAlunos");
    auto* notas = ficha.findChild<QTableWidget*>("GridNotas");
    auto* gravar = ficha.findChild<QPushButton*>("Gravar");
    const int n = alunos->rowCount();
    if (n < 2 || notas->rowCount() < 2)
        falha("a classe escolhida não tem alunos ou aulas");
    const int aulas = notas->rowCount() - 1;

    // The same statements, prepared once on the second connection.
    const QStringList leituras = {"select * from faltas_bimestrais where naluno_classe = ?",
                                  "select m.csituacao, m.cobs, v.nversao from alunos_classe m left join "
                                  "versoes_notas v on v.naluno_classe = m.ncodigo where m.ncodigo = ?",
                                  "select csituacao from periodo_cursos_classes where ncodigo = ?",
                                  "select * from notas_bimestrais where naluno_classe = ?",
                                  "select ndisciplina_professor_classe from dispensas where naluno_classe = ?"};
    std::vector<std::unique_ptr<QSqlQuery>> prontas;
    for (const QString& sql : leituras) {
        prontas.push_back(std::make_unique<QSqlQuery>(puro));
        prontas.back()->setForwardOnly(true);
        if (!prontas.back()->prepare(sql))
            falha(sql + ": " + prontas.back()->lastError().text());
    }
    // Each round shows the next student (the sheet filled: its statements and its boxes and cells set),
    // lets the window paint, and runs the reference's statements for the student half a class further:
    // both sides read every student once over the rounds, in the same state of the shared page cache.
    Medida proximo;
    QVector<double> pintado;
    const int voltas = rodadas * 4;
    for (int r = 0; r <= voltas; ++r) {
        const int linha = (r + 1) % n;
        const double p = cronometra([&] { alunos->setCurrentCell(linha, 1); });
        const double pintura = cronometra([&] { QCoreApplication::processEvents(); });
        const qint32 matricula = codigo_da_linha(alunos, (r + 1 + n / 2) % n);
        const double ref = cronometra([&] {
            for (std::size_t i = 0; i < prontas.size(); ++i) {
                prontas[i]->addBindValue(i == 2 ? codigo_curso_escolhido : matricula);
                le(*prontas[i]);
            }
        });
        if (r > 0) {
            proximo.programa << p;
            pintado << p + pintura;
            proximo.referencia << ref;
        }
    }
    proximo.nome = QString("ficha de notas: próximo aluno, a ficha preenchida, %1 aulas").arg(aulas);
    proximo.imprime();
    imprime_sem_referencia(QString("ficha de notas: próximo aluno, a ficha preenchida e pintada, %1 aulas").arg(aulas),
                           pintado, "nada puro pinta uma ficha");

    // Saving one student: the program's statements in one transaction (the class's lock taken, his version
    // of grades raised over the one shown, 3 + 2 per lesson writes, his version read again),
    // against the same statements prepared once in the reference's transaction (the preparing is not
    // counted there).
    const QStringList campos = {"cmedia_pb", "cmedia_sb", "cmedia_tb", "cmedia_qb", "ctotal_de_pontos", "cmedia",
                                "cconceito", "crecuperacao", "cmedia_final", "cconceito_professor", "cresultado_final"};
    const QStringList escritas = {
        TRAVA_DA_TURMA,
        "update versoes_notas set nversao = nversao + 1 where naluno_classe = ? and nversao = ? and exists (select 1 "
        "from alunos_classe where ncodigo = ? and csituacao is not distinct from ? and cobs is not distinct from ?)",
        "select v.nversao, m.csituacao, m.cobs from versoes_notas v join alunos_classe m on m.ncodigo = "
        "v.naluno_classe where v.naluno_classe = ?",
        "delete from faltas_bimestrais where naluno_classe = ?",
        "insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas) "
        "values (?,?,?,?,?,?)",
        "update alunos_classe set cobs = ?, csituacao = ? where ncodigo = ?",
        "delete from notas_bimestrais where naluno_classe = ? and ndisciplina_professor_classe = ?",
        "insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe," + campos.join(',') +
            ") values (?,?" + QString(",?").repeated(campos.size()) + ")"};
    Medida grava;
    for (int r = 0; r <= voltas; ++r) {
        const int linha = (r * 7 + 3) % n;
        alunos->setCurrentCell(linha, 1);
        QCoreApplication::processEvents();
        const double p = cronometra([&] {
            gravar->click();
            QCoreApplication::processEvents();
        });
        const qint32 matricula = codigo_da_linha(alunos, (linha + 1) % n);
        // what the reference's sheet showed of him: his version, situation and remark
        QVariantList mostrado;
        {
            QSqlQuery v(puro);
            v.prepare(escritas[2]);
            v.addBindValue(matricula);
            if (!v.exec() || !v.next())
                falha(escritas[2] + ": " + v.lastError().text());
            mostrado = {v.value(0), v.value(1), v.value(2)};
        }
        QElapsedTimer t;
        t.start();
        if (!puro.transaction())
            falha(puro.lastError().text());
        qint64 preparo = 0;
        std::vector<std::unique_ptr<QSqlQuery>> q;
        {
            QElapsedTimer tp;
            tp.start();
            for (const QString& sql : escritas) {
                q.push_back(std::make_unique<QSqlQuery>(puro));
                if (!q.back()->prepare(sql))
                    falha(sql + ": " + q.back()->lastError().text());
            }
            preparo = tp.nsecsElapsed();
        }
        auto roda = [&](int i, const QVariantList& v) {
            for (const QVariant& x : v)
                q[i]->addBindValue(x);
            if (!q[i]->exec())
                falha(escritas[i] + ": " + q[i]->lastError().text());
        };
        roda(0, {codigo_curso_escolhido});
        roda(1, {matricula, mostrado.value(0), matricula, mostrado.value(1), mostrado.value(2)});
        if (q[1]->numRowsAffected() != 1)
            falha("a versão das notas lida não é a gravada");
        roda(3, {matricula});
        roda(4, {matricula, 1, 2, 0, 1, 4});
        roda(5, {QString(), QString("Cursando"), matricula});
        for (int a = 1; a <= aulas; ++a) {
            const qint32 aula = codigo_da_linha(notas, a);
            roda(6, {matricula, aula});
            QVariantList v{matricula, aula};
            for (int c = 0; c < campos.size(); ++c)
                v << texto_da_celula(notas, a, 2 + c);
            roda(7, v);
        }
        q[2]->addBindValue(matricula);
        le(*q[2]);
        q.clear();
        if (!puro.commit())
            falha(puro.lastError().text());
        const double ref = double(t.nsecsElapsed() - preparo) / 1e6;
        if (r > 0) {
            grava.programa << p;
            grava.referencia << ref;
        }
    }
    grava.nome = QString("ficha de notas: gravar um aluno, %1 aulas").arg(aulas);
    grava.imprime();

    if (!dialogos.mensagens().isEmpty())
        falha("mensagens durante as medidas: " + dialogos.mensagens().join(" | "));
    return 0;
}
