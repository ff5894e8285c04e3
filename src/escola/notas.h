// The arithmetic of the grade and absence sheet, without widgets: reading grades typed with a decimal
// comma, the total, average and concept of a lesson row against the school's passing average, the sum
// of the absences, and the shape of the grade grid (which column holds what) for each teaching level.
#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <optional>

struct PerfilModulo;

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
// The value an absence box is stored as: empty is 0; a bimester box (inteiro) holds digits only, the
// total box a number with a decimal comma, rounded to the nearest whole number. False for anything else:
// a text that is no number (pasted, dropped), a negative number, or one beyond the column (a whole
// number of 32 bits).
bool faltas_para_gravar(const QString& texto, bool inteiro, qint32& valor);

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

// The number of bimesters of a class from the code of the period of its course of the year (as text):
// 5 and 6 (semester offerings) give 2, 7 (the annual offering) 4; any other code leaves atual as it was.
qint16 bimestres_do_periodo(const QString& periodo, qint16 atual);

// The sheet of a program for a class of quantidade_bimestre bimesters (0: not known). Where the program's
// bimesters follow the period of the class, two make the semester sheet with its own report card, and
// any other number the four-bimester one; elsewhere the sheet always has four.
FormaFicha forma_ficha(const PerfilModulo& p, qint16 quantidade_bimestre);
