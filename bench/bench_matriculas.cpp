// Printing the papers of a class of the current year of a made school (bench/gera_banco.sh) through the
// report control in batch runs (template read, query, document, PDF file, once per student): the
// enrollment forms and the report cards of the class. Each against its bare statements (the template's
// statement of each student, run on a second connection) and the rendering of the same documents straight
// from their HTML into PDF files. Prints one line per paper (see medida.h).
//
//   bench_matriculas <banco.fdb> [rounds]        (default 3; the median of each side counts)
#include "apoio/apoio.h"
#include "banco_bench.h"
#include "medida.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {
int conta_pdfs(const QString& pasta) { return int(QDir(pasta).entryList({"*.pdf"}, QDir::Files).size()); }

// One paper for every student of the class: the batch runs of the control against the bare statements
// and the direct rendering of the documents the control made.
void imprime_a_classe(const QString& nome, const QString& modelo_nome, const QString& campo,
                      const QList<int>& matriculas, QSqlDatabase puro, int rodadas)
{
    const QString modelo_arquivo = ControleRelatorio::caminho_modelo(modelo_nome);
    const auto formula_de = [&](int m) { return QString("{%1}=%2").arg(campo).arg(m); };

    // The documents the control makes, taken once through its capture, for the direct side.
    QStringList htmls;
    ControleRelatorio::define_captura([&](const Impressao& i) { htmls << i.html; });
    ControleRelatorio cr;
    for (int m : matriculas) {
        cr.arquivo = modelo_arquivo;
        cr.formula = formula_de(m);
        cr.executa_lote();
    }
    ControleRelatorio::define_captura({});
    QFile f(modelo_arquivo);
    ModeloRelatorio modelo;
    FormulaSelecao selecao;
    if (htmls.size() != matriculas.size() || !f.open(QIODevice::ReadOnly) ||
        !le_modelo(QString::fromUtf8(f.readAll()), modelo) || !le_formula(formula_de(0), selecao))
        falha(QString("%1: os documentos não foram gerados (%2 de %3)").arg(nome).arg(htmls.size()).arg(matriculas.size()));
    const QString sql = sql_do_modelo(modelo, selecao);

    Medida medida;
    for (int r = 0; r < rodadas; ++r) {
        QTemporaryDir pasta_lote, pasta_direto;
        cr.define_pasta_impressos(pasta_lote.path());
        cr.define_somente_pdf(true);
        const double lote = cronometra([&] {
            for (int m : matriculas) {
                cr.arquivo = modelo_arquivo;
                cr.formula = formula_de(m);
                if (!cr.executa_lote())
                    falha(nome + ": a impressão em lote falhou");
            }
        });
        const double direto = cronometra([&] {
            for (int k = 0; k < matriculas.size(); ++k) {
                le(puro, sql, {matriculas[k]});
                const auto doc = documento_de(modelo, htmls[k]);
                grava_pdf(*doc, modelo, pasta_direto.filePath(QString("documento_%1.pdf").arg(k)));
            }
        });
        if (conta_pdfs(pasta_lote.path()) != matriculas.size() || conta_pdfs(pasta_direto.path()) != matriculas.size())
            falha(QString("%1: faltaram arquivos: lote %2, direto %3")
                      .arg(nome)
                      .arg(conta_pdfs(pasta_lote.path()))
                      .arg(conta_pdfs(pasta_direto.path())));
        medida.programa << lote;
        medida.referencia << direto;
    }
    medida.nome = QString("%1, %2 linhas").arg(nome).arg(matriculas.size());
    medida.imprime();
}
}  // namespace

int main(int argc, char** argv)
{
    fora_da_tela();
    QApplication app(argc, argv);
    if (argc < 2)
        falha("uso: bench_matriculas <banco.fdb> [rodadas]");
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    DialogosTeste dialogos;  // a message box in a bench is a failure, shown at the end
    QSqlDatabase puro = abre_escola(arquivo);
    // The first class of the current year, its enrollments in roll-call order.
    Registros r;
    if (!r.abre("select ac.ncodigo from alunos_classe ac where ac.nperiodo_curso_classe = (select min(pcc.ncodigo) "
                "from periodo_cursos_classes pcc join periodo_cursos pc on pc.ncodigo = pcc.nperiodo_curso where "
                "pc.nano_letivo = (select max(nano) from ano_letivo)) order by ac.nchamada") ||
        r.vazio())
        falha("o ano atual não tem classe com alunos");
    QList<int> matriculas;
    for (const QVariantList& l : r.linhas())
        matriculas << l.value(0).toInt();

    imprime_a_classe("fichas de matrícula de uma classe em lote", perfil().relatorio_matricula, "alunos_classe.ncodigo",
                     matriculas, puro, rodadas);
    imprime_a_classe("boletins de uma classe em lote", perfil().relatorio_boletim,
                     "CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE", matriculas, puro, rodadas);
    if (!dialogos.mensagens().isEmpty())
        falha("mensagens durante as medidas: " + dialogos.mensagens().join(" | "));
    return 0;
}
