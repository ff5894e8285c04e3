// Start-up from path.txt (embedded and through a Firebird server) and the main window's year selection.
#include "apoio/apoio.h"
#include "apoio/ficha_teste.h"
#include "cadastros/frm_principal_cadastro.h"
#include "consultas/frm_principal_consulta.h"
#include "escola/frm_principal.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/inicio.h"
#include "nucleo/perfil.h"
#include "nucleo/pasta_de_trava.h"
#include <QAction>
#include <QDir>
#include <QLocale>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

class TesteInicio : public QObject {
    Q_OBJECT
private slots:
    void arquivo_invalido_nao_abre_data();
    void arquivo_invalido_nao_abre();
    void arquivo_valido_mostra_principal();
    void acentos_em_qualquer_locale();
    void usuario_sem_acesso_nao_abre();
    void arquivo_que_nao_e_banco_data();
    void arquivo_que_nao_e_banco();
    void pastas_de_trava_de_outro_usuario();
    void traducoes_do_qt();
    void sigterm_encerra_data();
    void sigterm_encerra();
    void dois_processos_no_mesmo_arquivo();
    void servidor_pela_rede();
    void grava_arquivo_so_para_o_dono();
    void principal_sem_ano();
    void escolhe_ano();
    void escolhe_ano_sem_anos();
    void item_do_ano_desabilitado_nao_abre();
    void versao_do_banco_data();
    void versao_do_banco();
    void cria_usuario_recusa_banco_anterior();
    void atualizacao_por_concluir_abre_so_o_que_corrige();
};

static QString DADOS_TESTE_SENHA = "senha-de-teste";

// Runs the start-up against a path.txt with the given content in a folder of its own; no_principal runs
// where the program would show its first window. False when the start-up failed; na_falha_rodou, when
// given, tells whether what follows a failure (the database-access window of modcad) ran.
static bool inicia_com(const QByteArray* conteudo, DialogosTeste& d, const std::function<void()>& no_principal = {},
                       bool* na_falha_rodou = nullptr)
{
    QTemporaryDir pasta;
    if (conteudo) {
        QFile f(pasta.filePath("path.txt"));
        f.open(QIODevice::WriteOnly);
        f.write(*conteudo);
    }
    define_pasta_programas(pasta.path());
    bool mostrou = false;
    bool falhou = false;
    inicializa_sistema(
        [&] {
            mostrou = true;
            if (no_principal)
                no_principal();
            return 0;
        },
        [&] { falhou = true; });
    define_pasta_programas({});
    Q_UNUSED(d);
    if (na_falha_rodou)
        *na_falha_rodou = falhou;
    return mostrou && !falhou;
}

void TesteInicio::arquivo_invalido_nao_abre_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::newRow("sem arquivo") << false << QByteArray();
    QTest::newRow("vazio") << true << QByteArray();
    QTest::newRow("dois campos") << true << QByteArray("/tmp/x.fdb=SYSDBA");
    QTest::newRow("banco inexistente") << true << QByteArray("/nao/existe/v.fdb=SYSDBA=x");
    QTest::newRow("binario") << true << QByteArray("\x00\x01\xff\xfe=\x00=\x80\x81", 9);
    QTest::newRow("1 MB") << true << QByteArray(1024 * 1024, 'a');
    QTest::newRow("1 MB com =") << true << QByteArray(1024 * 1024, '=');
}

void TesteInicio::arquivo_invalido_nao_abre()
{
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    DialogosTeste d;
    QVERIFY(!inicia_com(existe ? &conteudo : nullptr, d));
    QCOMPARE(d.mensagens(), QStringList{MSG_BANCO_NAO_LOCALIZADO});
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    QCOMPARE(d.registros.first().icone, Icone::Informacao);
}

void TesteInicio::arquivo_valido_mostra_principal()
{
    BancoTeste banco;
    const QString arquivo = banco.arquivo();
    fecha_conexao();
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=SYSDBA=" + DADOS_TESTE_SENHA).toUtf8();
    QVERIFY(inicia_com(&conteudo, d));
    QVERIFY(d.mensagens().isEmpty());
}

