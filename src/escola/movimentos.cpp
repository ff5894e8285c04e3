/*
 * Builds the frame for the moving windows and the undo lists, and the enrollment read they share.
 * The JanelaMovimento constructor lays out the raised frame, title, field grid and button row;
 * subclasses then add lookup rows and buttons and must call termina_montagem last, so that F12
 * finds every lookup button already in lupas_. escolhe_matricula keeps in matricula_ the row
 * version the move is later checked against, and rele_matricula refreshes it after a refusal.
 * JanelaDesfaz leaves filling and undoing to subclasses and keeps Estornar enabled only while the
 * row has a code.
 */
#include "movimentos.h"
#include "consultas.h"
#include "lancamentos.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

// --- the moving windows ----------------------------------------------------------------------------

JanelaMovimento::JanelaMovimento(QWidget* pai, const QString& nome, const QString& legenda,
                                 const QString& titulo)
    : QDialog(pai)
{
    setObjectName(nome);
    setWindowTitle(legenda);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    // Without a title bar of its own, the window stands out from the main window by a raised edge.
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    // The dialog takes exactly the size its contents ask for and cannot be resized.
    externo->setSizeConstraint(QLayout::SetFixedSize);
    auto* moldura = new QFrame(this);
    moldura->setFrameStyle(QFrame::Panel | QFrame::Raised);
    moldura->setLineWidth(2);
    externo->addWidget(moldura);
    auto* quadro = new QVBoxLayout(moldura);
    quadro->addWidget(titulo_da_janela(this, titulo));
    campos_ = new QGridLayout;
    // Column 0 holds labels, column 1 the boxes and column 2 the lookup buttons, so only the box
    // column is widened.
    campos_->setColumnMinimumWidth(1, twips(6000));
    quadro->addLayout(campos_);
    botoes_ = new QHBoxLayout;
    // The stretch comes first so that buttons added later by botao_de_acao line up on the right.
    botoes_->addStretch();
    quadro->addLayout(botoes_);
}

QLineEdit* JanelaMovimento::linha_de_escolha(const QString& texto, const QString& caixa, const QString& nome_botao,
                                             const std::function<void()>& escolha)
{
    // Each call appends its row below those added before.
    const int linha = campos_->rowCount();
    QLineEdit* c = campo_texto(campos_, linha, texto, caixa, 0);
    c->setReadOnly(true);
    QPushButton* b = botao_consulta(this, nome_botao);
    campos_->addWidget(b, linha, 2);
    connect(b, &QPushButton::clicked, this, escolha);
    // lupas_ lets F12 find the box's button; escolhas_ is the list escolhas_preenchidas walks.
    lupas_.insert(c, b);
    escolhas_ << c;
    return c;
}

void JanelaMovimento::linha_livre(const QString& texto, QWidget* campo)
{
    const int linha = campos_->rowCount();
    auto* r = rotulo(this, texto);
    r->setBuddy(campo);
    campos_->addWidget(r, linha, 0, Qt::AlignTop);
    campos_->addWidget(campo, linha, 1);
}

QPushButton* JanelaMovimento::botao_de_acao(const QString& texto, const QString& nome)
{
    QPushButton* b = botao(this, texto, nome);
    botoes_->addWidget(b);
    return b;
}

bool JanelaMovimento::escolhas_preenchidas()
{
    for (QLineEdit* c : escolhas_)
        if (c->text().isEmpty()) {
            // Returns at the first empty box, so the message shows once.
            mensagem("Verifique se os campos foram preenchidos corretamente!");
            return false;
        }
    return true;
}

void JanelaMovimento::termina_montagem()
{
    seleciona_ao_entrar(this);
    OpcoesTeclas teclas;
    // A widget not in lupas_ gives nullptr from value(), so F12 does nothing outside a lookup box.
    teclas.f12 = [this](QWidget* foco) {
        if (QPushButton* b = lupas_.value(foco))
            b->click();
    };
    instala_teclas(this, teclas);
}

