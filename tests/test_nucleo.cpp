// The core without windows: the connection file, the error reporter, the key masks and proper case,
// the statement helpers against a real database.
#include "apoio/apoio.h"
#include "nucleo/banco.h"
#include "nucleo/barra_progresso.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/conversor_data.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QtTest>

// Runs the core helpers as Qt tests. The rows that need a database open one per test through
// BancoTeste, and fixture::turma adds enrolled students. Each DialogosTeste collects the messages
// shown while it lives, and the test reads them back.
class TesteNucleo : public QObject {
    Q_OBJECT
private slots:
    void divide_arquivo_conexao_data();
    void divide_arquivo_conexao();
    void trata_erro_data();
    void trata_erro();
    void avisa_falha_banco_data();
    void avisa_falha_banco();
    void mascara_data();
    void mascara_numeros_data();
    void mascara_numeros();
    void formata_data_data();
    void formata_data();
    void nome_proprio_data();
    void nome_proprio();
    void confirma_exclusao_guarda_resposta();
    void comandos_e_consultas();
    void recusas_do_banco_data();
    void recusas_do_banco();
    void transacao_tudo_ou_nada();
    void insercao_devolve_codigo();
    void comando_preparado_reusado();
    void escrita_sobre_o_mostrado();
    void texto_nulo_ligado_como_nulo();
    void consulta_preparada_ve_o_gravado();
    void texto_ligado_inteiro_ou_recusado_data();
    void texto_ligado_inteiro_ou_recusado();
    void texto_ligado_sem_caractere_de_controle_data();
    void texto_ligado_sem_caractere_de_controle();
    void barra_sem_pintura_forcada();
    void colunas_pela_vista();
    void conexao_perdida_volta();
    void converte_data_ida_e_volta_data();
    void converte_data_ida_e_volta();
    void barra_do_minimo_data();
    void barra_do_minimo();
};

// The connection text is split at '=' into source, user and password. Nothing is trimmed. Fewer
// than three fields is invalid, and anything after the third '=' is dropped, which also cuts a
// password containing '='.
void TesteNucleo::divide_arquivo_conexao_data()
{
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<bool>("valido");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::newRow("tres campos") << QByteArray("/d/v.fdb=SYSDBA=segredo") << true << "/d/v.fdb" << "SYSDBA" << "segredo";
    // A trailing CR LF is not removed, so it becomes part of the password.
    QTest::newRow("fim de linha fica na senha") << QByteArray("a=b=c\r\n") << true << "a" << "b" << "c\r\n";
    QTest::newRow("nada aparado") << QByteArray(" a = b = c ") << true << " a " << " b " << " c ";
    QTest::newRow("quarto campo ignorado") << QByteArray("a=b=c=d") << true << "a" << "b" << "c";
    QTest::newRow("senha cortada no =") << QByteArray("a=b=se=nha") << true << "a" << "b" << "se";
    QTest::newRow("dois campos") << QByteArray("a=b") << false << "" << "" << "";
    QTest::newRow("sem =") << QByteArray("/d/v.fdb") << false << "" << "" << "";
    QTest::newRow("vazio") << QByteArray() << false << "" << "" << "";
    // The length 6 is given explicitly because the content begins with a zero byte, which would
    // otherwise end the literal. The expected texts use fromLatin1, so each byte must come back as
    // the character with the same code.
    QTest::newRow("binario") << QByteArray("\x00\xff=\x01=\xfe", 6) << true << QString::fromLatin1("\x00\xff", 2)
                             << QString::fromLatin1("\x01") << QString::fromLatin1("\xfe");
}

// Fields are compared only for valid rows; what d holds after a refusal is not checked.
void TesteNucleo::divide_arquivo_conexao()
{
    QFETCH(QByteArray, conteudo);
    QFETCH(bool, valido);
    DadosConexao d;
    QCOMPARE(le_dados_conexao(conteudo, d), valido);
    // On invalid input, the contents of d are left unchecked.
    if (valido) {
        QFETCH(QString, fonte);
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QCOMPARE(d.fonte, fonte);
        QCOMPARE(d.usuario, usuario);
        QCOMPARE(d.senha, senha);
    }
}

// Database texts have the form "SQLCODE=<code>:<message>". Each known code maps to its own
// message, and anything else gets the shared "Nada foi gravado" refusal.
void TesteNucleo::trata_erro_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("mostrada");
    const QString usado = "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
    const QString existe = "Este registro já existe. Por favor verifique!";
    // A primary key violation becomes "already exists".
    QTest::newRow("-803") << "SQLCODE=-803:violation of PRIMARY KEY" << existe;
    // Any other failure is not silent: the shared reporter says nothing was saved, and why.
    const QString recusa = "Nada foi gravado.\n\nO banco de dados recusou a operação.";
    // A blank before the colon means the code no longer reads as -803, so it falls to the generic
    // refusal. The code must be exactly the text between '=' and ':'.
    QTest::newRow("-803 com branco") << "SQLCODE=-803 :x" << recusa;
    // A foreign key violation becomes "in use by other records, cannot be deleted".
    QTest::newRow("-530") << "SQLCODE=-530:violation of FOREIGN KEY" << usado;
    // For -836, the text after the {ini} marker is shown to the user.
    QTest::newRow("-836 um marcador") << "SQLCODE=-836:exception 1 {ini}Ano fechado" << "Ano fechado";
    // With a second marker, only the text between the two markers is shown.
    QTest::newRow("-836 dois marcadores") << "SQLCODE=-836:E {ini}Entre marcas{ini} resto" << "Entre marcas";
    // A -836 without a marker has no text to show, so it falls to the generic refusal.
    QTest::newRow("-836 sem marcador") << "SQLCODE=-836:sem marca" << recusa;
    QTest::newRow("-913 conflito") << "SQLCODE=-913:deadlock - update conflicts with concurrent update"
                                   << "Nada foi gravado.\n\nOutro computador está alterando este mesmo registro ou "
                                      "acabou de alterá-lo. Tente novamente em instantes.";
    QTest::newRow("-902 fora de alcance") << "SQLCODE=-902:Unable to complete network request"
                                          << "Nada foi gravado.\n\nO banco de dados não está acessível: verifique "
                                             "a rede e se o servidor está ligado, e tente novamente.";
    QTest::newRow("-802 texto longo") << "SQLCODE=-802:arithmetic exception - string right truncation"
                                      << "Nada foi gravado.\n\nUm dos textos é longo demais para o seu campo (ou "
                                         "um número é grande demais). Por favor verifique.";
    // A text with no '=' has no code at all.
    QTest::newRow("sem =") << "nada a ver" << recusa;
}

