// Operations on one class (enrolling, renumbering, re-enrolling into it, finalising or reopening it,
// saving one of its grade sheets, promoting it) go one at a time, whatever desktop runs them.
#pragma once
#include "nucleo/banco.h"
#include <QString>
#include <functional>

// Runs passos as one transaction (all or none) that first takes the row lock of the class (the
// course-of-the-year class, periodo_cursos_classes) and reads its state as stored under that lock
// ("csituacao"), which it gives to passos to check. A class removed meanwhile fails as
// mudou_desde_mostrado(). Two desktops that met at the lock: the one whose transaction began before the
// other committed is refused it (update conflict); it runs again in a new transaction, which sees the
// other's work, up to 20 times in all (with 5, the load run of several desktops saw a quarter of the
// operations of 8 busy desktops on one class refused). passos may so run more than once: it keeps nothing
// of a run that failed.
// Failures in erro_banco(), as transacao().
bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos);

// Inside transacao_da_turma(), the row lock of a second class the operation depends on (the origin class of
// a re-enrollment) and its state as stored under that lock. A class removed meanwhile fails as
// mudou_desde_mostrado().
bool trava_outra_turma(qint32 classe, QString& situacao);

// The statements of the class's lock for transacao_preparada_da_turma(), kept prepared by the window that
// saves with them (the grade sheet).
struct TravaDaTurma {
    ComandoPreparado trava{"update periodo_cursos_classes set csituacao = csituacao where ncodigo = ?"};
    ComandoPreparado le{"select csituacao from periodo_cursos_classes where ncodigo = ?"};
};

// transacao_da_turma() for steps run with ComandoPreparado statements, in transacao_preparada().
bool transacao_preparada_da_turma(TravaDaTurma& t, qint32 classe,
                                  const std::function<bool(const QString& situacao)>& passos);

// Finalising, reopening, promoting a class: under its lock, the class's state as stored must still be what
// the window showed (como_mostrada tells), else it fails as mudou_desde_mostrado() with nothing written;
// then tambem runs (checks, the enrollments' changes; false rolls all back) and the state becomes nova.
bool muda_estado_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& como_mostrada,
                          const QString& nova, const std::function<bool()>& tambem = {});
