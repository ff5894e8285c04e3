/*
 * Checks a login against the users table and runs the login dialog, which records the outcome in
 * login_valido. confere_login reads through the shared registros cursor and closes it on each path
 * that reaches the database. The dialog's Ok turns the three results into accept() or a message.
 * After a refusal or a database failure the dialog stays open for another try.
 */
#include "frm_login.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/senha.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Width of usuarios.cnome: a longer name cannot be stored, so it is nobody's (and binding it would make
// the database refuse the statement instead of answering "no such user").
constexpr int TAMANHO_NOME = 50;
}

ResultadoLogin confere_login(const QString& nome, const QString& senha, QString* erro)
{
    const QString usuario = nome_proprio(nome);
    const QString digitada = nome_proprio(senha);
    // Compared after the proper-case conversion: a 51-character name is refused without a query.
    if (usuario.size() > TAMANHO_NOME)
        return ResultadoLogin::Recusado;

    // The statement text is kept in the shared comando_sql before the cursor opens it.
    comando_sql = "select csenha from usuarios where cnome = ?";
    // On failure the cursor is still closed. erro is written only when the caller passed one.
    if (!registros.abre(comando_sql, {usuario})) {
        if (erro)
            *erro = registros.erro();
        registros.fecha();
        return ResultadoLogin::FalhaBanco;
    }
    bool aceito = false;
    // Several rows may share a name; the loop stops at the first accepted one. Rows with a null
    // password are skipped and never match, not even an empty typed password.
    for (int i = 0; i < registros.RecordCount() && !aceito; ++i) {
        const QVariant armazenada = registros.campo(i, 0);
        if (armazenada.isNull())
            continue;
        const QString texto = armazenada.toString();
        // The hashed comparison is tried first; plain equality covers rows stored before hashing.
        aceito = confere_senha(digitada, texto) || texto == digitada;
    }
    registros.fecha();
    return aceito ? ResultadoLogin::Aceito : ResultadoLogin::Recusado;
}

FrmLogin::FrmLogin(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmLogin");
    setWindowTitle("Login de usuário");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* campos = new QGridLayout;
    auto* l = new QVBoxLayout(this);
    l->setSizeConstraint(QLayout::SetFixedSize);
    l->addLayout(campos);
    Text1 = campo_texto(campos, 0, "Usuário", "Text1", TAMANHO_NOME);
    Text2 = campo_texto(campos, 1, "Senha", "Text2", TAMANHO_NOME);
    Text2->setEchoMode(QLineEdit::Password);
    Text2->setStyleSheet("lineedit-password-character: 42");   // "*" for each character
    Text1->setMinimumWidth(220);

    Command1 = botao(this, "&Ok", "Command1");
    Command2 = botao(this, "&Cancelar", "Command2");
    // Enter on a focused button presses it; in the boxes it moves on like Tab (instala_teclas).
    Command1->setAutoDefault(true);
    Command2->setAutoDefault(true);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command1);
    botoes->addWidget(Command2);
    l->addLayout(botoes);

    instala_teclas(this, {});
    connect(Command1, &QPushButton::clicked, this, &FrmLogin::Command1_Click);
    // Esc, the close box and "&Cancelar" all reject: login_valido stays false.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    Text1->setFocus();
}

void FrmLogin::Command1_Click()
{
    QString erro;
    // erro is filled only for FalhaBanco, so only that message shows it.
    switch (confere_login(Text1->text(), Text2->text(), &erro)) {
    case ResultadoLogin::Aceito:
        // Set before accept(), because the start-up reads it only after the modal dialog returns.
        login_valido = true;
        accept();
        return;
    case ResultadoLogin::Recusado:
        login_valido = false;
        mensagem("Dados incorretos!", "Velnior", Icone::Informacao);
        return;
    case ResultadoLogin::FalhaBanco:
        login_valido = false;
        // The database's own text follows after a blank line.
        mensagem("Não foi possível ler os usuários no banco de dados. Tente novamente.\n\n" + erro, "Velinor",
                 Icone::Aviso);
        return;
    }
}
