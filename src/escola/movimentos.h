// Frame shared by the windows that move an enrollment out of its class (reallocation, transfer) and by
// the lists that undo those moves.
#pragma once
#include <QDialog>
#include <QHash>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;


// A borderless task window: a title, rows of a locked box with its "..." lookup button, a row of buttons.
// Enter on any control moves the focus on (buttons included), F12 in a box presses its "..." button,
// each box selects its text when it gets the focus, and Esc presses the cancel button.
class JanelaMovimento : public QDialog {
    Q_OBJECT
protected:
    JanelaMovimento(QWidget* pai, const QString& nome, const QString& legenda, const QString& titulo);

    // Adds the row "rotulo [box] [...]"; the box is locked (only the lookup fills it).
    QLineEdit* linha_de_escolha(const QString& rotulo, const QString& caixa, const QString& botao,
                                const std::function<void()>& escolha);
    // Adds the row "rotulo [widget]".
    void linha_livre(const QString& rotulo, QWidget* campo);
    QPushButton* botao_de_acao(const QString& texto, const QString& nome);
    // Whether every box of a lookup row is filled; otherwise says so ("Verifique se os campos...").
    bool escolhas_preenchidas();
    // Call once every control exists: installs the key handling and the select-on-focus.
    void termina_montagem();

private:
    QGridLayout* campos_;
    QHBoxLayout* botoes_;
    QList<QLineEdit*> escolhas_;
    QHash<QWidget*, QPushButton*> lupas_;
};

// A list of the moves of the selected year with the button that undoes the one at the current row:
// heading, Grid1 (header row, at least 24 rows, scroll bar only beyond them), Command2 "&Estornar" and
// Command1 "&Sair" (the cancel button). Fixed border, centred on the screen.
class JanelaDesfaz : public QDialog {
    Q_OBJECT
public:
    // Rows kept by the list, header row included.
    static constexpr int LINHAS_LISTA = 24;

protected:
    JanelaDesfaz(QWidget* pai, const QString& nome, const QString& legenda, const QString& cabecalho,
                 int largura_lista);
    // Fills the list; then the undo button follows the current row.
    virtual void mostra() = 0;
    virtual void estorna() = 0;
    void recarrega();
    void showEvent(QShowEvent* e) override;

    QTableWidget* Grid1;
    QPushButton* Command1;
    QPushButton* Command2;

private:
    bool centralizada_ = false;
};

// Whether the enrollment exists and is "Cursando", the only situation a move starts from.
bool matricula_cursando(qint32 matricula);
// Reports a move that the database refused, with its own reason; the move ran as one transaction, so
// nothing of it was kept.
// The reason shown is the database's own, or motivo where the database gave none.
void avisa_falha_movimento(const QString& operacao);
void avisa_falha_movimento(const QString& operacao, const QString& motivo);
