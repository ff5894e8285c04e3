// Load run of several desktops on one database through the loopback Firebird server: 8 client processes
// (this program with --cliente) work on one class at once through the real windows, each for a bounded
// number of operations and time: they enroll students, save grade sheets of its students, renumber it
// ("Reclassificar"), re-enroll the approved students of a finalised class into it and save students in the
// student register; in a second class they record drop-outs and undo them. Then the database is checked:
// no roll number twice in the class, no student twice attending it, every enrollment and re-enrollment a
// client saw done still there, every grade sheet and register save a client saw done still in what it wrote
// (each save appends its mark to the text the window showed, so a save written over another one loses a
// mark), one absence row and one grade row per lesson for every student saved, every enrollment of the
// second class still there with a drop-out date exactly when it is a drop-out. Every operation tried is
// counted, by kind: done, refused with a message, or neither (a fault); an operation not tried is counted
// with its reason. Prints the longest wait a client saw, against the lock-wait bound.
//
//   carga_varios_computadores [clientes] [operacoes] [segundos]     (defaults 8, 15, 60)
//
// Needs the server in VELINOR_SERVIDOR_BANCO and its password in VELINOR_SERVIDOR_SENHA (or in the file
// VELINOR_SERVIDOR_SENHA_ARQUIVO names), as test.sh sets them; the clients take them from the same
// environment, never from their command line. bench/carga_varios_computadores.sh starts a server and runs
// it.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "apoio/lancamentos_teste.h"
#include "apoio/servidor_teste.h"
#include "escola/frm_alunos_desistentes.h"
#include "escola/frm_cad_aluno.h"
#include "escola/frm_matriculas.h"
#include "escola/frm_rematricula.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>
#include <numeric>

namespace {
const int ALUNOS_FORA = 40;    // students the clients enroll
const int ALUNOS_DENTRO = 10;  // enrolled from the start, for the grade sheets
const int APROVADOS = 12;      // approved in the finalised class, for the re-enrollments
const int MOVIDOS = 8;         // attending the second class, for the drop-outs
const char* const OPERACOES[] = {"matrícula",         "ficha",       "reclassificação",
                                 "rematrícula",       "cadastro de aluno", "desistência",
                                 "estorno de desistência"};

int sorteia(int n) { return int(QRandomGenerator::global()->bounded(n)); }

// The count of one kind of operation.
struct Contagem {
    int feitas = 0, recusadas = 0, caladas = 0;  // done; refused with a message; neither (a fault)
    QMap<QString, int> nao_tentadas;             // by reason
    QJsonObject json() const
    {
        QJsonObject razoes;
        for (auto i = nao_tentadas.begin(); i != nao_tentadas.end(); ++i)
            razoes[i.key()] = i.value();
        return {{"feitas", feitas}, {"recusadas", recusadas}, {"caladas", caladas}, {"nao_tentadas", razoes}};
    }
    void soma(const QJsonObject& o)
    {
        feitas += o["feitas"].toInt();
        recusadas += o["recusadas"].toInt();
        caladas += o["caladas"].toInt();
        const QJsonObject razoes = o["nao_tentadas"].toObject();
        for (auto i = razoes.begin(); i != razoes.end(); ++i)
            nao_tentadas[i.key()] += i.value().toInt();
    }
    int tentadas() const { return feitas + recusadas + caladas; }
};

struct Resultado {
    QMap<QString, Contagem> por_tipo;
    qint64 maior_espera = 0;
    QStringList marcas_ficha;      // "<enrollment>_<mark>" of the grade sheet saves seen done
    QStringList marcas_cadastro;   // "<student>_<mark>" of the register saves seen done
    QList<int> matriculados;       // students whose enrollment or re-enrollment was seen done
};

// The outcome of one operation tried: done, or refused with a message, or neither.
void anota(Resultado& res, const QString& tipo, bool feita, bool avisou)
{
    Contagem& c = res.por_tipo[tipo];
    ++(feita ? c.feitas : avisou ? c.recusadas : c.caladas);
}
void nao_tentou(Resultado& res, const QString& tipo, const QString& razao) { ++res.por_tipo[tipo].nao_tentadas[razao]; }

template <class T> T* filho(QObject* pai, const char* nome) { return pai->findChild<T*>(nome); }

// Runs acao and keeps the longest wait.
void cronometra(Resultado& res, const std::function<void()>& acao)
{
    QElapsedTimer t;
    t.start();
    acao();
    res.maior_espera = std::max(res.maior_espera, t.elapsed());
}

void seleciona_classe(QTableWidget* g, int classe)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (codigo_da_linha(g, r) == classe)
            g->setCurrentCell(r, 1);
}

