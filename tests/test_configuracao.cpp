// The database-access window and modcad's start-up: what it reads from path.txt, what "&Ok" writes,
// what "&Cancelar" leaves, a folder that cannot be written, and the stored password never shown.
#include "apoio/apoio.h"
#include "cadastros/frm_configuracao.h"
#include "cadastros/frm_principal_cadastro.h"
#include "nucleo/banco.h"
#include "nucleo/inicio.h"
#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Test passwords: compared with QVERIFY only, so that a failure never prints them.
const QByteArray SENHA = "Guardada#1";

// A program folder with path.txt holding the given bytes (or no file), made the programs' folder.
struct PastaPrograma {
    QTemporaryDir dir;
    explicit PastaPrograma(const QByteArray* conteudo)
    {
        // A null pointer leaves the folder without path.txt, which is the "ausente" case, while a
        // non-null empty array still creates an empty file.
        if (conteudo) {
            QFile f(arquivo());
            f.open(QIODevice::WriteOnly);
            f.write(*conteudo);
        }
        // The program folder is pointed here only after path.txt is complete, so a window built
        // next reads the final bytes.
        define_pasta_programas(dir.path());
    }
    // The destructor body runs before the member dir is destroyed, so the programs' folder is
    // reset while the folder still exists and no later test sees a path that is about to vanish.
    ~PastaPrograma() { define_pasta_programas({}); }
    QString arquivo() const { return dir.filePath("path.txt"); }
    QByteArray conteudo() const
    {
        QFile f(arquivo());
        // A missing or unreadable file yields the marker "<ausente>", which equals no expected
        // content, so a comparison fails instead of matching an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
};

// Every text the window shows: boxes, labels, list and combo items, button captions.
QStringList textos_visiveis(QWidget* janela)
{
    QStringList t;
    // Both text() and displayText() are taken because in Password mode displayText holds mask
    // characters, so a secret shown through either one is caught.
    for (auto* c : janela->findChildren<QLineEdit*>())
        t << c->text() << c->displayText();
    for (auto* c : janela->findChildren<QLabel*>())
        t << c->text();
    for (auto* c : janela->findChildren<QAbstractButton*>())
        t << c->text();
    for (auto* c : janela->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
    for (auto* c : janela->findChildren<QListWidget*>())
        for (int i = 0; i < c->count(); ++i)
            t << c->item(i)->text();
    return t;
}

// Returns the permission bits, for example 0600 for owner read and write, or -1 when stat fails.
// QFile::encodeName gives the local 8-bit path that stat needs.
int modo(const QString& arquivo)
{
    struct stat s {};
    return ::stat(QFile::encodeName(arquivo).constData(), &s) == 0 ? int(s.st_mode & 0777) : -1;
}

bool algum_contem(const QStringList& textos, const QByteArray& segredo)
{
    // An empty secret is contained in every string, so it never counts as found. For example, the
    // row "sem = ganha dois campos" writes "/d/v.fdb==", whose third field is empty, so its
    // message check passes without testing anything.
    for (const QString& t : textos)
        if (!segredo.isEmpty() && t.contains(QString::fromLatin1(segredo)))
            return true;
    return false;
}

// Makes a folder unwritable, for root too (immutable flag); false when this system cannot.
bool trava_pasta(const QString& pasta, bool travar)
{
    // Locking leaves the owner only read and execute. Unlocking restores write, which
    // QTemporaryDir also needs to remove the folder afterwards.
    QFile::setPermissions(pasta, travar ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores permission bits, so for root the immutable flag is set or cleared with chattr.
    // Its exit status is not checked, because the probe below decides.
    if (geteuid() == 0)
        QProcess::execute("chattr", {travar ? "+i" : "-i", pasta});
    if (!travar)
        return true;
    // This is a probe: if a file can still be created, locking did not work on this system, so the
    // file is removed and false makes the caller skip.
    QFile teste(pasta + "/.teste-gravacao");
    if (teste.open(QIODevice::WriteOnly)) {
        teste.remove();
        return false;
    }
    return true;
}

}  // namespace

// Each slot with a _data twin runs once per row added there, and QFETCH reads that row's columns
// by name and type.
class TesteConfiguracao : public QObject {
    Q_OBJECT
private slots:
    void abre_com_o_arquivo_data();
    void abre_com_o_arquivo();
    void ok_grava_o_arquivo_data();
    void ok_grava_o_arquivo();
    void saidas_sem_gravar_data();
    void saidas_sem_gravar();
    void pasta_sem_gravacao();
    void campo_com_igual_nao_grava();
    void listas_escolhem_o_arquivo();
    void inicio_sem_banco_abre_configuracao_data();
    void inicio_sem_banco_abre_configuracao();
    void principal_do_modcad();
};

void TesteConfiguracao::abre_com_o_arquivo_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QString>("usuario");
    // Each row gives whether path.txt exists, its bytes, and the path and user expected in Text1
    // and Text2. The password box is expected blank in every row.
    QTest::newRow("tres campos") << true << ("/d/v.fdb=SYSDBA=" + SENHA) << "/d/v.fdb" << "SYSDBA";
    QTest::newRow("fim de linha") << true << ("/d/v.fdb=SYSDBA=" + SENHA + "\r\n") << "/d/v.fdb" << "SYSDBA";
    QTest::newRow("sem =") << true << QByteArray("/d/v.fdb") << "/d/v.fdb" << "";
    // Only the first three '='-separated fields are used, so "a=b=<senha>=quarto" gives a and b
    // and the fourth field is dropped.
    QTest::newRow("quarto campo") << true << ("a=b=" + SENHA + "=quarto") << "a" << "b";
    QTest::newRow("vazio") << true << QByteArray() << "" << "";
    QTest::newRow("ausente") << false << QByteArray() << "" << "";
    // The file bytes are 8-bit Latin-1, so the expected texts are built from UTF-8 literals
    // holding the same characters; this checks that the read uses Latin-1 and not UTF-8.
    QTest::newRow("acentos latin-1") << true << QByteArray("C:\\Dados\\Escola\xe7\xe3o.fdb=Jo\xe3o=x")
                                    << QString::fromUtf8("C:\\Dados\\Escolação.fdb") << QString::fromUtf8("João");
}

void TesteConfiguracao::abre_com_o_arquivo()
{
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, fonte);
    QFETCH(QString, usuario);
    DialogosTeste d;
    // The folder is set before the window is constructed, because the fields are checked right
    // after construction with nothing else called.
    PastaPrograma p(existe ? &conteudo : nullptr);
    FrmConfiguracao j;
    QCOMPARE(j.Text1->text(), fonte);
    QCOMPARE(j.Text2->text(), usuario);
    QVERIFY(j.Text3->text().isEmpty());
    QCOMPARE(j.Text3->echoMode(), QLineEdit::Password);
    QVERIFY(!algum_contem(textos_visiveis(&j), SENHA));
    QVERIFY(d.registros.isEmpty());   // opens without a message, even without a file
    // Opening alone must not rewrite the file: when the file existed, its bytes are unchanged.
    QVERIFY(!existe || p.conteudo() == conteudo);
}