void JanelaMovimento::escolhe_matricula(QLineEdit* caixa)
{
    escolhe_com<FrmConsultaAlunosDaClasse>(this, codigo_aluno_escolhido, caixa);
    // Cleared before the read so that a cancel or a failed read keeps nothing from an earlier
    // pick.
    matricula_ = {};
    if (codigo_aluno_escolhido == 0)
        return;
    // When the enrollment no longer exists, the read still succeeds with matricula_ empty (codigo
    // 0): the box keeps its text while cursando() is false.
    if (!leu_ou_avisa(le_matricula(codigo_aluno_escolhido, matricula_))) {
        codigo_aluno_escolhido = 0;
        caixa->clear();
    }
}

void JanelaMovimento::rele_matricula()
{
    // The code is saved first because clearing matricula_ resets it; if the read fails, matricula_
    // stays empty.
    const qint32 codigo = matricula_.codigo;
    matricula_ = {};
    leu_ou_avisa(le_matricula(codigo, matricula_));
}

// --- the undo lists --------------------------------------------------------------------------------

JanelaDesfaz::JanelaDesfaz(QWidget* pai, const QString& nome, const QString& legenda, const QString& cabecalho,
                           int largura_lista)
    : QDialog(pai)
{
    setObjectName(nome);
    setWindowTitle(legenda);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    Grid1 = cria_grade(this, "Grid1");
    // Twice the frame width is added so that columns totalling largura_lista twips fit inside the
    // border.
    Grid1->setMinimumWidth(twips(largura_lista) + 2 * Grid1->frameWidth());
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ajusta_altura(Grid1, LINHAS_LISTA);
    Command2 = botao(this, "&Estornar", "Command2");
    Command1 = botao(this, "&Sair", "Command1");

    auto* l = new QVBoxLayout(this);
    l->addWidget(titulo_da_janela(this, cabecalho));
    l->addWidget(Grid1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command2);
    botoes->addWidget(Command1);
    l->addLayout(botoes);
    l->setSizeConstraint(QLayout::SetFixedSize);

    // Only a click updates the button; a current row moved from the keyboard leaves it as it was.
    auto segue_linha = [this] { Command2->setEnabled(codigo_da_linha(Grid1) != 0); };
    connect(Grid1, &QTableWidget::cellClicked, this, segue_linha);
    connect(Command2, &QPushButton::clicked, this, [this] { estorna(); });
    // Sair is the cancel button: Esc closes the window as well.
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
}

void JanelaDesfaz::recarrega()
{
    // mostra refills the list and may change the current row, so the button state is taken again
    // afterwards.
    mostra();
    Command2->setEnabled(codigo_da_linha(Grid1) != 0);
}

void JanelaDesfaz::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Centred only on the first show, so a window the user moved is not pulled back when shown
    // again.
    if (centralizada_)
        return;
    centralizada_ = true;
    // The window's own screen, or the primary one when it has none yet; with neither, the position
    // stays.
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        // frameGeometry includes the border, so the whole window is centred in the available area,
        // which leaves out task bars.
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

// --- shared rules ----------------------------------------------------------------------------------

bool le_matricula(qint32 codigo, MatriculaMostrada& m)
{
    m = {};
    // rdb$record_version is the Firebird pseudo-column giving the row's version.
    comando_sql = "select rdb$record_version as versao, csituacao from alunos_classe where ncodigo = " +
                  QString::number(codigo);
    Registros r;
    if (!r.abre(comando_sql))
        return false;
    // No row is still a successful read: m keeps codigo 0, which cursando() treats as no
    // enrollment.
    if (!r.vazio())
        m = {codigo, r.campo(0, "csituacao").toString(), r.campo(0, "versao")};
    return true;
}

QString nada_do_movimento(const QString& operacao)
{
    return "Não foi possível " + operacao + ". Nenhuma alteração foi gravada.";
}

void avisa_falha_movimento(const QString& operacao) { avisa_falha_banco(erro_banco(), nada_do_movimento(operacao)); }
