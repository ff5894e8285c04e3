// Register of the users of the launcher. A stored password never leaves the database into this window:
// a new one typed here is stored as a salted hash of its proper-cased text.
#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

class FrmCadusuario : public QDialog {
    Q_OBJECT
public:
    explicit FrmCadusuario(QWidget* pai = nullptr);

    QLineEdit* Text1 = nullptr;   // name
    QLineEdit* Text2 = nullptr;   // new password, "*" for each character
    QTableWidget* grid1 = nullptr;
    QPushButton* CmdNovo = nullptr;
    QPushButton* CmdExcluir = nullptr;
    QPushButton* CmdOk = nullptr;
    QPushButton* Cmdsair = nullptr;

    bool modo_inclusao() const;

public slots:
    void reject() override;

private:
    void carrega();
    void dados_da_grid(const QString& csql);
    void mostra_dados(const QString& csql);
    void limpa_campos();
    void grid1_Click();
    void CmdNovo_Click();
    void CmdOk_Click();
    void CmdExcluir_Click();

    bool carregando_ = false;
};
