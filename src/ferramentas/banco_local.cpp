// Runs a command (isql-fb, for the database scripts) on a database file opened embedded, with the same
// Firebird configuration and lock folder as the programs beside it, so that it is never a second engine on
// the file:
//
//   banco_local <arquivo.fdb> <comando> [argumentos...]
//
// FIREBIRD and FIREBIRD_LOCK already set are kept, as the programs keep them. A file that exists gets its
// lock folder as the programs choose it, held until the command has attached to the file; a file that
// does not exist yet (the command creates it, and no other process can have it open) gets a folder of its
// own, removed afterwards. Exits with the command's code; when the file cannot be used, says why in
// Portuguese and exits 3.
#include "nucleo/banco.h"
#include "nucleo/pasta_de_trava.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (QFileInfo(arquivo).isFile()) {
        QString erro;
        if (!prepara_ambiente_firebird(arquivo, &erro, nullptr, &escolha)) {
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
