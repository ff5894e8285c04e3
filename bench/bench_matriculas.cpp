// Printing the enrollment forms of a class of 40 students through the report control in batch runs
// (template read, query, document, PDF file, once per form), against rendering the same 40 documents
// straight from their HTML with QTextDocument into PDF files. Prints both times and their ratio.
//
//   bench_matriculas [rounds]        (default 3; the best round of each side counts)
#include "apoio/apoio.h"
#include "nucleo/banco.h"
#include "nucleo/relatorio.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstdio>

namespace {
const int ALUNOS = 40;

QString formula_de(int matricula) { return QString("{alunos_classe.ncodigo}=%1").arg(matricula); }

int conta_pdfs(const QString& pasta) { return int(QDir(pasta).entryList({"*.pdf"}, QDir::Files).size()); }
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rodadas = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    BancoTeste banco;
    if (!banco.ok()) {
        std::fprintf(stderr, "sem banco modelo (%s): rode antes o teste cria_banco_modelo\n", VELINOR_MODELO);
        return 1;
    }
    const fixture::Turma turma = fixture::turma(ALUNOS);
    const QString modelo_arquivo = ControleRelatorio::caminho_modelo("matricula_reg.rpt");

    // The documents the control makes, taken once through its capture, for the direct side.
    QStringList htmls;
    ControleRelatorio::define_captura([&](const Impressao& i) { htmls << i.html; });
    ControleRelatorio cr;
    for (int m : turma.matriculas) {
        cr.arquivo = modelo_arquivo;
        cr.formula = formula_de(m);
        cr.executa_lote();
    }
    ControleRelatorio::define_captura({});
    QFile f(modelo_arquivo);
    ModeloRelatorio modelo;
    if (htmls.size() != ALUNOS || !f.open(QIODevice::ReadOnly) || !le_modelo(QString::fromUtf8(f.readAll()), modelo)) {
        std::fprintf(stderr, "as fichas não foram geradas (%d de %d)\n", int(htmls.size()), ALUNOS);
        return 1;
    }

    qint64 melhor_lote = -1, melhor_direto = -1;
    for (int r = 0; r < rodadas; ++r) {
        QTemporaryDir pasta_lote, pasta_direto;
        cr.define_pasta_impressos(pasta_lote.path());
        cr.define_somente_pdf(true);
        QElapsedTimer t;
        t.start();
        for (int m : turma.matriculas) {
            cr.arquivo = modelo_arquivo;
            cr.formula = formula_de(m);
            if (!cr.executa_lote()) {
                std::fprintf(stderr, "a impressão em lote falhou\n");
                return 1;
            }
        }
        const qint64 lote = t.elapsed();

        t.restart();
        for (int k = 0; k < htmls.size(); ++k) {
            const auto doc = documento_de(modelo, htmls[k]);
            grava_pdf(*doc, modelo, pasta_direto.filePath(QString("ficha_%1.pdf").arg(k)));
        }
        const qint64 direto = t.elapsed();

        if (conta_pdfs(pasta_lote.path()) != ALUNOS || conta_pdfs(pasta_direto.path()) != ALUNOS) {
            std::fprintf(stderr, "faltaram arquivos: lote %d, direto %d\n", conta_pdfs(pasta_lote.path()),
                         conta_pdfs(pasta_direto.path()));
            return 1;
        }
        std::printf("rodada %d: lote %lld ms, direto %lld ms\n", r + 1, lote, direto);
        melhor_lote = melhor_lote < 0 ? lote : std::min(melhor_lote, lote);
        melhor_direto = melhor_direto < 0 ? direto : std::min(melhor_direto, direto);
    }
    std::printf("fichas de matrícula de %d alunos (melhor de %d rodadas)\n", ALUNOS, rodadas);
    std::printf("  lote pelo controle de relatório: %lld ms (%.1f ms por ficha)\n", melhor_lote,
                double(melhor_lote) / ALUNOS);
    std::printf("  direto QTextDocument -> PDF:     %lld ms (%.1f ms por ficha)\n", melhor_direto,
                double(melhor_direto) / ALUNOS);
    std::printf("  razão lote/direto: %.2f\n", double(melhor_lote) / std::max<qint64>(1, melhor_direto));
    return 0;
}
