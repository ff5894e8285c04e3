#include "padrao_cadastro.h"
#include "funcoes.h"

QString padrao_busca(const QString& texto, bool so_inicio, bool proprio)
{
    QString t = proprio ? nome_proprio(texto) : texto;
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return (so_inicio ? QString() : QString("%")) + t + "%";
}
