/*
 * Serialises operations on school classes by locking a row per class inside a write transaction,
 * reading each class's stored state under that lock and handing it to the caller's steps. Every
 * entry point goes through tenta_nas_turmas, which reruns the whole transaction on an update
 * conflict. When several classes are involved, their locks are taken in ascending code order.
 * muda_estado_da_turma builds on the single-class form to change the state only while it still
 * matches what the window showed.
 */
#include "turma.h"
#include <QHash>
#include <algorithm>

namespace {
// The lock-and-retry shared by every kind of transaction on classes: roda runs one attempt in a new
// transaction, passos takes the locks first. An update conflict (another desktop committed at a lock after
// this transaction began) runs it again; a wait that ran out, or any other failure, ends it.
bool tenta_nas_turmas(const std::function<bool(const std::function<bool()>&)>& roda, const std::function<bool()>& passos)
{
    bool feita = false;
    // Up to 20 attempts. Only an update conflict (code -913 whose text has no lock time-out) loops
    // again; any other failure stops at once.
    for (int tentativa = 0; tentativa < 20 && !feita; ++tentativa) {
        feita = roda(passos);
        if (!feita && !(codigo_do_erro(erro_banco()) == "-913" && conflito_de_atualizacao(erro_banco())))
            break;
    }
    return feita;
}

const char* const TURMA_EXCLUIDA = "Outro computador excluiu esta classe depois que ela foi mostrada.";

// The class's lock and its state as stored under it.
bool trava_turma(qint32 classe, QString& situacao)
{
    if (!executa_comando(TRAVA_DA_TURMA, {classe}))
        return false;
    // A lock update that touches no row means the class's lock row is gone, and this is reported
    // as changed since shown.
    if (linhas_afetadas() == 0)
        return mudou_desde_mostrado(TURMA_EXCLUIDA);
    Registros r;
    if (!r.abre("select csituacao from periodo_cursos_classes where ncodigo = " + QString::number(classe)))
        return false;
    situacao = r.campo(0, 0).toString();
    return true;
}

// The locks of the classes, in the order of their codes.
bool trava_turmas(QList<qint32> classes, QHash<qint32, QString>& situacoes)
{
    // Zero codes are dropped, and the rest are sorted and deduplicated: {7, 0, 3, 7} locks 3, then
    // 7.
    classes.removeAll(0);
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    situacoes.clear();
    // situacoes[classe] inserts the entry that trava_turma fills, and the first lock that fails
    // stops the rest.
    for (const qint32 classe : classes)
        if (!trava_turma(classe, situacoes[classe]))
            return false;
    return true;
}
}  // namespace

bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos)
{
    return transacao_das_turmas({classe}, [&](const QHash<qint32, QString>& situacoes) {
        return passos(situacoes.value(classe));
    });
}

bool transacao_das_turmas(const QList<qint32>& classes,
                          const std::function<bool(const QHash<qint32, QString>& situacoes)>& passos)
{
    return tenta_nas_turmas(transacao, [&] {
        QHash<qint32, QString> situacoes;
        return trava_turmas(classes, situacoes) && passos(situacoes);
    });
}

bool transacao_das_matriculas(const QList<qint32>& matriculas, const QList<qint32>& classes,
                              const std::function<bool()>& passos)
{
    return tenta_nas_turmas(transacao, [&] {
        // The enrollments' current classes are read inside the attempt, so a rerun sees where
        // another desktop moved them.
        QList<qint32> todas = classes;
        QStringList codigos;
        for (const qint32 m : matriculas)
            if (m != 0)
                codigos << QString::number(m);
        if (!codigos.isEmpty()) {
            Registros r;
            if (!r.abre("select distinct nperiodo_curso_classe from alunos_classe where ncodigo in (" +
                        codigos.join(',') + ")"))
                return false;
            for (const QVariantList& linha : r.linhas())
                todas << linha.value(0).toInt();
        }
        QHash<qint32, QString> situacoes;
        return trava_turmas(todas, situacoes) && passos();
    });
}

bool transacao_preparada_da_turma(TravaDaTurma& t, qint32 classe,
                                  const std::function<bool(const QString& situacao)>& passos)
{
    return tenta_nas_turmas(transacao_preparada, [&] {
        // Performs the same checks as trava_turma, but through the prepared statements, so that
        // they run in transacao_preparada.
        if (!t.trava.executa({classe}))
            return false;
        if (linhas_afetadas() == 0)
            return mudou_desde_mostrado(TURMA_EXCLUIDA);
        Registros r;
        if (!t.le.abre(r, {classe}))
            return false;
        return passos(r.campo(0, 0).toString());
    });
}

bool muda_estado_da_turma(qint32 classe, const QVariant& mostrada, const QString& nova,
                          const std::function<bool()>& tambem)
{
    // Opening is recognised by this exact text; any other state counts as closing.
    const bool abre = nova == "Em andamento";
    return transacao_da_turma(classe, [&](const QString&) {
        if (!abre && tambem && !tambem())
            return false;
        if (!executa_sobre_o_mostrado("update periodo_cursos_classes set csituacao = ? where ncodigo = ? and "
                                      "csituacao is not distinct from cast(? as varchar(60))",
                                      {nova, classe, mostrada},
                                      "Outro computador mudou a situação desta classe depois que ela foi mostrada."))
            return false;
        // When opening, tambem runs only after the state write has succeeded.
        return !abre || !tambem || tambem();
    });
}
