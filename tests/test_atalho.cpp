// The launcher: login against the users table, the list of module programs and starting them, the
// start-up roads, and the terminal tool that stores the first user of a new database.
#include "apoio/apoio.h"
#include "atalho/atalho.h"
#include "atalho/form1.h"
#include "atalho/frm_login.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/inicio.h"
#include "nucleo/senha.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>
#include <sys/inotify.h>
#include <unistd.h>

namespace {
const QString MSG_INCORRETOS = "Dados incorretos!";

// Stores a user the way the users register does: name and password in proper case, the password hashed.
void usuario(const QString& nome, const QString& senha)
{
    QVERIFY(executa_comando("insert into usuarios (cnome, csenha) values (?, ?)",
                            {nome_proprio(nome), gera_hash_senha(nome_proprio(senha))}));
}

// A row stored before the hashing: the proper-cased password in plain text.
void usuario_antigo(const QString& nome, const QString& senha)
{
    QVERIFY(executa_comando("insert into usuarios (cnome, csenha) values (?, ?)", {nome, senha}));
}

// Every row of usuarios, to show that nothing was written.
QVector<QVariantList> usuarios()
{
    Registros r;
    r.abre("select ncodigo, cnome, csenha from usuarios order by ncodigo");
    return r.linhas();
}

Form1* lista_aberta()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "Form1" && w->isVisible())
            return static_cast<Form1*>(w);
    return nullptr;
}

// Types into the login dialog and presses "&Ok".
void entra(QDialog* j, const QString& nome, const QString& senha)
{
    j->findChild<QLineEdit*>("Text1")->setText(nome);
    j->findChild<QLineEdit*>("Text2")->setText(senha);
    j->findChild<QPushButton*>("Command1")->click();
}

QStringList marcas(const QDir& pasta, const QString& tipo)
{
    return pasta.entryList({"*." + tipo}, QDir::Files);
}

// Copies a program into a folder of its own under another name.
bool copia_programa(const QString& origem, const QString& pasta, const QString& nome)
{
    const QString destino = QDir(pasta).filePath(nome);
    return QFile::copy(origem, destino) &&
           QFile::setPermissions(destino, QFile::permissions(origem) | QFileDevice::ExeOwner);
}

// Runs cria_usuario from a folder whose path.txt names the test database, with the given terminal input.
struct Execucao {
    int codigo = -1;
    QString saida;
};
Execucao cria_usuario(const QString& pasta, const QByteArray& entrada)
{
    QProcess p;
    p.start(QDir(pasta).filePath("cria_usuario"), {});
    if (!p.waitForStarted())
        return {};
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError())};
}
}

class TesteAtalho : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void confere_login_data();
    void confere_login();
    void login_recusado_fica_aberto();
    void login_com_falha_do_banco();
    void login_cancelado_data();
    void login_cancelado();
    void lista_dos_modulos();
    void inicia_programas();
    void marcas_aparecem_inteiras();
    void programa_que_nao_inicia_data();
    void programa_que_nao_inicia();
    void banco_nao_localizado();
    void inicio_completo();
    void primeiro_usuario();

private:
    std::unique_ptr<BancoTeste> banco;
    QString hash_ana;   // the stored hash of Ana Maria's password
};

void TesteAtalho::initTestCase()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->ok());
    usuario("ana maria", "segredo forte");
    usuario("d'avila", "pa'ss 100%");
    usuario_antigo("Jose", "Antiga");
    // A second user of one name, whatever its case, is refused: one name, one password.
    usuario("Rui", "Primeira");
    QVERIFY(!executa_comando("insert into usuarios (cnome, csenha) values (?, ?)", {"RUI", gera_hash_senha("Segunda")}));
    QCOMPARE(codigo_do_erro(erro_banco()), QString("-803"));
    hash_ana = consulta("select csenha from usuarios where cnome = 'Ana Maria'").toString();
    QVERIFY(hash_ana.startsWith("$argon2id$"));
}

void TesteAtalho::cleanup()
{
    define_pasta_programas({});
    if (!conexao_aberta())
        QVERIFY(abre_conexao({banco->arquivo(), "SYSDBA", "teste"}));
}

