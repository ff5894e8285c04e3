#include "cadastros/frm_principal_cadastro.h"
#include "cadastros/cadastros_simples.h"
#include "cadastros/frm_cad_ano.h"
#include "cadastros/frm_cad_escola_local.h"
#include "cadastros/frm_cad_usuario.h"
#include "cadastros/frm_configuracao.h"
#include "nucleo/dialogos.h"
#include "nucleo/inicio.h"
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

namespace {

// Every window of the program, by the name of the menu item that opens it.
const QMap<QString, std::function<void(QWidget*)>>& janelas()
{
    static const QMap<QString, std::function<void(QWidget*)>> mapa = {
        {"Cadescola", [](QWidget* p) { abre_janela<FrmCadEscolaLocal>(p); }},
        {"CadEscolaExterna", [](QWidget* p) { abre_janela<FrmEscolaExterna>(p); }},
        {"professor", [](QWidget* p) { abre_janela<FrmCadProfessores>(p); }},
        {"Curso", [](QWidget* p) { abre_janela<FrmCadCurso>(p); }},
        {"disciplina", [](QWidget* p) { abre_janela<FrmCadDisciplinas>(p); }},
        {"CadClassificaClasse", [](QWidget* p) { abre_janela<FrmCadClasse>(p); }},
        {"IniciaAnoLetivo", [](QWidget* p) { abre_janela<FrmCadAno>(p); }},
        {"Cadusuario", [](QWidget* p) { abre_janela<FrmCadusuario>(p); }},
        {"ConfiguraBanco", [](QWidget* p) { abre_janela<FrmConfiguracao>(p); }},
    };
    return mapa;
}

}  // namespace

FrmPrincipalCadastro::FrmPrincipalCadastro(QWidget* pai) : QMainWindow(pai)
{
    setObjectName("FrmPrincipal");
    setWindowTitle("Velinor - Módulo de Cadastro");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    cria_menus();
    cria_paineis();

    auto* barra = new QStatusBar(this);
    barra->setObjectName("StatusBar1");
    painel1_ = new QLabel("Velinor - Programa para controle escolar", barra);
    painel2_ = new QLabel("Módulo de cadastro", barra);
    painel1_->setObjectName("Painel1");
    painel2_->setObjectName("Painel2");
    barra->addWidget(painel1_, 1);
    barra->addWidget(painel2_, 1);
    setStatusBar(barra);
    // the whole screen even where no window manager maximises it
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void FrmPrincipalCadastro::cria_menus()
{
    auto item = [this](QMenu* menu, const QString& nome, const QString& texto, const QKeySequence& atalho) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(nome);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::ApplicationShortcut);
        itens_[nome] = a;
        connect(a, &QAction::triggered, this, [this, nome] { executa_item(nome); });
    };
    QMenu* cad = menuBar()->addMenu("Cadastros");
    cad->setObjectName("MenuCadastros");
    item(cad, "Cadescola", "Dados da escola", QKeySequence("Ctrl+E"));
    item(cad, "CadEscolaExterna", "Escolas", QKeySequence("Ctrl+S"));
    cad->addSeparator();
    item(cad, "professor", "Professores", QKeySequence("Ctrl+P"));
    item(cad, "Curso", "Cursos", QKeySequence("Ctrl+O"));
    item(cad, "disciplina", "Disciplinas", QKeySequence("Ctrl+D"));
    cad->addSeparator();
    item(cad, "CadClassificaClasse", "Tipos de turma", QKeySequence("Ctrl+T"));
    item(cad, "IniciaAnoLetivo", "Ano Letivo", QKeySequence());
    QMenu* conf = menuBar()->addMenu("Configurações");
    conf->setObjectName("MenuConfiguracao");
    item(conf, "Cadusuario", "Gerenciamente de usuários", QKeySequence());
    item(conf, "ConfiguraBanco", "Banco de dados", QKeySequence());
}

