/*
 * Puts each shared global declared in globais.h back to its declared initial value: empty strings
 * and lists, zero codes and counters, false flags, a null date and no control widget.
 */
#include "globais.h"

void zera_globais()
{
    comando_sql.clear();
    retorno.clear();
    ano_letivo_atual = 0;
    codigo_curso_escolhido = codigo_aluno_escolhido = codigo_classe_escolhida = 0;
    codigo_professor_escolhido = codigo_disciplina_escolhida = codigo_escola_escolhida = 0;
    codigo_periodo_escolhido = codigo_origem = numero_informado = 0;
    inclusao = false;
    data_matricula = QDate();
    contador = auxiliar = 0;
    situacao_aluno.clear();
    notas_completas = false;
    controle = nullptr;
    partes.clear();
}
