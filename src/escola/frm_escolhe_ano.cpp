/*
 * Lists the stored school years in an editable combo box and sets the shared current year
 * (ano_letivo_atual) as soon as a year is picked from the list. The Ok button only closes the
 * dialog.
 */
#include "frm_escolhe_ano.h"
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

FrmEscolheAno::FrmEscolheAno(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmEscolheAno");
    setWindowTitle("Seleção de ano letivo...");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setMinimumWidth(180);
    auto* ok = botao(this, "&Ok", "Command1");
    auto* l = new QHBoxLayout(this);
    l->addWidget(Combo1);
    l->addWidget(ok);

    if (leu_ou_avisa(registros.abre("select nano from ano_letivo order by nano"))) {
        for (const auto& linha : registros.linhas())
            Combo1->addItem(linha.value(0).toString());
    }
    // The shared result set is closed on both paths, including after a failed read.
    registros.fecha();
    // With no item selected, the edit text shows the current year when one is set (nonzero), or a
    // prompt otherwise.
    Combo1->setCurrentIndex(-1);
    Combo1->setEditText(ano_letivo_atual != 0 ? QString::number(ano_letivo_atual) : "Selecione o ano letivo");

    // Choosing a year in the list selects it at once; typed text selects nothing.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        // The year is read from the picked entry's text, never from typed text.
        if (i >= 0)
            ano_letivo_atual = qint16(Combo1->itemText(i).toInt());
    });
    // "&Ok" is also the cancel button: Esc presses it.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
