// The launcher's login: a user of the users table, name and password in proper case.
#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// True once the login dialog accepted a user; the start-up reads it after the dialog closed.
inline bool login_valido = false;

enum class ResultadoLogin { Aceito, Recusado, FalhaBanco };

// Checks a typed name and password against the users table. Both are taken in proper case; the name is
// bound as a parameter, the password is compared in memory against each stored value (a salted hash, or
// the plain text of a row stored before hashing). Reads only; writes nothing.
// FalhaBanco: the users could not be read; erro (if given) gets the database's text.
ResultadoLogin confere_login(const QString& nome, const QString& senha, QString* erro = nullptr);

class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget* pai = nullptr);

private:
    void Command1_Click();

    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;
};