// Each error must produce exactly one message with the expected text.
void TesteNucleo::trata_erro()
{
    QFETCH(QString, descricao);
    QFETCH(QString, mostrada);
    DialogosTeste d;
    ::trata_erro(descricao);
    QCOMPARE(d.mensagens().size(), 1);
    QCOMPARE(d.ultima(), mostrada);
    // Only the specific messages are checked for the information icon. The icons of the "Nada foi
    // gravado" texts are checked in avisa_falha_banco.
    if (!mostrada.startsWith("Nada foi gravado"))
        QCOMPARE(d.registros.last().icone, Icone::Informacao);
    QCoreApplication::processEvents();  // the action ends: a database out of reach is said again next time
}

// The context text, when given, replaces "Nada foi gravado." as the first paragraph. The icon
// follows the case: information for known codes, warning for a conflict or a row changed since
// shown, critical for any other refusal.
void TesteNucleo::avisa_falha_banco_data()
{
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("contexto");
    QTest::addColumn<QString>("mostrada");
    QTest::addColumn<int>("icone");
    const int info = int(Icone::Informacao), critico = int(Icone::Critico);
    // For a known code the context is not used, and the text is the same one trata_erro gives.
    QTest::newRow("-803: a mensagem de trata_erro") << "SQLCODE=-803:violation of PRIMARY KEY" << "Gravação"
                                                     << "Este registro já existe. Por favor verifique!" << info;
    QTest::newRow("-530") << "SQLCODE=-530:violation of FOREIGN KEY" << ""
                          << "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!"
                          << info;
    QTest::newRow("-836 com marcador") << "SQLCODE=-836:exception 1 {ini}Ano fechado" << "Gravação" << "Ano fechado"
                                       << info;
    // The database's own text never comes first: it goes to the details.
    const QString recusou = "O banco de dados recusou a operação.";
    // A -836 without a marker falls back to the context plus the refusal sentence, with a critical
    // icon.
    QTest::newRow("-836 sem marcador") << "SQLCODE=-836:exception 1 sem marca" << "Gravação"
                                       << "Gravação\n\n" + recusou << critico;
    QTest::newRow("outro código, com contexto") << "SQLCODE=-413:conversion error" << "Nada mudou."
                                                << "Nada mudou.\n\n" + recusou << critico;
    QTest::newRow("outro código, sem contexto") << "SQLCODE=-413:conversion error" << ""
                                                << "Nada foi gravado.\n\n" + recusou << critico;
    // A cancelled operation (-901) is reported as another computer's change, with a warning icon.
    QTest::newRow("conflito") << "SQLCODE=-901:operation was cancelled" << ""
                              << "Nada foi gravado.\n\nOutro computador está alterando este mesmo registro ou "
                                 "acabou de alterá-lo. Tente novamente em instantes."
                              << int(Icone::Aviso);
    // A lock time-out on a row held by another transaction gets the same conflict text as -913.
    QTest::newRow("espera esgotada por uma linha presa")
        << "SQLCODE=-913:lock time-out on wait transaction - deadlock - update conflicts with concurrent update - "
           "concurrent transaction number is 139"
        << "" << "Nada foi gravado.\n\nOutro computador está alterando este mesmo registro ou acabou de alterá-lo. "
                 "Tente novamente em instantes."
        << int(Icone::Aviso);
    // The text from descricao_mudou_desde_mostrado() has its own message, saying the window now
    // shows what is stored.
    QTest::newRow("mudou desde mostrado") << descricao_mudou_desde_mostrado() << ""
                                          << "Nada foi gravado.\n\nOutro computador alterou ou excluiu este registro "
                                             "depois que ele foi mostrado. A janela mostra agora o que está gravado."
                                          << int(Icone::Aviso);
    // With no database text at all, the context still leads the message.
    QTest::newRow("sem texto do banco") << "" << "Nada mudou." << "Nada mudou.\n\n" + recusou << critico;
    QTest::newRow("nada") << "" << "" << "Nada foi gravado.\n\n" + recusou << critico;
}

// Checks the shown text and icon. Where the message is the generic kind, it also checks that the
// details begin with the database's own text.
void TesteNucleo::avisa_falha_banco()
{
    QFETCH(QString, descricao);
    QFETCH(QString, contexto);
    QFETCH(QString, mostrada);
    QFETCH(int, icone);
    DialogosTeste d;
    ::avisa_falha_banco(descricao, contexto);
    QCOMPARE(d.mensagens().size(), 1);
    QCOMPARE(d.ultima(), mostrada);
    QCOMPARE(int(d.registros.last().icone), icone);
    // When the message starts with the context, or with "Nada" where there is none, the first
    // paragraph of the details is the database text after the first ':', trimmed.
    // "SQLCODE=-413:conversion error" gives "conversion error"; an empty description gives an
    // empty paragraph.
    if (mostrada.startsWith(contexto.isEmpty() ? "Nada" : contexto))
        QCOMPARE(d.registros.last().detalhes.section("\n\n", 0, 0), descricao.section(':', 1).trimmed());
}

// Replays keys through mascara_digitacao, which may rewrite each key code in place. A resulting 8
// erases the last character, a 0 is swallowed, and any other code is inserted. The box text at the
// end is returned.
static QString digita(short tipo, const QString& teclas, const QString& inicial = {})
{
    QLineEdit caixa;
    caixa.setText(inicial);
    for (QChar c : teclas) {
        int t = c.unicode();
        mascara_digitacao(&caixa, tipo, t);
        if (t == 8)
            caixa.backspace();
        else if (t != 0)
            caixa.insert(QString(QChar(t)));
    }
    return caixa.text();
}

void TesteNucleo::mascara_data()
{
    // The mask inserts the slashes itself after the day and the month, so eight digits become
    // 15/03/2013.
    QCOMPARE(digita(CampoData, "15032013"), QString("15/03/2013"));
    // The letter and the minus are swallowed, leaving "15".
    QCOMPARE(digita(CampoData, "1a5-"), QString("15"));
    // Backspace passes through the mask and erases the "2".
    QCOMPARE(digita(CampoData, QString("12") + QChar(8)), QString("1"));
}

void TesteNucleo::mascara_numeros_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("texto");
    // In a decimal box, letters and the minus are dropped.
    QTest::newRow("decimal") << int(CampoDecimal) << "7,5a-" << "7,5";
    // A typed point is turned into the decimal comma.
    QTest::newRow("decimal com ponto") << int(CampoDecimal) << "7.5" << "7,5";
    // An integer box drops the point along with everything else that is not a digit.
    QTest::newRow("inteiro sem ponto") << int(CampoInteiro) << "7.5" << "75";
    QTest::newRow("inteiro") << int(CampoInteiro) << "12,a3" << "123";
    // Type 0 has no mask, so every key is kept.
    QTest::newRow("livre") << 0 << "a,b" << "a,b";
}

