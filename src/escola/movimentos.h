// Frame shared by the windows that move an enrollment out of its class (reallocation, transfer) and by
// the lists that undo those moves.
#pragma once
#include <QDialog>
#include <QHash>
#include <QVariant>
#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// An enrollment as a window showed it: its situation and the version its row had then. A move writes
// over it only while the row still has that version ("writes over what a window showed", nucleo/banco.h).
struct MatriculaMostrada {
    qint32 codigo = 0;  // 0: none, or removed before it could be read
    QString situacao;
    QVariant versao;
    // "Cursando" is the only situation a move starts from.
    bool cursando() const { return codigo != 0 && situacao == "Cursando"; }
};
// Reads the enrollment as stored now into m. False when the database could not be read (erro_banco() says
// why; the caller tells the clerk), and m is left empty; it says nothing of the student's situation.
bool le_matricula(qint32 codigo, MatriculaMostrada& m);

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
    // The student lookup (the enrollments of the class of the latest class lookup) into the box; the
    // enrollment picked is read as stored at that moment into matricula_. When it cannot be read, the
    // box is emptied as if nothing were picked.
    void escolhe_matricula(QLineEdit* caixa);
    // After a move refused because the enrollment changed since it was picked: the window takes the
    // enrollment as stored now, and the next attempt is checked against that.
    void rele_matricula();

    MatriculaMostrada matricula_;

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

// What a move refused says first ("Não foi possível transferir o aluno. Nenhuma alteração foi gravada."):
// the move ran as one transaction, so nothing of it was kept.
QString nada_do_movimento(const QString& operacao);
// Reports a move that the database refused under that context, with the reason of the last failed
// statement.
void avisa_falha_movimento(const QString& operacao);
