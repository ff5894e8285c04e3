#include "barra_progresso.h"

BarraProgresso::BarraProgresso(QWidget* pai, const QString& nome) : QProgressBar(pai)
{
    setObjectName(nome);
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void BarraProgresso::define_valor(int valor)
{
    valor = std::clamp(valor, 0, 100);
    valores_ << valor;
    // QProgressBar repaints at once on a change it deems visible; with updates held that is skipped, and
    // letting them go again asks for the ordinary paint of the next pass of the event loop.
    setUpdatesEnabled(false);
    setValue(valor);
    setUpdatesEnabled(true);
}
