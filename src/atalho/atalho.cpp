/*
 * Runs the launcher's start-up through inicializa_sistema, with two steps: the login followed by
 * the module list, or the database-access window.
 */
#include "atalho.h"
#include "cadastros/frm_configuracao.h"
#include "form1.h"
#include "frm_login.h"
#include "nucleo/dialogos.h"
#include "nucleo/inicio.h"

std::unique_ptr<Form1> login_e_lista()
{
    login_valido = false;
    abre_janela<FrmLogin>();
    if (!login_valido)
        return nullptr;
    auto lista = std::make_unique<Form1>();
    lista->show();
    lista->activateWindow();
    return lista;
}

int inicializa_atalho(const std::function<int()>& executa_laco)
{
    return inicializa_sistema(
        [&] {
            // lista stays in scope while executa_laco runs, so the list window lives for the whole
            // event loop. A cancelled login skips the loop and returns 0.
            const auto lista = login_e_lista();
            return lista ? executa_laco() : 0;
        },
        [] { abre_janela<FrmConfiguracao>(); });
}
