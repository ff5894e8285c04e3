// The percentage progress bar of the windows that take a moment (the grade sheet loading or saving a
// student, closing a class): only its value, 0 to 100, is set, and it is drawn at once, since the work
// runs on the window's own thread.
#pragma once
#include <QList>
#include <QProgressBar>

class BarraProgresso : public QProgressBar {
    Q_OBJECT
public:
    explicit BarraProgresso(QWidget* pai = nullptr, const QString& nome = "pb");
    // Sets the value (kept within 0..100) and repaints the bar before the caller goes on.
    void define_valor(int valor);
    // Every value set since the bar was made, in order (what the user saw go by).
    const QList<int>& valores() const { return valores_; }

private:
    QList<int> valores_;
};
