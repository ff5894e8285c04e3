// What the benches share to run bare statements: a connection of their own to the school's database, and
// statements prepared, bound and read whole there (as the programs' reader reads them into memory).
#pragma once
#include "nucleo/banco.h"
#include "nucleo/perfil.h"
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void falha(const QString& texto)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(texto));
    std::exit(1);
}

inline QSqlDatabase conecta(const QString& nome, const QString& arquivo)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", nome);
    db.setDatabaseName(arquivo);
    db.setUserName("SYSDBA");
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    if (!db.open())
        falha(nome + ": " + db.lastError().text());
    return db;
}

// Runs a prepared statement and reads its rows into memory: every row, or the first maximo. primeiro gets
// the first column of the first row.
inline int le(QSqlQuery& q, QString* primeiro = nullptr, int maximo = -1)
{
    if (!q.exec())
        falha(q.lastQuery() + ": " + q.lastError().text());
    int linhas = 0;
    QVector<QVariantList> guardadas;
    const int colunas = q.record().count();
    while ((maximo < 0 || linhas < maximo) && q.next()) {
        QVariantList l;
        l.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            l << q.value(i);
        if (primeiro && linhas == 0)
            *primeiro = l.value(0).toString();
        guardadas << l;
        ++linhas;
    }
    return linhas;
}

// Prepares a statement, binds the values and reads its rows (a write reads none).
inline int le(QSqlDatabase db, const QString& sql, const QVariantList& valores = {}, int maximo = -1)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        falha(sql + ": " + q.lastError().text());
    for (const QVariant& v : valores)
        q.addBindValue(v);
    return le(q, nullptr, maximo);
}

// The windows are made without a screen unless a display platform is asked for (before the application).
inline void fora_da_tela()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The programs' connection to a made school, opened as the regular program opens it, and the bench's own
// second connection to it for the bare statements.
inline QSqlDatabase abre_escola(const QString& arquivo)
{
    define_perfil(perfil_regular());
    QString erro;
    if (!abre_conexao({arquivo, "SYSDBA", QString()}, &erro))
        falha(erro);
    return conecta("puro", arquivo);
}
