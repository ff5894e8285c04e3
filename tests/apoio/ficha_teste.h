// Test support for the grade and absence sheet: the sheet of the class in codigo_curso_escolhido, shown
// and active (the in-cell editors need a visible window with the focus), with the user's ways of typing
// into it.
#pragma once
#include "escola/frm_ficha_notas_faltas.h"
#include "nucleo/barra_progresso.h"
#include "nucleo/interface.h"
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

class Ficha {
public:
    Ficha()
    {
        w.show();
        w.activateWindow();
        ok = QTest::qWaitForWindowActive(&w);
    }
    template <class T> T* filho(const char* nome) const { return w.findChild<T*>(nome); }
    QTableWidget* notas() const { return filho<QTableWidget>("GridNotas"); }
    QTableWidget* alunos() const { return filho<QTableWidget>("GridAlunos"); }
    QLineEdit* caixa(int n) const { return filho<QLineEdit>(qPrintable(QString("Text%1").arg(n))); }
    QRadioButton* opcao(int n) const { return filho<QRadioButton>(qPrintable(QString("Option%1").arg(n))); }
    QPushButton* botao(const char* nome) const { return filho<QPushButton>(nome); }
    QAction* acao(const char* nome) const { return filho<QAction>(nome); }
    QLineEdit* txtnota() const { return filho<QLineEdit>("txtnota"); }
    QListWidget* conceitos() const { return filho<QListWidget>("ListConceito"); }
    const QList<int>& progresso() const { return filho<BarraProgresso>("pb")->valores(); }
    bool travada() const { return !notas()->isEnabled(); }

    // The headers of the grade grid from the subject column on, and the texts of a row from the first
    // grade column on.
    QStringList cabecalho() const { return linha_desde(0, 1); }
    QStringList linha(int r) const { return linha_desde(r, 2); }
    // The column whose header is that text; -1 when none.
    int coluna(const QString& cabecalho) const
    {
        for (int c = 0; c < notas()->columnCount(); ++c)
            if (texto_da_celula(notas(), 0, c) == cabecalho)
                return c;
        return -1;
    }
    // The student of a row of the student list, as moving the selection shows it.
    void mostra_aluno(int linha) { alunos()->setCurrentCell(linha, 2); }

    // Enter on a cell, the text typed key by key into the editor, Enter again.
    bool digita(int linha, int coluna, const QString& texto)
    {
        notas()->setFocus();
        notas()->setCurrentCell(linha, coluna);
        QTest::keyClick(notas(), Qt::Key_Return);
        if (!txtnota()->isVisible())
            return false;
        QTest::keyClicks(txtnota(), texto);
        QTest::keyClick(txtnota(), Qt::Key_Return);
        return !txtnota()->isVisible();
    }
    // Enter on the concept cell, the entry chosen in the list, Enter again.
    bool escolhe_conceito(int linha, const QString& conceito)
    {
        notas()->setCurrentCell(linha, coluna("Conceito"));
        QTest::keyClick(notas(), Qt::Key_Return);
        if (!conceitos()->isVisible())
            return false;
        conceitos()->setCurrentItem(conceitos()->findItems(conceito, Qt::MatchExactly).value(0));
        QTest::keyClick(conceitos(), Qt::Key_Return);
        return !conceitos()->isVisible();
    }
    void sai_da_caixa(int n, const QString& texto)
    {
        caixa(n)->setFocus();
        caixa(n)->setText(texto);
        notas()->setFocus();  // focus lost
    }

    FrmFichaNotasFaltas w;
    bool ok = false;

private:
    QStringList linha_desde(int r, int primeira) const
    {
        QStringList l;
        for (int c = primeira; c < notas()->columnCount(); ++c)
            l << texto_da_celula(notas(), r, c);
        return l;
    }
};