void TesteAtalho::confere_login_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("como gravado") << "Ana Maria" << "Segredo Forte" << true;
    QTest::newRow("nome minusculo, senha maiuscula") << "ana maria" << "SEGREDO FORTE" << true;
    QTest::newRow("misturado") << "aNA mARIA" << "sEGREDO fORTE" << true;
    QTest::newRow("senha errada") << "Ana Maria" << "Segredo" << false;
    QTest::newRow("senha com espaco a mais") << "Ana Maria" << "Segredo Forte " << false;
    QTest::newRow("nome desconhecido") << "Ninguem" << "Segredo Forte" << false;
    QTest::newRow("senha de outro usuario") << "Ana Maria" << "Antiga" << false;
    QTest::newRow("texto puro antigo") << "jose" << "antiga" << true;
    QTest::newRow("texto puro, senha errada") << "Jose" << "Antigas" << false;
    QTest::newRow("apostrofos") << "D'AVILA" << "PA'SS 100%" << true;
    QTest::newRow("apostrofos, senha errada") << "D'avila" << "Pa'ss" << false;
    QTest::newRow("mesmo nome, primeira") << "rui" << "primeira" << true;
    QTest::newRow("mesmo nome, segunda recusada") << "rui" << "segunda" << false;
    QTest::newRow("o hash digitado como senha") << "Ana Maria" << hash_ana << false;
    QTest::newRow("vazios") << "" << "" << false;
    QTest::newRow("nome longo demais") << QString(80, 'a') << "x" << false;
    QTest::newRow("sql no nome") << "' or '1'='1" << "' or '1'='1" << false;
    QTest::newRow("sql apos o nome") << "Ana Maria' --" << "x" << false;
    QTest::newRow("sql na senha") << "Ana Maria" << "' or 1=1 --" << false;
    QTest::newRow("sql na senha, antigo") << "Jose" << "x' or csenha like '%" << false;
    QTest::newRow("porcento no nome") << "%" << "%" << false;
    QTest::newRow("porcento e sublinhado") << "Ana%" << "Segredo Forte" << false;
    QTest::newRow("curinga no nome") << "_na Maria" << "Segredo Forte" << false;
    QTest::newRow("comando no nome") << "x'; delete from usuarios; --" << "x" << false;
}

void TesteAtalho::confere_login()
{
    QFETCH(QString, nome);
    QFETCH(QString, senha);
    QFETCH(bool, aceito);
    const auto antes = usuarios();
    QCOMPARE(::confere_login(nome, senha), aceito ? ResultadoLogin::Aceito : ResultadoLogin::Recusado);
    QCOMPARE(usuarios(), antes);
}

void TesteAtalho::login_recusado_fica_aberto()
{
    DialogosTeste d;
    const auto antes = usuarios();
    bool aberto_apos_recusas = false;
    QString texto_mantido;
    d.janelas.enqueue([&](QDialog* j) {
        entra(j, "Ana Maria", "errada");
        entra(j, "Ninguem Aqui", "Segredo Forte");
        entra(j, "' or ''='", "' or ''='");
        aberto_apos_recusas = j->isVisible() && !login_valido;
        texto_mantido = j->findChild<QLineEdit*>("Text1")->text();
        entra(j, "jose", "ANTIGA");
    });
    const auto lista = login_e_lista();
    QVERIFY(aberto_apos_recusas);
    QCOMPARE(texto_mantido, QString("' or ''='"));
    QCOMPARE(d.janelas_abertas, QStringList{"FrmLogin"});
    // a wrong password and an unknown name give the same message, under the login's own title
    QCOMPARE(d.mensagens(), QStringList(3, MSG_INCORRETOS));
    for (const auto& m : d.registros) {
        QCOMPARE(m.titulo, QString("Velnior"));
        QCOMPARE(m.icone, Icone::Informacao);
    }
    QVERIFY(login_valido);
    QVERIFY(lista);
    QCOMPARE(lista_aberta(), lista.get());
    // the plain-text row was accepted as it is: the login writes nothing
    QCOMPARE(usuarios(), antes);
}

void TesteAtalho::login_com_falha_do_banco()
{
    DialogosTeste d;
    bool aberto_apos_falha = false;
    d.janelas.enqueue([&](QDialog* j) {
        fecha_conexao();
        entra(j, "Ana Maria", "Segredo Forte");
        aberto_apos_falha = j->isVisible() && !login_valido;
        // the database is back: the same dialog now accepts
        abre_conexao({banco->arquivo(), "SYSDBA", "teste"});
        j->findChild<QPushButton*>("Command1")->click();
    });
    const auto lista = login_e_lista();
    QVERIFY(aberto_apos_falha);
    QCOMPARE(d.mensagens().size(), 1);
    QVERIFY2(d.ultima().startsWith("Não foi possível ler os usuários"), qPrintable(d.ultima()));
    QVERIFY(!d.mensagens().contains(MSG_INCORRETOS));
    QVERIFY(lista);
}

