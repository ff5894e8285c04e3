// Load run of several desktops on one database through the loopback Firebird server: 8 client processes
// (this program with --cliente) enroll students into one class and save grade sheets of its students at
// once, through the real windows, each for a bounded number of operations and time. Then the database is
// checked: no roll number twice in the class, no student twice attending it, every grade sheet save that
// a client saw done still in the student's remark (each save appends its mark to the remark the sheet
// showed, so a save written over another one loses a mark), one absence row and one grade row per lesson
// for every student saved, and every operation that did not happen reported to its client. Prints the
// operations done and refused and the longest wait a client saw, against the lock-wait bound.
//
//   carga_varios_computadores [clientes] [operacoes] [segundos]     (defaults 8, 12, 60)
//
// Needs the server and its password in VELINOR_SERVIDOR_BANCO / VELINOR_SERVIDOR_SENHA, as test.sh sets
// them; bench/carga_varios_computadores.sh starts a server and runs it.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/servidor_teste.h"
#include "escola/frm_matriculas.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

namespace {
const int ALUNOS_FORA = 40;    // students the clients enroll
const int ALUNOS_DENTRO = 10;  // enrolled from the start, for the grade sheets

struct Resultado {
    int feitas = 0, recusadas = 0, caladas = 0;  // done; refused with a message; neither (a fault)
    qint64 maior_espera = 0;
    QStringList marcas;  // remark marks of the grade sheet saves seen done
};

template <class T> T* filho(QObject* pai, const char* nome) { return pai->findChild<T*>(nome); }

// One enrollment through the window: a random student of the lookup's list. True when something was
// tried (the list was not empty).
bool matricula(int classe, DialogosTeste& d, Resultado& res)
{
    FrmMatriculas w;
    auto* g1 = filho<QTableWidget>(&w, "Grid1");
    for (int r = 0; r < g1->rowCount(); ++r)
        if (codigo_da_linha(g1, r) == classe)
            g1->setCurrentCell(r, 1);
    bool tentou = false, ficou_aberto = false;
    d.janelas << [&](QDialog* j) {
        filho<QPushButton>(j, "Command2")->click();
        if (tentou)
            filho<QPushButton>(j, "Command1")->click();
        ficou_aberto = j->isVisible();
        if (j->isVisible())
            j->reject();
    };
    d.janelas << [&](QDialog* j) {
        auto* grade = filho<QTableWidget>(j, "grid1");
        QList<int> linhas;
        for (int r = 0; r < grade->rowCount(); ++r)
            if (!texto_da_celula(grade, r, 1).isEmpty())
                linhas << r;
        if (linhas.isEmpty()) {
            j->reject();
            return;
        }
        grade->setCurrentCell(linhas[QRandomGenerator::global()->bounded(int(linhas.size()))], 1);
        tentou = true;
        filho<QPushButton>(j, "CmdOk")->click();
    };
    const int mensagens = int(d.mensagens().size());
    QElapsedTimer t;
    t.start();
    filho<QPushButton>(&w, "Command1")->click();
    d.janelas.clear();
    if (!tentou)
        return false;
    res.maior_espera = std::max(res.maior_espera, t.elapsed());
    // A changed roll number is told, and the enrollment is done.
    const bool avisou = d.mensagens().size() > mensagens;
    if (!ficou_aberto)
        ++res.feitas;
    else if (avisou)
        ++res.recusadas;
    else
        ++res.caladas;
    return true;
}

// One grade sheet save: a random student, a grade typed, the client's mark appended to the remark shown.
void ficha(int classe, int cliente, int n, DialogosTeste& d, Resultado& res)
{
    codigo_curso_escolhido = classe;
    retorno = "Classe da carga";
    Ficha f;
    if (!f.ok || f.alunos()->rowCount() < 2)
        return;
    int linhas = 0;
    while (linhas + 1 < f.alunos()->rowCount() && codigo_da_linha(f.alunos(), linhas + 1) != 0)
        ++linhas;
    if (linhas == 0)
        return;
    f.mostra_aluno(1 + QRandomGenerator::global()->bounded(linhas));
    const qint32 matricula = codigo_da_linha(f.alunos());
    f.digita(1, 2 + QRandomGenerator::global()->bounded(4), QString::number(1 + (cliente + n) % 10));
    const QString marca = QString(" c%1n%2").arg(cliente).arg(n);
    auto* obs = f.filho<QPlainTextEdit>("Text6");
    obs->setPlainText(obs->toPlainText() + marca);
    const int mensagens = int(d.mensagens().size());
    QElapsedTimer t;
    t.start();
    f.botao("Gravar")->click();
    res.maior_espera = std::max(res.maior_espera, t.elapsed());
    const bool gravou =
        consulta("select cobs from alunos_classe where ncodigo = ?", {matricula}).toString().contains(marca + " ") ||
        consulta("select cobs from alunos_classe where ncodigo = ?", {matricula}).toString().endsWith(marca);
    if (gravou) {
        ++res.feitas;
        res.marcas << QString::number(matricula) + marca;
    } else if (d.mensagens().size() > mensagens) {
        ++res.recusadas;
    } else {
        ++res.caladas;
    }
}

int cliente(const QStringList& a)
{
    // --cliente <n> <fonte> <senha> <classe> <ano> <operacoes> <segundos>
    const int n = a[2].toInt();
    if (!abre_conexao({a[3], "SYSDBA", a[4]})) {
        std::printf("cliente %d: sem conexão\n", n);
        return 1;
    }
    define_perfil(perfil_regular());
    ano_letivo_atual = qint16(a[6].toInt());
    const int classe = a[5].toInt(), operacoes = a[7].toInt();
    QElapsedTimer relogio;
    relogio.start();
    DialogosTeste d;
    Resultado res;
    for (int i = 0; i < operacoes && relogio.elapsed() < a[8].toInt() * 1000; ++i) {
        if (i % 2 == 0)
            matricula(classe, d, res);
        else
            ficha(classe, n, i, d, res);
    }
    std::printf("resultado %d %d %d %lld %s\n", res.feitas, res.recusadas, res.caladas, res.maior_espera,
                qPrintable(res.marcas.join(';').replace(' ', '_')));
    for (const QString& m : d.mensagens())
        std::fprintf(stderr, "cliente %d: %s\n", n, qPrintable(QString(m).replace('\n', ' ')));
    fecha_conexao();
    return 0;
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 9 && a[1] == "--cliente")
        return cliente(a);