void TesteConfiguracao::ok_grava_o_arquivo_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("antes");
    QTest::addColumn<QString>("fonte");     // typed over Text1 (null: left as read)
    QTest::addColumn<QString>("usuario");   // typed over Text2 (null: left as read)
    QTest::addColumn<QString>("senha");     // typed into Text3
    QTest::addColumn<QByteArray>("depois");
    // A null QString means "leave the field as read". The empty literal "" is not null, so it
    // clears the field, as in "campos vazios gravados".
    const QString nada;
    // Typing nothing into Text3 keeps the stored password, so "nada mudado" writes back exactly
    // the bytes it read.
    QTest::newRow("nada mudado") << true << ("/d/v.fdb=SYSDBA=" + SENHA) << nada << nada << ""
                                 << ("/d/v.fdb=SYSDBA=" + SENHA);
    // The kept third field is written as read, including its trailing CR LF.
    QTest::newRow("senha com fim de linha mantida") << true << ("/d/v.fdb=SYSDBA=" + SENHA + "\r\n") << nada
                                                    << nada << "" << ("/d/v.fdb=SYSDBA=" + SENHA + "\r\n");
    QTest::newRow("quarto campo cai") << true << ("a=b=" + SENHA + "=quarto") << nada << nada << ""
                                      << ("a=b=" + SENHA);
    // A line without '=' is written back with three fields, with the missing user and password
    // left empty.
    QTest::newRow("sem = ganha dois campos") << true << QByteArray("/d/v.fdb") << nada << nada << ""
                                             << QByteArray("/d/v.fdb==");
    QTest::newRow("ausente e criado") << false << QByteArray() << "/n/v.fdb" << "SYSDBA" << "Nova Senha"
                                      << QByteArray("/n/v.fdb=SYSDBA=Nova Senha");
    // A typed password is written exactly as typed, with its leading, inner and trailing spaces
    // and its mixed case kept.
    QTest::newRow("senha digitada exata") << true << ("a=b=" + SENHA) << nada << nada << " mIxTo  "
                                          << QByteArray("a=b= mIxTo  ");
    QTest::newRow("campos vazios gravados") << true << ("a=b=" + SENHA) << "" << "" << ""
                                            << ("==" + SENHA);
    QTest::newRow("fonte e usuario novos") << true << ("a=b=" + SENHA) << "srv:/x/y.fdb" << "ana" << ""
                                           << ("srv:/x/y.fdb=ana=" + SENHA);
    // Bytes above ASCII and a control byte come back unchanged, so reading and writing use the
    // same 8-bit encoding.
    QTest::newRow("bytes latin-1") << true << QByteArray("\xe7=\xe3=\xff\x01") << nada << nada << ""
                                   << QByteArray("\xe7=\xe3=\xff\x01");
}