// Whatever the process's locale (the suite runs this in the POSIX one too, a new user's default): a
// database in a folder with accents opens with a password with accents, and a message the database raises
// keeps its accents.
void TesteInicio::acentos_em_qualquer_locale()
{
    BancoTeste banco;
    fecha_conexao();
    const QString pasta = banco.pasta() + "/ação/joão";
    QVERIFY(QDir().mkpath(pasta));
    const QString arquivo = pasta + "/velinor.fdb";
    QVERIFY(QFile::copy(banco.arquivo(), arquivo));
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=SYSDBA=s3nhé").toLatin1();  // path.txt is Latin-1
    QVERIFY(inicia_com(&conteudo, d, [] {
        // the no-teacher row is kept by a rule of the database, whose text has accents
        if (!executa_comando("delete from professores where ncodigo = 0"))
            trata_erro(erro_banco());
    }));
    QCOMPARE(d.mensagens(), QStringList{"Este registro é usado pelo próprio sistema e não pode ser excluído!"});
}

// The embedded engine opens the file under any user name; a user without rights on the tables cannot
// use it: the same message as a missing database, and the program goes no further.
void TesteInicio::usuario_sem_acesso_nao_abre()
{
    BancoTeste banco;
    const QString arquivo = banco.arquivo();
    fecha_conexao();
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=NINGUEM=x").toUtf8();
    QVERIFY(!inicia_com(&conteudo, d));
    QCOMPARE(d.mensagens(), QStringList{MSG_BANCO_NAO_LOCALIZADO});
    QVERIFY(!conexao_aberta());
}

// A file that is there but is no database is said to be so, by its name, not "não foi localizado"; nothing
// is handed to the engine and no lock folder is made for it.
void TesteInicio::arquivo_que_nao_e_banco_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("pasta");
    QTest::newRow("texto") << QByteArray("lista de alunos\nAna;Bruno\n") << false;
    QTest::newRow("vazio") << QByteArray() << false;
    QTest::newRow("o começo de um banco, cortado") << QByteArray("\x01\x00\x00\x00", 4) << false;
    QTest::newRow("uma pasta") << QByteArray() << true;
}

void TesteInicio::arquivo_que_nao_e_banco()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, pasta);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("velinor.fdb");
    if (pasta) {
        QVERIFY(QDir().mkdir(arquivo));
    } else {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(conteudo), conteudo.size());
    }
    // the choice a program makes on its own, with no folder set by its caller
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    qunsetenv("FIREBIRD_LOCK");
    const auto repoe = qScopeGuard([&] { qputenv("FIREBIRD_LOCK", lock); });
    DialogosTeste d;
    const QByteArray linha = (arquivo + "=SYSDBA=x").toUtf8();
    QVERIFY(!inicia_com(&linha, d));
    QCOMPARE(d.mensagens(), QStringList{"O arquivo " + arquivo + " não é um banco de dados do Velinor. Por favor "
                                        "informe o caminho correto e tente novamente executar o Velinor."});
    QVERIFY(qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"));
    QVERIFY(pasta_lock_firebird(arquivo).isEmpty());
}

// A database whose every lock folder name another user has taken: the clerk is told so, whose they are and
// what to do, not that the database was not found. Needs root to give folders to another user.
void TesteInicio::pastas_de_trava_de_outro_usuario()
{
    if (::geteuid() != 0)
        QSKIP("precisa de root para criar pastas de outro usuário");
    BancoTeste banco;
    const QString arquivo = banco.arquivo();
    fecha_conexao();
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(arquivo).constData(), &st) == 0);
    const QString base = QString("/dev/shm/velinor-firebird-%1-%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    QStringList plantadas{base};
    for (int n = 2; n <= 9; ++n)
        plantadas << base + "-" + QString::number(n);
    const auto remove = qScopeGuard([&] {
        for (const QString& p : plantadas)
            QDir(p).removeRecursively();
    });
    for (const QString& p : plantadas) {
        QVERIFY(QDir().mkdir(p));
        QVERIFY(::chown(QFile::encodeName(p).constData(), 65534, 65534) == 0);
    }
    // the choice a program makes on its own, with no folder set by its caller
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    qunsetenv("FIREBIRD_LOCK");
    const auto repoe = qScopeGuard([&] { qputenv("FIREBIRD_LOCK", lock); });
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=SYSDBA=x").toUtf8();
    QVERIFY(!inicia_com(&conteudo, d));
    QCOMPARE(d.mensagens().size(), 1);
    QVERIFY2(d.ultima().contains("pertencem a outros usuários deste computador (" +
                                 QString::fromLocal8Bit(::getpwuid(65534)->pw_name) + ")"),
             qPrintable(d.ultima()));
    QVERIFY(d.ultima().contains(base));
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    QVERIFY(!conexao_aberta());
}

