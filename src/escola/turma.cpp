#include "turma.h"

namespace {
// The lock-and-retry shared by both kinds of transaction: roda runs one attempt in a new transaction;
// trava locks the class's row and reads its state (false with erro_banco() set when it cannot).
bool tenta_na_turma(const std::function<bool(const std::function<bool()>&)>& roda,
                    const std::function<bool(QString&)>& trava,
                    const std::function<bool(const QString&)>& passos)
{
    bool feita = false;
    for (int tentativa = 0; tentativa < 20 && !feita; ++tentativa) {
        feita = roda([&] {
            QString situacao;
            return trava(situacao) && passos(situacao);
        });
        if (!feita && codigo_do_erro(erro_banco()) != "-913")
            break;
    }
    return feita;
}

const char* const TURMA_EXCLUIDA = "Outro computador excluiu esta classe depois que ela foi mostrada.";
}  // namespace

bool trava_outra_turma(qint32 classe, QString& situacao)
{
    const QString codigo = QString::number(classe);
    if (!executa_comando(TRAVA_DA_TURMA, {classe}))
        return false;
    if (linhas_afetadas() == 0)
        return mudou_desde_mostrado(TURMA_EXCLUIDA);
    Registros r;
    if (!r.abre("select csituacao from periodo_cursos_classes where ncodigo = " + codigo))
        return false;
    situacao = r.campo(0, 0).toString();
    return true;
}

bool transacao_da_turma(qint32 classe, const std::function<bool(const QString& situacao)>& passos)
{
    return tenta_na_turma(transacao, [classe](QString& situacao) { return trava_outra_turma(classe, situacao); },
                          passos);
}

bool transacao_preparada_da_turma(TravaDaTurma& t, qint32 classe,
                                  const std::function<bool(const QString& situacao)>& passos)
{
    const auto trava = [&](QString& situacao) {
        if (!t.trava.executa({classe}))
            return false;
        if (linhas_afetadas() == 0)
            return mudou_desde_mostrado(TURMA_EXCLUIDA);
        Registros r;
        if (!t.le.abre(r, {classe}))
            return false;
        situacao = r.campo(0, 0).toString();
        return true;
    };
    return tenta_na_turma(transacao_preparada, trava, passos);
}

bool muda_estado_da_turma(qint32 classe, const QVariant& mostrada, const QString& nova,
                          const std::function<bool()>& tambem)
{
    const bool abre = nova == "Em andamento";
    return transacao_da_turma(classe, [&](const QString&) {
        if (!abre && tambem && !tambem())
            return false;
        if (!executa_sobre_o_mostrado("update periodo_cursos_classes set csituacao = ? where ncodigo = ? and "
                                      "csituacao is not distinct from cast(? as varchar(60))",
                                      {nova, classe, mostrada},
                                      "Outro computador mudou a situação desta classe depois que ela foi mostrada."))
            return false;
        return !abre || !tambem || tambem();
    });
}
