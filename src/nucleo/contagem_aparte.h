// The number of rows of a statement, worked out away from the window that asks for it: in a thread of its
// own, on a connection of its own opened as the process's connection was (Firebird has no cheap count: at
// 100,000 students a count reads the whole table, and a window waiting for it would not answer the clerk).
//
// The answer comes back on the window's thread, through its event loop. A count dropped before it ends
// (the window closed, the list opened again) is cancelled on the database and never answers; its thread
// ends by itself a moment later, and the process waits for every count still running when it ends. The
// connection of a count that ended is kept open, with its read-only transaction, for the next one.
#pragma once
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

// How the first rows of a list are read aside. sql is the list's statement; a search of a long list whose
// statement walks an index in the list's order, which reaches a name few rows hold only at the end of the
// walk, gives a first try, ensaio: the same statement over the first entries of the index only. When the
// try gives a whole batch of rows they are sql's first rows; else the rows are read by senao, the same
// rows in the same order read another way (the table read and sorted), which the list keeps. A table read
// takes as long as the table is: where the machine has cores to spare, senao's first rows are found by
// reading the table in parts at once, each on a connection of its own: parte, the keys of senao's rows in
// one range of the table's key (two bound values after the list's: the lowest and the highest key of the
// range), in senao's order; limites, the lowest key of the table and about its highest (the last given); and
// reune, senao's rows whose keys are in the list that takes the place of "%1", in senao's order. senao orders
// by the key after the names, so that its rows have one order however they are read.
struct LeituraAparte {
    QString sql;
    QString ensaio;  // empty: sql is read
    QString senao;
    QString parte;   // empty: senao is read whole
    QString limites;
    QString reune;
};

class ContagemAparte {
public:
    // Starts the count: sql is the count statement itself ("select count(*) from (...)"), with its bound
    // values. pronto gets the number when it is known; a count that fails (the database out of reach, a
    // cancelled statement) never calls it.
    ContagemAparte(const QString& sql, const QVariantList& valores, std::function<void(qint64)> pronto);
    // The first rows of a query read first (leitura), on the same connection and thread, then, when rows
    // are left, the count (sql_contagem) of the same query. primeiras gets at most maximo rows, whether rows
    // are left, and the statement whose first rows they are (sql or senao); falhou is called instead when
    // they could not be read (and nothing is counted); pronto as above.
    ContagemAparte(const LeituraAparte& leitura, int maximo, const QString& sql_contagem, const QVariantList& valores,
                   std::function<void(QVector<QVariantList>, bool, QString)> primeiras, std::function<void()> falhou,
                   std::function<void(qint64)> pronto);
    // Drops the count (see above): pronto is never called after this.
    ~ContagemAparte();
    ContagemAparte(const ContagemAparte&) = delete;
    ContagemAparte& operator=(const ContagemAparte&) = delete;

    struct Estado;

private:
    void inicia(const LeituraAparte& leitura, int maximo, const QString& sql, const QVariantList& valores);
    std::shared_ptr<Estado> estado_;
};

// The first rows of a query read on a connection other than the process's (the thread that opened it
// reads with it: nothing of the process's connection is touched), in its transaction tr: at most maximo
// rows, the values as CursorLeitura gives them (it reads them the cursors' way, in banco.cpp); resta tells
// whether rows are left. False, with the description of the failure in erro, when it failed.
// A query whose rows a thread reads is told to the observer of the statements (define_observador_comandos)
// here, on the thread that asks for it, as the statements the process's connection prepares are.
void observa_leitura_aparte(const QString& sql);
bool le_em_outra_conexao(unsigned int db, unsigned int tr, const QString& sql, const QVariantList& valores,
                         int maximo, QVector<QVariantList>& linhas, bool& resta, QString& erro);

// Counts still running, dropped or not (their threads not yet ended).
int contagens_em_andamento();
// Cancels every count still running and waits for their threads to end, then closes the connection kept
// for the next count (done by itself when the application ends, and before the process's connection is
// closed).
void encerra_contagens();
// Test seam: while set, each count's thread runs it first, before it connects (nullptr stops it).
void define_observador_contagem(std::function<void()> observador);
// The parts a table is read in at once (LeituraAparte::parte): half the machine's cores, at most 4; 1 reads
// it whole. Test seam: n > 0 sets them, 0 goes back to the machine's.
int partes_da_leitura();
void define_partes_da_leitura(int n);
