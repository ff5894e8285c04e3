#include "frm_promocao.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include "turma.h"
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

// What an action does to the class and to the enrollments it concerns, and the question asked first. Only
// the students still studying are approved, and the undo returns only the approved ones to studying: a
// transferred, dropped-out, reallocated or failed enrollment keeps its record through both.
struct FrmPromocao::Mudanca {
    const char* pergunta;
    const char* situacao;     // the class's new state
    const char* matriculas;   // followed by the class code
};

namespace {
const QString TITULO = "Velinor";
constexpr int LINHAS_MINIMAS = 13;  // header row included

QLabel* figura(QWidget* pai, const QString& nome, QStyle::StandardPixmap icone)
{
    auto* l = new QLabel(pai);
    l->setObjectName(nome);
    l->setPixmap(pai->style()->standardIcon(icone).pixmap(40, 40));
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QLabel* legenda(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* l = rotulo(pai, texto, nome);
    l->setAlignment(Qt::AlignCenter);
    l->setCursor(Qt::PointingHandCursor);
    return l;
}
}

FrmPromocao::FrmPromocao(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmPromocao");
    setWindowTitle("Promoçao de classes");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* l = new QVBoxLayout(this);
    l->addWidget(rotulo(this, "Cursos", "Label1"));
    auto* meio = new QHBoxLayout;
    Grid1 = cria_grade(this, "Grid1");
    Grid1->setMinimumSize(twips(3800 + 1000 + 1700) + Grid1->verticalScrollBar()->sizeHint().width() +
                              2 * Grid1->frameWidth(),
                          LINHAS_MINIMAS * Grid1->verticalHeader()->defaultSectionSize() + 2 * Grid1->frameWidth());
    meio->addWidget(Grid1, 1);

    // The white panel with the two actions: only the icons act; the captions just show the hand.
    auto* Picture1 = new QFrame(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setAutoFillBackground(true);
    QPalette branco = Picture1->palette();
    branco.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(branco);
    auto* acoes = new QVBoxLayout(Picture1);
    Image5 = figura(Picture1, "Image5", QStyle::SP_ArrowUp);
    Image1 = figura(Picture1, "Image1", QStyle::SP_BrowserReload);
    acoes->addStretch();
    acoes->addWidget(legenda(Picture1, "Promover esta classe", "Label5"));
    acoes->addWidget(Image5);
    acoes->addSpacing(24);
    acoes->addWidget(legenda(Picture1, "Desfazer Promoção", "Label2"));
    acoes->addWidget(Image1);
    acoes->addStretch();
    meio->addWidget(Picture1);
    l->addLayout(meio);

    Command2 = botao(this, "&Ok", "Command2");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command2);
    l->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    for (QObject* o : {static_cast<QObject*>(Image5), static_cast<QObject*>(Image1), static_cast<QObject*>(Grid1)})
        o->installEventFilter(this);
    connect(Command2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);

    mostra_cursos();
}

bool FrmPromocao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == Image5) {
            promove();
            return true;
        }
        if (o == Image1) {
            desfaz_promocao();
            return true;
        }
    }
    if (o == Grid1 && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmPromocao::mostra_cursos()
{
    const qint32 antes = codigo_da_linha(Grid1);
    comando_sql = sql_classes_do_ano("periodo_cursos_classes.ncodigo, cursos.cnome, classes.cnome as classe, "
                                     "periodo_cursos_classes.csituacao");
    leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid1, registros, {{"", "Série", "Classe", "Situação"}, {0, 3800, 1000, 1700}, LINHAS_MINIMAS});
    registros.fecha();
    for (int linha = primeira_linha(Grid1); linha < Grid1->rowCount(); ++linha)
        for (int coluna : {2, 3})
            if (QTableWidgetItem* item = Grid1->item(linha, coluna))
                item->setTextAlignment(Qt::AlignCenter);
    // After an action the same class stays selected.
    for (int linha = primeira_linha(Grid1); antes != 0 && linha < Grid1->rowCount(); ++linha)
        if (codigo_da_linha(Grid1, linha) == antes)
            Grid1->setCurrentCell(linha, 1);
}

void FrmPromocao::promove()
{
    static const Mudanca promocao{
        "Confirma a promoção desta classe?",
        "Finalizada",
        "update alunos_classe set csituacao = 'Aprovado' where csituacao = 'Cursando' and nperiodo_curso_classe ="};
    muda_situacao(promocao);
}

void FrmPromocao::desfaz_promocao()
{
    static const Mudanca estorno{
        "Confirma o estorno da promoção desta classe?",
        "Em andamento",
        "update alunos_classe set csituacao = 'Cursando' where csituacao = 'Aprovado' and nperiodo_curso_classe ="};
    muda_situacao(estorno);
}

void FrmPromocao::muda_situacao(const Mudanca& m)
{
    const qint32 classe = codigo_da_linha(Grid1);
    if (classe == 0)
        return;
    if (!pergunta(m.pergunta, TITULO, Icone::Nenhum))
        return;
    const QString codigo = QString::number(classe);
    const QString mostrada = texto_da_celula(Grid1, Grid1->currentRow(), 3);
    // The class and its enrollments change together or not at all, under the class's lock and only while
    // its state is still the one the list shows; the list then shows the class as stored.
    grava_sobre_o_mostrado(
        [&] {
            return muda_estado_da_turma(classe, mostrada, m.situacao, [&] {
                comando_sql = m.matriculas + codigo;
                return executa_comando(comando_sql);
            });
        },
        {}, "A classe não foi alterada.", "A classe não foi alterada.");
    mostra_situacao(classe);
}

// The row of the class shows its state as stored now: one class read, not the year's list again (a class
// that is gone meanwhile, or a row that is not the class's, takes the whole list read again).
void FrmPromocao::mostra_situacao(qint32 classe)
{
    const int linha = Grid1->currentRow();
    Registros r;
    if (codigo_da_linha(Grid1, linha) != classe ||
        !r.abre("select csituacao from periodo_cursos_classes where ncodigo = " + QString::number(classe)) ||
        r.vazio()) {
        mostra_cursos();
        return;
    }
    if (QTableWidgetItem* item = Grid1->item(linha, 3))
        item->setText(r.campo(0, 0).toString());
}