void TesteConfiguracao::ok_grava_o_arquivo()
{
    QFETCH(bool, existe);
    QFETCH(QByteArray, antes);
    QFETCH(QString, fonte);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QByteArray, depois);
    DialogosTeste d;
    PastaPrograma p(existe ? &antes : nullptr);
    FrmConfiguracao j;
    if (!fonte.isNull())
        j.Text1->setText(fonte);
    if (!usuario.isNull())
        j.Text2->setText(usuario);
    // The password is typed as key events, as a user would enter it; an empty string types nothing
    // and so keeps the stored password.
    QTest::keyClicks(j.Text3, senha);
    j.Command1->click();
    QVERIFY(p.conteudo() == depois);
    // After any successful save the file is owner read and write only, whether it was newly
    // created or already existed.
    QCOMPARE(modo(p.arquivo()), 0600);
    QCOMPARE(d.mensagens(), QStringList{"Ok! atualização concluída com sucesso!"});
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    QCOMPARE(j.result(), int(QDialog::Accepted));
    // The saved password is the third '='-separated field of depois. It must not appear in any
    // message.
    QVERIFY(!algum_contem(d.mensagens(), depois.split('=').value(2)));
}

void TesteConfiguracao::saidas_sem_gravar_data()
{
    QTest::addColumn<QString>("saida");
    QTest::newRow("Cancelar") << "cancelar";
    QTest::newRow("Esc nao fecha, Cancelar depois") << "esc";
    QTest::newRow("Enter nao grava, Cancelar depois") << "enter";
}

