// Test support: a fresh database per test program, the dialog double and the fixture builder.
#pragma once
#include "nucleo/dialogos.h"
#include <QDialog>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

// A copy of the model database in a temporary folder, with the process's connection open on it.
class BancoTeste {
public:
    BancoTeste();
    ~BancoTeste();
    bool ok() const { return ok_; }
    QString arquivo() const { return arquivo_; }
    QString pasta() const { return pasta_.path(); }
    // A second, empty copy of the model (for a fresh start inside one test program).
    bool recria();

private:
    QTemporaryDir pasta_;
    QString arquivo_;
    bool ok_ = false;
};

// Records every message, question and input box; answers from scripts.
class DialogosTeste : public Dialogos {
public:
    struct Registro {
        QString tipo;     // "mensagem", "pergunta", "texto"
        QString texto;
        QString titulo;
        Icone icone;
        QString detalhes;  // a message's details (the database's text and the statement of a failure)
    };
    QList<Registro> registros;
    QQueue<bool> respostas;              // answers to pergunta (default: Yes)
    QQueue<QString> textos;              // answers to pede_texto (default: cancelled, empty)
    // Actions run on each modal window opened, in order; with none scripted the window is rejected.
    QQueue<std::function<void(QDialog*)>> janelas;
    QStringList janelas_abertas;         // objectName of every modal window shown

    DialogosTeste();
    ~DialogosTeste() override;
    void mensagem(const QString& texto, const QString& titulo, Icone icone) override;
    void mensagem_detalhada(const QString& texto, const QString& detalhes, const QString& titulo,
                            Icone icone) override;
    bool pergunta(const QString& texto, const QString& titulo, Icone icone) override;
    QString pede_texto(const QString& texto, const QString& titulo, const QString& padrao) override;
    int mostra_modal(QDialog* janela) override;

    QStringList mensagens() const;       // texts of the message boxes, in order
    QString ultima() const;              // text of the last message box ("" when none)
    void limpa();
};

// Texts of the shown grid's visible cells (header included) that do not fit their column: "row,column: text".
QStringList textos_cortados(const class QTableWidget* grade);

// A named control of a window; the test stops when the window has none.
template <class T> T* filho(QObject* pai, const QString& nome)
{
    T* c = pai->findChild<T*>(nome);
    if (!c)
        qFatal("sem o controle %s", qPrintable(nome));
    return c;
}
// Clicks the named push button of a window.
void clica(QObject* janela, const QString& botao);
// Puts texto into a box at its caret, what is selected replaced, the way named by caminho: "digitado" (key
// by key, through the box's key filter), "Ctrl+V" (from the clipboard, by the keys of a paste) or
// "insert()" (the paste of the edit menu, a drop); or "setText", the whole text put there by the program.
void poe_texto(class QLineEdit* caixa, const QString& caminho, const QString& texto);
// A script for a lookup dialog: chooses the row whose name (column 1) is nome and presses "CmdOk";
// cancels the lookup when no row holds it.
std::function<void(QDialog*)> escolhe_ou_cancela(const QString& nome);

// Inserts rows for a test and returns their codes.
namespace fixture {
int ano(int nano = 2013);
int curso(const QString& nome = "Primeira Série", const QString& grau = "1", const QString& serie = "1");
int tipo_classe(const QString& nome = "A");
int professor(const QString& nome = "Maria Souza");
int disciplina(const QString& nome = "Matemática");
int escola(const QString& nome = "Escola Vizinha");
int curso_do_ano(int curso, int nano = 2013, int tipo = 2, int periodo = 7);
int classe(int curso_do_ano, int tipo_classe, int titular = 0, const QString& turno = "Manhã",
           const QString& numero = "1");
int aluno(const QString& nome, int tipo = 2);
// n students (n < 7919) of one teaching level in one statement, named "<prefixo> NNNNN" in an order other
// than their codes' and two by two alike; false when the insert failed.
bool alunos(int n, const QString& prefixo, int tipo = 2);
int matricula(int aluno, int classe, const QString& situacao = "Cursando", int chamada = 0,
              const QString& data = "2013-02-01");
int aula(int classe, int disciplina, int professor, int numero_aulas = 4);
// One year (made when missing), one course of the year, one class with a teacher, n students enrolled.
struct Turma {
    int ano, curso, curso_do_ano, tipo_classe, professor, classe;
    QList<int> alunos, matriculas;
};
Turma turma(int alunos = 3, int tipo = 2);
// Last inserted key of a table (max ncodigo).
int ultimo_codigo(const QString& tabela);
// Moves every generator of the database, so that the next key of every table is n (a school whose
// codes have passed the 16-bit range).
bool codigos_a_partir_de(int n);
}

// The rows of a query, each its fields joined by "|" (a null as "<null>") after the prefix; a failed
// query gives one line "falhou: <sql>".
QStringList linhas_em_texto(const QString& sql, const QVariantList& valores = {}, const QString& prefixo = {});
// The data rows of a list grid (code and text) as linhas_em_texto gives its statement's: "code|text".
QStringList linhas_da_grade(const class QTableWidget* grade);
// Waits for the lists of the window whose first rows are read aside (a search) to show them.
void espera_as_listas(const class QObject* janela);
// Every row with a key below n of the tables the programs write, one text per row in a fixed order
// (grades by their enrollment): what a test of the records from n on compares before and after.
QStringList retrato_abaixo_de(int n);

// Runs a statement and returns the first column of the first row (for asserting what was written).
QVariant consulta(const QString& sql, const QVariantList& valores = {});
int conta(const QString& sql, const QVariantList& valores = {});

class QTableWidget;
// The header texts a grid shows above its rows where it is scrolled now (its own header, or a header
// row in view at the top), one per column not hidden; empty when no header is in view.
QStringList cabecalho_a_vista(const QTableWidget* grade);
// The header texts of a grid that are not shown whole: a word wider than its column, or more lines
// than the header's height holds.
QStringList cabecalhos_cortados(const QTableWidget* grade);
