// What every benchmark prints: one line per task,
//   name: ratio R (program X ms, reference Y ms, median of N rounds)
// with the medians of the rounds of each side (the program's operation and the bare statements run in
// the same rounds of the same run); and, apart from those, the figures of a task before and after a
// change (the statement it ran before, on the schema before), which are not a ratio against bare work:
//   name: program X ms, before Y ms (before/program Z), median of N rounds
// and, where no bare work does what the program does (painting), the program's time alone:
//   name: program X ms, sem referência (...), median of N rounds
// Times are in milliseconds to the microsecond.
#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QTimer>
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

// The program's time alone, where no bare work does the same (motivo says why).
inline void imprime_sem_referencia(const QString& nome, const QVector<double>& programa, const QString& motivo)
{
    std::printf("%s: program %.3f ms, sem referência (%s), median of %d rounds\n", qPrintable(nome),
                Medida::mediana(programa), qPrintable(motivo), int(programa.size()));
    std::fflush(stdout);
}

// How long the window's thread was kept from answering the clerk: a timer of the same thread beats every
// 2 ms; the longest time between two beats while some work runs and the event loop turns until the work is
// done (what the window's thread did by itself, and everything it was handed meanwhile: painting, the
// answers of work done aside) is the longest freeze the clerk would have met.
class Pulsacao {
public:
    // trabalho runs on this thread (as a click would run it); then the event loop turns until pronto()
    // and 30 ms more. Returns the longest gap in ms; falha when pronto() never comes within limite_ms.
    template <class F, class P> double mede(F&& trabalho, P&& pronto, int limite_ms = 120000)
    {
        QTimer batida;
        batida.setTimerType(Qt::PreciseTimer);
        batida.setInterval(2);
        QElapsedTimer t;
        qint64 ultima = 0, maior = 0;
        const auto bate = [&] {
            const qint64 agora = t.nsecsElapsed();
            maior = std::max(maior, agora - ultima);
            ultima = agora;
        };
        QObject::connect(&batida, &QTimer::timeout, bate);
        t.start();
        batida.start();
        gira(8, [] { return false; });  // the beat under way
        bate();
        trabalho();
        bate();
        QElapsedTimer limite;
        limite.start();
        if (!gira(limite_ms, pronto))
            return -1;
        gira(30, [] { return false; });
        return double(maior) / 1e6;
    }

private:
    template <class P> static bool gira(int ms, P&& pronto)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (pronto())
                return true;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        return pronto();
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
