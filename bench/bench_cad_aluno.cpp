// Opening the student register with 30,000 students of its teaching level until its list shows its first
// rows, against running the bare list statement through QSqlQuery on the same database: reading every
// row, and reading only the rows the window read. Prints two lines (see medida.h).
//
//   bench_cad_aluno [rounds]        (default 5; the median of each side counts)
#include "apoio/apoio.h"
#include "medida.h"
#include "escola/frm_cad_aluno.h"
#include "nucleo/banco.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <cstdio>

namespace {
const int ALUNOS = 30000;
const QString LISTA = "select ncodigo,cnome from alunos  where ntipo =2  order by cnome ";

// The students in one statement (one transaction), their names in no particular order: the numbers
// 0..29999 come from five tables of digits.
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

// The bare statement: every row (or the first maximo) read through a QSqlQuery of a connection of its own.
qint64 lista_pura(int& linhas, int maximo = -1)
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
    return t.elapsed();
}

// The register opened and shown with its list loaded, then closed.
qint64 abre_cadastro(int& linhas)
{
    QElapsedTimer t;
    t.start();
    frmCadAluno j;
    j.show();
    QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    linhas = j.findChild<QTableWidget*>("grid1")->rowCount();
    j.close();
    return ms;
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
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
        const qint64 pura = lista_pura(linhas_pura);
        const qint64 janela = abre_cadastro(linhas_janela);
        const qint64 lidas = lista_pura(linhas_lidas, linhas_janela);
        if (pura < 0 || lidas < 0 || linhas_pura != ALUNOS || linhas_janela < 1 || linhas_janela > ALUNOS ||
            linhas_lidas != linhas_janela) {
            std::fprintf(stderr, "linhas lidas: comando %d, janela %d (esperadas %d)\n", linhas_pura, linhas_janela,
                         ALUNOS);
            return 1;
        }
        todas.programa << double(janela);
        todas.referencia << double(pura);
        mesmas.programa << double(janela);
        mesmas.referencia << double(lidas);
    }
    const QString nome = QString("cadastro de alunos com %1 alunos sobre o banco modelo").arg(ALUNOS);
    todas.nome = QString("%1 (contra o comando lendo todas as linhas), %2 linhas").arg(nome).arg(linhas_janela);
    mesmas.nome = QString("%1 (contra o comando lendo só as linhas que a janela leu), %2 linhas").arg(nome).arg(linhas_janela);
    todas.imprime();
    mesmas.imprime();
    return 0;
}
