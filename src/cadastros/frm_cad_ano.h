// Register of school years: the year is the key, typed by the user, with the start and end dates of
// its four bimesters and the numbers of lessons per semester and per year.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmCadAno : public QDialog {
    Q_OBJECT
public:
    explicit FrmCadAno(QWidget* pai = nullptr);

    QLineEdit* Text[17] = {};     // Text[1]..Text[16]; Text[4] does not exist
    QTableWidget* grid1 = nullptr;
    QPushButton* CmdNovo = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* Command1 = nullptr;   // &Excluir
    QPushButton* Cmdsair = nullptr;

    bool modo_inclusao() const;

public slots:
    void reject() override;

private:
    void carrega();
    void dados_da_grid(const QString& csql);
    void mostra_dados(int nAno_letivo);
    void limpa_campos();
    bool Verifica_campos();
    void grid1_Click();
    void CmdNovo_Click();
    void CmdOk_Click();
    void Command1_Click();
    bool eventFilter(QObject* o, QEvent* e) override;

    int ano_carregado_ = 0;
    bool carregando_ = false;
};
