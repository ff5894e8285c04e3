/*
 * Sets up a separate database per instance on the Firebird server and gives tests other desktops
 * on it. The constructor copies the model beside the server's file, then opens the process's
 * connection and a second named connection, which outro_executa uses. segura and ao_mesmo_tempo
 * start the segura_linha helper as processes of their own, and gfix runs the command-line tool on
 * the same file. The destructor closes both connections and deletes the copy.
 */
#include "servidor_teste.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Connection name shared by the constructor, outro_executa and the destructor.
const char* OUTRO = "outro_computador";
}

BancoServidor::BancoServidor()
{
    zera_globais();
    const QString banco = qEnvironmentVariable("VELINOR_SERVIDOR_BANCO");
    senha_ = qEnvironmentVariable("VELINOR_SERVIDOR_SENHA");
    if (banco.isEmpty()) {
        erro_ = "no Firebird server: run the suite through ./test.sh";
        return;
    }
    // The server's data folder ("localhost/<port>:/folder/velinor.fdb"); the server runs as this user.
    const QString servidor = banco.section(':', 0, 0);
    // For "localhost/3050:/srv/fb/velinor.fdb" the server is "localhost/3050" and the folder is
    // "/srv/fb".
    const QString pasta = QFileInfo(banco.section(':', 1)).absolutePath();
    static int n = 0;
    // The pid and a counter give each instance its own file, for example varios-4242-1.fdb and
    // then varios-4242-2.fdb. The remove clears a leftover of that name, since QFile::copy refuses
    // an existing target.
    arquivo_ = QString("%1/varios-%2-%3.fdb").arg(pasta).arg(QCoreApplication::applicationPid()).arg(++n);
    QFile::remove(arquivo_);
    if (!QFile::copy(VELINOR_MODELO, arquivo_)) {
        erro_ = "cannot copy the model into " + arquivo_;
        return;
    }
    QFile::setPermissions(arquivo_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fonte_ = servidor + ":" + arquivo_;
    // Every early return leaves ok_ false with erro_ set.
    if (!abre_conexao({fonte_, "SYSDBA", senha_}, &erro_))
        return;
    QSqlDatabase outro = QSqlDatabase::addDatabase("QIBASE", OUTRO);
    outro.setDatabaseName(fonte_);
    outro.setUserName("SYSDBA");
    outro.setPassword(senha_);
    outro.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!outro.open()) {
        erro_ = outro.lastError().text();
        return;
    }
    ok_ = true;
}

BancoServidor::~BancoServidor()
{
    fecha_conexao();
    {
        QSqlDatabase outro = QSqlDatabase::database(OUTRO, false);
        if (outro.isOpen())
            outro.close();
    }
    QSqlDatabase::removeDatabase(OUTRO);
    // arquivo_ stays empty when construction stopped before a file was named.
    if (!arquivo_.isEmpty())
        QFile::remove(arquivo_);
}

bool BancoServidor::outro_executa(const QString& sql, const QVariantList& valores)
{
    QSqlDatabase outro = QSqlDatabase::database(OUTRO, false);
    // Opens the connection again when it is closed.
    if (!outro.isOpen() && !outro.open()) {
        qWarning("outro computador: %s", qPrintable(outro.lastError().text()));
        return false;
    }
    QSqlQuery q(outro);
    q.prepare(sql);
    // Values bind positionally, in the order of the ? marks.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("outro computador: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

std::unique_ptr<QProcess> BancoServidor::segura(const QStringList& sql, double segundos, bool confirma)
{
#ifdef VELINOR_SEGURA_LINHA
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(VELINOR_SEGURA_LINHA,
             QStringList{fonte_, senha_, QString::number(segundos), confirma ? "commit" : "rollback"} + sql);
    if (!p->waitForStarted(10000))
        return nullptr;
    QByteArray saida;
    // segura_linha prints "pronto" only after all statements ran and "falhou: …" otherwise, so the
    // first full line decides.
    while (!saida.contains('\n') && p->waitForReadyRead(30000))
        saida += p->readLine();
    if (!saida.startsWith("pronto")) {
        qWarning("segura_linha: %s", saida.constData());
        return nullptr;
    }
    return p;
#else
    Q_UNUSED(sql);
    Q_UNUSED(segundos);
    Q_UNUSED(confirma);
    return nullptr;
#endif
}

std::unique_ptr<QProcess> BancoServidor::ao_mesmo_tempo(const QStringList& sql)
{
#ifdef VELINOR_SEGURA_LINHA
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    // Zero seconds and commit, so the transaction commits as soon as the statements ran, without
    // waiting for "pronto".
    p->start(VELINOR_SEGURA_LINHA, QStringList{fonte_, senha_, "0", "commit"} + sql);
    if (!p->waitForStarted(10000))
        return nullptr;
    return p;
#else
    Q_UNUSED(sql);
    return nullptr;
#endif
}

bool BancoServidor::gfix(const QStringList& argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("FIREBIRD");
    env.remove("FIREBIRD_LOCK");
    // The credentials come through the environment, not on the command line.
    env.insert("ISC_USER", "SYSDBA");
    env.insert("ISC_PASSWORD", senha_);
    p.setProcessEnvironment(env);
    p.start("gfix", argumentos + QStringList{fonte_});
    // A timeout and a nonzero exit both give false, with gfix's output in the warning.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("gfix: %s", p.readAll().constData());
        return false;
    }
    return true;
}
