// cria_usuario: asks at the terminal for the first user of a new database and stores it the way the users
// register does (name in proper case, password as the salted hash of its proper-cased text).
// It opens the database named in path.txt beside itself, like every program of the system. When the
// users table already has a user it does nothing. Exit code 0 when the table has a user (already or
// now), 1 when none was created.
#include "nucleo/banco.h"
#include "nucleo/funcoes.h"
#include "nucleo/senha.h"
#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
// Longest name and password the users register takes.
constexpr int TAMANHO_MAXIMO = 50;

termios terminal_original;
volatile sig_atomic_t eco_desligado = 0;

void religa_eco()
{
    if (eco_desligado) {
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal_original);
        eco_desligado = 0;
    }
}

// Ctrl+C while the password is typed must not leave the terminal without echo.
void ao_sinal(int)
{
    religa_eco();
    const char fim[] = "\n";
    [[maybe_unused]] auto n = write(STDOUT_FILENO, fim, sizeof fim - 1);
    _exit(130);
}

void instala_sinais()
{
    struct sigaction acao = {};
    acao.sa_handler = ao_sinal;
    sigemptyset(&acao.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaction(s, &acao, nullptr);
}

// Reads one line after showing a prompt; oculta: the typed text is not echoed. False at end of input.
bool le_linha(const char* pergunta, bool oculta, QString& linha)
{
    std::cout << pergunta << std::flush;
    const bool terminal = isatty(STDIN_FILENO);
    if (oculta && terminal && tcgetattr(STDIN_FILENO, &terminal_original) == 0) {
        termios sem_eco = terminal_original;
        sem_eco.c_lflag &= ~tcflag_t(ECHO);
        eco_desligado = 1;
        tcsetattr(STDIN_FILENO, TCSANOW, &sem_eco);
    }
    std::string texto;
    const bool lido = bool(std::getline(std::cin, texto));
    if (eco_desligado) {
        religa_eco();
        std::cout << '\n';
    }
    if (!texto.empty() && texto.back() == '\r')
        texto.pop_back();
    linha = QString::fromLocal8Bit(texto);
    return lido;
}

void avisa(const QString& texto) { std::cerr << texto.toLocal8Bit().constData() << std::endl; }

bool pede_nome(QString& nome)
{
    for (;;) {
        if (!le_linha("Nome do usuário: ", false, nome))
            return false;
        nome = nome.trimmed();
        if (nome.isEmpty())
            avisa("O nome do usuário é obrigatório!");
        else if (nome.size() > TAMANHO_MAXIMO)
            avisa(QString("O nome pode ter no máximo %1 caracteres.").arg(TAMANHO_MAXIMO));
        else
            return true;
    }
}

bool pede_senha(QString& senha)
{
    for (;;) {
        QString confirmacao;
        if (!le_linha("Senha: ", true, senha))
            return false;
        if (senha.isEmpty()) {
            avisa("A senha não pode ficar vazia.");
            continue;
        }
        if (senha.size() > TAMANHO_MAXIMO) {
            avisa(QString("A senha pode ter no máximo %1 caracteres.").arg(TAMANHO_MAXIMO));
            continue;
        }
        if (!le_linha("Confirme a senha: ", true, confirmacao))
            return false;
        if (confirmacao == senha)
            return true;
        avisa("As senhas não conferem. Digite de novo.");
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString pasta = pasta_programas();
    DadosConexao dados;
    if (!le_arquivo_conexao(pasta, dados)) {
        avisa("cria_usuario: não foi possível ler " + QDir::toNativeSeparators(caminho_arquivo_conexao(pasta)));
        return 1;
    }
    QString erro;
    if (!abre_conexao(dados, &erro)) {
        avisa("cria_usuario: o banco de dados não foi aberto: " + erro.section(':', 1, -1));
        return 1;
    }
    Registros r;
    if (!r.abre("select count(*) from usuarios") || r.vazio()) {
        avisa("cria_usuario: não foi possível ler os usuários: " + r.erro());
        return 1;
    }
    if (r.campo(0, 0).toInt() > 0)
        return 0;

    instala_sinais();
    std::cout << "O banco de dados ainda não tem usuários. Cadastre o primeiro usuário do Velinor.\n";
    QString nome, senha;
    if (!pede_nome(nome) || !pede_senha(senha)) {
        avisa("\nNenhum usuário foi cadastrado.");
        return 1;
    }
    nome = nome_proprio(nome);
    const QString hash = gera_hash_senha(nome_proprio(senha));
    senha.fill(QChar(0));
    if (hash.isEmpty()) {
        avisa("cria_usuario: não foi possível gerar o hash da senha. Nenhum usuário foi cadastrado.");
        return 1;
    }
    if (!executa_comando("insert into usuarios (cnome, csenha) values (?, ?)", {nome, hash})) {
        avisa("cria_usuario: o usuário não foi gravado: " + erro_banco());
        return 1;
    }
    fecha_conexao();
    std::cout << "Usuário \"" << nome.toLocal8Bit().constData() << "\" cadastrado.\n";
    return 0;
}
