// The launcher's list of module programs: a description of each, and starting the chosen one.
#pragma once
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

struct ModuloPrograma {
    QString entrada;     // text of the list entry
    QString arquivo;     // program file in the launcher's folder
    QString descricao;   // shown under "Descrição da função de cada programa"
};

// The five module programs, in list order.
const QVector<ModuloPrograma>& modulos_programas();

// Starts a program file of the launcher's folder (pasta_programas()) as a process of its own, with no
// arguments, without waiting for it. A file that is missing or cannot be started is reported to the
// user; returns whether it started.
bool inicia_programa(const QString& arquivo);

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* pai = nullptr);

private:
    void mostra_descricao();
    void Command1_Click();
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    QListWidget* List1;
    QLabel* Label2;
    QPushButton* Command1;
    QPushButton* Command2;
};
