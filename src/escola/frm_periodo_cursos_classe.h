// Classes of the selected school year: each joins a course of the year, a class type, a shift, a class
// number and (where the program has them) a class teacher. Register pattern: browse mode while Sair is
// enabled, new-record mode while it is not.
#pragma once
#include <QDialog>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmPeriodoCursosClasse : public QDialog {
    Q_OBJECT
public:
    explicit FrmPeriodoCursosClasse(QWidget* pai = nullptr);

public slots:
    // Esc: closes the window only in browse mode.
    void reject() override;

private:
    void carrega();
    void limpa_campos();
    void dados_da_grid();
    void mostra_dados(qint32 codigo_periodo_curso_classe);
    // The version the class had when shown; null when the boxes show another one, or none.
    QVariant versao_da_classe(qint32 codigo) const;
    void clique_lista();
    void consulta_cursos_do_ano();
    void consulta_classes();
    void consulta_professores();
    void novo_ou_cancela();
    void grava();
    void exclui();
    bool modo_novo() const;

    QLineEdit* Text2;
    QLineEdit* Text1;
    QLineEdit* Text5 = nullptr;   // class teacher, only where classes have one
    QLineEdit* Text3;
    QLineEdit* Text4;
    QPushButton* Command4;
    QPushButton* Command3;
    QPushButton* Command1 = nullptr;
    QPushButton* CmdNovo;
    QPushButton* CmdExcluir;
    QPushButton* CmdOk;
    QPushButton* Cmdsair;
    QTableWidget* Grid1;
    // The class shown in the boxes and the version its row had then: a save or delete carries it.
    qint32 codigo_mostrado_ = 0;
    QVariant versao_mostrada_;
    QStringList mostrados_;  // the shift and the number as the class was shown
};