// A click on a random one of the first rows (at most maximo) of a list that hold a record; its row, or -1
// when the list holds none.
int clica_em_linha_sorteada(QTableWidget* g, int maximo = 1 << 30)
{
    int linhas = 0;
    while (linhas < g->rowCount() && linhas < maximo && codigo_da_linha(g, linhas) != 0)
        ++linhas;
    if (linhas == 0)
        return -1;
    const int linha = sorteia(linhas);
    g->setCurrentCell(linha, 1);
    emit g->cellClicked(linha, 1);
    return linha;
}

// One enrollment through the window: a random student of the lookup's list.
void matricula(int classe, DialogosTeste& d, Resultado& res)
{
    FrmMatriculas w;
    seleciona_classe(filho<QTableWidget>(&w, "Grid1"), classe);
    bool tentou = false, ficou_aberto = false;
    int aluno = 0;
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
        const int linha = linhas[sorteia(int(linhas.size()))];
        aluno = codigo_da_linha(grade, linha);
        grade->setCurrentCell(linha, 1);
        tentou = true;
        filho<QPushButton>(j, "CmdOk")->click();
    };
    const int mensagens = int(d.mensagens().size());
    cronometra(res, [&] { filho<QPushButton>(&w, "Command1")->click(); });
    d.janelas.clear();
    if (!tentou)
        return nao_tentou(res, OPERACOES[0], "nenhum aluno a matricular na consulta");
    // A changed roll number is told, and the enrollment is done.
    if (!ficou_aberto)
        res.matriculados << aluno;
    anota(res, OPERACOES[0], !ficou_aberto, d.mensagens().size() > mensagens);
}

// One grade sheet save: a random student, a grade typed, the client's mark appended to the remark shown.
void ficha(int classe, int cliente, int n, DialogosTeste& d, Resultado& res)
{
    codigo_curso_escolhido = classe;
    retorno = "Classe da carga";
    Ficha f;
    if (!f.ok)
        return nao_tentou(res, OPERACOES[1], "a ficha não abriu");
    int linhas = 0;
    while (linhas + 1 < f.alunos()->rowCount() && codigo_da_linha(f.alunos(), linhas + 1) != 0)
        ++linhas;
    if (linhas == 0)
        return nao_tentou(res, OPERACOES[1], "classe sem alunos");
    f.mostra_aluno(1 + sorteia(linhas));
    if (!f.opcao(3)->isChecked())
        return nao_tentou(res, OPERACOES[1], "o aluno sorteado não está cursando");
    const qint32 matricula = codigo_da_linha(f.alunos());
    f.digita(1, 2 + sorteia(4), QString::number(1 + (cliente + n) % 10));
    const QString marca = QString(" c%1n%2").arg(cliente).arg(n);
    auto* obs = f.filho<QPlainTextEdit>("Text6");
    obs->setPlainText(obs->toPlainText() + marca);
    const int mensagens = int(d.mensagens().size());
    cronometra(res, [&] { f.botao("Gravar")->click(); });
    const QString gravada = consulta("select cobs from alunos_classe where ncodigo = ?", {matricula}).toString();
    const bool gravou = gravada.contains(marca + " ") || gravada.endsWith(marca);
    if (gravou)
        res.marcas_ficha << QString::number(matricula) + "_" + marca.trimmed();
    anota(res, OPERACOES[1], gravou, d.mensagens().size() > mensagens);
}

