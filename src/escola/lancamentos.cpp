/*
 * Small builders shared by the task windows: the SQL of the year's classes with a readable label,
 * an enlarged bold title, a borderless dialog topped by that title, a right-aligned button row,
 * and a search that makes a grid row current by its code.
 */
#include "lancamentos.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

QString sql_classes_em_texto()
{
    return sql_classes_do_ano(
        "periodo_cursos_classes.ncodigo,cursos.cnome||' - '||periodos.cdescricao||' - '||classes.cnome");
}

QLabel* titulo_da_janela(QWidget* pai, const QString& texto)
{
    auto* l = rotulo(pai, texto, "LabelTitulo");
    QFont f = l->font();
    // Six points above the inherited size, so a base of 8 points becomes 14.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QVBoxLayout* monta_janela(QDialog* janela, const QString& nome, const QString& titulo)
{
    janela->setObjectName(nome);
    janela->setWindowTitle(titulo);
    janela->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* l = new QVBoxLayout(janela);
    l->addWidget(titulo_da_janela(janela, titulo));
    return l;
}

void linha_de_botoes(QVBoxLayout* l, const QList<QPushButton*>& botoes)
{
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    for (QPushButton* b : botoes)
        linha->addWidget(b);
    l->addLayout(linha);
}

bool seleciona_codigo(QTableWidget* grade, int codigo)
{
    for (int linha = primeira_linha(grade); linha < grade->rowCount(); ++linha)
        if (codigo != 0 && codigo_da_linha(grade, linha) == codigo) {
            grade->setCurrentCell(linha, grade->currentColumn() < 0 ? 0 : grade->currentColumn());
            return true;
        }
    return false;
}
