// Runs a command (isql-fb, for the database scripts) on a database file opened embedded, with the same
// Firebird configuration and lock folder as the programs beside it, so that it is never a second engine on
// the file:
//
//   banco_local <arquivo.fdb> <comando> [argumentos...]
//
// FIREBIRD and FIREBIRD_LOCK already set are kept, as the programs keep them. A file that exists gets its
// lock folder as the programs choose it, held until the command has attached to the file; a file that
// does not exist yet (the command creates it, and no other process can have it open) gets a folder of its
// own, removed afterwards. When the folder is made here, the engine opens the file first, as a program
// would: a file it refuses is said so, and the folder goes, as the programs remove theirs. Exits with the
// command's code; when the file cannot be used, says why in Portuguese and exits 3.
#include "nucleo/banco.h"
#include "nucleo/pasta_de_trava.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <clocale>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
void avisa(const QString& texto) { std::fprintf(stderr, "banco_local: %s\n", texto.toLocal8Bit().constData()); }
}

int main(int argc, char** argv)
{
    std::vector<char*> comando(argv + 2, argv + argc);
    comando.push_back(nullptr);
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: banco_local <arquivo.fdb> <comando> [argumentos...]\n");
        return 2;
    }
    const QString arquivo = QFile::decodeName(argv[1]);
    std::shared_ptr<EscolhaDaPastaDeTrava> escolha;
    QString pasta_propria;
    QString pasta_criada;
    if (QFileInfo(arquivo).isFile()) {
        QString erro;
        if (!prepara_ambiente_firebird(arquivo, &erro, &pasta_criada, &escolha)) {
            avisa(erro.section(':', 1, -1));
            return 3;
        }
    } else {
        aponta_configuracao_firebird();
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
            QByteArray modelo = QFile::encodeName(QDir::tempPath() + "/velinor-firebird-novo-XXXXXX");
            if (!::mkdtemp(modelo.data())) {
                avisa("não foi possível criar uma pasta de trava em " + QDir::tempPath());
                return 3;
            }
            pasta_propria = QFile::decodeName(modelo);
            qputenv("FIREBIRD_LOCK", modelo);
        }
    }

    // A folder made here is tried by the engine first, as the programs open a file: a file the engine
    // refuses is said so, and its folder goes, as the programs remove theirs.
    // Only the engine's attachment is tried: the command may be the update of a database of an older version.
    if (!pasta_criada.isEmpty()) {
        QString erro;
        {
            std::setlocale(LC_CTYPE, "C.UTF-8");  // the file name goes to the client as UTF-8
            QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "prova");
            db.setDatabaseName(arquivo);
            db.setUserName("SYSDBA");
            db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
            if (!db.open())
                erro = db.lastError().databaseText().simplified();
            db.close();
        }
        QSqlDatabase::removeDatabase("prova");
        if (!erro.isEmpty()) {
            QDir(pasta_criada).removeRecursively();
            avisa(QString("o Firebird não abriu o banco de dados %1: %2").arg(arquivo, erro));
            return 3;
        }
    }

    // Like system(): the terminal's Ctrl+C is the command's to handle.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    const pid_t filho = ::fork();
    if (filho < 0) {
        avisa("não foi possível iniciar o comando");
        return 3;
    }
    if (filho == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        ::execvp(comando[0], comando.data());
        std::fprintf(stderr, "banco_local: %s não pôde ser executado\n", comando[0]);
        ::_exit(127);
    }
    // The choice is held until the command holds the file (the engine locks it once attached), or ends,
    // or half a minute has gone by (a command that does not open the file at once).
    int estado = 0;
    pid_t fim = 0;
    for (int espera = 0; escolha && espera < 1500; ++espera) {
        fim = ::waitpid(filho, &estado, WNOHANG);
        if (fim == filho || processo_tem_o_arquivo_aberto(filho, arquivo))
            break;
        ::usleep(20000);
    }
    escolha.reset();
    while (fim != filho && (fim = ::waitpid(filho, &estado, 0)) < 0 && errno == EINTR) {
    }
    if (!pasta_propria.isEmpty())
        QDir(pasta_propria).removeRecursively();
    if (WIFEXITED(estado))
        return WEXITSTATUS(estado);
    return 128 + (WIFSIGNALED(estado) ? WTERMSIG(estado) : 0);
}