// "Reclassificar" on the class, confirmed.
void reclassifica(int classe, DialogosTeste& d, Resultado& res)
{
    FrmMatriculas w;
    seleciona_classe(filho<QTableWidget>(&w, "Grid1"), classe);
    const int mensagens = int(d.mensagens().size());
    cronometra(res, [&] { filho<QPushButton>(&w, "Command4")->click(); });
    const bool avisou = d.mensagens().size() > mensagens;
    anota(res, OPERACOES[2], !avisou, avisou);
}

// A re-enrollment of some of the approved students of the finalised class (each ticked or not at random)
// into the class. Done when it says "Ok!" (it names those already there).
void rematricula(DialogosTeste& d, Resultado& res)
{
    FrmRematricula w;
    d.janelas << responde_consulta("Curso de Origem - A") << responde_consulta("Primeira Série - A");
    filho<QPushButton>(&w, "Command4")->click();
    auto* anos = filho<QComboBox>(&w, "Combo2");
    anos->setCurrentIndex(anos->findText("2013"));
    emit anos->activated(anos->currentIndex());
    filho<QPushButton>(&w, "Command3")->click();
    d.janelas.clear();
    filho<QLineEdit>(&w, "Text1")->setText("10/02/2013");
    auto* lista = filho<QListWidget>(&w, "List1");
    if (lista->count() == 0)
        return nao_tentou(res, OPERACOES[3], "a classe de origem não foi escolhida");
    QList<int> marcados;
    for (int i = 0; i < lista->count(); ++i) {
        const bool marca = sorteia(2) == 0;
        lista->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
        if (marca)
            marcados << lista->item(i)->data(Qt::UserRole).toInt();
    }
    const int mensagens = int(d.mensagens().size());
    cronometra(res, [&] { filho<QPushButton>(&w, "Command1")->click(); });
    const bool avisou = d.mensagens().size() > mensagens;
    const bool feita = avisou && d.ultima().startsWith("Ok!");
    if (feita)
        res.matriculados << marcados;
    anota(res, OPERACOES[3], feita, avisou);
}

// A save in the student register: a random student of the first rows of its list, the client's mark
// appended to the profession field shown.
void cadastro(int cliente, int n, DialogosTeste& d, Resultado& res)
{
    frmCadAluno w;
    w.show();
    auto* g = filho<QTableWidget>(&w, "grid1");
    const int linha = clica_em_linha_sorteada(g, 20);
    if (linha < 0)
        return nao_tentou(res, OPERACOES[4], "lista de alunos vazia");
    const int aluno = codigo_da_linha(g, linha);
    auto* campo = filho<QLineEdit>(&w, "Text19");
    const QString marca = QString(" c%1n%2").arg(cliente).arg(n);
    campo->setText(campo->text() + marca);
    const int mensagens = int(d.mensagens().size());
    cronometra(res, [&] { filho<QPushButton>(&w, "CmdOk")->click(); });
    const QString gravada = consulta("select cprofissao from alunos where ncodigo = ?", {aluno}).toString();
    const bool gravou = gravada.contains(marca + " ") || gravada.endsWith(marca);
    if (gravou)
        res.marcas_cadastro << QString::number(aluno) + "_" + marca.trimmed();
    anota(res, OPERACOES[4], gravou, d.mensagens().size() > mensagens);
}