// Types the same keys twice: once through digita, and once as real key events into a box with the
// mask installed. Both ways must give the same text.
void TesteNucleo::mascara_numeros()
{
    QFETCH(int, tipo);
    QFETCH(QString, teclas);
    QFETCH(QString, texto);
    QCOMPARE(digita(short(tipo), teclas), texto);
    // The same keys typed into a box that has the mask installed.
    QLineEdit caixa;
    // Type 0 installs nothing, so the box takes the keys as typed.
    if (tipo != 0)
        instala_mascara(&caixa, short(tipo));
    QTest::keyClicks(&caixa, teclas);
    QCOMPARE(caixa.text(), texto);
}

// formata_campo rewrites a date box in place. A short date is expanded to dd/MM/yyyy, and an
// impossible date or a non-date is cleared.
void TesteNucleo::formata_data_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    // Day, month and year are padded, and "13" becomes 2013.
    QTest::newRow("curta") << "1/2/13" << "01/02/2013";
    QTest::newRow("inválida") << "31/02/2013" << "";
    // 29 February is kept in a leap year; 31 February is cleared.
    QTest::newRow("bissexto") << "29/02/2012" << "29/02/2012";
    QTest::newRow("texto") << "ontem" << "";
    QTest::newRow("vazia") << "" << "";
}

void TesteNucleo::formata_data()
{
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QLineEdit caixa;
    caixa.setText(entrada);
    formata_campo(&caixa, CampoData);
    QCOMPARE(caixa.text(), saida);
}

// Every word starts upper case and the rest is lowered, short words like "da" included. Accented
// letters follow the same rule.
void TesteNucleo::nome_proprio_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("saida");
    QTest::newRow("simples") << "joão da SILVA" << "João Da Silva";
    QTest::newRow("acentos") << "ÉRICA ÂNGELA" << "Érica Ângela";
    // Blanks are kept exactly, leading, doubled and trailing.
    QTest::newRow("brancos") << "  ana  maria " << "  Ana  Maria ";
    // A letter after an apostrophe is not raised: only a letter after a blank, or at the start,
    // begins a word.
    QTest::newRow("apóstrofo") << "d'ávila" << "D'ávila";
}

void TesteNucleo::nome_proprio()
{
    QFETCH(QString, entrada);
    QFETCH(QString, saida);
    QCOMPARE(::nome_proprio(entrada), saida);
}

// The answers queued in d.respostas are used in order. Each confirmation overwrites the global
// retorno: "6" after yes and "7" after no, whatever text it held before.
void TesteNucleo::confirma_exclusao_guarda_resposta()
{
    DialogosTeste d;
    retorno = "texto de uma consulta";
    d.respostas << true << false;
    QVERIFY(::confirma_exclusao());
    QCOMPARE(retorno, QString("6"));
    QVERIFY(!::confirma_exclusao());
    QCOMPARE(retorno, QString("7"));
    // The question has no icon and uses the program's title.
    QCOMPARE(d.registros.first().texto, QString("Deseja realmente excluir este registro?"));
    QCOMPARE(d.registros.first().icone, Icone::Nenhum);
    QCOMPARE(d.registros.first().titulo, QString("Velinor"));
}

// Writes and reads with bound parameters. It then checks the fixed rows a fresh database holds,
// and how a failed read is reported.
void TesteNucleo::comandos_e_consultas()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    // Quotes, a semicolon, a comment marker and LIKE wildcards are bound as a parameter. They are
    // stored and matched as plain characters.
    const QString hostil = "O'Brien'; delete from alunos; -- %_";
    QVERIFY(executa_comando("insert into alunos (cnome,ntipo) values (?,2)", {hostil}));
    QVERIFY(executa_comando("insert into alunos (cnome,ntipo) values (?,2)", {"Outro"}));
    QVERIFY(registros.abre("select ncodigo, cnome from alunos where cnome = ? order by cnome", {hostil}));
    QCOMPARE(registros.RecordCount(), 1);
    // Field lookup by name ignores case: "CNOME" and "cnome" find the same column.
    QCOMPARE(registros.campo(0, "CNOME").toString(), hostil);
    QCOMPARE(registros.campo(0, "cnome").toString(), hostil);
    registros.fecha();
    // Exactly the two inserted rows exist, so the delete written inside the bound text never ran.
    QCOMPARE(conta("select count(*) from alunos"), 2);
    // the fixed rows the programs rely on
    QCOMPARE(conta("select count(*) from professores where ncodigo = 0"), 1);
    QCOMPARE(conta("select count(*) from escolas where ncodigo = 1"), 1);
    QCOMPARE(conta("select count(*) from sistema where ncodigo = 1"), 1);
    QCOMPARE(conta("select count(*) from periodos where ncodigo in (5,6,7)"), 3);
    // a broken query is reported, its statement in the details, and the program goes on
    DialogosTeste d;
    // (the read itself shows nothing: the window that reads tells the clerk)
    QVERIFY(!registros.abre("select * from tabela_que_nao_existe"));
    QCOMPARE(d.mensagens(), QStringList());
    // leu_ou_avisa passes the failure through and shows it. The statement goes to the details,
    // never into the main text.
    QVERIFY(!leu_ou_avisa(registros.abre("select * from tabela_que_nao_existe")));
    QVERIFY2(d.ultima().startsWith("Não foi possível ler o banco de dados."), qPrintable(d.ultima()));
    QVERIFY(!d.ultima().contains("tabela_que_nao_existe"));
    QVERIFY(d.registros.last().detalhes.contains("select * from tabela_que_nao_existe"));
}

// Each command is refused by the database once fixture::turma(1) has added its rows. Deletes hit
// references (-530); inserting year 2013 again is a duplicate key (-803).
void TesteNucleo::recusas_do_banco_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("codigo");
    QTest::newRow("aluno matriculado") << "delete from alunos" << "-530";
    QTest::newRow("tipo de classe usado") << "delete from classes" << "-530";
    QTest::newRow("ano com cursos") << "delete from ano_letivo" << "-530";
    QTest::newRow("ano repetido") << "insert into ano_letivo (nano) values (2013)" << "-803";
}

