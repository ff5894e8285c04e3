// A save on a full disk, run by disco_cheio.sh inside a mount namespace of its own with the database on a
// small tmpfs (VELINOR_DISCO): refused with the disk-full message, nothing half-written, the process alive;
// a second process on the file answers; once space is freed the save goes through.
#include "apoio/apoio.h"
#include "nucleo/banco.h"
#include "nucleo/pasta_de_trava.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

class TesteDiscoCheio : public QObject {
    Q_OBJECT
private slots:
    void gravacao_recusada_com_o_disco_cheio();
};

static QString nome_da_linha(int i) { return QString("Cheia %1").arg(i); }

// Rows of the test, as a second process (isql-fb, embedded on the same file) counts them; -1 when it did
// not answer.
static int conta_em_outro_processo(const QString& arquivo)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", arquivo});
    if (!isql.waitForStarted())
        return -1;
    isql.write("set heading off;\nselect count(*) from classes where cnome starting 'Cheia ';\nquit;\n");
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000)) {
        isql.kill();
        isql.waitForFinished();
        return -1;
    }
    const QString saida = QString::fromUtf8(isql.readAll()).trimmed();
    bool ok = false;
    const int n = saida.toInt(&ok);
    if (!ok)
        qWarning("isql-fb: %s", qPrintable(saida));
    return ok ? n : -1;
}

void TesteDiscoCheio::gravacao_recusada_com_o_disco_cheio()
{
    const QString disco = qEnvironmentVariable("VELINOR_DISCO");
    if (disco.isEmpty())
        QFAIL("VELINOR_DISCO unset: run through disco_cheio.sh");
    // the lock folder the programs choose for the file, not the tests' own
    qunsetenv("FIREBIRD_LOCK");
    zera_globais();
    const QString arquivo = QDir(disco).filePath("velinor.fdb");
    QVERIFY(QFile::copy(VELINOR_MODELO, arquivo));
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString erro;
    QVERIFY2(abre_conexao({arquivo, "SYSDBA", "x"}, &erro), qPrintable(erro));

    // the rest of the disk taken by another file
    QFile enche(QDir(disco).filePath("enche"));
    QVERIFY(enche.open(QIODevice::WriteOnly));
    const QByteArray bloco(64 * 1024, 'x');
    while (enche.write(bloco) == bloco.size() && enche.flush()) {
    }
    enche.close();

    int gravadas = 0;
    bool recusada = false;
    for (; gravadas < 100000; ++gravadas)
        if (!executa_comando("insert into classes (cnome) values (?)", {nome_da_linha(gravadas)})) {
            recusada = true;
            break;
        }
    QVERIFY2(recusada, "the disk never filled");
    const QString descricao = erro_banco();
    QCOMPARE(motivo_da_falha(descricao), MotivoFalha::DiscoCheio);
    DialogosTeste d;
    avisa_falha_banco(descricao);
    QCOMPARE(d.registros.size(), 1);
    QVERIFY2(d.ultima().contains("disco que guarda o banco de dados está cheio"), qPrintable(d.ultima()));
    QVERIFY2(d.ultima().startsWith("Nada foi gravado."), qPrintable(d.ultima()));

    // alive, and what was saved is there, the refused row not
    QVERIFY(conexao_aberta());
    QCOMPARE(conta("select count(*) from classes where cnome starting 'Cheia '"), gravadas);
    QCOMPARE(conta("select count(*) from classes where cnome = ?", {nome_da_linha(gravadas)}), 0);
    // another program on the same file answers
    QCOMPARE(conta_em_outro_processo(arquivo), gravadas);

    // space freed: the same save goes through, and the other program sees it
    QVERIFY(QFile::remove(enche.fileName()));
    QVERIFY2(executa_comando("insert into classes (cnome) values (?)", {nome_da_linha(gravadas)}),
             qPrintable(erro_banco()));
    QCOMPARE(conta_em_outro_processo(arquivo), gravadas + 1);
    fecha_conexao();
    QDir(pasta_lock_firebird(arquivo)).removeRecursively();
}

QTEST_MAIN(TesteDiscoCheio)
#include "teste_disco_cheio.moc"
