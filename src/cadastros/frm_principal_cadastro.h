// Main window of modcad: the menus and the column of side icons from which every register opens,
// and the fixed status bar. It holds no data of its own.
#pragma once
#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;

class FrmPrincipalCadastro : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmPrincipalCadastro(QWidget* pai = nullptr);

    // Opens the window of a menu item or side icon by its name, as a click on it does.
    // False for a name that opens nothing.
    bool executa_item(const QString& nome);
    QAction* item(const QString& nome) const { return itens_.value(nome); }
    QString texto_status(int painel) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void cria_menus();
    void cria_paineis();

    QMap<QString, QAction*> itens_;
    QMap<QObject*, QString> pares_;   // side icon or its caption -> item it opens
    QLabel* painel1_ = nullptr;
    QLabel* painel2_ = nullptr;
};

// The whole of modcad after QApplication exists: start-up, then the main window or, when the database
// cannot be reached, the database-access window; returns the exit code.
int executa_modcad();