// Qt's own texts (standard buttons, the text boxes' menu) and what it formats come in Portuguese.
void TesteInicio::traducoes_do_qt()
{
    BancoTeste banco;
    const QString arquivo = banco.arquivo();
    fecha_conexao();
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=SYSDBA=x").toUtf8();
    QString desfazer, cancelar, data;
    QVERIFY(inicia_com(&conteudo, d, [&] {
        desfazer = QCoreApplication::translate("QLineEdit", "&Undo");
        cancelar = QCoreApplication::translate("QPlatformTheme", "Cancel");
        data = QLocale().toString(QDate(2013, 3, 15), QLocale::ShortFormat);
    }));
    QCOMPARE(desfazer, QString("&Desfazer"));
    QCOMPARE(cancelar, QString("Cancelar"));
    QCOMPARE(data, QString("15/03/2013"));
}

void TesteInicio::sigterm_encerra_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<bool>("com_banco");
    QTest::newRow("modreg, mensagem") << "modreg" << false;
    QTest::newRow("modcad, mensagem") << "modcad" << false;   // then the database-access window would follow
    QTest::newRow("modreg, janela principal") << "modreg" << true;
    QTest::newRow("atalho, login") << "atalho" << true;
}

// A real program showing its message (database not found) or its first window: SIGTERM ends it.
void TesteInicio::sigterm_encerra()
{
    QFETCH(QString, programa);
    QFETCH(bool, com_banco);
    QTemporaryDir pasta;
    const QDir dir(pasta.path());
    const QString destino = dir.filePath(programa);
    QVERIFY(QFile::copy(QDir(VELINOR_PROGRAMAS).filePath(programa), destino));
    QVERIFY(QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::ExeOwner));
    const QString banco = dir.filePath(com_banco ? "velinor.fdb" : "nao-existe.fdb");
    if (com_banco)
        QVERIFY(QFile::copy(VELINOR_MODELO, banco));
    QFile f(dir.filePath("path.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(banco.toUtf8() + "=SYSDBA=x");
    f.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(destino, {});
    QVERIFY(p.waitForStarted());
    // long enough to reach the message or the window; the check below does not time it
    QVERIFY(!p.waitForFinished(3000));
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY2(p.waitForFinished(60000), "the program did not end on SIGTERM");
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
}

void TesteInicio::dois_processos_no_mesmo_arquivo()
{
    // While this process holds the embedded file open, a second process opens it too.
    BancoTeste banco;
    QVERIFY(executa_comando("insert into classes (cnome) values ('Aberta por dois')"));
    QProcess isql;
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", banco.arquivo()});
    QVERIFY(isql.waitForStarted());
    isql.write("select count(*) from classes where cnome = 'Aberta por dois';\nquit;\n");
    isql.closeWriteChannel();
    QVERIFY(isql.waitForFinished(30000));
    const QString saida = isql.readAllStandardOutput() + isql.readAllStandardError();
    QVERIFY2(saida.contains(QRegularExpression("\\b1\\b")), qPrintable(saida));
    QVERIFY(conexao_aberta());
}

void TesteInicio::servidor_pela_rede()
{
    // test.sh starts a Firebird server on loopback and creates a database through it.
    const QString fonte = qEnvironmentVariable("VELINOR_SERVIDOR_BANCO");
    const QString senha = qEnvironmentVariable("VELINOR_SERVIDOR_SENHA");
    if (fonte.isEmpty())
        QFAIL("no Firebird server: run the suite through ./test.sh");
    zera_globais();
    DialogosTeste d;
    QByteArray conteudo = (fonte + "=SYSDBA=" + senha).toUtf8();
    QVERIFY(inicia_com(&conteudo, d));
    QVERIFY(d.mensagens().isEmpty());
    // a line end after the password is part of the password: the server refuses the login
    conteudo += "\n";
    QVERIFY(!inicia_com(&conteudo, d));
    QCOMPARE(d.ultima(), MSG_BANCO_NAO_LOCALIZADO);
    // and statements go through the server like through the embedded engine
    QVERIFY(abre_conexao({fonte, "SYSDBA", senha}));
    QVERIFY(executa_comando("insert into classes (cnome) values (?)", {"Pela rede"}));
    QCOMPARE(conta("select count(*) from classes where cnome = ?", {"Pela rede"}), 1);
    QVERIFY(!executa_comando("insert into ano_letivo (nano) values (1999)") ||
            !executa_comando("insert into ano_letivo (nano) values (1999)"));
    QCOMPARE(erro_banco().section('=', 1).section(':', 0, 0), QString("-803"));
    fecha_conexao();
}

void TesteInicio::grava_arquivo_so_para_o_dono()
{
    QTemporaryDir pasta;
    QVERIFY(grava_arquivo_conexao(pasta.path(), {"/d/v.fdb", "SYSDBA", "s3gr3do"}));
    QFile f(caminho_arquivo_conexao(pasta.path()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("/d/v.fdb=SYSDBA=s3gr3do"));
    QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

static QStringList itens_do_ano()
{
    return {"CursoDoAnoLetivo", "MontaClasse", "AtribuiAulas", "Matriculas", "LanctoAlunosDesistente",
            "LancaDispensa", "Ficha", "Rematricula", "RemanejamentoAlunos", "DesfazRemanejamento",
            "TransferenciaDeAlunos", "DesfazTransferencia"};
}

static void confere_habilitados(FrmPrincipal& p, bool habilitado)
{
    for (const QString& nome : itens_do_ano()) {
        auto* a = p.findChild<QAction*>(nome);
        QVERIFY2(a, qPrintable(nome));
        QCOMPARE(a->isEnabled(), habilitado);
    }
    for (int n = 1; n <= 6; ++n) {
        QCOMPARE(p.findChild<QLabel*>(QString("Label%1").arg(n))->isEnabled(), habilitado);
        QCOMPARE(p.findChild<QLabel*>(QString("Image%1").arg(n))->isEnabled(), habilitado);
    }
    QVERIFY(p.findChild<QAction*>("MenuCadastroAlunos")->isEnabled());
    QVERIFY(p.findChild<QAction*>("MenuSelecionaAnoLetivo")->isEnabled());
    QVERIFY(p.findChild<QLabel*>("Label7")->isEnabled());
    QVERIFY(p.findChild<QLabel*>("Image7")->isEnabled());
}

void TesteInicio::principal_sem_ano()
{
    BancoTeste banco;
    define_perfil(perfil_regular());
    FrmPrincipal p;
    QCOMPARE(p.windowTitle(), QString("Velinor - Módulo Regular"));
    QCOMPARE(p.texto_status(1), QString("Velinor - Programa para controle escolar"));
    QCOMPARE(p.texto_status(2), QString("Nenhum ano letivo selecionado..."));
    confere_habilitados(p, false);
}

void TesteInicio::escolhe_ano()
{
    BancoTeste banco;
    fixture::ano(2014);
    fixture::ano(2013);
    FrmPrincipal p;
    DialogosTeste d;
    QStringList lista;
    QString texto_inicial;
    d.janelas << [&](QDialog* j) {
        auto* combo = j->findChild<QComboBox*>("Combo1");
        texto_inicial = combo->currentText();
        for (int i = 0; i < combo->count(); ++i)
            lista << combo->itemText(i);
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        j->findChild<QPushButton*>("Command1")->click();
    };
    p.executa_item("MenuSelecionaAnoLetivo");
    QCOMPARE(d.janelas_abertas, QStringList{"FrmEscolheAno"});
    QCOMPARE(texto_inicial, QString("Selecione o ano letivo"));
    QCOMPARE(lista, (QStringList{"2013", "2014"}));
    QCOMPARE(ano_letivo_atual, qint16(2013));
    QCOMPARE(p.texto_status(2), QString("Ano letivo de 2013 selecionado..."));
    confere_habilitados(p, true);

    // reopened: shows 2013; typing text and leaving with Esc keeps 2013
    d.janelas << [&](QDialog* j) {
        auto* combo = j->findChild<QComboBox*>("Combo1");
        texto_inicial = combo->currentText();
        combo->setEditText("2014");
        QTest::keyClick(j, Qt::Key_Escape);
    };
    p.executa_item("MenuSelecionaAnoLetivo");
    QCOMPARE(texto_inicial, QString("2013"));
    QCOMPARE(ano_letivo_atual, qint16(2013));
    confere_habilitados(p, true);
}

void TesteInicio::escolhe_ano_sem_anos()
{
    BancoTeste banco;
    FrmPrincipal p;
    DialogosTeste d;
    int itens = -1;
    d.janelas << [&](QDialog* j) {
        itens = j->findChild<QComboBox*>("Combo1")->count();
        j->findChild<QPushButton*>("Command1")->click();
    };
    QTest::mouseClick(p.findChild<QLabel*>("Image7"), Qt::LeftButton);
    QCOMPARE(itens, 0);
    QCOMPARE(ano_letivo_atual, qint16(0));
    QCOMPARE(p.texto_status(2), QString("Nenhum ano letivo selecionado..."));
    confere_habilitados(p, false);
}

void TesteInicio::item_do_ano_desabilitado_nao_abre()
{
    BancoTeste banco;
    FrmPrincipal p;
    DialogosTeste d;
    for (const QString& nome : itens_do_ano())
        p.executa_item(nome);
    QVERIFY(d.janelas_abertas.isEmpty());
    QVERIFY(d.mensagens().isEmpty());
}

// --- the database's version ---------------------------------------------------------------------------

// Runs the program (a script of the tree or a program beside the tests) with its output; -1 when it did
// not end.
static int roda(const QString& programa, const QStringList& argumentos, QString* saida = nullptr,
                QString* erros = nullptr, const QByteArray& entrada = {})
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForStarted())
        return -1;
    p.write(entrada);
    p.closeWriteChannel();
    // a bound for a process that hangs, not a measure: a busy machine takes seconds
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput());
    if (erros)
        *erros = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Statements run on a database file through isql-fb, as the office runs them by hand; its output.
static QString isql(const QString& arquivo, const QString& sql)
{
    QString saida, erros;
    roda("isql-fb", {"-q", "-ch", "UTF8", "-user", "SYSDBA", arquivo}, &saida, &erros, sql.toUtf8());
    return saida + erros;
}

// A database of the previous version of the programs, made in the folder from its schema (kept with the
// tests), then the statements (that version's schema had no rules to refuse them).
static QString banco_anterior(const QString& pasta, const QString& sql = {})
{
    const QString arquivo = pasta + "/anterior.fdb";
    QString saida, erros;
    if (roda(QString(VELINOR_FONTES) + "/tests/dados/cria_banco_anterior.sh", {arquivo}, &saida, &erros) != 0) {
        qWarning() << saida << erros;
        return {};
    }
    if (!sql.isEmpty()) {
        const QString r = isql(arquivo, sql);
        if (!r.trimmed().isEmpty()) {
            qWarning() << r;
            return {};
        }
    }
    return arquivo;
}

static int atualiza_banco(const QString& arquivo, QString* saida, QString* erros)
{
    return roda(QString(VELINOR_FONTES) + "/banco/atualiza_banco.sh", {arquivo}, saida, erros);
}

void TesteInicio::versao_do_banco_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("anterior");
    QTest::newRow("da versão anterior (sem versão)") << "anterior" << "" << true;
    QTest::newRow("de uma versão anterior") << "modelo" << "update versao_banco set nversao = nversao - 1;" << true;
    QTest::newRow("sem a linha da versão") << "modelo" << "delete from versao_banco;" << true;
    QTest::newRow("de uma versão mais nova") << "modelo" << "update versao_banco set nversao = nversao + 1;"
                                             << false;
}