// A drop-out of a random student of the second class when the window shows him attending (the client's
// mark as the remark), or its undo when it shows him dropped out.
void desistencia(int classe, int cliente, int n, DialogosTeste& d, Resultado& res)
{
    FrmAlunosDesistentes w;
    w.show();
    seleciona_classe(filho<QTableWidget>(&w, "Grid1"), classe);
    auto* g = filho<QTableWidget>(&w, "Grid2");
    const int linha = clica_em_linha_sorteada(g);
    if (linha < 0)
        return nao_tentou(res, OPERACOES[5], "classe sem alunos");
    const int matricula = codigo_da_linha(g, linha);
    const QString situacao = texto_da_celula(g, linha, 2);
    const int mensagens = int(d.mensagens().size());
    if (situacao == "Cursando") {
        const QString marca = QString("c%1n%2").arg(cliente).arg(n);
        filho<QLineEdit>(&w, "Text1")->setText("15/05/2013");
        filho<QLineEdit>(&w, "Text2")->setText(marca);
        cronometra(res, [&] { filho<QPushButton>(&w, "Command1")->click(); });
        const bool feita =
            consulta("select cobs from alunos_classe where ncodigo = ? and csituacao = 'Desistente'", {matricula})
                .toString() == marca;
        anota(res, OPERACOES[5], feita, d.mensagens().size() > mensagens);
    } else if (situacao == "Desistente") {
        cronometra(res, [&] { filho<QPushButton>(&w, "Command2")->click(); });
        // The confirmation is a question, not a message; a refusal adds a message.
        const bool avisou = d.mensagens().size() > mensagens;
        const bool feita = !avisou && conta("select count(*) from alunos_classe where ncodigo = ? and "
                                            "csituacao = 'Cursando' and ddata_desistencia is null",
                                            {matricula}) == 1;
        anota(res, OPERACOES[6], feita, avisou);
    } else {
        nao_tentou(res, OPERACOES[5], "aluno nem cursando nem desistente");
    }
}