void TesteAtalho::login_cancelado_data()
{
    QTest::addColumn<QString>("como");
    QTest::newRow("&Cancelar") << "cancelar";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("fechar") << "fechar";
}

void TesteAtalho::login_cancelado()
{
    QFETCH(QString, como);
    DialogosTeste d;
    d.janelas.enqueue([&](QDialog* j) {
        // the right user typed, and still cancelled
        j->findChild<QLineEdit*>("Text1")->setText("Ana Maria");
        j->findChild<QLineEdit*>("Text2")->setText("Segredo Forte");
        if (como == "cancelar")
            j->findChild<QPushButton*>("Command2")->click();
        else if (como == "esc")
            QTest::keyClick(j->findChild<QLineEdit*>("Text2"), Qt::Key_Escape);
        else
            j->close();
    });
    const auto lista = login_e_lista();
    QVERIFY(!lista);
    QVERIFY(!login_valido);
    QVERIFY(!lista_aberta());
    QVERIFY(d.mensagens().isEmpty());
}

void TesteAtalho::lista_dos_modulos()
{
    Form1 f;
    f.show();
    auto* List1 = f.findChild<QListWidget*>("List1");
    auto* Label2 = f.findChild<QLabel*>("Label2");
    QStringList entradas;
    for (int i = 0; i < List1->count(); ++i)
        entradas << List1->item(i)->text();
    QCOMPARE(entradas, (QStringList{"Módulo de Cadastro", "Módulo ETR", "Módulo Regular", "Módulo Infantil",
                                    "Módulo de Consultas Globais"}));
    QCOMPARE(List1->currentRow(), 0);
    QVERIFY(List1->currentItem()->isSelected());
    QCOMPARE(Label2->text(), QString("Use essa opção para realizar os cadastros que serão utilizados por todo o "
                                     "contexto do sistema tais como: professores, escolas, disciplinas e etc..."));
    // the arrow keys move the selection and the description follows; the window keeps its size
    const QSize tamanho = f.size();
    List1->setFocus();
    QTest::keyClick(List1, Qt::Key_Down);
    QCOMPARE(List1->currentRow(), 1);
    QCOMPARE(Label2->text(), QString("Este módulo suporta:\n\n- Ensino fundamental regular: De 5ª a 8ª série\n"
                                     " - Ensino médio regular: Da 1ª a 3ª série\n"
                                     " - Ensino Fundamental Eja: Da 1ª a 8ª série\n"
                                     " - Ensino médio Eja: Da 1ª a 3ª série\n - Cursos Técnicos"));
    QCOMPARE(f.size(), tamanho);
    QTest::keyClick(List1, Qt::Key_End);
    QCOMPARE(Label2->text(), QString("Este módulo suporta:\n\nConsultas gerais sobre as alunos, cursos e séries de "
                                     "todos os módulos acima"));
    // a click on an entry shows its description
    QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, List1->visualItemRect(List1->item(3)).center());
    QCOMPARE(Label2->text(), QString("Este módulo suporta:\n\n- Ensino infantil geral"));
    QCOMPARE(modulos_programas().size(), 5);
}

void TesteAtalho::inicia_programas()
{
    QTemporaryDir pasta;
    const QDir dir(pasta.path());
    QVERIFY(copia_programa(VELINOR_PROGRAMA_TESTE, pasta.path(), modulos_programas()[2].arquivo));
    define_pasta_programas(pasta.path());
    // the stand-ins run until released, also when a check below fails
    const auto libera = [&] { QFile(dir.filePath("liberar")).open(QIODevice::WriteOnly); };
    const auto ao_sair = qScopeGuard(libera);
    DialogosTeste d;
    {
        Form1 f;
        f.show();
        auto* List1 = f.findChild<QListWidget*>("List1");
        List1->setCurrentRow(2);   // Módulo Regular
        // "Acessar", Enter in the list and a double-click on the entry each start one process
        f.findChild<QPushButton*>("Command1")->click();
        List1->setFocus();
        QTest::keyClick(List1, Qt::Key_Return);
        const QPoint ponto = List1->visualItemRect(List1->item(2)).center();
        QTest::mouseClick(List1->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(List1->viewport(), Qt::LeftButton, {}, ponto);
        QTRY_COMPARE_WITH_TIMEOUT(marcas(dir, "iniciado").size(), 3, 15000);
        // all three run at once: the launcher waited for none of them
        QVERIFY(marcas(dir, "terminado").isEmpty());
        for (const QString& m : marcas(dir, "iniciado")) {
            QVERIFY(m.startsWith(modulos_programas()[2].arquivo + "."));
            QFile f(dir.filePath(m));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("0"));   // no arguments
        }
        QVERIFY(d.mensagens().isEmpty());
        QVERIFY(f.isVisible());
        QCOMPARE(List1->currentRow(), 2);

        // nothing selected: nothing happens
        List1->clearSelection();
        f.findChild<QPushButton*>("Command1")->click();
        QTest::qWait(300);
        QCOMPARE(marcas(dir, "iniciado").size(), 3);

        f.findChild<QPushButton*>("Command2")->click();
        QVERIFY(!f.isVisible());
    }
    // the launcher is gone; the programs started from it go on running until released
    QTest::qWait(300);
    QVERIFY(marcas(dir, "terminado").isEmpty());
    libera();
    QTRY_COMPARE_WITH_TIMEOUT(marcas(dir, "terminado").size(), 3, 15000);
    QVERIFY(d.mensagens().isEmpty());
}

