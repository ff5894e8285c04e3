// Opening the student register on the tests' model database filled with as many students of its teaching
// level as the size says (1k, 10k, 100k: 1,000, 10,000, 100,000), named in an order other than their
// codes', until its list holds its first rows (the window made and its grid filled, not painted; the
// list's count runs aside afterwards), against the bare list statement run through QSqlQuery on the same
// database reading only the rows the window read (a ratio), and, apart, against that statement reading
// every row, as the register read it before it read on demand (a before/after figure). Prints two lines
// (see medida.h).
//
//   bench_cad_aluno 1k|10k|100k [rounds]        (default 5; the median of each side counts)
#include "apoio/apoio.h"
#include "medida.h"
#include "escola/frm_cad_aluno.h"
#include "nucleo/banco.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdio>

namespace {
int ALUNOS = 0;
const QString LISTA = "select ncodigo,cnome from alunos  where ntipo =2  order by cnome ";

// The students in one statement (one transaction), their names in no particular order: the numbers
// 0..ALUNOS-1 come from five tables of digits.
bool insere_alunos()
{
    QString digitos = "(select 0 d from rdb$database";
    for (int i = 1; i < 10; ++i)
        digitos += QString(" union all select %1 from rdb$database").arg(i);
    digitos += ")";
    return executa_comando(QString("insert into alunos (cnome, cra, csexo, ntipo) "
                                   "select 'Aluno ' || lpad(mod(n * 7919, %1), 5, '0') || ' Da Silva', n, 'Feminino', 2 "
                                   "from (select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d n "
                                   "from %2 a, %2 b, %2 c, %2 e, %2 f) where n < %1")
                               .arg(ALUNOS)
                               .arg(digitos));
}

// The bare statement: every row (or the first maximo) read through a QSqlQuery of a connection of its own;
// the milliseconds it took (negative on failure).
double lista_pura(int& linhas, int maximo = -1)
{
    QElapsedTimer t;
    t.start();
    QSqlDatabase db = QSqlDatabase::database("bench");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    linhas = 0;
    if (!q.exec(LISTA))
        return -1;
    while ((maximo < 0 || linhas < maximo) && q.next()) {
        q.value(0);
        q.value(1);
        ++linhas;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The register opened and shown, until its list holds its first rows (not painted: the event loop has not
// turned); linhas gets the rows read into it. Then, untimed, the list's count, run aside, is let come back
// (nothing of the window left running under the reference), and the window closed.
double abre_cadastro(int& linhas)
{
    QElapsedTimer t;
    t.start();
    frmCadAluno j;
    j.show();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    auto* g = j.findChild<QTableWidget*>("grid1");
    linhas = 0;
    for (int r = 0; r < g->rowCount(); ++r)
        linhas += !texto_da_celula(g, r, 0).isEmpty();
    QElapsedTimer espera;
    espera.start();
    while (g->rowCount() < ALUNOS && espera.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (g->rowCount() != ALUNOS)
        linhas = -1;
    j.close();
    return ms;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString tamanho = argc > 1 ? QString(argv[1]) : QString();
    ALUNOS = tamanho == "1k" ? 1000 : tamanho == "10k" ? 10000 : tamanho == "100k" ? 100000 : 0;
    if (ALUNOS == 0) {
        std::fprintf(stderr, "uso: bench_cad_aluno 1k|10k|100k [rodadas]\n");
        return 2;
    }
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    define_perfil(perfil_regular());

    BancoTeste banco;
    if (!banco.ok()) {
        std::fprintf(stderr, "sem banco modelo (%s): rode antes o teste cria_banco_modelo\n", VELINOR_MODELO);
        return 1;
    }
    QElapsedTimer t;
    t.start();
    if (!insere_alunos()) {
        std::fprintf(stderr, "a inclusão dos alunos falhou: %s\n", qPrintable(erro_banco()));
        return 1;
    }
    std::fprintf(stderr, "%d alunos incluídos em %lld ms\n", ALUNOS, t.elapsed());

    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "bench");
    db.setDatabaseName(banco.arquivo());
    db.setUserName("SYSDBA");
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open()) {
        std::fprintf(stderr, "segunda conexão: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }

    Medida todas, mesmas;
    int linhas_janela = 0;
    for (int r = 0; r < rodadas; ++r) {
        int linhas_pura = 0, linhas_lidas = 0;
        const double pura = lista_pura(linhas_pura);
        const double janela = abre_cadastro(linhas_janela);
        const double lidas = lista_pura(linhas_lidas, linhas_janela);
        if (pura < 0 || lidas < 0 || linhas_pura != ALUNOS || linhas_janela < 1 || linhas_janela > ALUNOS ||
            linhas_lidas != linhas_janela) {
            std::fprintf(stderr, "linhas lidas: comando %d, janela %d (esperadas %d)\n", linhas_pura, linhas_janela,
                         ALUNOS);
            return 1;
        }
        todas.programa << janela;
        todas.referencia << pura;
        mesmas.programa << janela;
        mesmas.referencia << lidas;
    }
    const QString nome = QString("cadastro de alunos sobre o banco modelo (mil alunos por k do tamanho), a janela "
                                 "feita e a grade cheia, sem pintar");
    mesmas.nome = QString("%1 (contra o comando lendo só as linhas que a janela leu), %2 linhas").arg(nome).arg(linhas_janela);
    todas.nome = QString("%1, antes e depois: o comando lendo todas as %2 linhas, %3 linhas")
                     .arg(nome)
                     .arg(ALUNOS)
                     .arg(linhas_janela);
    mesmas.imprime();
    todas.imprime_antes_depois();
    return 0;
}
