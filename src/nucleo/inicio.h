// Start-up of every program: path.txt, the one connection, then the program's first window.
#pragma once
#include <QString>
#include <functional>

class QApplication;
class QWidget;

inline const QString MSG_BANCO_NAO_LOCALIZADO =
    "O banco de dados não foi localizado! Por favor informe o caminho correto e tente novamente "
    "executar o Velinor.";

// Reads path.txt beside the program and opens the connection, which reads the database's version; on
// failure shows the database-not-found message, or what is true of a file that is there (this user may
// not open it, it is no database, its lock folder cannot be used, or it is a database of another version,
// with versao_recusada set), under the title "Velinor" and returns false.
bool conecta_pelo_arquivo(bool* versao_recusada = nullptr);

// Lets the process end on SIGTERM/SIGINT even though the database client traps them: every event loop
// ends, whatever window or message is shown.
void instala_fim_por_sinal();

// Qt's own dialogs, menus and buttons in Brazilian Portuguese, and the pt_BR locale for what Qt formats.
void carrega_traducoes();

// The whole start-up of a program: Qt's translations, the connection, then mostra_principal() runs the
// program's windows and returns the exit code. When the connection fails, na_falha (if given) runs after
// the message, unless the process was told to end meanwhile or the database is of another version.
int inicializa_sistema(const std::function<int()>& mostra_principal, const std::function<void()>& na_falha = {});
