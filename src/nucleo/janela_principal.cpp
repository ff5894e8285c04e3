/*
 * Base of each module's main window: a status bar with two panels, a window that fills the screen
 * and is kept maximised, and named menu actions (itens_) and side icons and captions (pares_) that
 * all lead to the subclass's executa_item. habilita_item, habilita_pares and oferece_so enable or
 * disable entries by item name; once oferece_so has run, restrita_ and oferecidos_ keep every item
 * outside its list disabled. eventFilter turns a left click on an enabled pair into executa_item,
 * and changeEvent restores the maximised state.
 */
#include "janela_principal.h"
#include "banco.h"
#include "dialogos.h"
#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

JanelaPrincipal::JanelaPrincipal(const QString& titulo, QWidget* pai) : QMainWindow(pai)
{
    setObjectName("FrmPrincipal");
    setWindowTitle(titulo);
    // Title, system menu and close button only: no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* barra = new QStatusBar(this);
    barra->setObjectName("StatusBar1");
    painel1_ = new QLabel(barra);
    painel2_ = new QLabel(barra);
    painel1_->setObjectName("Painel1");
    painel2_->setObjectName("Painel2");
    barra->addWidget(painel1_, 1);
    barra->addWidget(painel2_, 1);
    setStatusBar(barra);

    // Without a window manager the maximised state alone does not fill the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

QAction* JanelaPrincipal::item_de_menu(QMenu* menu, const QString& nome, const QString& texto,
                                       const QKeySequence& atalho)
{
    QAction* a = menu ? menu->addAction(texto) : menuBar()->addAction(texto);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) {
        a->setShortcut(atalho);
        // ApplicationShortcut lets the shortcut fire while the focus is in another window of the
        // program.
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    // A second action with the same name replaces the first in the map, though both still run
    // executa_item(nome).
    itens_[nome] = a;
    connect(a, &QAction::triggered, this, [this, nome] { executa_item(nome); });
    return a;
}

void JanelaPrincipal::monta_paineis(const QList<ParLateral>& pares, const QColor& fundo, int tamanho_icone,
                                    int espaco)
{
    auto* centro = new QWidget(this);
    auto* linha = new QHBoxLayout(centro);
    linha->setContentsMargins(0, 0, 0, 0);

    auto* lateral = new QFrame(centro);
    lateral->setObjectName("Picture1");
    QPalette cor = lateral->palette();
    cor.setColor(QPalette::Window, fundo);
    lateral->setPalette(cor);
    lateral->setAutoFillBackground(true);
    lateral->setFrameShape(QFrame::StyledPanel);
    lateral->setMinimumWidth(150);
    auto* coluna = new QVBoxLayout(lateral);
    for (const ParLateral& p : pares) {
        auto* imagem = new QLabel(lateral);
        imagem->setObjectName(QString("Image%1").arg(p.numero));
        // some themes draw only small versions of an icon: scaled up to the size of the others
        imagem->setPixmap(style()->standardIcon(p.icone)
                              .pixmap(tamanho_icone, tamanho_icone)
                              .scaled(tamanho_icone, tamanho_icone, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        imagem->setAlignment(Qt::AlignCenter);
        auto* legenda = new QLabel(p.legenda, lateral);
        legenda->setObjectName(QString("Label%1").arg(p.numero));
        legenda->setAlignment(Qt::AlignCenter);
        // Both widgets get the hand cursor and the filter, but only the icon, and the caption when
        // legenda_executa is set, go into pares_. A plain caption's clicks are therefore passed on
        // untouched.
        for (QLabel* w : {imagem, legenda}) {
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
            if (w == imagem || p.legenda_executa)
                pares_[w] = p.item;
        }
        coluna->addWidget(imagem);
        coluna->addWidget(legenda);
        coluna->addSpacing(espaco);
    }
    coluna->addStretch();
    linha->addWidget(lateral);

    auto* area = new QWidget(centro);
    area->setObjectName("Picture2");
    auto* direita = new QVBoxLayout(area);
    auto* titulo = new QLabel(windowTitle(), area);
    titulo->setObjectName("Label9");
    titulo->setFont(QFont("Arial", 20));
    auto* dica = new QLabel("Clique em  uma das opções ao lado ou selecione pelo menu...", area);
    dica->setObjectName("Label10");
    dica->setFont(QFont("Arial", 12));
    direita->addWidget(titulo);
    direita->addWidget(dica);
    direita->addStretch();
    linha->addWidget(area, 1);
    setCentralWidget(centro);
}

void JanelaPrincipal::define_status(const QString& painel1, const QString& painel2)
{
    painel1_->setText(painel1);
    painel2_->setText(painel2);
}

void JanelaPrincipal::oferece_so(const QStringList& itens)
{
    restrita_ = true;
    oferecidos_ = itens;
    QStringList janelas;
    // Every menu entry and every pair whose item is not in the list is disabled.
    for (auto a = itens_.cbegin(); a != itens_.cend(); ++a)
        a.value()->setEnabled(itens.contains(a.key()));
    for (auto p = pares_.cbegin(); p != pares_.cend(); ++p)
        static_cast<QWidget*>(p.key())->setEnabled(itens.contains(p.value()));
    for (const QString& item : itens) {
        // Each item's name for the message comes from its menu text or, failing that, from a
        // non-empty caption; icon labels have no text and are skipped. The '&' mnemonic marks are
        // removed, and items with neither are left out.
        QString texto;
        if (const QAction* a = itens_.value(item))
            texto = a->text();
        for (auto p = pares_.cbegin(); texto.isEmpty() && p != pares_.cend(); ++p)
            if (p.value() == item)
                if (const auto* legenda = qobject_cast<const QLabel*>(p.key()); legenda && !legenda->text().isEmpty())
                    texto = legenda->text();
        if (!texto.isEmpty())
            janelas << QString(texto).remove('&');
    }
    mensagem(mensagem_banco_por_concluir(janelas), "Velinor", Icone::Aviso);
}

void JanelaPrincipal::habilita_item(const QString& item, bool habilitado)
{
    // In a restricted window, enabling an item that is not offered disables it instead.
    habilitado = habilitado && (!restrita_ || oferecidos_.contains(item));
    if (QAction* a = itens_.value(item))
        a->setEnabled(habilitado);
    habilita_pares(item, habilitado);
}

bool JanelaPrincipal::item_habilitado(const QString& item) const
{
    // A menu entry decides when there is one; otherwise any disabled pair makes the item
    // unavailable.
    if (const QAction* a = itens_.value(item))
        return a->isEnabled();
    for (auto p = pares_.cbegin(); p != pares_.cend(); ++p)
        if (p.value() == item && !static_cast<QWidget*>(p.key())->isEnabled())
            return false;
    return true;
}

QString JanelaPrincipal::texto_status(int painel) const
{
    // Any panel number other than 1 reads panel 2.
    return painel == 1 ? painel1_->text() : painel2_->text();
}

void JanelaPrincipal::habilita_pares(const QString& item, bool habilitado)
{
    // The same restriction applies here, since habilita_pares can be called directly and not only
    // through habilita_item.
    habilitado = habilitado && (!restrita_ || oferecidos_.contains(item));
    for (auto p = pares_.cbegin(); p != pares_.cend(); ++p)
        if (p.value() == item)
            static_cast<QWidget*>(p.key())->setEnabled(habilitado);
}

bool JanelaPrincipal::eventFilter(QObject* o, QEvent* e)
{
    // Only a left-button release on an enabled pair runs its item, and that event is consumed; all
    // else goes to the base class.
    if (e->type() == QEvent::MouseButtonRelease && pares_.contains(o)) {
        if (static_cast<QWidget*>(o)->isEnabled() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            executa_item(pares_[o]);
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void JanelaPrincipal::changeEvent(QEvent* e)
{
    // The base class handles the change first. The restore is then queued to the event loop, so it
    // runs after this state change is complete; define_volta_a_maximizar(false) turns it off.
    QMainWindow::changeEvent(e);
    // no minimise or maximise button: the window stays maximised
    if (volta_a_maximizar_ && e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(this, [this] { setWindowState(Qt::WindowMaximized); }, Qt::QueuedConnection);
}