    const int clientes = a.size() > 1 ? std::max(1, a[1].toInt()) : 8;
    const int operacoes = a.size() > 2 ? std::max(1, a[2].toInt()) : 12;
    const int segundos = a.size() > 3 ? std::max(1, a[3].toInt()) : 60;
    BancoServidor banco;
    if (!banco.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(banco.erro()));
        return 1;
    }
    const fixture::Turma t = fixture::turma(ALUNOS_DENTRO);
    fixture::aula(t.classe, fixture::disciplina("Matemática"), t.professor);
    fixture::aula(t.classe, fixture::disciplina("Português"), t.professor);
    for (int i = 1; i <= ALUNOS_FORA; ++i)
        fixture::aluno(QString("Aluno Novo %1").arg(i, 2, 10, QChar('0')));

    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int n = 1; n <= clientes; ++n) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {"--cliente", QString::number(n), banco.fonte(), banco.senha(), QString::number(t.classe),
                  QString::number(t.ano), QString::number(operacoes), QString::number(segundos)});
        processos.push_back(std::move(p));
    }
    Resultado total;
    QStringList marcas;
    int sem_resultado = 0;
    for (auto& p : processos) {
        p->waitForFinished(segundos * 1000 + 120000);
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        std::fputs(qPrintable(QString::fromUtf8(p->readAllStandardError())), stderr);
        const QStringList l = saida.section("resultado ", 1).trimmed().split(' ');
        if (!saida.contains("resultado ") || l.size() < 4) {
            ++sem_resultado;
            continue;
        }
        total.feitas += l[0].toInt();
        total.recusadas += l[1].toInt();
        total.caladas += l[2].toInt();
        total.maior_espera = std::max(total.maior_espera, l[3].toLongLong());
        if (l.size() > 4 && !l[4].isEmpty())
            marcas << l[4].split(';');
    }
    const qint64 duracao = relogio.elapsed();

    // The database after the run.
    const int chamadas_repetidas =
        conta("select count(*) from (select nchamada from alunos_classe where nperiodo_curso_classe = ? "
              "group by nchamada having count(*) > 1)",
              {t.classe});
    const int cursando_duas_vezes =
        conta("select count(*) from (select naluno from alunos_classe where nperiodo_curso_classe = ? and "
              "csituacao = 'Cursando' group by naluno having count(*) > 1)",
              {t.classe});
    int marcas_perdidas = 0;
    for (const QString& m : marcas) {
        const QString matricula = m.section('_', 0, 0), marca = " " + m.section('_', 1);
        const QString obs = consulta("select cobs from alunos_classe where ncodigo = ?", {matricula.toInt()}).toString();
        if (!obs.contains(marca + " ") && !obs.endsWith(marca))
            ++marcas_perdidas;
    }
    const int linhas_faltando =
        conta("select count(*) from alunos_classe ac join disciplinas_professores_classes a "
              "on a.nperiodo_curso_classe = ac.nperiodo_curso_classe where ac.nperiodo_curso_classe = ? "
              "and ac.cobs containing 'c' and not exists (select 1 from notas_bimestrais nb "
              "where nb.naluno_classe = ac.ncodigo and nb.ndisciplina_professor_classe = a.ncodigo)",
              {t.classe}) +
        conta("select count(*) from alunos_classe ac where ac.nperiodo_curso_classe = ? and ac.cobs containing 'c' "
              "and (select count(*) from faltas_bimestrais f where f.naluno_classe = ac.ncodigo) <> 1",
              {t.classe});

    std::printf("%d clientes, até %d operações cada, %.1f s\n", clientes, operacoes, duracao / 1000.0);
    std::printf("operações feitas: %d; recusadas com aviso: %d; sem aviso nem gravação: %d; clientes sem "
                "resultado: %d\n",
                total.feitas, total.recusadas, total.caladas, sem_resultado);
    std::printf("maior espera de um cliente: %lld ms; limite de espera por uma linha presa: %d ms\n",
                total.maior_espera, espera_maxima_ms());
    std::printf("números de chamada repetidos: %d; alunos cursando duas vezes: %d; gravações de ficha perdidas: "
                "%d de %d; linhas de notas ou faltas faltando: %d\n",
                chamadas_repetidas, cursando_duas_vezes, marcas_perdidas, int(marcas.size()), linhas_faltando);
    const bool ok = chamadas_repetidas == 0 && cursando_duas_vezes == 0 && marcas_perdidas == 0 &&
                    linhas_faltando == 0 && total.caladas == 0 && sem_resultado == 0;
    std::printf("%s\n", ok ? "banco consistente" : "FALHA");
    return ok ? 0 : 1;
}
