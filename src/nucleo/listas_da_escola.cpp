/*
 * Builds the statement texts for the lists of classes and of one class's lessons by joining the
 * caller's column list to fixed joins and conditions. sql_classes_do_ano narrows sql_classes by
 * the selected year and the profile's module type.
 */
#include "listas_da_escola.h"
#include "globais.h"
#include "perfil.h"

QString sql_classes(const QString& colunas, const QString& condicao, const QString& juncoes)
{
    // juncoes is pasted just before the where, so it must begin with a space; an empty condicao
    // would leave the text ending in " where ".
    return "select " + colunas +
           " from periodo_cursos_classes"
           " join classes on classes.ncodigo = periodo_cursos_classes.nclasse"
           " join periodo_cursos on periodo_cursos.ncodigo = periodo_cursos_classes.nperiodo_curso"
           " join cursos on cursos.ncodigo = periodo_cursos.ncurso"
           " join periodos on periodos.ncodigo = periodo_cursos.nperiodo"
           " join ano_letivo on ano_letivo.nano = periodo_cursos.nano_letivo" +
           juncoes + " where " + condicao;
}

QString sql_classes_do_ano(const QString& colunas, const QString& juncoes)
{
    const qint32 tipo = perfil().tipo_modulo;
    // A tipo of 0 adds no type condition. With tipo 2, for example, " and periodo_cursos.ntipo =
    // 2" follows the year test.
    return sql_classes(colunas,
                       "ano_letivo.nano = " + QString::number(ano_letivo_atual) +
                           (tipo != 0 ? " and periodo_cursos.ntipo = " + QString::number(tipo) : QString()),
                       juncoes);
}

QString sql_aulas_da_classe(const QString& colunas)
{
    // The class code is the only parameter; the named plan comes before the order by.
    return "select " + colunas +
           " from disciplinas_professores_classes dpc"
           " join disciplinas d on d.ncodigo = dpc.ndisciplina"
           " join professores pr on pr.ncodigo = dpc.nprofessor"
           " where dpc.nperiodo_curso_classe = ?"
           " plan sort (join (dpc index (fk_aulas_classe), d index (pk_disciplinas), pr index (pk_professores)))"
           " order by dpc.ncodigo";
}
