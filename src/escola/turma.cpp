#include "turma.h"
#include "nucleo/banco.h"

bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos)
{
    const QString codigo = QString::number(classe);
    bool feita = false;
    for (int tentativa = 0; tentativa < 5 && !feita; ++tentativa) {
        feita = transacao([&] {
            if (!executa_comando("update periodo_cursos_classes set csituacao = csituacao where ncodigo = " + codigo))
                return false;
            if (linhas_afetadas() == 0)
                return mudou_desde_mostrado("a turma foi excluída");
            Registros r;
            if (!r.abre("select csituacao from periodo_cursos_classes where ncodigo = " + codigo, {}, true))
                return false;
            return passos(r.campo(0, 0).toString());
        });
        if (!feita && codigo_do_erro(erro_banco()) != "-913")
            break;
    }
    return feita;
}
