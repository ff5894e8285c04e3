// The result workbook: the final results of the class that the settings row names
// (sistema.nperiodo_curso_classe), written as a spreadsheet file into the user's ~/Velinor folder (one
// file per class) and opened with the desktop's spreadsheet program. Opening a file goes through one seam that tests replace.
#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// What the workbook presents: the class and, for each enrollment, the final average, the concept and the
// recovery grade of every lesson (and, where the class's program keeps them, the teacher's final concept
// and the result after the class council), the total of absences and the situation.
struct ResultadoDaClasse {
    qint32 classe = 0;
    QString escola, ano, curso, classe_nome, periodo, turno, numero, professor, situacao_classe;
    bool conselho = false;                    // the class's program keeps the teacher's and the council's
    QStringList disciplinas;                  // one per lesson of the class
    struct Aluno {
        QString chamada, nome, situacao, faltas;
        // One per lesson, in the order of `disciplinas`.
        QStringList medias, conceitos, recuperacoes, conceitos_professor, resultados;
    };
    QList<Aluno> alunos;                      // by roll number, then name
};

// Reads the results of a class (a handful of queries, none per student). False when the class does not
// exist or a query fails; erro says why.
bool le_resultado_final(qint32 classe, ResultadoDaClasse& r, QString* erro = nullptr);
// The class named in the settings row (0 when none).
qint32 classe_do_resultado();
// Writes the workbook file (.xlsx). False, with erro, when it cannot be written.
bool grava_planilha_resultado(const ResultadoDaClasse& r, const QString& arquivo, QString* erro = nullptr);
// The folder of the workbooks: ~/Velinor, beside the printouts' ~/Velinor/impressos.
QString pasta_planilhas();
// The workbook of a class: resultado_<year>_<course>_<class>_<code>.xlsx in pasta_planilhas(), so that
// each class has its own file.
QString caminho_resultado(const ResultadoDaClasse& r);
// Reads the class of the settings row and writes its workbook; arquivo gets the file written.
bool gera_resultado_final(QString* arquivo, QString* erro = nullptr);

// Opens a file with the desktop's program for it; false when no program took it.
bool abre_arquivo(const QString& arquivo);
// Test seam: while set, abre_arquivo hands the file to it instead of the desktop (nullptr restores).
void define_abertura(std::function<bool(const QString&)> abertura);
