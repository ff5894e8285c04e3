// Another desktop holding rows: connects to the database, runs the statements in one transaction, prints
// "pronto", keeps the transaction open for the given seconds, then commits or rolls it back. Refused by an
// update conflict (a desktop that committed after this transaction began), it runs them again in a new
// transaction, as the programs' operations on a class do.
//
//   segura_linha <fonte> <senha> <segundos> commit|rollback <sql>...
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6) {
        std::fprintf(stderr, "uso: segura_linha <fonte> <senha> <segundos> commit|rollback <sql>...\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "outro");
    db.setDatabaseName(a[1]);
    db.setUserName("SYSDBA");
    db.setPassword(a[2]);
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open()) {
        std::printf("falhou: %s\n", qPrintable(db.lastError().text()));
        return 1;
    }
    for (int tentativa = 0;; ++tentativa) {
        if (!db.transaction()) {
            std::printf("falhou: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        QString erro;
        for (int i = 5; i < a.size() && erro.isEmpty(); ++i) {
            QSqlQuery q(db);
            if (!q.exec(a[i]))
                erro = q.lastError().text();
        }
        if (erro.isEmpty())
            break;
        db.rollback();
        if (tentativa >= 19 || !erro.contains("update conflicts")) {
            std::printf("falhou: %s\n", qPrintable(erro));
            return 1;
        }
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    QThread::msleep(ulong(a[3].toDouble() * 1000));
    const bool ok = a[4] == "commit" ? db.commit() : db.rollback();
    std::printf("%s\n", ok ? "fim" : "falhou no fim");
    return ok ? 0 : 1;
}