// Each refused command must report its code and leave the three tables with the same number of
// rows.
void TesteNucleo::recusas_do_banco()
{
    QFETCH(QString, comando);
    QFETCH(QString, codigo);
    BancoTeste banco;
    fixture::turma(1);
    const int antes = conta("select count(*) from alunos") + conta("select count(*) from classes") +
                      conta("select count(*) from ano_letivo");
    QVERIFY(!executa_comando(comando));
    // The code is the text between the first '=' and the next ':'. "SQLCODE=-530:…" gives "-530".
    QCOMPARE(erro_banco().section('=', 1).section(':', 0, 0), codigo);
    QCOMPARE(conta("select count(*) from alunos") + conta("select count(*) from classes") +
                 conta("select count(*) from ano_letivo"),
             antes);
}

// A false result from the lambda rolls back the whole transaction. Here the first update
// succeeded, but the delete was refused, so nchamada stays at 1; a later transaction that returns
// true commits 9.
void TesteNucleo::transacao_tudo_ou_nada()
{
    BancoTeste banco;
    const auto t = fixture::turma(2);
    const bool ok = transacao([&] {
        return executa_comando("update alunos_classe set nchamada = 9 where ncodigo = ?", {t.matriculas[0]}) &&
               executa_comando("delete from alunos where ncodigo = ?", {t.alunos[1]});
    });
    QVERIFY(!ok);
    // The refusal's code is still readable after the rollback.
    QCOMPARE(erro_banco().section('=', 1).section(':', 0, 0), QString("-530"));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[0]}), 1);
    QVERIFY(transacao([&] {
        return executa_comando("update alunos_classe set nchamada = 9 where ncodigo = ?", {t.matriculas[0]});
    }));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[0]}), 9);
}

// An insert with "returning" yields one row holding the new key.
void TesteNucleo::insercao_devolve_codigo()
{
    // The key of a new row comes back from its own insert, once.
    BancoTeste banco;
    Registros r;
    QVERIFY(r.abre("insert into classes (cnome) values (?) returning ncodigo", {"Nova"}));
    QCOMPARE(r.RecordCount(), 1);
    QCOMPARE(r.campo(0, "ncodigo").toInt(), conta("select ncodigo from classes where cnome = 'Nova'"));
    // a refusal of such an insert is a failure with the database's reason, not an empty result
    DialogosTeste d;
    // The first insert of year 2013 may pass or fail depending on what the database holds, so one
    // of the two identical inserts must fail. The code of that refusal is left in r.erro().
    QVERIFY(!r.abre("insert into ano_letivo (nano) values (?) returning nano", {2013}) ||
            !r.abre("insert into ano_letivo (nano) values (?) returning nano", {2013}));
    QCOMPARE(r.erro().section('=', 1).section(':', 0, 0), QString("-803"));
}

// Runs one prepared update and one prepared read many times, inside and outside transactions and
// around another connection's write.
void TesteNucleo::comando_preparado_reusado()
{
    // One statement run for many rows, within a transaction and across transactions: each run sees what
    // was committed before it (also by another connection), and a failure reads as the plain helpers'.
    // Inside transacao() it runs with the other statements, all of them or none.
    BancoTeste banco;
    const auto t = fixture::turma(3);
    ComandoPreparado muda("update alunos_classe set nchamada = ? where ncodigo = ?");
    ComandoPreparado le("select nchamada from alunos_classe where ncodigo = ?");
    Registros r;
    // The three runs set 20, 21 and 22. The read inside the same transaction already sees 22,
    // before the commit.
    QVERIFY(transacao_preparada([&] {
        for (int i = 0; i < 3; ++i)
            if (!muda.executa({20 + i, t.matriculas[i]}))
                return false;
        return le.abre(r, {t.matriculas[2]}) && r.campo(0, 0).toInt() == 22;
    }));
    QVERIFY(transacao_preparada([&] { return muda.executa({30, t.matriculas[0]}); }));
    // Outside any transaction the statement still runs, and commits on its own.
    QVERIFY2(muda.executa({31, t.matriculas[1]}), qPrintable(erro_banco()));
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QCOMPARE(r.campo(0, 0).toInt(), 30);
    {
        // A separate named connection writes directly. The inner scope drops the QSqlDatabase
        // before removeDatabase, which Qt requires for a connection no longer in use.
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outra");
        outra.setDatabaseName(banco.arquivo());
        outra.setUserName("SYSDBA");
        QVERIFY(outra.open());
        QVERIFY(QSqlQuery(outra).exec(QString("update alunos_classe set nchamada = 40 where ncodigo = %1")
                                          .arg(t.matriculas[0])));
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
    // The prepared read sees the 40 committed by the other connection, not a value kept from an
    // earlier run.
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QCOMPARE(r.campo(0, 0).toInt(), 40);
    QVERIFY(le.abre(r, {t.matriculas[1]}));
    QCOMPARE(r.campo(0, 0).toInt(), 31);
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[2]}), 22);

    // refusals keep their code; the transaction rolls back as a whole; the statement runs again after it
    const bool ok = transacao_preparada([&] {
        // The update succeeds and the delete is refused (-530), so the transaction rolls back and
        // 22 is kept.
        return muda.executa({50, t.matriculas[2]}) && ComandoPreparado("delete from alunos where ncodigo = ?").executa({t.alunos[0]});
    });
    QVERIFY(!ok);
    QCOMPARE(erro_banco().section('=', 1).section(':', 0, 0), QString("-530"));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[2]}), 22);
    // The same prepared statement runs again after the rollback.
    QVERIFY(transacao_preparada([&] { return muda.executa({51, t.matriculas[2]}); }));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[2]}), 51);
    DialogosTeste d;
    // with the other statements of a transaction: all of them or none
    QVERIFY(!transacao([&] {
        return muda.executa({60, t.matriculas[2]}) &&
               executa_comando("delete from alunos where ncodigo = ?", {t.alunos[0]});
    }));
    QCOMPARE(conta("select nchamada from alunos_classe where ncodigo = ?", {t.matriculas[2]}), 51);
    QVERIFY(transacao([&] {
        return executa_comando("update alunos_classe set nchamada = 61 where ncodigo = ?", {t.matriculas[1]}) &&
               muda.executa({60, t.matriculas[2]});
    }));
    // Both writes of the successful transaction were committed: 61 and 60.
    QCOMPARE(linhas_em_texto("select nchamada from alunos_classe where ncodigo in (?, ?) order by ncodigo",
                             {t.matriculas[1], t.matriculas[2]}),
             (QStringList{"61", "60"}));
    ComandoPreparado errado("select * from tabela_que_nao_existe where ncodigo = ?");
    QVERIFY(!errado.abre(r, {1}));
    // A failed prepared read shows nothing by itself; only leu_ou_avisa reports it, with the table
    // name in the details.
    QVERIFY(d.registros.isEmpty());  // the read shows nothing; the window that reads tells the clerk
    QVERIFY(!leu_ou_avisa(errado.abre(r, {1})));
    QVERIFY(d.registros.last().detalhes.contains("tabela_que_nao_existe"));
}

