// Start-up from path.txt (embedded and through a Firebird server) and the main window's year selection.
#include "apoio/apoio.h"
#include "escola/frm_principal.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/inicio.h"
#include "nucleo/perfil.h"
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
};

static QString DADOS_TESTE_SENHA = "senha-de-teste";

// Runs the start-up against a path.txt with the given content in a folder of its own; no_principal runs
// where the program would show its first window. False when the start-up failed (and na_falha ran).
static bool inicia_com(const QByteArray* conteudo, DialogosTeste& d, const std::function<void()>& no_principal = {})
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

QTEST_MAIN(TesteInicio)
#include "test_inicio.moc"
