// The arithmetic of the grade and absence sheet, without widgets: reading grades typed with a decimal
// comma, the total, average and concept of a lesson row against the school's passing average, the sum
// of the absences, and the shape of the grade grid (which column holds what) for each teaching level.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <optional>

// A number as the Brazilian locale writes it: optional sign, digits, at most one decimal comma, an
// optional exponent ("1E+16"), blanks around it. No thousands separator. Empty or anything else: nullopt.
std::optional<double> le_numero(const QString& texto);
// A grade: the number above taken to the nearest single-precision value (how grades are added up).
std::optional<float> le_nota(const QString& texto);
// The general text form of a double: up to 15 significant digits, decimal comma, no thousands separator,
// no trailing zeros, no rounding beyond the 15 digits ("8,10000038146973", "1,875", "13").
QString texto_decimal(double valor);

// What the computation of one lesson row writes.
struct CalculoLinha {
    bool notas_completas = false;   // every bimester grade is a number
    QString total;                  // "Total de pontos"
    QString media;                  // "Média" and "Média final"
    // Only when notas_completas: "Aprovado" and "---" at or above the passing average, otherwise
    // "Recuperação" and "". Empty optional: the concept and recovery cells keep what they hold.
    std::optional<QString> conceito, recuperacao;
};
// The bimester grades of a row (one text per bimester) against the passing average. A grade that is
// empty or not a number adds nothing and leaves the row incomplete; the average is the total divided
// by the number of bimesters whatever the number of grades present. With no bimester at all nothing
// is divided: the total is 0 and the average empty.
CalculoLinha calcula_linha(const QStringList& notas, double media_aprovacao);

// The number formed by the leading digits of a text (blanks before them skipped); 0 when there are none.
double numero_inicial(const QString& texto);
// Total of absences: the sum of the leading numbers of the bimester boxes, as text ("12").
QString soma_faltas(const QStringList& caixas);
// Whether a box of absences holds a number at all (on leaving a box, anything else becomes "0").
bool faltas_validas(const QString& texto);
// The value an absence box is stored as: empty or not a number is 0; a fraction is rounded to the
// nearest whole number. False when the number does not fit the column (a whole number of 32 bits).
bool faltas_para_gravar(const QString& texto, qint32& valor);

// The shape of the grade grid and what belongs to it in each teaching level.
struct FormaFicha {
    int bimestres = 4;                 // grade columns 2 .. 1 + bimestres
    bool conselho = true;              // the teacher's final concept and the council's result
    QString modelo_boletim;            // report card template (relatorio/)
    int zoom_boletim = 63;

    int coluna_nota(int bimestre) const { return 1 + bimestre; }   // bimestre from 1
    int coluna_total() const { return 2 + bimestres; }
    int coluna_media() const { return 3 + bimestres; }
    int coluna_conceito() const { return 4 + bimestres; }
    int coluna_recuperacao() const { return 5 + bimestres; }
    int coluna_media_final() const { return 6 + bimestres; }
    int coluna_conceito_professor() const { return conselho ? 7 + bimestres : -1; }
    int coluna_resultado_final() const { return conselho ? 8 + bimestres : -1; }
    int colunas() const { return 7 + bimestres + (conselho ? 2 : 0); }

    QStringList cabecalho() const;
    QVector<int> larguras() const;     // in twips; -1 keeps the grid's default
    // The columns of notas_bimestrais behind grid columns 2 .. colunas()-1, in that order.
    QStringList campos() const;
};

// The sheet of a teaching level (tipo_modulo) with the number of bimesters of the class (0 where the
// level does not set it): Regular has four bimesters and the council columns; ETR has the bimesters of
// its class, no council columns and a report card by its number of bimesters.
FormaFicha forma_ficha(qint16 tipo_modulo, qint16 quantidade_bimestre);