// A database of another version than the programs': the start-up tells the clerk what to do (the update
// script, by its file, or newer programs), opens no window (not even the database-access window that
// follows a database not found), and leaves the database closed and as it was.
void TesteInicio::versao_do_banco()
{
    QFETCH(QString, caso);
    QFETCH(QString, sql);
    QFETCH(bool, anterior);
    BancoTeste banco;
    fecha_conexao();
    const QString arquivo = caso == "anterior" ? banco_anterior(banco.pasta()) : banco.arquivo();
    QVERIFY(!arquivo.isEmpty());
    if (!sql.isEmpty())
        QCOMPARE(isql(arquivo, sql + " commit;").trimmed(), QString());
    const QString versao_antes = isql(arquivo, "select * from versao_banco;");
    DialogosTeste d;
    const QByteArray conteudo = (arquivo + "=SYSDBA=x").toUtf8();
    bool na_falha = false;
    QVERIFY(!inicia_com(&conteudo, d, {}, &na_falha));
    QVERIFY(!na_falha);
    QVERIFY(!conexao_aberta());
    const QString esperada = anterior ? mensagem_banco_anterior(arquivo)
                                      : mensagem_banco_mais_novo(arquivo, versao_do_banco_dos_programas() + 1);
    QCOMPARE(d.mensagens(), QStringList{esperada});
    QVERIFY(esperada.contains(anterior ? "execute o script banco/atualiza_banco.sh" : "Atualize os programas"));
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    QCOMPARE(d.registros.first().icone, Icone::Aviso);
    QCOMPARE(isql(arquivo, "select * from versao_banco;"), versao_antes);
}

