/*
 * Checks that the class picked in the class lookup can have its grade and absence sheet opened. It
 * counts the class's enrollments, then its lesson assignments, each through conta, which leaves
 * the count in the global contador, and refuses with a message at the first zero.
 */
#include "guarda_ficha.h"
#include "consultas.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"

namespace {
// Reads one count into contador; false when the statement failed (already reported).
bool conta(const QString& sql)
{
    comando_sql = sql;
    const QVariant v = valor_unico(sql);
    // A failed read gives 0 here, but the false return stops the caller before contador is looked
    // at.
    contador = qint32(v.toInt());
    return leu_ou_avisa(v.isValid());  // a count always has its row
}
}

bool guarda_ficha_notas(QWidget* pai)
{
    abre_janela<FrmConsultaCursosClassesDoAno>(pai);
    // 0 means nothing was picked; nothing is reported then.
    if (codigo_curso_escolhido == 0)
        return false;
    const QString classe = QString::number(codigo_curso_escolhido);
    if (!conta("select count(*) from alunos_classe where nperiodo_curso_classe = " + classe))
        return false;
    if (contador == 0) {
        mensagem("Não é possivel abrir a ficha de notas e faltas desta classe pois nenhum aluno foi matriculado nela!",
                 "Velinor", Icone::Informacao);
        return false;
    }
    if (!conta("select count(*) from disciplinas_professores_classes where nperiodo_curso_classe = " + classe))
        return false;
    if (contador == 0) {
        mensagem("Não é possivle abrir a ficha de notas e faltas desta classe pois nenhuma disciplina foi adicionada "
                 "a esta classe!",
                 "Velinor", Icone::Informacao);
        return false;
    }
    return true;
}