// What another connection of this process commits, at once.
static void grava_por_outra_conexao(const QString& arquivo, const QString& sql)
{
    {
        // Uses the same connection name as the test above. It is removed after the scope so the
        // next call can add it again.
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outra");
        outra.setDatabaseName(arquivo);
        outra.setUserName("SYSDBA");
        QVERIFY(outra.open());
        QVERIFY(QSqlQuery(outra).exec(sql));
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
}

// A write that carries the row version as shown must fail as "changed since shown" whenever the
// stored version differs. This is tried before a transaction, during one, and after a delete. With
// the current version, the write succeeds.
void TesteNucleo::escrita_sobre_o_mostrado()
{
    // A write that carries the version of the row as shown writes nothing once the row changed or went,
    // and fails as such, through the plain helper and a prepared statement, before the transaction began
    // and while it ran (an update conflict); with the version as stored it writes.
    BancoTeste banco;
    const auto t = fixture::turma(2);
    // The row's version as stored; a write passes it back to be checked against the current one.
    const QString versao = "select rdb$record_version from alunos_classe where ncodigo = ?";
    const QString muda = "update alunos_classe set nchamada = ? where ncodigo = ? and rdb$record_version = ?";
    ComandoPreparado muda_preparado(muda);
    const qint32 m = t.matriculas[0];
    // Reads the version as it stands now, which is what a window would have shown.
    auto mostrada = [&] { return valor_unico(versao, {m}); };
    auto chamada = [&] { return conta("select nchamada from alunos_classe where ncodigo = ?", {m}); };
    auto recusada = [&] {
        // Holds when the last failure is read as a change made after the row was shown.
        return motivo_da_falha(erro_banco()) == MotivoFalha::MudouDesdeMostrado;
    };
    auto outro_computador = [&](int n) {
        grava_por_outra_conexao(banco.arquivo(),
                                QString("update alunos_classe set nchamada = %1 where ncodigo = %2").arg(n).arg(m));
    };

    // The version is read first, then another connection changes the row to 7. Both the plain
    // helper and the prepared statement must write nothing.
    QVariant v = mostrada();
    outro_computador(7);
    QVERIFY(!executa_sobre_o_mostrado(muda, {9, m, v}));
    QVERIFY2(recusada(), qPrintable(erro_banco()));
    QVERIFY(!transacao_preparada([&] { return muda_preparado.executa_sobre_o_mostrado({9, m, v}); }));
    QVERIFY2(recusada(), qPrintable(erro_banco()));
    QCOMPARE(chamada(), 7);

    // changed by another desktop after this transaction began: it still sees the version shown
    v = mostrada();
    // The other connection writes after the transaction is under way. The write with the version
    // shown then fails as an update conflict, which is read as the same reason.
    QVERIFY(!transacao([&] {
        // Runs a statement first, so the transaction has begun before the other connection writes.
        if (!executa_comando("update alunos_classe set nchamada = nchamada where ncodigo = ?", {t.matriculas[1]}))
            return false;
        outro_computador(8);
        return executa_sobre_o_mostrado(muda, {9, m, v});
    }));
    QVERIFY2(recusada(), qPrintable(erro_banco()));
    QCOMPARE(chamada(), 8);

    // With the version read just now, both paths write.
    v = mostrada();
    QVERIFY2(transacao([&] { return executa_sobre_o_mostrado(muda, {10, m, v}); }), qPrintable(erro_banco()));
    QCOMPARE(chamada(), 10);
    v = mostrada();
    QVERIFY2(transacao_preparada([&] { return muda_preparado.executa_sobre_o_mostrado({11, m, v}); }),
             qPrintable(erro_banco()));
    QCOMPARE(chamada(), 11);

    // removed since it was shown
    v = mostrada();
    // The row is deleted elsewhere, so a delete that carries the old version finds nothing and
    // fails as changed.
    grava_por_outra_conexao(banco.arquivo(), QString("delete from alunos_classe where ncodigo = %1").arg(m));
    QVERIFY(!executa_sobre_o_mostrado("delete from alunos_classe where ncodigo = ? and rdb$record_version = ?",
                                      {m, v}));
    QVERIFY2(recusada(), qPrintable(erro_banco()));
}

void TesteNucleo::texto_ligado_inteiro_ou_recusado_data()
{
    // Into alunos.cnome, varchar(60): 240 bytes of UTF-8 in the parameter's buffer.
    QTest::addColumn<QString>("texto");
    // Whether the text is stored, as opposed to being refused as too long.
    QTest::addColumn<bool>("cabe");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("60 letras") << QString(60, 'a') << true;
    // Each emoji is 4 bytes in UTF-8, so 60 of them are exactly 240 bytes and fit.
    QTest::newRow("60 emojis, 240 bytes") << emoji.repeated(60) << true;
    QTest::newRow("61 letras") << QString(61, 'a') << false;
    // 61 emojis are 244 bytes. Keeping 240 bytes would give 60 whole emojis, yet the text is
    // refused: it is never cut.
    QTest::newRow("61 emojis: 240 bytes seriam 60 inteiros") << emoji.repeated(61) << false;
    // 'a' plus 60 emojis is 61 characters and 241 bytes; cutting at 240 bytes would split the last
    // emoji.
    QTest::newRow("61 caracteres, 240 bytes cortariam um emoji") << "a" + emoji.repeated(60) << false;
}

// Each way of writing is tried on an empty table: a fitting text is stored whole, and a long one
// writes nothing and fails as too long.
void TesteNucleo::texto_ligado_inteiro_ou_recusado()
{
    // A bound text is written whole or refused as too long, never cut, through each way a statement runs.
    QFETCH(QString, texto);
    QFETCH(bool, cabe);
    BancoTeste banco;
    const QString insere = "insert into alunos (cnome,ntipo) values (?,2)";
    ComandoPreparado preparado(insere);
    const QVector<std::pair<const char*, std::function<bool()>>> caminhos = {
        {"executa_comando", [&] { return executa_comando(insere, {texto}); }},
        {"ComandoPreparado", [&] { return preparado.executa({texto}); }},
        {"ComandoPreparado em transação", [&] { return transacao_preparada([&] { return preparado.executa({texto}); }); }},
    };
    // The table is emptied before each path, so one path's row cannot count for the next.
    for (const auto& [caminho, grava] : caminhos) {
        QVERIFY(executa_comando("delete from alunos"));
        QCOMPARE(grava(), cabe);
        if (cabe) {
            QCOMPARE(linhas_em_texto("select cnome from alunos"), QStringList{texto});
        } else {
            QCOMPARE(conta("select count(*) from alunos"), 0);
            QVERIFY2(motivo_da_falha(erro_banco()) == MotivoFalha::TextoLongo, qPrintable(caminho + (": " + erro_banco())));
        }
    }
    // A read binds the same way: a text too long for the column finds nothing or is refused, never looks
    // for the text cut to the column (stored here as its first 60 characters).
    QVERIFY(executa_comando("delete from alunos"));
    // The cut is taken by code points, not UTF-16 units, so an emoji is never split. A text of 60
    // or fewer code points is stored whole.
    const QList<uint> pontos = texto.toUcs4();
    const QString cortado =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), std::min<qsizetype>(60, pontos.size()));
    QVERIFY(executa_comando("insert into alunos (cnome,ntipo) values (?,2)", {cortado}));
    const QString sql = "select count(*) from alunos where cnome = ?";
    CursorLeitura cursor;
    QVector<QVariantList> achados;
    Registros r;
    const QVector<std::pair<const char*, std::function<QString()>>> leituras = {
        {"Registros", [&] { return r.abre(sql, {texto}) ? r.campo(0, 0).toString() : r.erro(); }},
        {"CursorLeitura", [&] {
             achados.clear();
             return cursor.abre(sql, {texto}) && cursor.le(achados) == 1 ? achados[0][0].toString() : cursor.erro();
         }},
    };
    for (const auto& [caminho, le] : leituras) {
        const QString resposta = le();
        // A fitting text must count 1. A long text must count 0 or be refused as too long; a 1
        // would mean the cut text was matched.
        QVERIFY2(resposta == (cabe ? "1" : "0") || (!cabe && motivo_da_falha(resposta) == MotivoFalha::TextoLongo),
                 qPrintable(caminho + (": " + resposta)));
    }
}

