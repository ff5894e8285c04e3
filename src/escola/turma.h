// Operations on one class (enrolling, renumbering, re-enrolling into it, finalising or reopening it,
// saving one of its grade sheets, promoting it) go one at a time, whatever desktop runs them.
#pragma once
#include "nucleo/banco.h"
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// Runs passos as one transaction (all or none) that first takes the class's lock (the course-of-the-year
// class's row of travas_classes, never the class's own row: the lock changes nothing a window compares) and
// reads the class's state as stored under that lock ("csituacao"), which it gives to passos to check. The
// database's rules on the class's enrollments take the same lock. A class removed meanwhile fails as
// mudou_desde_mostrado(). Two desktops that met at the lock: the one whose transaction began before the
// other committed is refused it (update conflict); it runs again in a new transaction, which sees the
// other's work, up to 20 times in all (with 5, the load run of several desktops saw a quarter of the
// operations of 8 busy desktops on one class refused). A lock still held when the wait ran out
// (espera_maxima_s()) ends it, as a concurrency failure. passos may so run more than once: it keeps nothing
// of a run that failed.
// Failures in erro_banco(), as transacao().
bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos);

// transacao_da_turma() over every class an operation touches (0 and repeats left out): their locks are taken
// in the order of their codes, so that two operations on the same classes never hold one each while waiting
// for the other's; situacoes holds each class's state as stored under its lock, by its code.
bool transacao_das_turmas(const QList<qint32>& classes,
                          const std::function<bool(const QHash<qint32, QString>& situacoes)>& passos);

// A move of enrollments (a reallocation, a transfer, the undo of either): transacao_das_turmas() over the
// classes of the enrollments (as stored when the transaction begins) and the classes given (where one goes).
// Every write that changes an enrollment's class or situation runs under the locks of the classes it
// touches, taken first: the database's rules then take none that another desktop holds.
bool transacao_das_matriculas(const QList<qint32>& matriculas, const QList<qint32>& classes,
                              const std::function<bool()>& passos);

// The class's lock: the update of its lock row, which changes no data.
inline constexpr const char* TRAVA_DA_TURMA =
    "update travas_classes set nperiodo_curso_classe = nperiodo_curso_classe where nperiodo_curso_classe = ?";

// The statements of the class's lock for transacao_preparada_da_turma(), kept prepared by the window that
// saves with them (the grade sheet).
struct TravaDaTurma {
    ComandoPreparado trava{TRAVA_DA_TURMA};
    ComandoPreparado le{"select csituacao from periodo_cursos_classes where ncodigo = ?"};
};

// transacao_da_turma() for steps run with ComandoPreparado statements, in transacao_preparada().
bool transacao_preparada_da_turma(TravaDaTurma& t, qint32 classe,
                                  const std::function<bool(const QString& situacao)>& passos);

// Finalising, reopening, promoting a class: under its lock, the state becomes nova by a write whose
// condition is the state the window showed (mostrada, null for none), else it fails as mudou_desde_mostrado()
// with nothing written; tambem runs in the same transaction (checks, the enrollments' changes; false rolls all back).
// A class is opened before its enrollments attend it again, and closed after they have left it: tambem
// runs after the state's write when nova is "Em andamento", before it otherwise.
bool muda_estado_da_turma(qint32 classe, const QVariant& mostrada, const QString& nova,
                          const std::function<bool()>& tambem = {});
