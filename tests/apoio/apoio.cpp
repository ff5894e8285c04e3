/*
 * Builds the test harness that the test programs share. BancoTeste copies a model database into a
 * temporary folder and opens the process's connection on it. DialogosTeste stands in for the
 * message, question, input and modal-window calls: it records each one and answers from queues
 * that the test fills beforehand. The fixture functions insert rows through that connection and
 * return their keys. The grid helpers read the texts and widths of QTableWidget cells so a test
 * can check what is shown and whether it fits.
 */
#include "apoio.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/lista_sob_demanda.h"
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// --- database --------------------------------------------------------------------------------------

BancoTeste::BancoTeste()
{
    zera_globais();
    // One lock folder for every test process, as the programs of one desktop share one.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        // When the variable is unset, the lock folder is a "lock" subfolder beside the model
        // database file.
        const QString lock = QFileInfo(VELINOR_MODELO).absoluteDir().filePath("lock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
    recria();
}

BancoTeste::~BancoTeste() { fecha_conexao(); }

bool BancoTeste::recria()
{
    // The counter runs for the whole process, so each call gets a new name (teste1.fdb,
    // teste2.fdb, ...) in the same temporary folder. QFile::copy does not overwrite an existing
    // file.
    static int n = 0;
    // The connection on the previous copy is closed before a new copy is made and opened.
    fecha_conexao();
    arquivo_ = QDir(pasta_.path()).filePath(QString("teste%1.fdb").arg(++n));
    ok_ = QFile::copy(VELINOR_MODELO, arquivo_);
    if (!ok_) {
        qWarning("modelo do banco ausente: %s", VELINOR_MODELO);
        return false;
    }
    // The copy carries the model file's permissions, so the owner is given read and write access
    // to let the database be opened for writing.
    QFile::setPermissions(arquivo_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString erro;
    // The connection opens with the user SYSDBA and the password "teste". On failure ok_ stays
    // false and the error text is only logged.
    ok_ = abre_conexao({arquivo_, "SYSDBA", "teste"}, &erro);
    if (!ok_)
        qWarning("conexão falhou: %s", qPrintable(erro));
    return ok_;
}

// filho stops the whole test process when the window has no push button of that name.
void clica(QObject* janela, const QString& botao) { filho<QPushButton>(janela, botao)->click(); }

void poe_texto(QLineEdit* caixa, const QString& caminho, const QString& texto)
{
    if (caminho == "digitado") {
        QTest::keyClicks(caixa, texto);
    } else if (caminho == "Ctrl+V") {
        QGuiApplication::clipboard()->setText(texto);
        QTest::keyClick(caixa, Qt::Key_V, Qt::ControlModifier);
    } else if (caminho == "insert()") {
        caixa->insert(texto);
    } else if (caminho == "setText") {
        caixa->setText(texto);
    } else {
        // Any other path name ends the process, so a misspelt path cannot pass quietly.
        qFatal("caminho desconhecido: %s", qPrintable(caminho));
    }
}

std::function<void(QDialog*)> escolhe_ou_cancela(const QString& nome)
{
    // nome is captured by value, so the script stays valid after the caller's string is gone. It
    // runs later, once the dialog is already executing.
    return [nome](QDialog* j) {
        auto* grade = filho<QTableWidget>(j, "grid1");
        for (int r = 0; r < grade->rowCount(); ++r)
            if (texto_da_celula(grade, r, 1) == nome) {
                grade->setCurrentCell(r, 1);
                clica(j, "CmdOk");
                return;
            }
        // With no matching row the dialog is rejected, which makes its exec return.
        j->reject();
    };
}

QStringList textos_cortados(const QTableWidget* grade)
{
    QStringList cortados;
    for (int c = 0; c < grade->columnCount(); ++c) {
        if (grade->isColumnHidden(c))
            continue;
        for (int r = 0; r < grade->rowCount(); ++r) {
            const QTableWidgetItem* item = grade->item(r, c);
            // Empty cells and hidden rows are skipped, and so are hidden columns above.
            if (!item || item->text().isEmpty() || grade->isRowHidden(r))
                continue;
            // the cell's text with the margins the style draws around it
            const int precisa = QFontMetrics(item->font()).horizontalAdvance(item->text()) + 6;
            if (grade->columnWidth(c) < precisa)
                cortados << QString("%1,%2: %3").arg(r).arg(c).arg(item->text());
        }
    }
    return cortados;
}

// --- dialogs ------------------------------------------------------------------------------------------

DialogosTeste::DialogosTeste() { define_dialogos(this); }
DialogosTeste::~DialogosTeste() { define_dialogos(nullptr); }

void DialogosTeste::mensagem(const QString& texto, const QString& titulo, Icone icone)
{
    // Messages are only recorded; nothing is shown and nothing waits.
    registros << Registro{"mensagem", texto, titulo, icone};
}

void DialogosTeste::mensagem_detalhada(const QString& texto, const QString& detalhes, const QString& titulo,
                                       Icone icone)
{
    // A detailed message is recorded with the same type as a plain one, so mensagens() and
    // ultima() include it.
    registros << Registro{"mensagem", texto, titulo, icone, detalhes};
}

bool DialogosTeste::pergunta(const QString& texto, const QString& titulo, Icone icone)
{
    registros << Registro{"pergunta", texto, titulo, icone};
    // An empty queue answers Yes.
    return respostas.isEmpty() ? true : respostas.dequeue();
}

QString DialogosTeste::pede_texto(const QString& texto, const QString& titulo, const QString&)
{
    registros << Registro{"texto", texto, titulo, Icone::Nenhum};
    // An empty queue gives a null string, which the caller sees as a cancelled input box.
    return textos.isEmpty() ? QString() : textos.dequeue();
}

// The script is taken from the queue before exec, so each modal window uses up one entry in the
// order the windows open.
int DialogosTeste::mostra_modal(QDialog* janela)
{
    janelas_abertas << janela->objectName();
    std::function<void(QDialog*)> acao;
    if (!janelas.isEmpty())
        acao = janelas.dequeue();
    // A zero-delay timer fires only once exec's event loop is running, so the script acts on the
    // open dialog. With janela as the context object, the call is dropped if the dialog is
    // destroyed first. Without a script the dialog is rejected, so exec never blocks.
    QTimer::singleShot(0, janela, [janela, acao] {
        if (acao)
            acao(janela);
        else
            janela->reject();
    });
    return janela->exec();
}

// Only records of type "mensagem" are returned, so questions and input boxes are left out.
QStringList DialogosTeste::mensagens() const
{
    QStringList r;
    for (const auto& m : registros)
        if (m.tipo == "mensagem")
            r << m.texto;
    return r;
}

QString DialogosTeste::ultima() const
{
    const QStringList m = mensagens();
    return m.isEmpty() ? QString() : m.last();
}

void DialogosTeste::limpa()
{
    // Every queue and record is cleared, so scripts left over from one test step cannot answer the
    // next.
    registros.clear();
    respostas.clear();
    textos.clear();
    janelas.clear();
    janelas_abertas.clear();
}

// --- fixture ------------------------------------------------------------------------------------------

QVariant consulta(const QString& sql, const QVariantList& valores)
{
    Registros r;
    // A failed statement and an empty result both give a null QVariant. conta turns that into 0.
    if (!r.abre(sql, valores) || r.vazio())
        return {};
    return r.campo(0, 0);
}

int conta(const QString& sql, const QVariantList& valores) { return consulta(sql, valores).toInt(); }

namespace fixture {

// The new row's key is read back as the table's largest ncodigo, so this assumes the insert took
// the highest key. A failed insert ends the process with the statement and the database error.
static int insere(const QString& tabela, const QString& sql, const QVariantList& valores)
{
    if (!executa_comando(sql, valores))
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(erro_banco()));
    return ultimo_codigo(tabela);
}

bool codigos_a_partir_de(int n)
{
    Registros r;
    // Only user generators are read, that is, those whose system flag is 0 or null.
    if (!r.abre("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"))
        return false;
    for (const QVariantList& l : r.linhas())
        if (!executa_comando(QString("set generator %1 to %2").arg(l.value(0).toString()).arg(n - 1)))
            return false;
    // The result is false when the database has no user generator at all.
    return r.RecordCount() > 0;
}

int ultimo_codigo(const QString& tabela)
{
    return conta("select max(ncodigo) from " + tabela);
}

int ano(int nano)
{
    const QString a = QString::number(nano);
    // The row holds the year, eight dates within that year and the numbers 100 and 200, in the
    // table's column order.
    if (!executa_comando("insert into ano_letivo values (?,?,?,?,?,?,?,?,?,?,?)",
                         {nano, a + "-02-01", a + "-04-15", a + "-04-16", a + "-06-30", a + "-08-01",
                          a + "-09-30", a + "-10-01", a + "-12-15", 100, 200}))
        qFatal("fixture ano: %s", qPrintable(erro_banco()));
    return nano;
}

int curso(const QString& nome, const QString& grau, const QString& serie)
{
    return insere("cursos", "insert into cursos (cnome,cgrau,cserie) values (?,?,?)", {nome, grau, serie});
}

int tipo_classe(const QString& nome) { return insere("classes", "insert into classes (cnome) values (?)", {nome}); }

int professor(const QString& nome)
{
    return insere("professores", "insert into professores (cnome,csexo) values (?,'Feminino')", {nome});
}

int disciplina(const QString& nome)
{
    return insere("disciplinas", "insert into disciplinas (cnome) values (?)", {nome});
}

int escola(const QString& nome)
{
    return insere("escolas", "insert into escolas (cnome,nTipo) values (?,1)", {nome});
}

int curso_do_ano(int c, int nano, int tipo, int periodo)
{
    // The values follow the column list (periodo, course, year, tipo), not the order of the
    // function's parameters.
    return insere("periodo_cursos", "insert into periodo_cursos (nperiodo,ncurso,nano_letivo,ntipo) values (?,?,?,?)",
                  {periodo, c, nano, tipo});
}

int classe(int cda, int tc, int titular, const QString& turno, const QString& numero)
{
    return insere("periodo_cursos_classes",
                  "insert into periodo_cursos_classes (nperiodo_curso,nclasse,cTurno,cNumero,ntitular) values (?,?,?,?,?)",
                  {cda, tc, turno, numero, titular});
}

int aluno(const QString& nome, int tipo)
{
    return insere("alunos", "insert into alunos (cnome,csexo,ntipo) values (?,'Masculino',?)", {nome, tipo});
}

bool alunos(int n, const QString& prefixo, int tipo)
{
    // Example with n = 4: mod(i*7919, 4)/2 gives 0, 1, 1, 0 for i = 0 to 3. The names end in
    // "00000", "00001", "00001" and "00000": alike two by two, and in a different order from their
    // keys.
    return executa_comando("execute block (n integer = ?, prefixo varchar(40) = ?, tipo integer = ?) as "
                           "declare i integer = 0; "
                           "begin "
                           "  while (i < n) do begin "
                           "    insert into alunos (cnome, csexo, ntipo) values "
                           "      (:prefixo || ' ' || lpad(mod(:i * 7919, :n) / 2, 5, '0'), 'Feminino', :tipo); "
                           "    i = i + 1; "
                           "  end "
                           "end",
                           {n, prefixo, tipo});
}

int matricula(int a, int c, const QString& situacao, int chamada, const QString& data)
{
    return insere("alunos_classe",
                  "insert into alunos_classe (naluno,nperiodo_curso_classe,ddata_matricula,csituacao,cobs,nchamada) "
                  "values (?,?,?,?,'',?)",
                  {a, c, data, situacao, chamada > 0 ? QVariant(chamada) : QVariant(QMetaType(QMetaType::Int))});
}

int aula(int c, int d, int p, int n)
{
    return insere("disciplinas_professores_classes",
                  "insert into disciplinas_professores_classes (ndisciplina,nprofessor,nperiodo_curso_classe,nnumeroaulas) "
                  "values (?,?,?,?)",
                  {d, p, c, n});
}

Turma turma(int n, int tipo)
{
    Turma t;
    // Year 2013 is inserted only when missing, so several classes built in one database share it.
    t.ano = conta("select count(*) from ano_letivo where nano = 2013") ? 2013 : ano(2013);
    t.curso = curso();
    t.curso_do_ano = curso_do_ano(t.curso, t.ano, tipo);
    t.tipo_classe = tipo_classe();
    t.professor = professor();
    t.classe = classe(t.curso_do_ano, t.tipo_classe, t.professor);
    static const char* nomes[] = {"Carlos Lima", "Ana Beatriz", "Bruno Costa", "Daniela Rocha", "Eduardo Alves"};
    for (int i = 0; i < n; ++i) {
        // The first five students get fixed names, and the rest are "Aluno 6", "Aluno 7" and so
        // on. Call numbers run from 1 in insertion order.
        const QString nome = i < 5 ? QString(nomes[i]) : QString("Aluno %1").arg(i + 1);
        t.alunos << aluno(nome, tipo);
        t.matriculas << matricula(t.alunos.last(), t.classe, "Cursando", i + 1);
    }
    return t;
}

}

QStringList linhas_em_texto(const QString& sql, const QVariantList& valores, const QString& prefixo)
{
    Registros reg;
    if (!reg.abre(sql, valores))
        return {"falhou: " + sql};
    QStringList r;
    for (const QVariantList& linha : reg.linhas()) {
        QStringList campos;
        for (const QVariant& v : linha)
            campos << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        r << prefixo + campos.join('|');
    }
    return r;
}

void espera_as_listas(const QObject* janela)
{
    // Polls for up to 10 seconds until ListaSobDemanda no longer reports a list opening in the
    // window. On timeout QFAIL marks the test failed and returns from this helper.
    if (!QTest::qWaitFor([janela] { return !ListaSobDemanda::abrindo_em(janela); }, 10000))
        QFAIL("a lista da janela não chegou");
}

QStringList linhas_da_grade(const QTableWidget* grade)
{
    QStringList r;
    // Rows before primeira_linha and rows whose code is 0 are left out.
    for (int i = primeira_linha(grade); i < grade->rowCount(); ++i)
        if (codigo_da_linha(grade, i) != 0)
            r << QString::number(codigo_da_linha(grade, i)) + "|" + texto_da_celula(grade, i, 1);
    return r;
}

QStringList retrato_abaixo_de(int n)
{
    static const char* const tabelas[] = {
        "alunos", "cursos", "classes", "disciplinas", "professores", "escolas", "periodo_cursos",
        "periodo_cursos_classes", "disciplinas_professores_classes", "alunos_classe", "faltas_bimestrais",
        "dispensas", "transferencias", "usuarios"};
    QStringList consultas;
    for (const char* t : tabelas)
        consultas << QString("select '%1', t.* from %1 t where ncodigo < ? order by ncodigo").arg(t);
    // notas_bimestrais has no ncodigo, so its rows are filtered and sorted by the enrollment key.
    consultas << "select 'notas_bimestrais', t.* from notas_bimestrais t where naluno_classe < ? "
                 "order by naluno_classe, ndisciplina_professor_classe";
    QStringList r;
    for (const QString& sql : consultas)
        r << linhas_em_texto(sql, {n});
    return r;
}

QStringList cabecalho_a_vista(const QTableWidget* g)
{
    const bool proprio = !g->horizontalHeader()->isHidden();
    // Without its own header, row 0 counts as the header only when it is not hidden and sits at
    // the top of the viewport, meaning the grid is not scrolled.
    if (!proprio && (g->rowCount() == 0 || g->isRowHidden(0) || g->rowViewportPosition(0) != 0))
        return {};
    QStringList textos;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c))
            textos << (proprio ? g->model()->headerData(c, Qt::Horizontal).toString()
                               : (g->item(0, c) ? g->item(0, c)->text() : QString()));
    return textos;
}

