#include "cadastros/janela_cadastro.h"
#include "nucleo/interface.h"
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

QVBoxLayout* prepara_janela(QDialog* janela, const QString& nome, const QString& legenda, const QString& cabecalho)
{
    janela->setObjectName(nome);
    janela->setWindowTitle(legenda);
    janela->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* quadro = new QVBoxLayout(janela);
    auto* titulo = rotulo(janela, cabecalho, "LblTitulo");
    titulo->setFont(QFont("Arial", 18));
    quadro->addWidget(titulo);
    return quadro;
}

QHBoxLayout* linha_de_botoes(QVBoxLayout* layout)
{
    auto* linha = new QFrame;
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linha);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    return botoes;
}

void ajusta_ponteiro(QTableWidget* grade)
{
    grade->viewport()->setCursor(grade->rowCount() > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
