// Test support for several desktops on one database: a copy of the model database in the folder of the
// loopback Firebird server that test.sh starts, opened through the server, and the other desktops.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class BancoServidor {
public:
    // Copies the model into the server's folder and opens the process's connection through the server.
    // Without a server (not run through test.sh) ok() is false and erro() says so.
    BancoServidor();
    ~BancoServidor();
    bool ok() const { return ok_; }
    const QString& erro() const { return erro_; }
    QString fonte() const { return fonte_; }   // "localhost/<port>:/path/file.fdb"
    QString senha() const { return senha_; }

    // A statement of another desktop, committed at once (a connection of its own).
    bool outro_executa(const QString& sql, const QVariantList& valores = {});
    // Another desktop (a process of its own) runs the statements in a transaction it keeps open for the
    // seconds given, then commits (or rolls back). Returns when the statements ran; null on failure.
    std::unique_ptr<QProcess> segura(const QStringList& sql, double segundos, bool confirma);
    // Another desktop (a process of its own) starts running the statements in one transaction and commits
    // them; returns at once, while it runs (wait for the process to end). Null when it cannot start.
    std::unique_ptr<QProcess> ao_mesmo_tempo(const QStringList& sql);
    // gfix on the database: "-shut full -force 0" takes it out of reach, "-online" brings it back.
    bool gfix(const QStringList& argumentos);

private:
    QString arquivo_, fonte_, senha_, erro_;
    bool ok_ = false;
};
