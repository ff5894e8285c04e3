#include "inicio.h"
#include "banco.h"
#include "dialogos.h"
#include <QCoreApplication>

#include <ibase.h>

namespace {
int ao_fim_do_cliente(const int motivo, const int, void*)
{
    if (motivo == fb_shutrsn_signal)
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    return 0;
}
}

void instala_fim_por_sinal()
{
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    fb_shutdown_callback(status, ao_fim_do_cliente, fb_shut_preproviders, nullptr);
}

bool conecta_pelo_arquivo()
{
    DadosConexao dados;
    if (!le_arquivo_conexao(pasta_programas(), dados) || !abre_conexao(dados)) {
        mensagem(MSG_BANCO_NAO_LOCALIZADO, "Velinor", Icone::Informacao);
        return false;
    }
    instala_fim_por_sinal();
    return true;
}

int inicializa_sistema(const std::function<int()>& mostra_principal, const std::function<void()>& na_falha)
{
    if (!conecta_pelo_arquivo()) {
        if (na_falha)
            na_falha();
        return 1;
    }
    const int codigo = mostra_principal();
    fecha_conexao();
    return codigo;
}