void TesteNucleo::texto_ligado_sem_caractere_de_controle_data()
{
    // Whether the text is bound as the text of a box with several lines.
    QTest::addColumn<bool>("varias_linhas");   // bound as the text of a box of several lines
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("gravado");      // null: refused, nothing written
    // A single trailing line break is dropped, whether LF or CR LF.
    QTest::newRow("quebra no fim") << false << "Zeca Tatu\n" << "Zeca Tatu";
    QTest::newRow("quebra do Windows no fim") << false << "Zeca Tatu\r\n" << "Zeca Tatu";
    // Only line breaks leaves the empty text, which is stored.
    QTest::newRow("só quebras") << false << "\n\n" << "";
    // A break in the middle, a carriage return, a Unicode line or paragraph separator, or a tab
    // refuses the write.
    QTest::newRow("quebra no meio") << false << "Zeca\nTatu" << QString();
    QTest::newRow("retorno no meio") << false << "Zeca\rTatu" << QString();
    QTest::newRow("separador de linha") << false << QString("Zeca") + QChar::LineSeparator + "Tatu" << QString();
    QTest::newRow("separador de parágrafo no fim") << false << QString("Zeca") + QChar::ParagraphSeparator << QString();
    QTest::newRow("tabulação no fim") << false << "Zeca\t" << QString();
    // A box with several lines keeps LF breaks, the trailing one too.
    QTest::newRow("várias linhas") << true << "Linha um\nLinha dois\n" << "Linha um\nLinha dois\n";
    QTest::newRow("várias linhas com tabulação") << true << "Linha\tum" << QString();
    // Even there, a carriage return or a tab refuses the write.
    QTest::newRow("várias linhas com retorno") << true << "Linha um\r\nLinha dois" << QString();
}

// A text bound to a write holds no control character and, unless it is the text of a box of several lines,
// no line break: one at its end is dropped, any other refuses the write, through each way a statement runs.
void TesteNucleo::texto_ligado_sem_caractere_de_controle()
{
    QFETCH(bool, varias_linhas);
    QFETCH(QString, texto);
    QFETCH(QString, gravado);
    BancoTeste banco;
    const QString insere = "insert into alunos (cnome,ntipo) values (?,2)";
    // texto_de_varias_linhas marks the value as the text of a box with several lines; a plain
    // QVariant is held to the single-line rule.
    const QVariant valor = varias_linhas ? texto_de_varias_linhas(texto) : QVariant(texto);
    ComandoPreparado preparado(insere);
    const QVector<std::pair<const char*, std::function<bool()>>> caminhos = {
        {"executa_comando", [&] { return executa_comando(insere, {valor}); }},
        {"ComandoPreparado", [&] { return preparado.executa({valor}); }},
        {"ComandoPreparado em transação", [&] { return transacao_preparada([&] { return preparado.executa({valor}); }); }},
    };
    for (const auto& [caminho, grava] : caminhos) {
        QVERIFY(executa_comando("delete from alunos"));
        const bool gravou = grava();
        // The path must write exactly when the row expects a stored text.
        QVERIFY2(gravou == !gravado.isNull(), qPrintable(caminho + (": " + erro_banco())));
        if (gravou) {
            QCOMPARE(consulta("select cnome from alunos").toString(), gravado);
        } else {
            QCOMPARE(conta("select count(*) from alunos"), 0);
            QVERIFY2(motivo_da_falha(erro_banco()) == MotivoFalha::CaractereDeControle, qPrintable(erro_banco()));
            // The refusal names the offending character as "<U+…>".
            QVERIFY2(erro_banco().contains("<U+"), qPrintable(erro_banco()));
        }
    }
}

