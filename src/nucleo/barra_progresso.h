// The percentage progress bar of the windows that take a moment (the grade sheet loading or saving a
// student, closing a class): only its value, 0 to 100, is set; the bar is drawn with the window's next
// paint (a forced repaint at each step cost more than the work it showed).
#pragma once
#include <QList>
#include <QProgressBar>

class BarraProgresso : public QProgressBar {
    Q_OBJECT
public:
    explicit BarraProgresso(QWidget* pai = nullptr, const QString& nome = "pb");
    // Sets the value (kept within 0..100); the bar shows it when the window is next painted.
    void define_valor(int valor);
    // Every value set since the bar was made, in order (what the user saw go by).
    const QList<int>& valores() const { return valores_; }

private:
    QList<int> valores_;
};
