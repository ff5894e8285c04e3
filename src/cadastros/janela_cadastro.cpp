/*
 * Builds the shared frame of modcad's borderless dialogs and the button row placed under their
 * content. prepara_janela names and titles the dialog, removes its title bar, and installs a
 * one-shot filter that centres it when it is first shown. It wraps everything in a raised panel
 * and returns that panel's layout with the heading already on top.
 */
#include "cadastros/janela_cadastro.h"
#include "nucleo/interface.h"
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Puts the window in the middle of its screen the first time it is shown.
class CentralizaAoAbrir : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            auto* janela = static_cast<QWidget*>(o);
            if (QScreen* tela = janela->screen()) {
                // frameGeometry is used so the whole window, frame included, is centred in the
                // screen's available area.
                QRect r = janela->frameGeometry();
                r.moveCenter(tela->availableGeometry().center());
                janela->move(r.topLeft());
            }
            // The filter removes and deletes itself after the first Show, so later shows keep the
            // window wherever it was moved; returning false lets the Show go on.
            janela->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};
}  // namespace

QVBoxLayout* prepara_janela(QDialog* janela, const QString& nome, const QString& legenda, const QString& cabecalho)
{
    janela->setObjectName(nome);
    janela->setWindowTitle(legenda);
    janela->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The filter is parented to the window, so it also goes away with a window that is never
    // shown.
    janela->installEventFilter(new CentralizaAoAbrir(janela));
    // without a title bar, a raised panel marks the window's edge
    auto* moldura = new QFrame(janela);
    moldura->setFrameStyle(QFrame::Panel | QFrame::Raised);
    moldura->setLineWidth(2);
    auto* externo = new QVBoxLayout(janela);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);
    auto* quadro = new QVBoxLayout(moldura);
    auto* titulo = rotulo(moldura, cabecalho, "LblTitulo");
    titulo->setFont(QFont("Arial", 18));
    quadro->addWidget(titulo);
    return quadro;
}

QHBoxLayout* linha_de_botoes(QVBoxLayout* layout)
{
    // The separator is created without a parent; addWidget reparents it to the layout's widget.
    auto* linha = new QFrame;
    linha->setFrameShape(QFrame::HLine);
    linha->setFrameShadow(QFrame::Sunken);
    layout->addWidget(linha);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    return botoes;
}