// The first-user tool, a program of its own, refuses a database of the previous version the same way and
// stores nothing.
void TesteInicio::cria_usuario_recusa_banco_anterior()
{
    BancoTeste banco;
    fecha_conexao();
    const QString arquivo = banco_anterior(banco.pasta());
    QVERIFY(!arquivo.isEmpty());
    const QString programa = banco.pasta() + "/cria_usuario";
    QVERIFY(QFile::copy(QDir(VELINOR_PROGRAMAS).filePath("cria_usuario"), programa));
    QVERIFY(QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner));
    QVERIFY(grava_arquivo_conexao(banco.pasta(), {arquivo, "SYSDBA", "x"}));
    QString saida, erros;
    const int codigo = roda(programa, {}, &saida, &erros, "Rui\nsegredo1\nsegredo1\n");
    QCOMPARE(codigo, 1);
    QVERIFY2(erros.contains(mensagem_banco_anterior(arquivo)), qPrintable(erros));
    QVERIFY2(isql(arquivo, "select count(*) from usuarios;").contains(QRegularExpression("\\b0\\b")),
             qPrintable(isql(arquivo, "select * from usuarios;")));
}

// A database of the previous version holding an enrollment "Cursando" in a class "Finalizada": the update
// makes what the programs need and marks the version not complete; the programs then open only the
// windows that mend such rows (the grade sheet reopens the class), modcon none; after the mend a second
// run completes it and every window is offered again.
void TesteInicio::atualizacao_por_concluir_abre_so_o_que_corrige()
{
    BancoTeste banco;
    fecha_conexao();
    const QString arquivo = banco_anterior(banco.pasta(), R"(
insert into ano_letivo (nano) values (2024);
insert into cursos (cnome) values ('1a Serie');
insert into classes (cnome) values ('A');
insert into disciplinas (cnome) values ('Portugues');
insert into alunos (cnome, ntipo) values ('Bruno Souza', 2);
insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 2);
insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno) values (1, 1, 'Manha');
insert into disciplinas_professores_classes (ndisciplina, nprofessor, nperiodo_curso_classe, nnumeroaulas)
  values (1, 0, 1, 4);
insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao, nchamada) values (1, 1, 'Cursando', 1);
update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = 1;
commit;)");
    QVERIFY(!arquivo.isEmpty());
    QString saida, erros;
    QCOMPARE(atualiza_banco(arquivo, &saida, &erros), 3);
    QVERIFY2(erros.contains("matrícula 1 (aluno 1): \"Cursando\" na classe 1 (1a Serie-A-Anual), que está "
                            "\"Finalizada\" - corrija no modreg, ano letivo 2024: \"Ficha de notas e faltas\" da "
                            "classe (Reabrir a classe)"),
             qPrintable(erros));
    const QString versao = "versão do banco: " + QString::number(versao_do_banco_dos_programas());
    QVERIFY2(saida.endsWith(versao + " (não concluída)\n"), qPrintable(saida));

    const QByteArray conteudo = (arquivo + "=SYSDBA=x").toUtf8();
    const QStringList oferecidos{"MenuSelecionaAnoLetivo", "CursoDoAnoLetivo", "MontaClasse", "Ficha"};
    const QStringList outros{"MenuCadastroAlunos", "AtribuiAulas", "Matriculas", "LanctoAlunosDesistente",
                             "LancaDispensa", "Rematricula", "RemanejamentoAlunos", "DesfazRemanejamento",
                             "TransferenciaDeAlunos", "DesfazTransferencia"};
    {
        DialogosTeste d;
        QVERIFY(inicia_com(&conteudo, d, [&] {
            QVERIFY(banco_por_concluir());
            define_perfil(perfil_regular());
            FrmPrincipal p;
            QCOMPARE(d.mensagens(), QStringList{mensagem_banco_por_concluir(
                                        {"Selecionar Ano Letivo", "Cursos do ano letivo", "Montagem de classes",
                                         "Ficha de notas e faltas"})});
            ano_letivo_atual = 2024;
            p.verifica_ano();
            for (const QString& item : oferecidos)
                QVERIFY2(p.item(item)->isEnabled(), qPrintable(item));
            for (const QString& item : outros) {
                QVERIFY2(!p.item(item)->isEnabled(), qPrintable(item));
                QVERIFY(!p.executa_item(item));
            }
            for (int n : {1, 4, 5})  // the register, the lessons, the enrollments
                QVERIFY(!p.findChild<QLabel*>(QString("Image%1").arg(n))->isEnabled());

            FrmPrincipalCadastro cadastro;
            QVERIFY(cadastro.item("Cadusuario")->isEnabled());
            for (const char* item : {"Cadescola", "professor", "Curso", "IniciaAnoLetivo", "ConfiguraBanco"}) {
                QVERIFY2(!cadastro.item(item)->isEnabled(), item);
                QVERIFY(!cadastro.executa_item(item));
            }
            // modinf has no grade sheet: the undo of a class's promotion reopens it there
            define_perfil(perfil_infantil());
            {
                FrmPrincipal infantil;
                infantil.verifica_ano();
                QVERIFY2(d.ultima().endsWith("Montagem de classes, Promoção de classes.\n\nDepois de corrigi-los, "
                                             "feche os programas do Velinor e execute banco/atualiza_banco.sh de novo."),
                         qPrintable(d.ultima()));
                QVERIFY(infantil.findChild<QLabel*>("Image6")->isEnabled());
                QVERIFY(!infantil.item("Matriculas")->isEnabled());
            }
            define_perfil(perfil_regular());
            QCOMPARE(d.janelas_abertas, QStringList());

            // the grade sheet of the class reopens it
            codigo_curso_escolhido = 1;
            Ficha f;
            QVERIFY(f.ok);
            f.botao("Reabrir")->click();
            QCOMPARE(d.ultima(), QString("Ok! A classe está ativa novamente!"));
        }));
    }
    {
        // modcon mends nothing: it says so and opens nothing
        DialogosTeste d;
        define_pasta_programas(banco.pasta());
        QVERIFY(grava_arquivo_conexao(banco.pasta(), {arquivo, "SYSDBA", "x"}));
        QCOMPARE(executa_modcon(), 1);
        define_pasta_programas({});
        QCOMPARE(d.mensagens(), QStringList{mensagem_banco_por_concluir({})});
        QVERIFY(d.janelas_abertas.isEmpty());
    }
    QCOMPARE(atualiza_banco(arquivo, &saida, &erros), 0);
    QCOMPARE(saida, versao + "\n");
    QCOMPARE(erros, QString());
    DialogosTeste d;
    QVERIFY(inicia_com(&conteudo, d, [&] {
        QVERIFY(!banco_por_concluir());
        define_perfil(perfil_regular());
        FrmPrincipal p;
        ano_letivo_atual = 2024;
        p.verifica_ano();
        for (const QStringList& itens : {oferecidos, outros})
            for (const QString& item : itens)
                QVERIFY2(p.item(item)->isEnabled(), qPrintable(item));
        QCOMPARE(conta("select count(*) from alunos_classe where csituacao = 'Cursando'"), 1);
    }));
    QVERIFY(d.mensagens().isEmpty());
    zera_globais();
}

QTEST_MAIN(TesteInicio)
#include "test_inicio.moc"
