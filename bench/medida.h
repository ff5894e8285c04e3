// What every benchmark prints: one line per task,
//   name: ratio R (program X ms, reference Y ms, median of N rounds)
// with the medians of the rounds of each side (the program's operation and the bare statements run in
// the same rounds of the same run).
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
    void imprime() const
    {
        const double p = mediana(programa), r = mediana(referencia);
        std::printf("%s: ratio %.2f (program %.1f ms, reference %.1f ms, median of %d rounds)\n", qPrintable(nome),
                    p / std::max(r, 0.001), p, r, int(std::min(programa.size(), referencia.size())));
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
