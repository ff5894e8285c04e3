// What every benchmark prints: one line per task,
//   name: ratio R (program X ms, reference Y ms, median of N rounds)
// with the medians of the rounds of each side (the program's operation and the bare statements run in
// the same rounds of the same run); and, apart from those, the figures of a task before and after a
// change (the statement it ran before, on the schema before), which are not a ratio against bare work:
//   name: program X ms, before Y ms (before/program Z), median of N rounds
// Times are in milliseconds to the microsecond.
#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdio>

struct Medida {
    QString nome;
    QVector<double> programa, referencia;  // ms per round

    static double mediana(QVector<double> v)
    {
        if (v.isEmpty())
            return 0;
        std::sort(v.begin(), v.end());
        const qsizetype m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
    int rodadas() const { return int(std::min(programa.size(), referencia.size())); }
    // One round's times.
    void anota(double p, double r)
    {
        programa << p;
        referencia << r;
    }
    // The ratio against the bare statements (the reference).
    void imprime() const
    {
        const double p = mediana(programa), r = mediana(referencia);
        std::printf("%s: ratio %.2f (program %.3f ms, reference %.3f ms, median of %d rounds)\n", qPrintable(nome),
                    p / std::max(r, 0.001), p, r, rodadas());
        std::fflush(stdout);
    }
    void imprime(const QString& n)
    {
        nome = n;
        imprime();
    }
    // The reference is the task as it was before: a before/after figure.
    void imprime_antes_depois() const
    {
        const double p = mediana(programa), r = mediana(referencia);
        std::printf("%s: program %.3f ms, before %.3f ms (before/program %.2f), median of %d rounds\n", qPrintable(nome),
                    p, r, r / std::max(p, 0.001), rodadas());
        std::fflush(stdout);
    }
};

// Milliseconds a piece of work takes.
template <class F> double cronometra(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}