// The server's password: from the environment, or from the file it names.
QString senha_do_servidor()
{
    const QString senha = qEnvironmentVariable("VELINOR_SERVIDOR_SENHA");
    if (!senha.isEmpty())
        return senha;
    QFile f(qEnvironmentVariable("VELINOR_SERVIDOR_SENHA_ARQUIVO"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

QJsonArray em_json(const QStringList& l) { return QJsonArray::fromStringList(l); }

int cliente(const QStringList& a)
{
    // --cliente <n> <fonte> <classe> <ano> <operacoes> <segundos> <classe dos movimentos>
    const int n = a[2].toInt();
    if (!abre_conexao({a[3], "SYSDBA", senha_do_servidor()})) {
        std::printf("cliente %d: sem conexão\n", n);
        return 1;
    }
    define_perfil(perfil_regular());
    ano_letivo_atual = qint16(a[5].toInt());
    const int classe = a[4].toInt(), operacoes = a[6].toInt();
    QElapsedTimer relogio;
    relogio.start();
    DialogosTeste d;
    Resultado res;
    for (int i = 0; i < operacoes && relogio.elapsed() < a[7].toInt() * 1000; ++i) {
        switch ((i + n) % 6) {
        case 0: matricula(classe, d, res); break;
        case 1: ficha(classe, n, i, d, res); break;
        case 2: reclassifica(classe, d, res); break;
        case 3: rematricula(d, res); break;
        case 4: cadastro(n, i, d, res); break;
        default: desistencia(a[8].toInt(), n, i, d, res); break;
        }
    }
    QJsonObject tipos;
    for (auto i = res.por_tipo.begin(); i != res.por_tipo.end(); ++i)
        tipos[i.key()] = i.value().json();
    QJsonArray matriculados;
    for (int m : res.matriculados)
        matriculados << m;
    const QJsonObject saida{{"tipos", tipos},
                            {"maior_espera", res.maior_espera},
                            {"marcas_ficha", em_json(res.marcas_ficha)},
                            {"marcas_cadastro", em_json(res.marcas_cadastro)},
                            {"matriculados", matriculados}};
    std::printf("resultado %s\n", QJsonDocument(saida).toJson(QJsonDocument::Compact).constData());
    for (const QString& m : d.mensagens())
        std::fprintf(stderr, "cliente %d: %s\n", n, qPrintable(QString(m).replace('\n', ' ')));
    fecha_conexao();
    return 0;
}

// Marks "<code>_<mark>" seen done that the column of that row no longer holds.
int marcas_perdidas(const QStringList& marcas, const QString& sql)
{
    int perdidas = 0;
    for (const QString& m : marcas) {
        const QString marca = " " + m.section('_', 1);
        const QString texto = consulta(sql, {m.section('_', 0, 0).toInt()}).toString();
        if (!texto.contains(marca + " ") && !texto.endsWith(marca))
            ++perdidas;
    }
    return perdidas;
}
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() >= 9 && a[1] == "--cliente")
        return cliente(a);

    const int clientes = a.size() > 1 ? std::max(1, a[1].toInt()) : 8;
    const int operacoes = a.size() > 2 ? std::max(1, a[2].toInt()) : 15;
    const int segundos = a.size() > 3 ? std::max(1, a[3].toInt()) : 60;
    if (senha_do_servidor().isEmpty()) {
        std::fprintf(stderr, "sem a senha do servidor: VELINOR_SERVIDOR_SENHA ou VELINOR_SERVIDOR_SENHA_ARQUIVO\n");
        return 1;
    }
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
    // The finalised class whose approved students the clients re-enroll into the class.
    const int origem = fixture::classe(fixture::curso_do_ano(fixture::curso("Curso de Origem"), t.ano), t.tipo_classe,
                                       t.professor);
    for (int i = 1; i <= APROVADOS; ++i)
        fixture::matricula(fixture::aluno(QString("Aprovado %1").arg(i, 2, 10, QChar('0'))), origem, "Aprovado", i);
    executa_comando("update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = ?", {origem});
    // The class of the drop-outs.
    const int movimentos = fixture::classe(fixture::curso_do_ano(fixture::curso("Curso dos Movimentos"), t.ano),
                                           t.tipo_classe, t.professor);
    for (int i = 1; i <= MOVIDOS; ++i)
        fixture::matricula(fixture::aluno(QString("Movido %1").arg(i, 2, 10, QChar('0'))), movimentos, "Cursando", i);
    const int linhas_antes = conta("select count(*) from alunos_classe");

    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int n = 1; n <= clientes; ++n) {
        auto p = std::make_unique<QProcess>();
        p->start(QCoreApplication::applicationFilePath(),
                 {"--cliente", QString::number(n), banco.fonte(), QString::number(t.classe), QString::number(t.ano),
                  QString::number(operacoes), QString::number(segundos), QString::number(movimentos)});
        processos.push_back(std::move(p));
    }
    QMap<QString, Contagem> por_tipo;
    qint64 maior_espera = 0;
    QStringList marcas_ficha, marcas_cadastro;
    QList<int> matriculados;
    int sem_resultado = 0;
    for (auto& p : processos) {
        p->waitForFinished(segundos * 1000 + 120000);
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        std::fputs(qPrintable(QString::fromUtf8(p->readAllStandardError())), stderr);
        const QJsonObject o =
            QJsonDocument::fromJson(saida.section("resultado ", 1).section('\n', 0, 0).toUtf8()).object();
        if (o.isEmpty()) {
            ++sem_resultado;
            continue;
        }
        const QJsonObject tipos = o["tipos"].toObject();
        for (auto i = tipos.begin(); i != tipos.end(); ++i)
            por_tipo[i.key()].soma(i.value().toObject());
        maior_espera = std::max(maior_espera, qint64(o["maior_espera"].toDouble()));
        for (const QJsonValue v : o["marcas_ficha"].toArray())
            marcas_ficha << v.toString();
        for (const QJsonValue v : o["marcas_cadastro"].toArray())
            marcas_cadastro << v.toString();
        for (const QJsonValue v : o["matriculados"].toArray())
            matriculados << v.toInt();
    }
    const qint64 duracao = relogio.elapsed();

    // The database after the run.
    const int chamadas_repetidas =
        conta("select count(*) from (select nchamada from alunos_classe where nperiodo_curso_classe = ? "
              "and nchamada is not null group by nchamada having count(*) > 1)",
              {t.classe});
    const int cursando_duas_vezes =
        conta("select count(*) from (select naluno from alunos_classe where nperiodo_curso_classe = ? and "
              "csituacao = 'Cursando' group by naluno having count(*) > 1)",
              {t.classe});
    int matriculas_perdidas = 0;
    for (int aluno : matriculados)
        if (conta("select count(*) from alunos_classe where naluno = ? and nperiodo_curso_classe = ? and "
                  "csituacao = 'Cursando'",
                  {aluno, t.classe}) != 1)
            ++matriculas_perdidas;
    const int fichas_perdidas = marcas_perdidas(marcas_ficha, "select cobs from alunos_classe where ncodigo = ?");
    const int cadastros_perdidos = marcas_perdidas(marcas_cadastro, "select cprofissao from alunos where ncodigo = ?");
    const int linhas_faltando =
        conta("select count(*) from alunos_classe ac join disciplinas_professores_classes a "
              "on a.nperiodo_curso_classe = ac.nperiodo_curso_classe where ac.nperiodo_curso_classe = ? "
              "and ac.cobs containing 'c' and not exists (select 1 from notas_bimestrais nb "
              "where nb.naluno_classe = ac.ncodigo and nb.ndisciplina_professor_classe = a.ncodigo)",
              {t.classe}) +
        conta("select count(*) from alunos_classe ac where ac.nperiodo_curso_classe = ? and ac.cobs containing 'c' "
              "and (select count(*) from faltas_bimestrais f where f.naluno_classe = ac.ncodigo) <> 1",
              {t.classe});
    const int linhas_depois = conta("select count(*) from alunos_classe");
    const int movimentos_errados =
        MOVIDOS - conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and "
                        "((csituacao = 'Cursando' and ddata_desistencia is null) or "
                        "(csituacao = 'Desistente' and ddata_desistencia is not null))",
                        {movimentos});

    std::printf("%d clientes, até %d operações cada, %.1f s\n", clientes, operacoes, duracao / 1000.0);
    Contagem total;
    for (auto i = por_tipo.begin(); i != por_tipo.end(); ++i) {
        const Contagem& c = i.value();
        QStringList razoes;
        for (auto r = c.nao_tentadas.begin(); r != c.nao_tentadas.end(); ++r)
            razoes << QString("%1: %2").arg(r.key()).arg(r.value());
        std::printf("  %s tentadas %3d; feitas %3d; recusadas com aviso %3d; sem aviso nem gravação %d; "
                    "não tentadas %d%s\n",
                    qPrintable(i.key().leftJustified(18)), c.tentadas(), c.feitas, c.recusadas, c.caladas,
                    int(std::accumulate(c.nao_tentadas.begin(), c.nao_tentadas.end(), 0)),
                    razoes.isEmpty() ? "" : qPrintable(" (" + razoes.join("; ") + ")"));
        total.feitas += c.feitas;
        total.recusadas += c.recusadas;
        total.caladas += c.caladas;
    }
    std::printf("operações tentadas: %d; feitas: %d; recusadas com aviso: %d; sem aviso nem gravação: %d; "
                "clientes sem resultado: %d\n",
                total.tentadas(), total.feitas, total.recusadas, total.caladas, sem_resultado);
    std::printf("maior espera de um cliente: %lld ms; limite de espera por uma linha presa: %d s\n", maior_espera,
                espera_maxima_s());
    std::printf("matrículas: %d antes, %d depois; números de chamada repetidos: %d; alunos cursando duas vezes: %d; "
                "matrículas e rematrículas feitas que faltam: %d de %d\n",
                linhas_antes, linhas_depois, chamadas_repetidas, cursando_duas_vezes, matriculas_perdidas,
                int(matriculados.size()));
    std::printf("gravações de ficha perdidas: %d de %d; gravações do cadastro de alunos perdidas: %d de %d; "
                "linhas de notas ou faltas faltando: %d; matrículas da classe dos movimentos faltando ou "
                "incoerentes: %d de %d\n",
                fichas_perdidas, int(marcas_ficha.size()), cadastros_perdidos, int(marcas_cadastro.size()),
                linhas_faltando, movimentos_errados, MOVIDOS);
    const bool ok = chamadas_repetidas == 0 && cursando_duas_vezes == 0 && matriculas_perdidas == 0 &&
                    fichas_perdidas == 0 && cadastros_perdidos == 0 && linhas_faltando == 0 &&
                    movimentos_errados == 0 && total.caladas == 0 && sem_resultado == 0;
    std::printf("%s\n", ok ? "banco consistente" : "FALHA");
    return ok ? 0 : 1;
}