void TesteConfiguracao::saidas_sem_gravar()
{
    QFETCH(QString, saida);
    const QByteArray antes = "/d/v.fdb=SYSDBA=" + SENHA + "\r\n";
    DialogosTeste d;
    PastaPrograma p(&antes);
    // ReadOther is added, a bit that a save leaving 0600 would drop, so the final check can tell
    // whether the file was rewritten at all.
    QFile::setPermissions(p.arquivo(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const QDateTime quando = QFileInfo(p.arquivo()).lastModified();
    bool rodou = false;
    // The handler is queued for the dialog that abre_janela opens. It changes every field before
    // trying the exit, so any write would show in the file.
    d.janelas.enqueue([&](QDialog* janela) {
        auto* j = static_cast<FrmConfiguracao*>(janela);
        j->Text1->setText("/outro/lugar.fdb");
        j->Text2->setText("outro");
        QTest::keyClicks(j->Text3, "digitada");
        if (saida == "esc")
            QTest::keyClick(j->Text2, Qt::Key_Escape);
        if (saida == "enter")
            QTest::keyClick(j->Text3, Qt::Key_Return);
        // In the "cancelar" row nothing was pressed yet, so this only shows that the handler ran.
        rodou = !j->isHidden();   // still open after Esc or Enter
        j->Command2->click();
    });
    // Rejected means the window closed only through Command2, after the Esc or Enter attempt.
    QCOMPARE(abre_janela<FrmConfiguracao>(), int(QDialog::Rejected));
    QVERIFY(rodou);
    QVERIFY(p.conteudo() == antes);
    QCOMPARE(QFileInfo(p.arquivo()).lastModified(), quando);
    QVERIFY(QFile::permissions(p.arquivo()) & QFileDevice::ReadOther);   // not even rewritten
    QVERIFY(d.registros.isEmpty());
}

void TesteConfiguracao::pasta_sem_gravacao()
{
    const QByteArray antes = "/d/v.fdb=SYSDBA=" + SENHA;
    DialogosTeste d;
    PastaPrograma p(&antes);
    if (!trava_pasta(p.dir.path(), true))
        QSKIP("this system cannot make a folder unwritable");
    FrmConfiguracao j;
    // The window is shown so that the final isVisible check can prove the failed save did not
    // close it.
    j.show();
    j.Text1->setText("/novo/v.fdb");
    QTest::keyClicks(j.Text3, "outra");
    j.Command1->click();
    const QByteArray depois = p.conteudo();
    // The file and the listing are read before unlocking, and unlocking comes before any QVERIFY.
    // A failing check returns at once and would otherwise leave a folder QTemporaryDir cannot
    // delete.
    const QStringList arquivos = QDir(p.dir.path()).entryList(QDir::Files | QDir::Hidden);
    trava_pasta(p.dir.path(), false);
    QVERIFY(depois == antes);
    QCOMPARE(arquivos, QStringList{"path.txt"});     // no temporary left behind
    QCOMPARE(d.mensagens().size(), 1);
    QVERIFY(d.ultima().startsWith("Não foi possível gravar o arquivo de configuração"));
    QVERIFY(d.ultima().contains("O arquivo não foi alterado."));
    // Neither the stored password nor the typed one may appear in the error text.
    QVERIFY(!algum_contem(d.mensagens(), SENHA) && !algum_contem(d.mensagens(), "outra"));
    QVERIFY(j.isVisible());                          // the window stays open for another try
    QCOMPARE(j.Text1->text(), QString("/novo/v.fdb"));
}

void TesteConfiguracao::campo_com_igual_nao_grava()
{
    const QByteArray antes = "a=b=" + SENHA;
    // Values 0, 1 and 2 select Text1, Text2 and Text3. Each field gets its own folder, window and
    // message record.
    for (int campo = 0; campo < 3; ++campo) {
        DialogosTeste d;
        PastaPrograma p(&antes);
        FrmConfiguracao j;
        j.show();
        QLineEdit* caixa = campo == 0 ? j.Text1 : campo == 1 ? j.Text2 : j.Text3;
        // An '=' inside any field would split into extra fields on the next read. The save must
        // therefore be refused with one message quoting "=", the file kept and the window left
        // open.
        caixa->setText("x=y");
        j.Command1->click();
        QVERIFY(p.conteudo() == antes);
        QCOMPARE(d.mensagens().size(), 1);
        QVERIFY(d.ultima().contains("\"=\""));
        QVERIFY(j.isVisible());
    }
}

void TesteConfiguracao::listas_escolhem_o_arquivo()
{
    const QByteArray antes = "/velho/v.fdb=ana=" + SENHA;
    DialogosTeste d;
    PastaPrograma p(&antes);
    QTemporaryDir dados;
    QDir(dados.path()).mkpath("sub/interna");
    // Two names match the database pattern, one through an upper-case extension. One name does not
    // match, and one lies in a subfolder, so it must not show at the top level.
    for (const char* nome : {"escola.fdb", "outra.FDB", "leia.txt", "sub/dentro.fdb"}) {
        QFile f(dados.filePath(nome));
        f.open(QIODevice::WriteOnly);
    }
    FrmConfiguracao j;
    QVERIFY(j.Drive1->findData("/") >= 0);                           // the file-system root is a drive
    QCOMPARE(j.pasta_atual(), QDir::cleanPath(QDir::currentPath()));  // starts on the current folder
    j.muda_pasta(dados.path());
    QStringList arquivos;
    for (int i = 0; i < j.File1->count(); ++i)
        arquivos << j.File1->item(i)->text();
    QCOMPARE(arquivos, (QStringList{"escola.fdb", "outra.FDB"}));   // the pattern ignores case
    // the folder list: the path down to the folder, then its subfolder; opening it moves the file list
    QListWidgetItem* sub = j.Dir1->item(j.Dir1->count() - 1);
    // trimmed() because the folder list may indent entries to show depth.
    QCOMPARE(sub->text().trimmed(), QString("sub"));
    emit j.Dir1->itemActivated(sub);
    QCOMPARE(j.pasta_atual(), dados.filePath("sub"));
    QCOMPARE(j.File1->count(), 1);
    QCOMPARE(j.File1->item(0)->text(), QString("dentro.fdb"));
    // back up through the path entry of the parent
    emit j.Dir1->itemActivated(j.Dir1->item(j.Dir1->currentRow() - 1));
    QCOMPARE(j.pasta_atual(), QDir::cleanPath(dados.path()));
    // Clicking a file puts its full path in Text1; Text2 keeps the user read from path.txt.
    emit j.File1->itemClicked(j.File1->item(0));
    QCOMPARE(j.Text1->text(), dados.filePath("escola.fdb"));
    QCOMPARE(j.Text2->text(), QString("ana"));
    // a folder that is gone: empty lists, the window still answers
    j.muda_pasta(dados.filePath("nao-existe"));
    QCOMPARE(j.File1->count(), 0);
    j.muda_drive("/");
    QCOMPARE(j.pasta_atual(), QString("/"));
    QVERIFY(j.Dir1->count() > 0);
    // Saving after the lists moved to "/" still writes the file chosen earlier. No password was
    // typed, so the stored one is kept, and toLatin1 matches the file's 8-bit encoding.
    j.Command1->click();
    QVERIFY(p.conteudo() == (dados.filePath("escola.fdb") + "=ana=").toLatin1() + SENHA);
}

void TesteConfiguracao::inicio_sem_banco_abre_configuracao_data()
{
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::newRow("sem arquivo") << false << QByteArray();
    // Only two fields, so there is no password.
    QTest::newRow("dois campos") << true << QByteArray("/tmp/x.fdb=SYSDBA");
    QTest::newRow("banco inexistente") << true << QByteArray("/nao/existe/v.fdb=SYSDBA=x");
}

void TesteConfiguracao::inicio_sem_banco_abre_configuracao()
{
    QFETCH(bool, existe);
    QFETCH(QByteArray, conteudo);
    DialogosTeste d;
    PastaPrograma p(existe ? &conteudo : nullptr);
    // the user points the file at another database; the program still ends
    d.janelas.enqueue([](QDialog* janela) {
        auto* j = static_cast<FrmConfiguracao*>(janela);
        j->Text1->setText("/outro/v.fdb");
        j->Command1->click();
    });
    // A nonzero result means start-up still failed, even though the configuration was saved.
    QVERIFY(executa_modcad() != 0);
    QCOMPARE(d.mensagens(), (QStringList{MSG_BANCO_NAO_LOCALIZADO, "Ok! atualização concluída com sucesso!"}));
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    // The configuration window is the only window opened, and the main window never appears.
    QCOMPARE(d.janelas_abertas, QStringList{"frmConfiguracao"});
    QVERIFY(p.conteudo().startsWith("/outro/v.fdb="));
    // A failed start leaves no connection open.
    QVERIFY(!conexao_aberta());
}

void TesteConfiguracao::principal_do_modcad()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    // The fixture's connection is closed, so executa_modcad has to open its own from path.txt.
    fecha_conexao();
    const QByteArray conteudo = (banco.arquivo() + "=SYSDBA=x").toUtf8();
    DialogosTeste d;
    PastaPrograma p(&conteudo);
    QStringList vistos;
    // A zero-time timer fires only once the event loop started by executa_modcad processes events,
    // so the checks run against the windows that exist by then.
    QTimer::singleShot(0, [&] {
        auto* principal = qobject_cast<FrmPrincipalCadastro*>(
            [] { for (QWidget* w : QApplication::topLevelWidgets()) if (w->objectName() == "FrmPrincipal") return w; return (QWidget*)nullptr; }());
        if (!principal)
            return QApplication::exit(99);
        vistos << principal->windowTitle() << principal->texto_status(1) << principal->texto_status(2)
               << principal->item("CadEscolaExterna")->shortcut().toString()
               << principal->item("Cadescola")->shortcut().toString();
        principal->item("ConfiguraBanco")->trigger();
        // Closing the main window is what lets executa_modcad return 0.
        principal->close();
    });
    QCOMPARE(executa_modcad(), 0);
    QCOMPARE(vistos, (QStringList{"Velinor - Módulo de Cadastro", "Velinor - Programa para controle escolar",
                                  "Módulo de cadastro", "Ctrl+S", "Ctrl+E"}));
    QCOMPARE(d.janelas_abertas, (QStringList{"frmConfiguracao"}));
    QCOMPARE(titulo_programa(), QString("VLN_CADASTROS"));
    QVERIFY(d.mensagens().isEmpty());
}

QTEST_MAIN(TesteConfiguracao)
#include "test_configuracao.moc"
