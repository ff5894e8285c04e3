// Main window of the teaching-level programs: menus, the side column of icons and captions, the status
// bar with the selected school year, and the report control used by the printing windows.
#pragma once
#include <QMainWindow>
#include <QMap>
#include <QPointer>

class ControleRelatorio;
class QAction;
class QDialog;
class QLabel;
class QStatusBar;

class FrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmPrincipal(QWidget* pai = nullptr);
    ~FrmPrincipal() override;

    void verifica_ano();
    void habilita_menus();
    void desabilita_menus();
    // Runs the item of the given name (menu item or side pair), as a click on it does.
    void executa_item(const QString& nome);
    QString texto_status(int painel) const;

    // The main window of the running program (the report control lives on it).
    static FrmPrincipal* atual();

    // The report control the printing windows set up and run.
    ControleRelatorio* cr = nullptr;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cria_menus();
    void cria_lateral();
    void escolhe_ano();
    void liga_menus(bool habilitado);
    void abre_cadastro_alunos_sem_modal();

    QMap<QString, QAction*> itens_;
    QMap<QObject*, QString> pares_;   // side icon or caption -> item it runs
    QLabel* painel1_ = nullptr;
    QLabel* painel2_ = nullptr;
    QPointer<QDialog> cadastro_alunos_;   // the register opened beside the main window
};

// Opens the window of a menu item of the main window. Returns false for an unknown item.
bool abre_janela_do_item(FrmPrincipal* principal, const QString& item);
