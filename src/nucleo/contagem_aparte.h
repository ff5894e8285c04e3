// The number of rows of a statement, worked out away from the window that asks for it: in a thread of its
// own, on a connection of its own opened as the process's connection was (Firebird has no cheap count: at
// 100,000 students a count reads the whole table, and a window waiting for it would not answer the clerk).
//
// The answer comes back on the window's thread, through its event loop. A count dropped before it ends
// (the window closed, the list opened again) is cancelled on the database and never answers; its thread
// ends by itself a moment later, and the process waits for every count still running when it ends.
#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class ContagemAparte {
public:
    // Starts the count: sql is the count statement itself ("select count(*) from (...)"), with its bound
    // values. pronto gets the number when it is known; a count that fails (the database out of reach, a
    // cancelled statement) never calls it.
    ContagemAparte(const QString& sql, const QVariantList& valores, std::function<void(qint64)> pronto);
    // Drops the count (see above): pronto is never called after this.
    ~ContagemAparte();
    ContagemAparte(const ContagemAparte&) = delete;
    ContagemAparte& operator=(const ContagemAparte&) = delete;

    struct Estado;

private:
    std::shared_ptr<Estado> estado_;
};

// Counts still running, dropped or not (their threads not yet ended).
int contagens_em_andamento();
// Cancels every count still running and waits for their threads to end (done by itself when the
// application ends, and before the process's connection is closed).
void encerra_contagens();
// Test seam: while set, each count's thread runs it first, before it connects (nullptr stops it).
void define_observador_contagem(std::function<void()> observador);
