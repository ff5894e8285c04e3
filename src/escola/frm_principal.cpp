#include "frm_principal.h"
#include "frm_cad_aluno.h"
#include "frm_escolhe_ano.h"
#include "nucleo/dialogos.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
FrmPrincipal* principal_atual = nullptr;

// Items enabled only while a school year is selected, in the order they are switched.
const char* const ITENS_DO_ANO[] = {"CursoDoAnoLetivo", "MontaClasse", "AtribuiAulas", "Matriculas",
                                    "LanctoAlunosDesistente", "LancaDispensa", "Ficha", "Rematricula",
                                    "RemanejamentoAlunos", "DesfazRemanejamento", "TransferenciaDeAlunos",
                                    "DesfazTransferencia"};
}

FrmPrincipal* FrmPrincipal::atual() { return principal_atual; }

FrmPrincipal::FrmPrincipal(QWidget* pai) : QMainWindow(pai)
{
    principal_atual = this;
    setObjectName("FrmPrincipal");
    cr = new ControleRelatorio(this);
    define_controle_relatorio(cr);
    setWindowTitle("Velinor - Módulo " + perfil().nome_modulo);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    cria_menus();
    cria_lateral();

    auto* barra = new QStatusBar(this);
    barra->setObjectName("StatusBar1");
    painel1_ = new QLabel("Velinor - Programa para controle escolar", barra);
    painel2_ = new QLabel(barra);
    painel1_->setObjectName("Painel1");
    painel2_->setObjectName("Painel2");
    barra->addWidget(painel1_, 1);
    barra->addWidget(painel2_, 1);
    setStatusBar(barra);

    // Without a window manager the maximized state alone does not fill the screen.
    if (QScreen* tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    verifica_ano();
}

FrmPrincipal::~FrmPrincipal()
{
    if (principal_atual == this)
        principal_atual = nullptr;
}

void FrmPrincipal::cria_menus()
{
    auto item = [this](QMenu* menu, const QString& nome, const QString& texto) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(nome);
        itens_[nome] = a;
        connect(a, &QAction::triggered, this, [this, nome] { executa_item(nome); });
        return a;
    };
    QMenu* cad = menuBar()->addMenu("Cadastros");
    cad->setObjectName("MenuCadastros");
    item(cad, "MenuCadastroAlunos", "Alunos");
    QMenu* ano = menuBar()->addMenu("Ano Letivo");
    ano->setObjectName("MenuAnoLetivo");
    item(ano, "MenuSelecionaAnoLetivo", "Selecionar Ano Letivo");
    QMenu* esp = menuBar()->addMenu("Processos");
    esp->setObjectName("Especificos");
    item(esp, "CursoDoAnoLetivo", "Cursos do ano letivo");
    item(esp, "MontaClasse", "Montagem de classes");
    item(esp, "AtribuiAulas", "Montagem de aulas");
    item(esp, "Matriculas", "Matriculas");
    esp->addSeparator();
    item(esp, "LanctoAlunosDesistente", "Lançamento de alunos desistentes");
    item(esp, "LancaDispensa", "Lançamento de dispensas do aluno");
    esp->addSeparator();
    if (perfil().tem_ficha) {
        item(esp, "Ficha", "Ficha de notas e faltas");
        esp->addSeparator();
    }
    item(esp, "Rematricula", "Rematricula");
    esp->addSeparator();
    item(esp, "RemanejamentoAlunos", "Remanejamento de alunos");
    item(esp, "DesfazRemanejamento", "Desfazer processo de remanejamento");
    esp->addSeparator();
    item(esp, "TransferenciaDeAlunos", "Transferência de alunos");
    item(esp, "DesfazTransferencia", "Desfazer processo de transeferência");
}

