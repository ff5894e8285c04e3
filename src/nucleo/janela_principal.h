// What the main window of every module program shares: maximised with a fixed border and no minimise
// or maximise button, named menu items, a column of side pairs (an icon and its caption, which run the
// same item as the menu), the title area and the status bar with two panels.
#pragma once
#include <QKeySequence>
#include <QMainWindow>
#include <QMap>
#include <QStyle>

class QAction;
class QLabel;
class QMenu;

class JanelaPrincipal : public QMainWindow {
    Q_OBJECT
public:
    QAction* item(const QString& nome) const { return itens_.value(nome); }
    QString texto_status(int painel) const;
    // Runs an item by name, as a click on its menu entry or side pair does; false when nothing ran.
    virtual bool executa_item(const QString& nome) = 0;

protected:
    // A side pair: the icon ImageN above the caption LabelN, both running the item.
    struct ParLateral {
        int numero;
        QString legenda;
        QString item;
        QStyle::StandardPixmap icone;
        bool legenda_executa = true;   // false: only the icon runs the item, the caption is a plain label
    };

    // The window FrmPrincipal with its caption, which the title area repeats.
    explicit JanelaPrincipal(const QString& titulo, QWidget* pai = nullptr);
    // A menu entry named nome that runs executa_item(nome); without a menu it stands on the menu bar.
    QAction* item_de_menu(QMenu* menu, const QString& nome, const QString& texto,
                          const QKeySequence& atalho = QKeySequence());
    // The central area: the side column Picture1 with the pairs, top to bottom, on the given background,
    // icons of the given size, and the title area Picture2 with the caption (Label9) and the hint (Label10).
    void monta_paineis(const QList<ParLateral>& pares, const QColor& fundo, int tamanho_icone = 40,
                       int espaco = 8);
    void define_status(const QString& painel1, const QString& painel2);
    // Enables or disables the icon and the caption of the pairs that run the item.
    void habilita_pares(const QString& item, bool habilitado);
    // Enables or disables the item: its menu entry, where it has one, and its side pairs.
    void habilita_item(const QString& item, bool habilitado);
    // Whether the item may run now: its menu entry is enabled or, for an item that only side pairs offer,
    // none of them is disabled. A name nothing offers is not held back here.
    bool item_habilitado(const QString& item) const;
    // On a database whose update is not complete (banco_por_concluir()): only these items stay enabled, for
    // the window's life, whatever enables the others later; the clerk is told which windows are offered
    // and why.
    void oferece_so(const QStringList& itens);
    // Whether the window puts itself back to maximised when restored (the default).
    void define_volta_a_maximizar(bool volta) { volta_a_maximizar_ = volta; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QMap<QString, QAction*> itens_;
    QMap<QObject*, QString> pares_;   // side icon or caption -> item it runs
    QLabel* painel1_ = nullptr;
    QLabel* painel2_ = nullptr;
    bool volta_a_maximizar_ = true;
    bool restrita_ = false;
    QStringList oferecidos_;   // the only items enabled while restrita_
};
