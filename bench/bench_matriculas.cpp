// Printing the enrollment forms of a class of 40 students through the report control in batch runs
// (template read, query, document, PDF file, once per form), against rendering the same 40 documents
// straight from their HTML with QTextDocument into PDF files. Prints one line (see medida.h).
//
//   bench_matriculas [rounds]        (default 3; the median of each side counts)
#include "apoio/apoio.h"
#include "medida.h"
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

    Medida medida;
    medida.nome = QString("fichas de matrícula de uma classe de %1 alunos em lote").arg(ALUNOS);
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
        medida.programa << double(lote);
        medida.referencia << double(direto);
    }
    medida.imprime();
    return 0;
}
