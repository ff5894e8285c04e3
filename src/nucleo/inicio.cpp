#include "inicio.h"
#include "banco.h"
#include "dialogos.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <ibase.h>

namespace {
std::atomic_bool fim_por_sinal = false;

// Ends every event loop (a message or window being shown included); the loops started afterwards
// return at once. Safe from any thread.
void termina_lacos()
{
    fim_por_sinal = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                              Qt::QueuedConnection);
}

// Runs on the database client's thread when a signal reaches its own handler.
int ao_fim_do_cliente(const int motivo, const int, void*)
{
    if (motivo == fb_shutrsn_signal)
        termina_lacos();
    return 0;
}

// The process's own handler writes the signal into a pipe that the event loop watches.
int tubo_sinal[2] = {-1, -1};
void ao_sinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(tubo_sinal[1], &c, 1);
}
}

void instala_fim_por_sinal()
{
    static bool cliente = false;
    if (!cliente) {
        ISC_STATUS status[ISC_STATUS_LENGTH] = {};
        cliente = fb_shutdown_callback(status, ao_fim_do_cliente, fb_shut_preproviders, nullptr) == 0;
    }
    // Once the client has set its handlers (on its first attach), the process's own take their place,
    // so that a signal ends the program whatever the client is doing.
    if (tubo_sinal[0] < 0) {
        if (::pipe2(tubo_sinal, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        auto* aviso = new QSocketNotifier(tubo_sinal[0], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(aviso, &QSocketNotifier::activated, aviso, [] {
            char c;
            while (::read(tubo_sinal[0], &c, 1) > 0) {
            }
            termina_lacos();
        });
    }
    struct sigaction acao = {};
    acao.sa_handler = ao_sinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT})
        ::sigaction(s, &acao, nullptr);
}

void carrega_traducoes()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(nome, pasta))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
}

bool conecta_pelo_arquivo(bool* versao_recusada)
{
    // Before the first call into the database client, which from then on holds SIGTERM and SIGINT.
    instala_fim_por_sinal();
    DadosConexao dados;
    QString erro;
    // abre_conexao reads the database's version, which also shows that the user can read the schema's
    // tables: the embedded engine opens the file under any user name, and a user without rights could use
    // none of the windows.
    const bool ok = le_arquivo_conexao(pasta_programas(), dados) && abre_conexao(dados, &erro);
    instala_fim_por_sinal();
    if (!ok) {
        fecha_conexao();
        // The file is there, but this user may not open it, it is no database, its lock folder cannot be
        // used, or the database is of another version than the programs: that is what the clerk is told.
        const QString codigo = codigo_do_erro(erro);
        if (versao_recusada)
            *versao_recusada = codigo == QString::number(SQLCODE_VERSAO_DO_BANCO);
        if (codigo == QString::number(SQLCODE_PASTA_DE_TRAVA) || codigo == QString::number(SQLCODE_ARQUIVO_DO_BANCO) ||
            codigo == QString::number(SQLCODE_VERSAO_DO_BANCO))
            mensagem(erro.section(':', 1, -1), "Velinor", Icone::Aviso);
        else
            mensagem(MSG_BANCO_NAO_LOCALIZADO, "Velinor", Icone::Informacao);
        return false;
    }
    return true;
}

int inicializa_sistema(const std::function<int()>& mostra_principal, const std::function<void()>& na_falha)
{
    carrega_traducoes();
    bool versao_recusada = false;
    if (!conecta_pelo_arquivo(&versao_recusada)) {
        // the path is right: no window to choose another database follows a database of another version
        if (na_falha && !fim_por_sinal && !versao_recusada)
            na_falha();
        return 1;
    }
    const int codigo = fim_por_sinal ? 0 : mostra_principal();
    fecha_conexao();
    return codigo;
}
