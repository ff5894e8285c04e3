// Which window each item of the main window opens. Each task window is shown modally.
#include "frm_principal.h"
#include "nucleo/dialogos.h"

bool abre_janela_do_item(FrmPrincipal* principal, const QString& item)
{
    Q_UNUSED(principal);
    Q_UNUSED(item);
    return false;
}
