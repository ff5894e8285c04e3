// The database-access window: shows where the database is, lets the user pick the database file and
// rewrites path.txt beside the programs. Opened from modcad's menu and, when their start-up cannot reach
// the database, by modcad, modcon and atalho. It never reconnects: the next start uses what it wrote.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class FrmConfiguracao : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfiguracao(QWidget* pai = nullptr);
    ~FrmConfiguracao() override;

    // Folder shown by the folder list (and by the file list under it).
    QString pasta_atual() const { return pasta_; }
    // Moves the drive, folder and file lists to a folder, as choosing it in the lists does.
    void muda_pasta(const QString& pasta);
    void muda_drive(const QString& raiz);

    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLineEdit* Text1 = nullptr;   // data source
    QLineEdit* Text2 = nullptr;   // database user
    QLineEdit* Text3 = nullptr;   // new password ("*" for each character), empty at opening
    QPushButton* Command1 = nullptr;  // &Ok
    QPushButton* Command2 = nullptr;  // &Cancelar

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void le_arquivo();
    void preenche_drives();
    void preenche_pastas();
    void preenche_arquivos();
    void Dir1_Change(QListWidgetItem* item);
    void File1_Click(QListWidgetItem* item);
    void Command1_Click();

    QString pasta_;
    QString senha_guardada_;   // the stored password: never shown, written back when no new one is typed
};
