// Operations on one class (enrolling, renumbering, re-enrolling into it, finalising or reopening it,
// saving one of its grade sheets, promoting it) go one at a time, whatever desktop runs them.
#pragma once
#include <QString>
#include <functional>

// Runs passos as one transaction (all or none) that first takes the row lock of the class (the
// course-of-the-year class, periodo_cursos_classes) and reads its state as stored under that lock
// ("csituacao"), which it gives to passos to check. A class removed meanwhile fails as
// mudou_desde_mostrado(). Two desktops that met at the lock: the one whose transaction began before the
// other committed is refused it (update conflict); it runs again in a new transaction, which sees the
// other's work, a few times. passos may so run more than once: it keeps nothing of a run that failed.
// Failures in erro_banco(), as transacao().
bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos);