// A null text bound to a write is NULL, never an empty text: stored as NULL, and matched by "is not distinct
// from" against a column that holds NULL (a write over what a window showed, whose remark was never
// filled), through each way a statement runs.
void TesteNucleo::texto_nulo_ligado_como_nulo()
{
    BancoTeste banco;
    const QString insere = "insert into alunos (cnome,ntipo,cra) values ('Zeca Tatu',2,?)";
    const QString muda = "update alunos set crg = 'x' where cra is not distinct from ?";
    QVariant lido;  // a null read from the database, as the windows keep what they showed
    {
        Registros r;
        // Gives a null exactly as the database returns it.
        QVERIFY(r.abre("select cast(null as varchar(20)) from rdb$database"));
        lido = r.campo(0, 0);
    }
    QVERIFY(lido.isNull());
    // Both a null QString and the null read back must be bound as NULL.
    for (const QVariant& nulo : {QVariant(QString()), lido}) {
        ComandoPreparado preparado_insere(insere), preparado_muda(muda);
        // Every path also requires one affected row, so a condition that matched nothing counts as
        // a failure.
        const QVector<std::pair<const char*, std::function<bool(const QString&)>>> caminhos = {
            {"executa_comando", [&](const QString& sql) { return executa_comando(sql, {nulo}) && linhas_afetadas() == 1; }},
            {"ComandoPreparado", [&](const QString& sql) {
                 ComandoPreparado& c = sql == insere ? preparado_insere : preparado_muda;
                 return c.executa({nulo}) && linhas_afetadas() == 1;
             }},
            {"ComandoPreparado em transação", [&](const QString& sql) {
                 ComandoPreparado& c = sql == insere ? preparado_insere : preparado_muda;
                 return transacao_preparada([&] { return c.executa({nulo}) && linhas_afetadas() == 1; });
             }},
        };
        for (const auto& [caminho, grava] : caminhos) {
            QVERIFY(executa_comando("delete from alunos"));
            QVERIFY2(grava(insere), qPrintable(caminho + (": " + erro_banco())));
            QCOMPARE(conta("select count(*) from alunos where cra is null"), 1);
            // "is not distinct from" with a NULL parameter matches the NULL column; "=" would
            // match nothing.
            QVERIFY2(grava(muda), qPrintable(caminho + (": a condição não achou o NULL gravado " + erro_banco())));
            QCOMPARE(consulta("select crg from alunos").toString(), QString("x"));
        }
    }
}

// A prepared query reads what was committed, and gives the same names, values and nulls as
// Registros. It survives the connection being closed and opened again.
void TesteNucleo::consulta_preparada_ve_o_gravado()
{
    // A query kept prepared for many runs reads what each run finds committed: by this program (also in a
    // transaction), by another connection, and after the connection is opened again; its values and
    // names are those of the plain reader.
    BancoTeste banco;
    const auto t = fixture::turma(2);
    QVERIFY(executa_comando("update alunos_classe set cobs = ?, ddata_matricula = '2013-03-04' where ncodigo = ?",
                            {"Observação ção", t.matriculas[0]}));
    const QString sql = "select ncodigo, nchamada, cobs, ddata_desistencia, ddata_matricula, csituacao, "
                        "cast(2.5 as numeric(5,2)) as media from alunos_classe where ncodigo = ?";
    ConsultaPreparada le(sql);
    Registros r, esperado;
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QVERIFY(esperado.abre(sql, {t.matriculas[0]}));
    QCOMPARE(r.nomes(), esperado.nomes());
    QCOMPARE(r.RecordCount(), 1);
    for (int c = 0; c < esperado.colunas(); ++c) {
        QCOMPARE(r.campo(0, c), esperado.campo(0, c));
        // Nullness is checked on its own, so a null read back as an empty value is caught even
        // where the values compare equal.
        QCOMPARE(r.campo(0, c).isNull(), esperado.campo(0, c).isNull());
    }
    QVERIFY(r.campo(0, "ddata_desistencia").isNull());
    QCOMPARE(r.campo(0, "cobs").toString(), QString("Observação ção"));

    QVERIFY(transacao([&] { return executa_comando("update alunos_classe set nchamada = 7 where ncodigo = ?", {t.matriculas[0]}); }));
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QCOMPARE(r.campo(0, "nchamada").toInt(), 7);
    {
        QSqlDatabase outra = QSqlDatabase::addDatabase("QIBASE", "outra");
        outra.setDatabaseName(banco.arquivo());
        outra.setUserName("SYSDBA");
        QVERIFY(outra.open());
        QVERIFY(QSqlQuery(outra).exec(QString("update alunos_classe set nchamada = 8 where ncodigo = %1").arg(t.matriculas[0])));
        outra.close();
    }
    QSqlDatabase::removeDatabase("outra");
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QCOMPARE(r.campo(0, "nchamada").toInt(), 8);
    QVERIFY(le.abre(r, {t.matriculas[1]}));
    QCOMPARE(r.campo(0, "ncodigo").toInt(), t.matriculas[1]);
    // A key that matches nothing leaves the result empty, but still open.
    QVERIFY(le.abre(r, {-1}));
    QVERIFY(r.vazio() && r.aberto());

    // the connection closed and opened again: prepared again, not a dead statement
    fecha_conexao();
    DialogosTeste d;
    // While the connection is closed the read fails, and the report carries the statement.
    QVERIFY(!leu_ou_avisa(le.abre(r, {t.matriculas[0]})));
    QVERIFY(d.registros.last().detalhes.contains("select ncodigo, nchamada"));
    // Once the connection is open again, the same object prepares again and reads the 8 written
    // earlier.
    QVERIFY(abre_conexao({banco.arquivo(), "SYSDBA", QString()}));
    QVERIFY(le.abre(r, {t.matriculas[0]}));
    QCOMPARE(r.campo(0, "nchamada").toInt(), 8);
    // a broken query is reported with its statement, as the plain reader does
    ConsultaPreparada errada("select * from tabela_que_nao_existe where ncodigo = ?");
    d.limpa();
    QVERIFY(!errada.abre(r, {1}));
    QCOMPARE(d.mensagens(), QStringList());  // the read shows nothing; the window that reads tells the clerk
    QVERIFY(!leu_ou_avisa(errada.abre(r, {1})));
    QVERIFY(d.registros.last().detalhes.contains("tabela_que_nao_existe"));
    // An unknown table is reported as -204.
    QVERIFY(erro_banco().startsWith("SQLCODE=-204:"));
}

namespace {
// Counts paint events on the bar and returns false, so each one is still delivered.
struct ContaPinturas : QObject {
    int pinturas = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        pinturas += e->type() == QEvent::Paint;
        return false;
    }
};
}

// Setting a value does not paint at once. The values set in a row are painted later, at the next
// paint the event loop runs.
void TesteNucleo::barra_sem_pintura_forcada()
{
    // The work that moves the bar is not held up by drawing it: each value is drawn with the next paint.
    QWidget janela;
    auto* pb = new BarraProgresso(&janela);
    pb->resize(300, 20);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    ContaPinturas conta;
    pb->installEventFilter(&conta);
    for (int v : {20, 40, 60, 80, 100, 0})
        pb->define_valor(v);
    // Six values were set and none were painted, so define_valor forces no repaint.
    QCOMPARE(conta.pinturas, 0);
    pb->define_valor(70);
    // QTRY_VERIFY spins the event loop until a paint arrives.
    QTRY_VERIFY(conta.pinturas > 0);
    QCOMPARE(pb->value(), 70);
    // Every value set is recorded in order, including the ones never painted.
    QCOMPARE(pb->valores(), (QList<int>{20, 40, 60, 80, 100, 0, 70}));
}

