/*
 * Builds the launcher window from the fixed module table and starts the chosen module program. The
 * list's rows follow the table's order. The description panel follows the current row. Acessar, a
 * double click or Enter in the list matches the current entry's text back to the table and starts
 * that program. Programs are looked up in pasta_programas() and started detached, with no wait. A
 * missing or failing program gets a warning box and leaves the window open.
 */
#include "form1.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/interface.h"
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Appends ".exe" only in Windows builds, so the table names the right file on each platform:
// "modcad" becomes "modcad.exe" there and stays "modcad" elsewhere.
QString executavel(const QString& nome)
{
#ifdef Q_OS_WIN
    return nome + ".exe";
#else
    return nome;
#endif
}

// An empty element becomes a blank line: {"a", "", "b"} gives "a\n\nb".
QString linhas(const QStringList& l) { return l.join('\n'); }
}

const QVector<ModuloPrograma>& modulos_programas()
{
    // A function-local static, built on the first call and then shared. The list filler,
    // mostra_descricao and Command1_Click all rely on the same order and texts.
    static const QVector<ModuloPrograma> tabela = {
        {"Módulo de Cadastro", executavel("modcad"),
         "Use essa opção para realizar os cadastros que serão utilizados por todo o contexto do sistema tais "
         "como: professores, escolas, disciplinas e etc..."},
        {"Módulo ETR", executavel("modetr"),
         linhas({"Este módulo suporta:", "", "- Ensino fundamental regular: De 5ª a 8ª série",
                 " - Ensino médio regular: Da 1ª a 3ª série", " - Ensino Fundamental Eja: Da 1ª a 8ª série",
                 " - Ensino médio Eja: Da 1ª a 3ª série", " - Cursos Técnicos"})},
        {"Módulo Regular", executavel("modreg"),
         linhas({"Este módulo suporta:", "", "- Ensino fundamental regular: De 1ª a 4ª série"})},
        {"Módulo Infantil", executavel("modinf"), linhas({"Este módulo suporta:", "", "- Ensino infantil geral"})},
        {"Módulo de Consultas Globais", executavel("modcon"),
         linhas({"Este módulo suporta:", "",
                 "Consultas gerais sobre as alunos, cursos e séries de todos os módulos acima"})},
    };
    return tabela;
}

bool inicia_programa(const QString& arquivo)
{
    const QString pasta = pasta_programas();
    const QString caminho = QDir(pasta).filePath(arquivo);
    const QFileInfo info(caminho);
    // Checked before starting so that a missing program gets its own message, which names the
    // folder, instead of the generic start failure below.
    if (!info.exists() || !info.isFile()) {
        mensagem("O programa \"" + arquivo + "\" não foi encontrado na pasta " + QDir::toNativeSeparators(pasta) +
                     ".\nVerifique a instalação do Velinor.",
                 "Velinor", Icone::Aviso);
        return false;
    }
    // Runs with no arguments and with the program folder as its working directory.
    if (!QProcess::startDetached(caminho, {}, pasta)) {
        mensagem("Não foi possível iniciar o programa \"" + QDir::toNativeSeparators(caminho) +
                     "\".\nVerifique se o arquivo é um programa e se você tem permissão para executá-lo.",
                 "Velinor", Icone::Aviso);
        return false;
    }
    return true;
}

Form1::Form1(QWidget* pai) : QWidget(pai, Qt::Window)
{
    setObjectName("Form1");
    setWindowTitle("Atalho para acesso dos programas VELINOR");
    // setWindowFlags replaces the flags given to the constructor, so Qt::Window is repeated.
    // CustomizeWindowHint with only the title and close hints leaves out the minimize and maximize
    // buttons.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* faixa = new QFrame(this);
    faixa->setObjectName("faixa");
    faixa->setAutoFillBackground(true);
    faixa->setStyleSheet("#faixa { background: #1f3b63; } QLabel { color: white; }");
    auto* titulo = rotulo(faixa, "Velinor versão 2.0", "Label1");
    QFont f = titulo->font();
    // Scales the inherited size: a 9-point font becomes 14.4 points, bold.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titulo->setFont(f);
    auto* lf = new QHBoxLayout(faixa);
    lf->addWidget(titulo);
    lf->addStretch();

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    // The same height as the description panel, so the two columns line up.
    List1->setFixedHeight(twips(2700));
    Label2 = rotulo(this, QString(), "Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* painel = new QFrame(this);
    painel->setObjectName("painel");
    painel->setFrameShape(QFrame::StyledPanel);
    painel->setStyleSheet("#painel { background: white; } QLabel { color: black; }");
    // A fixed panel: the window keeps its size whichever description it shows.
    painel->setFixedSize(twips(4800), twips(2700));
    auto* lp = new QVBoxLayout(painel);
    lp->addWidget(Label2);

    Command2 = botao(this, "&Sair", "Command2");
    Command1 = botao(this, "Acessar", "Command1");

    auto* meio = new QGridLayout;
    meio->addWidget(rotulo(this, "Selecione um dos programas na lista abaixo"), 0, 0);
    meio->addWidget(List1, 1, 0);
    meio->addWidget(rotulo(this, "Descrição da função de cada programa"), 0, 1);
    meio->addWidget(painel, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command2);
    botoes->addWidget(Command1);
    auto* l = new QVBoxLayout(this);
    // The window takes its layout's size hint and cannot be resized.
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addWidget(faixa);
    l->addLayout(meio);
    l->addLayout(botoes);

    // Rows are added in table order, so row i is tabela[i]; mostra_descricao indexes the table by
    // row.
    for (const auto& m : modulos_programas())
        List1->addItem(m.entrada);
    // Connected before setCurrentRow(0) below, so the first entry's description appears at once.
    connect(List1, &QListWidget::currentRowChanged, this, &Form1::mostra_descricao);
    connect(List1, &QListWidget::itemDoubleClicked, this, &Form1::Command1_Click);
    // Lets eventFilter catch Enter in the list, which would otherwise not start anything.
    List1->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);

    List1->setCurrentRow(0);
    List1->setFocus();
}

void Form1::mostra_descricao()
{
    const int i = List1->currentRow();
    const auto& tabela = modulos_programas();
    // currentRow is -1 when no row is current; that, or any row outside the table, clears the
    // panel.
    Label2->setText(i >= 0 && i < tabela.size() ? tabela[i].descricao : QString());
}

void Form1::Command1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    // A current item that is no longer selected starts nothing, just like having no current item.
    if (!item || !item->isSelected())
        return;
    // The entry is found by its text, not its row; the first match wins, and no match does
    // nothing.
    for (const auto& m : modulos_programas())
        if (m.entrada == item->text()) {
            // The result is not needed: a failure has already been reported to the user.
            inicia_programa(m.arquivo);
            return;
        }
}

bool Form1::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == List1 && evento->type() == QEvent::KeyPress) {
        // The cast is valid only because the type was checked as KeyPress.
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Command1_Click();
            // Returning true consumes the key, so it goes no further once the program was started.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}