// The stand-in's marks, which the launcher's tests read as soon as they appear, never appear empty: each
// comes into the folder by a rename, none is created there under its own name and then written.
void TesteAtalho::marcas_aparecem_inteiras()
{
    QTemporaryDir pasta;
    const QDir dir(pasta.path());
    QVERIFY(copia_programa(VELINOR_PROGRAMA_TESTE, pasta.path(), "modreg"));
    const int fd = inotify_init1(IN_CLOEXEC);
    QVERIFY(fd >= 0);
    const auto fecha = qScopeGuard([fd] { ::close(fd); });
    QVERIFY(inotify_add_watch(fd, QFile::encodeName(pasta.path()).constData(), IN_CREATE | IN_MOVED_TO) >= 0);
    QFile(dir.filePath("liberar")).open(QIODevice::WriteOnly);
    QProcess p;
    p.start(dir.filePath("modreg"), {"a", "b"});
    QVERIFY(p.waitForFinished(15000));
    QCOMPARE(marcas(dir, "iniciado").size(), 1);
    QFile marca(dir.filePath(marcas(dir, "iniciado").first()));
    QVERIFY(marca.open(QIODevice::ReadOnly));
    QCOMPARE(marca.readAll(), QByteArray("2"));
    QStringList criadas, renomeadas;
    char buf[8192];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
        const QString nome = e->len ? QFile::decodeName(e->name) : QString();
        (e->mask & IN_MOVED_TO ? renomeadas : criadas) << nome;
        i += ssize_t(sizeof(inotify_event) + e->len);
    }
    const auto marcas_em = [](const QStringList& nomes) {
        return nomes.filter(QRegularExpression("\\.(iniciado|terminado)$"));
    };
    QCOMPARE(marcas_em(criadas), QStringList());
    QCOMPARE(marcas_em(renomeadas).size(), 2);
}

void TesteAtalho::programa_que_nao_inicia_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("ausente") << "" << "não foi encontrado";
    QTest::newRow("sem permissao de execucao") << "texto" << "Não foi possível iniciar";
    QTest::newRow("pasta com o nome") << "pasta" << "não foi encontrado";
    QTest::newRow("programa quebrado") << "quebrado" << "Não foi possível iniciar";
}

void TesteAtalho::programa_que_nao_inicia()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, mensagem);
    QTemporaryDir pasta;
    const QString nome = modulos_programas()[0].arquivo;   // modcad
    const QString caminho = QDir(pasta.path()).filePath(nome);
    if (arquivo == "pasta") {
        QVERIFY(QDir().mkdir(caminho));
    } else if (!arquivo.isEmpty()) {
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(arquivo == "texto" ? "apenas texto\n" : "\x7f" "ELF quebrado");
        f.close();
        QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (arquivo == "quebrado")
            p |= QFileDevice::ExeOwner;
        QVERIFY(f.setPermissions(p));
    }
    define_pasta_programas(pasta.path());
    DialogosTeste d;
    Form1 f;
    f.show();
    f.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(d.mensagens().size(), 1);
    QVERIFY2(d.ultima().contains(mensagem), qPrintable(d.ultima()));
    QVERIFY2(d.ultima().contains(nome), qPrintable(d.ultima()));
    // the launcher stays, and a second try says it again
    QVERIFY(f.isVisible());
    f.findChild<QPushButton*>("Command1")->click();
    QCOMPARE(d.mensagens().size(), 2);
    QVERIFY(f.isVisible());
}