// The width fits the header and the rows in view. The long name at row 250 only widens the column
// once it is scrolled into view.
void TesteNucleo::colunas_pela_vista()
{
    // A column fits its header and the rows in view: a long name far down a long list does not widen it
    // until it is scrolled into view.
    const QString na_vista = "Maria Aparecida dos Santos Oliveira", abaixo = "Aluno De Nome Muito " + QString(60, 'M');
    QVector<QVariantList> linhas;
    for (int i = 1; i <= 300; ++i)
        linhas << QVariantList{i, i == 3 ? na_vista : i == 250 ? abaixo : QString("Ana")};
    QTableWidget g;
    preenche_grade(&g, linhas, {{QString(), "Aluno"}, {0, 600}, 11});
    acerta_colunas(&g, {});
    const QFontMetrics fm(g.font());
    // The wide name in view fits; the much wider one far below does not yet.
    QVERIFY(g.columnWidth(1) >= fm.horizontalAdvance(na_vista));
    QVERIFY(g.columnWidth(1) < fm.horizontalAdvance(abaixo));
    g.resize(400, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // With the long name's row scrolled to the top, the next acerta_colunas widens the column to
    // fit it.
    g.scrollToItem(g.item(250, 1), QAbstractItemView::PositionAtTop);
    acerta_colunas(&g, {});
    QVERIFY(g.columnWidth(1) >= fm.horizontalAdvance(abaixo));
}

// The next statement after a cut, whether a write, a read or a transaction, reconnects and runs,
// and no message is shown.
void TesteNucleo::conexao_perdida_volta()
{
    // Another process cuts this program's attachment, as a server restart or a network failure would: the
    // next statement, a write or a read, opens the connection again and runs.
    BancoTeste banco;
    const auto corta = [&] {
        QProcess isql;
        // An isql session on the same file deletes every attachment but its own. That cuts this
        // program's connection.
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", banco.arquivo()});
        QVERIFY(isql.waitForStarted());
        isql.write("delete from mon$attachments where mon$attachment_id <> current_connection;\ncommit;\nquit;\n");
        isql.closeWriteChannel();
        // Waits up to 30 seconds for the session to finish.
        QVERIFY(isql.waitForFinished(30000));
    };
    DialogosTeste d;
    corta();
    QVERIFY2(executa_comando("insert into classes (cnome) values (?)", {"Depois da queda"}), qPrintable(erro_banco()));
    corta();
    QVERIFY(registros.abre("select count(*) from classes where cnome = 'Depois da queda'"));
    QCOMPARE(registros.campo(0, 0).toInt(), 1);
    corta();
    QVERIFY(transacao([] { return executa_comando("insert into classes (cnome) values ('Na transação')"); }));
    QCOMPARE(conta("select count(*) from classes where cnome = 'Na transação'"), 1);
    // Reconnection shows nothing to the user.
    QCOMPARE(d.mensagens(), QStringList());
}

// A dd/MM/yyyy date converted by conversor_data, stored and read back must be unchanged, including
// month ends and a leap day.
void TesteNucleo::converte_data_ida_e_volta_data()
{
    QTest::addColumn<QString>("data");
    QTest::newRow("fim de mês") << "31/01/2013";
    QTest::newRow("bissexto") << "29/02/2012";
    QTest::newRow("fim de ano") << "31/12/1999";
    QTest::newRow("início") << "01/03/2013";
}

void TesteNucleo::converte_data_ida_e_volta()
{
    QFETCH(QString, data);
    BancoTeste banco;
    const auto t = fixture::turma(1);
    QVERIFY(executa_comando("update alunos_classe set ddata_matricula = ? where ncodigo = ?",
                            {conversor_data().converte_data(data), t.matriculas[0]}));
    QCOMPARE(consulta("select ddata_matricula from alunos_classe where ncodigo = ?", {t.matriculas[0]})
                 .toDate()
                 .toString("dd/MM/yyyy"),
             data);
}

// Each row gives the number of data rows, the rule, and the scroll bar policy the rule must give.
void TesteNucleo::barra_do_minimo_data()
{
    QTest::addColumn<int>("dados");
    QTest::addColumn<BarraDoMinimo>("regra");
    QTest::addColumn<Qt::ScrollBarPolicy>("politica");
    // a minimum of 13 rows, header included
    QTest::newRow("além: 11 + cabeçalho") << 11 << BarraDoMinimo::AlemDoMinimo << Qt::ScrollBarAlwaysOff;
    // 12 + 1 = 13 just reaches the minimum. AlemDoMinimo adds a bar only beyond it.
    QTest::newRow("além: 12 + cabeçalho") << 12 << BarraDoMinimo::AlemDoMinimo << Qt::ScrollBarAlwaysOff;
    // 13 + 1 = 14 goes beyond the minimum, so the bar is always on.
    QTest::newRow("além: 13 + cabeçalho") << 13 << BarraDoMinimo::AlemDoMinimo << Qt::ScrollBarAlwaysOn;
    QTest::newRow("ao atingir: 11 + cabeçalho") << 11 << BarraDoMinimo::AoAtingir << Qt::ScrollBarAlwaysOff;
    // AoAtingir turns the bar on as soon as the 13 is reached.
    QTest::newRow("ao atingir: 12 + cabeçalho") << 12 << BarraDoMinimo::AoAtingir << Qt::ScrollBarAlwaysOn;
    // DaGrade leaves the grid's own as-needed policy, whatever the count.
    QTest::newRow("da grade: 20 + cabeçalho") << 20 << BarraDoMinimo::DaGrade << Qt::ScrollBarAsNeeded;
}

void TesteNucleo::barra_do_minimo()
{
    QFETCH(int, dados);
    QFETCH(BarraDoMinimo, regra);
    QFETCH(Qt::ScrollBarPolicy, politica);
    QTableWidget grade;
    QVector<QVariantList> linhas;
    for (int i = 0; i < dados; ++i)
        linhas << QVariantList{i + 1, QString("Linha %1").arg(i + 1)};
    preenche_grade(&grade, linhas, {{"", "Nome"}, {0, 3000}, 13, regra});
    // The grid has at least the minimum of 13 rows: 11 data rows are padded to 13, and 20 give 21.
    QCOMPARE(grade.rowCount(), std::max(dados + 1, 13));
    QCOMPARE(grade.verticalScrollBarPolicy(), politica);
}

QTEST_MAIN(TesteNucleo)
#include "test_nucleo.moc"