void FrmPrincipal::cria_lateral()
{
    auto* centro = new QWidget(this);
    auto* grade = new QGridLayout(centro);
    auto* coluna = new QVBoxLayout;
    struct Par { int n; QString texto; QString item; QStyle::StandardPixmap icone; };
    const Par pares[] = {
        {7, "Ano Letivo", "MenuSelecionaAnoLetivo", QStyle::SP_FileDialogDetailedView},
        {1, "Cadastro de alunos", "MenuCadastroAlunos", QStyle::SP_DirHomeIcon},
        {2, "Cursos do ano letivo", "CursoDoAnoLetivo", QStyle::SP_FileDialogListView},
        {3, "Montagem de classes", "MontaClasse", QStyle::SP_FileDialogNewFolder},
        {4, "Montagem de aulas", "AtribuiAulas", QStyle::SP_FileDialogContentsView},
        {5, "Matriculas", "Matriculas", QStyle::SP_FileIcon},
        perfil().tem_promocao ? Par{6, "Promoção de classes", "Promocao", QStyle::SP_ArrowUp}
                              : Par{6, "Ficha de notas e faltas", "Ficha", QStyle::SP_FileDialogInfoView},
    };
    for (const Par& p : pares) {
        auto* imagem = new QLabel(centro);
        imagem->setObjectName(QString("Image%1").arg(p.n));
        imagem->setPixmap(style()->standardIcon(p.icone).pixmap(40, 40));
        imagem->setAlignment(Qt::AlignCenter);
        auto* legenda = new QLabel(p.texto, centro);
        legenda->setObjectName(QString("Label%1").arg(p.n));
        legenda->setAlignment(Qt::AlignCenter);
        for (QLabel* w : {imagem, legenda}) {
            w->setCursor(Qt::PointingHandCursor);
            w->installEventFilter(this);
            if (w != legenda || p.n != 7 || perfil().ano_pelo_rotulo)
                pares_[w] = p.item;
        }
        coluna->addWidget(imagem);
        coluna->addWidget(legenda);
        coluna->addSpacing(8);
    }
    coluna->addStretch();
    grade->addLayout(coluna, 0, 0, 3, 1);

    auto* titulo = new QLabel(windowTitle(), centro);
    titulo->setObjectName("Label9");
    titulo->setFont(QFont("Arial", 20));
    auto* dica = new QLabel("Clique em  uma das opções ao lado ou selecione pelo menu...", centro);
    dica->setObjectName("Label10");
    dica->setFont(QFont("Arial", 12));
    grade->addWidget(titulo, 0, 1);
    grade->addWidget(dica, 1, 1);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(2, 1);
    setCentralWidget(centro);
}

bool FrmPrincipal::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && pares_.contains(o)) {
        auto* w = static_cast<QWidget*>(o);
        if (w->isEnabled() && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (perfil().cadastro_alunos_sem_modal && w->objectName() == "Label1")
                abre_cadastro_alunos_sem_modal();
            else
                executa_item(pares_[o]);
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

void FrmPrincipal::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (perfil().volta_a_maximizar && e->type() == QEvent::WindowStateChange &&
        !(windowState() & Qt::WindowMaximized))
        QMetaObject::invokeMethod(this, [this] { setWindowState(Qt::WindowMaximized); }, Qt::QueuedConnection);
}

void FrmPrincipal::liga_menus(bool habilitado)
{
    for (const char* nome : ITENS_DO_ANO)
        if (QAction* a = itens_.value(nome))
            a->setEnabled(habilitado);
    for (int n = 6; n >= 1; --n) {
        if (auto* l = findChild<QLabel*>(QString("Label%1").arg(n)))
            l->setEnabled(habilitado);
    }
    for (int n = 1; n <= 6; ++n) {
        if (auto* i = findChild<QLabel*>(QString("Image%1").arg(n)))
            i->setEnabled(habilitado);
    }
}

void FrmPrincipal::habilita_menus() { liga_menus(true); }
void FrmPrincipal::desabilita_menus() { liga_menus(false); }

void FrmPrincipal::verifica_ano()
{
    if (ano_letivo_atual != 0) {
        painel2_->setText("Ano letivo de " + QString::number(ano_letivo_atual) + " selecionado...");
        habilita_menus();
    } else {
        painel2_->setText("Nenhum ano letivo selecionado...");
        desabilita_menus();
    }
}

QString FrmPrincipal::texto_status(int painel) const { return painel == 1 ? painel1_->text() : painel2_->text(); }

void FrmPrincipal::escolhe_ano()
{
    abre_janela<FrmEscolheAno>(this);
    verifica_ano();
}

void FrmPrincipal::executa_item(const QString& nome)
{
    if (nome == "MenuSelecionaAnoLetivo") {
        escolhe_ano();
        return;
    }
    if (QAction* a = itens_.value(nome); a && !a->isEnabled())
        return;
    // An item that only a side pair offers follows the pair's enabled state.
    if (!itens_.contains(nome))
        for (auto par = pares_.cbegin(); par != pares_.cend(); ++par)
            if (par.value() == nome && !static_cast<QWidget*>(par.key())->isEnabled())
                return;
    abre_janela_do_item(this, nome);
}

void FrmPrincipal::abre_cadastro_alunos_sem_modal()
{
    // One register at a time beside the main window; a second click brings it forward.
    if (!cadastro_alunos_) {
        cadastro_alunos_ = new frmCadAluno(this);
        cadastro_alunos_->setAttribute(Qt::WA_DeleteOnClose);
        cadastro_alunos_->setWindowModality(Qt::NonModal);
    }
    cadastro_alunos_->show();
    cadastro_alunos_->raise();
    cadastro_alunos_->activateWindow();
}