void TesteAtalho::banco_nao_localizado()
{
    QTemporaryDir pasta;   // no path.txt in the launcher's folder
    define_pasta_programas(pasta.path());
    DialogosTeste d;
    bool laco = false;
    const int codigo = inicializa_atalho([&] { laco = true; return 0; });
    QVERIFY(codigo != 0);
    QVERIFY(!laco);
    QCOMPARE(d.mensagens(), QStringList{MSG_BANCO_NAO_LOCALIZADO});
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
    // then the database-access window, and no login
    QCOMPARE(d.janelas_abertas, QStringList{"frmConfiguracao"});
    QVERIFY(!QFile::exists(caminho_arquivo_conexao(pasta.path())));
}

void TesteAtalho::inicio_completo()
{
    QTemporaryDir pasta;
    QVERIFY(grava_arquivo_conexao(pasta.path(), {banco->arquivo(), "SYSDBA", "teste"}));
    define_pasta_programas(pasta.path());
    fecha_conexao();

    // cancelled login: the program ends without the list
    {
        DialogosTeste d;
        bool laco = false;
        QCOMPARE(inicializa_atalho([&] { laco = true; return 7; }), 0);
        QVERIFY(!laco);
        QCOMPARE(d.janelas_abertas, QStringList{"FrmLogin"});
    }
    // accepted login: the list is open while the program runs
    {
        DialogosTeste d;
        d.janelas.enqueue([](QDialog* j) { entra(j, "ana maria", "segredo forte"); });
        Form1* aberta = nullptr;
        QCOMPARE(inicializa_atalho([&] { aberta = lista_aberta(); return 7; }), 7);
        QVERIFY(aberta);
        QVERIFY(!lista_aberta());
        QVERIFY(d.mensagens().isEmpty());
    }
}

void TesteAtalho::primeiro_usuario()
{
    QVERIFY(banco->recria());   // an empty database: no user
    QCOMPARE(conta("select count(*) from usuarios"), 0);
    QTemporaryDir pasta;
    QVERIFY(copia_programa(QDir(VELINOR_PROGRAMAS).filePath("cria_usuario"), pasta.path(), "cria_usuario"));
    QVERIFY(grava_arquivo_conexao(pasta.path(), {banco->arquivo(), "SYSDBA", "teste"}));

    // input that ends before a password: nothing stored
    Execucao e = cria_usuario(pasta.path(), "maria\n");
    QCOMPARE(e.codigo, 1);
    QCOMPARE(conta("select count(*) from usuarios"), 0);

    // an empty name and an empty password are asked again, so is a confirmation that differs
    e = cria_usuario(pasta.path(), "\n  joão d'ávila  \n\nNova Senha 1\nnova senha\nnova SENHA 1\nnova SENHA 1\n");
    QVERIFY2(e.codigo == 0, qPrintable(e.saida));
    QVERIFY(e.saida.contains("O nome do usuário é obrigatório!"));
    QVERIFY(e.saida.contains("A senha não pode ficar vazia."));
    QVERIFY(e.saida.contains("As senhas não conferem."));
    QVERIFY2(!e.saida.contains("nova SENHA 1", Qt::CaseInsensitive), qPrintable(e.saida));
    QCOMPARE(conta("select count(*) from usuarios"), 1);
    QCOMPARE(consulta("select cnome from usuarios").toString(), QString("João D'ávila"));
    const QString guardada = consulta("select csenha from usuarios").toString();
    QVERIFY(guardada.startsWith("$argon2id$"));
    QVERIFY(confere_senha("Nova Senha 1", guardada));
    QCOMPARE(::confere_login("JOÃO D'ÁVILA", "nova senha 1"), ResultadoLogin::Aceito);
    QCOMPARE(::confere_login("João D'ávila", "nova senha"), ResultadoLogin::Recusado);

    // with a user in the table it asks nothing and stores nothing
    e = cria_usuario(pasta.path(), "outro\nsenha\nsenha\n");
    QCOMPARE(e.codigo, 0);
    QVERIFY(e.saida.isEmpty());
    QCOMPARE(conta("select count(*) from usuarios"), 1);

    // no usable path.txt: it says so and fails
    QFile::remove(caminho_arquivo_conexao(pasta.path()));
    e = cria_usuario(pasta.path(), "outro\nsenha\nsenha\n");
    QCOMPARE(e.codigo, 1);
    QVERIFY(e.saida.contains("path.txt"));
}

QTEST_MAIN(TesteAtalho)
#include "test_atalho.moc"