QStringList cabecalhos_cortados(const QTableWidget* g)
{
    const bool proprio = !g->horizontalHeader()->isHidden();
    // The room for the text: the header section less its margins, or the cell less the item's.
    const int margem = proprio ? g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g->horizontalHeader())
                               : g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    // Without its own header, the height that must hold the text is the height of row 0.
    const int altura = proprio ? g->horizontalHeader()->height() : g->rowHeight(0);
    QStringList cortados;
    for (int c = 0; c < g->columnCount(); ++c) {
        if (g->isColumnHidden(c))
            continue;
        const QString texto = proprio ? g->model()->headerData(c, Qt::Horizontal).toString()
                                      : (g->item(0, c) ? g->item(0, c)->text() : QString());
        if (texto.isEmpty())
            continue;
        const QFontMetrics fm = proprio ? g->horizontalHeader()->fontMetrics()
                                        : QFontMetrics(g->item(0, c)->font());
        const int largura = g->columnWidth(c) - 2 * margem;
        // Word wrap lets a single word run past the width, so the wrapped height alone cannot show
        // a cut. Each word is also checked against the width. Example: with a 4-pixel margin, a
        // 60-pixel column leaves 52, and a 55-pixel word is reported.
        bool cabe = fm.boundingRect(QRect(0, 0, largura, 10000), Qt::TextWordWrap, texto).height() <= altura;
        for (const QString& palavra : texto.split(' ', Qt::SkipEmptyParts))
            cabe = cabe && fm.horizontalAdvance(palavra) <= largura;
        if (!cabe)
            cortados << texto;
    }
    return cortados;
}
