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
    setValue(valor);
    if (isVisible())
        repaint();
}