void FrmPrincipalCadastro::cria_paineis()
{
    auto* centro = new QWidget(this);
    auto* linha = new QHBoxLayout(centro);
    linha->setContentsMargins(0, 0, 0, 0);

    auto* picture1 = new QFrame(centro);
    picture1->setObjectName("Picture1");
    picture1->setAutoFillBackground(true);
    picture1->setBackgroundRole(QPalette::Window);
    picture1->setFrameShape(QFrame::StyledPanel);
    auto* coluna = new QVBoxLayout(picture1);
    struct Par { int n; const char* texto; const char* item; QStyle::StandardPixmap icone; };
    const Par pares[] = {
        {1, "Estabelecimento", "Cadescola", QStyle::SP_DirHomeIcon},
        {2, "Professores", "professor", QStyle::SP_FileDialogContentsView},
        {3, "Escolas", "CadEscolaExterna", QStyle::SP_ComputerIcon},
        {4, "Cursos", "Curso", QStyle::SP_FileDialogListView},
        {5, "Disciplinas", "disciplina", QStyle::SP_FileDialogDetailedView},
        {6, "Tipo de turmas", "CadClassificaClasse", QStyle::SP_FileDialogNewFolder},
        {7, "Ano Letivo", "IniciaAnoLetivo", QStyle::SP_FileDialogInfoView},
        {8, "Usuários", "Cadusuario", QStyle::SP_DialogApplyButton},
    };
    for (const Par& p : pares) {
        auto* imagem = new QLabel(picture1);
        imagem->setObjectName(QString("Image%1").arg(p.n));
        // some themes draw only small versions of an icon: scaled up to the size of the others
        imagem->setPixmap(style()->standardIcon(p.icone).pixmap(36, 36).scaled(36, 36, Qt::KeepAspectRatio,
                                                                                 Qt::SmoothTransformation));
        imagem->setAlignment(Qt::AlignCenter);
        auto* legenda = new QLabel(p.texto, picture1);
        legenda->setObjectName(QString("Label%1").arg(p.n));
        legenda->setAlignment(Qt::AlignCenter);
        for (QLabel* w : {imagem, legenda}) {
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
            pares_[w] = p.item;
        }
        coluna->addWidget(imagem);
        coluna->addWidget(legenda);
        coluna->addSpacing(6);
    }
    coluna->addStretch();
    linha->addWidget(picture1);

    auto* picture2 = new QWidget(centro);
    picture2->setObjectName("Picture2");
    auto* direita = new QVBoxLayout(picture2);
    auto* titulo = new QLabel("Velinor - Módulo de Cadastro", picture2);
    titulo->setObjectName("Label9");
    titulo->setFont(QFont("Arial", 20));
    auto* dica = new QLabel("Clique em  uma das opções ao lado ou selecione pelo menu...", picture2);
    dica->setObjectName("Label10");
    dica->setFont(QFont("Arial", 12));
    direita->addWidget(titulo);
    direita->addWidget(dica);
    direita->addStretch();
    linha->addWidget(picture2, 1);
    setCentralWidget(centro);
}

bool FrmPrincipalCadastro::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && pares_.contains(o) &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        executa_item(pares_[o]);
        return true;
    }
    return QMainWindow::eventFilter(o, e);
}

void FrmPrincipalCadastro::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // no minimise or maximise button: the window stays maximised
    if (e->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(this, [this] { setWindowState(Qt::WindowMaximized); }, Qt::QueuedConnection);
}

bool FrmPrincipalCadastro::executa_item(const QString& nome)
{
    const auto j = janelas().constFind(nome);
    if (j == janelas().constEnd())
        return false;
    (*j)(this);
    return true;
}

QString FrmPrincipalCadastro::texto_status(int painel) const
{
    return painel == 1 ? painel1_->text() : painel2_->text();
}

int executa_modcad()
{
    define_titulo_programa("VLN_CADASTROS");
    return inicializa_sistema(
        [] {
            FrmPrincipalCadastro principal;
            principal.show();
            return QApplication::exec();
        },
        [] { abre_janela<FrmConfiguracao>(); });
}
