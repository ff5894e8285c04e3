// The arithmetic of the grade sheet without widgets: reading grades, the general number text, the row
// computation against the passing average, the absences and the shape of the grid per teaching level.
#include "escola/notas.h"
#include "nucleo/perfil.h"
#include <QtTest>

namespace {
// value_or returns this marker for an unset concept or recovery. It differs from every real value
// the rows expect ("Aprovado", "Recuperação", "---" and the empty text), so "left alone" cannot
// pass for any of them.
const QString MANTEM = "<mantém>";  // the concept and recovery cells keep what they hold
}

// Runs the grade arithmetic as data-driven Qt tests: each slot ending in _data fills a table of
// named rows, and the slot of the same name without the suffix runs once per row, reading the
// columns with QFETCH. No widget is built, which matches the application-less main at the end.
class TesteNotas : public QObject {
    Q_OBJECT
private slots:
    void le_numero_data();
    void le_numero();
    void texto_decimal_data();
    void texto_decimal();
    void calcula_linha_data();
    void calcula_linha();
    void soma_faltas_data();
    void soma_faltas();
    void faltas_para_gravar_data();
    void faltas_para_gravar();
    void forma_da_ficha();
};

// Sets which texts count as numbers. The decimal separator is a comma and a point is refused.
// Blanks around the number, a missing integer part, a trailing comma, a sign and an exponent are
// accepted. A lone comma, two commas, the empty text, the " - " of an exempted row and letters are
// not numbers.
void TesteNotas::le_numero_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<double>("valor");
    QTest::newRow("inteiro") << "7" << true << 7.0;
    QTest::newRow("vírgula decimal") << "8,1" << true << 8.1;
    QTest::newRow("brancos em volta") << " 6,5 " << true << 6.5;
    QTest::newRow("sem parte inteira") << ",5" << true << 0.5;
    QTest::newRow("vírgula no fim") << "5," << true << 5.0;
    QTest::newRow("sinal") << "-2,5" << true << -2.5;
    // 1E+16 is also the text that texto_decimal writes for 1e16 (the "grande" row below), so a
    // number written that way reads back.
    QTest::newRow("expoente") << "1E+16" << true << 1e16;
    QTest::newRow("vírgula sozinha") << "," << false << 0.0;
    QTest::newRow("duas vírgulas") << "1,,2" << false << 0.0;
    QTest::newRow("ponto não é decimal") << "8.1" << false << 0.0;
    QTest::newRow("vazio") << "" << false << 0.0;
    QTest::newRow("dispensa") << " - " << false << 0.0;
    QTest::newRow("letras") << "dez" << false << 0.0;
    // Only the digits 0 to 9 count: a digit from another script makes the whole text no number.
    QTest::newRow("algarismo de outra escrita") << QString::fromUtf8("٣") << false << 0.0;
}

// Checks le_numero and le_nota together, so both must agree on which texts are numbers. Where they
// do, le_nota gives the same value rounded to float precision.
void TesteNotas::le_numero()
{
    QFETCH(QString, texto);
    QFETCH(bool, numero);
    QFETCH(double, valor);
    const auto lido = ::le_numero(texto);
    QCOMPARE(lido.has_value(), numero);
    QCOMPARE(::le_nota(texto).has_value(), numero);
    if (numero) {
        QCOMPARE(*lido, valor);
        // The grade is compared as a float: "8,1" read as a grade is 8.1f, not 8.1. That
        // single-precision value is where the long texts such as 8,10000038146973 in the rows
        // below come from.
        QCOMPARE(*::le_nota(texto), float(valor));
    }
}

// Sets how a number is written: decimal comma, no trailing zeros, at most 15 significant digits,
// and exponent form for the large row.
void TesteNotas::texto_decimal_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("inteiro") << 13.0 << "13";
    QTest::newRow("meio") << 6.5 << "6,5";
    QTest::newRow("sem zeros finais") << 1.875 << "1,875";
    // 8.1f widened to double is 8.1000003814697265625. Rounded to 15 significant digits that is
    // 8.10000038146973, so a grade's float error shows in its text.
    QTest::newRow("8,1 em precisão simples") << double(8.1f) << "8,10000038146973";
    // 8.1000003814697265625 / 4 = 2.025000095367431640625, which becomes 2,02500009536743 at 15
    // significant digits.
    QTest::newRow("8,1 dividido por 4") << double(8.1f) / 4 << "2,02500009536743";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negativo") << -2.5 << "-2,5";
    // 123456789012345.6 has 16 significant digits. Rounded to 15 it loses its fraction entirely,
    // so no comma is written.
    QTest::newRow("15 algarismos") << 123456789012345.6 << "123456789012346";
    // 1e16 would need 17 digits as an integer. It comes out as 1E+16, the text le_numero's
    // "expoente" row reads back.
    QTest::newRow("grande") << 1e16 << "1E+16";
}

void TesteNotas::texto_decimal()
{
    QFETCH(double, valor);
    QFETCH(QString, texto);
    QCOMPARE(::texto_decimal(valor), texto);
}

// Each row gives the bimester texts and the passing average, then the expected completeness,
// total, average, concept and recovery texts. The expected concept and recovery are MANTEM when
// the row must leave those cells alone.
void TesteNotas::calcula_linha_data()
{
    QTest::addColumn<QStringList>("notas");
    QTest::addColumn<double>("media_aprovacao");
    QTest::addColumn<bool>("completas");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("conceito");
    QTest::addColumn<QString>("recuperacao");
    const QString rec = "Recuperação";
    // 5+4+6+5 = 20 and 20 / 4 = 5. That equals the passing average of 5, and equal counts as
    // passing.
    QTest::newRow("média igual à de aprovação") << QStringList{"5", "4", "6", "5"} << 5.0 << true << "20" << "5"
                                                << "Aprovado" << "---";
    // 4,5+5+5+5 = 19,5 and 19,5 / 4 = 4,875, below 5. The concept is "Recuperação" and the
    // recovery cell is cleared to the empty text for typing.
    QTest::newRow("abaixo da média") << QStringList{"4,5", "5", "5", "5"} << 5.0 << true << "19,5" << "4,875" << rec
                                     << "";
    QTest::newRow("acima da média") << QStringList{"10", "9", "8,5", "7"} << 5.0 << true << "34,5" << "8,625"
                                    << "Aprovado" << "---";
    // Four times 7.3f sums to 29.2000007629395, and the mean is 7.3f, or 7.30000019073486. That is
    // above the double 7.3, so a mean exactly at the passing average still passes despite the
    // float error.
    QTest::newRow("decimais na média exata") << QStringList{"7,3", "7,3", "7,3", "7,3"} << 7.3 << true
                                             << "29,2000007629395" << "7,30000019073486" << "Aprovado" << "---";
    // An empty box makes the row incomplete, yet the numbers are still written. The total is 24
    // and the average is 24 / 4 = 6: the divisor is the number of bimesters, not the number of
    // filled boxes.
    QTest::newRow("três notas") << QStringList{"8", "8", "8", ""} << 5.0 << false << "24" << "6" << MANTEM << MANTEM;
    // Incomplete as well: 8.1f / 4 gives the same 2,02500009536743 as the texto_decimal row.
    QTest::newRow("8,1 sozinho") << QStringList{"8,1", "", "", ""} << 5.0 << false << "8,10000038146973"
                                 << "2,02500009536743" << MANTEM << MANTEM;
    QTest::newRow("7,5 sozinho") << QStringList{"", "7,5", "", ""} << 5.0 << false << "7,5" << "1,875" << MANTEM
                                 << MANTEM;
    // A lone comma is no grade: 7+7+7 = 21 and 21 / 4 = 5,25, and the row stays incomplete.
    QTest::newRow("vírgula sozinha não conta") << QStringList{",", "7", "7", "7"} << 5.0 << false << "21" << "5,25"
                                              << MANTEM << MANTEM;
    QTest::newRow("duas vírgulas não contam") << QStringList{"7", "1,,2", "7", "7"} << 5.0 << false << "21"
                                             << "5,25" << MANTEM << MANTEM;
    // An exempted row has no grade at all. The total and average are written as "0", and nothing
    // is decided.
    QTest::newRow("linha dispensada") << QStringList{" - ", " - ", " - ", " - "} << 5.0 << false << "0" << "0"
                                      << MANTEM << MANTEM;
    // A two-bimester row divides by 2: 6+7 = 13 and 13 / 2 = 6,5, which equals the passing average
    // of 6,5 and passes.
    QTest::newRow("semestre na média") << QStringList{"6", "7"} << 6.5 << true << "13" << "6,5" << "Aprovado"
                                       << "---";
    // 6 + 6.9f = 12.9000000953674 and half of that is 6.45000004768372, below 6,5, so the row goes
    // to recovery.
    QTest::newRow("semestre abaixo") << QStringList{"6", "6,9"} << 6.5 << true << "12,9000000953674"
                                     << "6,45000004768372" << rec << "";
    // With no bimesters the total is "0" but the average is the empty text, as there is nothing to
    // divide by.
    QTest::newRow("nenhum bimestre") << QStringList{} << 5.0 << false << "0" << "" << MANTEM << MANTEM;
}

// Runs calcula_linha on one row's texts and compares every output field with the expected texts.
void TesteNotas::calcula_linha()
{
    QFETCH(QStringList, notas);
    QFETCH(double, media_aprovacao);
    QFETCH(bool, completas);
    QFETCH(QString, total);
    QFETCH(QString, media);
    QFETCH(QString, conceito);
    QFETCH(QString, recuperacao);
    const CalculoLinha c = ::calcula_linha(notas, media_aprovacao);
    QCOMPARE(c.notas_completas, completas);
    QCOMPARE(c.total, total);
    QCOMPARE(c.media, media);
    // An unset optional compares as MANTEM, so the rows can tell "left as it was" from "set to the
    // empty text".
    QCOMPARE(c.conceito.value_or(MANTEM), conceito);
    QCOMPARE(c.recuperacao.value_or(MANTEM), recuperacao);
}

// Absences are summed from the leading digits of each box, and a box with no leading digits counts
// zero.
void TesteNotas::soma_faltas_data()
{
    QTest::addColumn<QStringList>("caixas");
    QTest::addColumn<QString>("total");
    QTest::newRow("quatro bimestres") << QStringList{"1", "2", "3", "6"} << "12";
    QTest::newRow("vazias contam zero") << QStringList{"", "3", "", ""} << "3";
    // "12abc" gives 12, " 4" gives 4, "x9" gives 0 and "2,7" gives 2, so the sum is 12+4+0+2 = 18.
    QTest::newRow("algarismos iniciais") << QStringList{"12abc", " 4", "x9", "2,7"} << "18";
    // Asterisk-filled boxes in a semester row count zero: 2+5 = 7.
    QTest::newRow("asteriscos do semestre") << QStringList{"2", "5", "****************", "****************"} << "7";
    // All empty still writes "0", never the empty text.
    QTest::newRow("tudo vazio") << QStringList{"", "", "", ""} << "0";
}

void TesteNotas::soma_faltas()
{
    QFETCH(QStringList, caixas);
    QFETCH(QString, total);
    QCOMPARE(::soma_faltas(caixas), total);
}

// For each text, says whether it can be saved as absences and which integer is saved. A bimester
// box takes digits only; the total box takes a decimal comma and rounds.
void TesteNotas::faltas_para_gravar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("inteiro");   // a bimester box (digits only) or the total (decimal comma)
    // Whether the text can be saved at all.
    QTest::addColumn<bool>("cabe");
    // The integer saved, checked only when cabe is true.
    QTest::addColumn<int>("valor");
    // Each shared row is added twice, once per kind of box. addRow puts the kind in the name, so
    // the row names stay distinct.
    for (bool inteiro : {true, false}) {
        const char* caixa = inteiro ? "bimestre" : "total";
        QTest::addRow("%s: número", caixa) << "12" << inteiro << true << 12;
        QTest::addRow("%s: vazio é zero", caixa) << "" << inteiro << true << 0;
        QTest::addRow("%s: vírgula sozinha", caixa) << "," << inteiro << false << 0;
        QTest::addRow("%s: colado com letra", caixa) << "20x7" << inteiro << false << 0;
        QTest::addRow("%s: negativo", caixa) << "-1" << inteiro << false << 0;
        // 2147483647 is the largest qint32 and is accepted. One more, and a far longer number, are
        // refused rather than wrapped.
        QTest::addRow("%s: maior inteiro", caixa) << "2147483647" << inteiro << true << 2147483647;
        QTest::addRow("%s: além do inteiro", caixa) << "2147483648" << inteiro << false << 0;
        QTest::addRow("%s: muito além", caixa) << "99999999999999999999" << inteiro << false << 0;
    }
    // A bimester box refuses a fraction and a leading blank, where soma_faltas above would still
    // read the leading digits.
    QTest::newRow("bimestre: fração") << "2,5" << true << false << 0;
    QTest::newRow("bimestre: branco antes") << " 12" << true << false << 0;
    // The total rounds to the nearest integer: 2,5 gives 3 and 2,4 gives 2.
    QTest::newRow("total: fração arredonda") << "2,5" << false << true << 3;
    QTest::newRow("total: fração abaixo de meio") << "2,4" << false << true << 2;
}

// Runs faltas_para_gravar on one row and compares the returned fit and the value written into
// lido.
void TesteNotas::faltas_para_gravar()
{
    QFETCH(QString, texto);
    QFETCH(bool, inteiro);
    QFETCH(bool, cabe);
    QFETCH(int, valor);
    // Starting at -1 means a row expecting 0 proves the function wrote the zero, rather than left
    // lido as it was.
    qint32 lido = -1;
    QCOMPARE(::faltas_para_gravar(texto, inteiro, lido), cabe);
    // What lido holds after a refusal is not checked.
    if (cabe)
        QCOMPARE(lido, valor);
}

// Checks the grid shape per teaching level: the column count, the headers, the widths, the
// database fields behind the columns, the positions of the computed columns, and the report
// template with its zoom.
void TesteNotas::forma_da_ficha()
{
    // The regular profile, with 0 as the second argument.
    const FormaFicha reg = forma_ficha(perfil_regular(), 0);
    // 13 columns: a blank first column, the subject, four bimesters, then seven result columns.
    QCOMPARE(reg.colunas(), 13);
    QCOMPARE(reg.cabecalho(),
             (QStringList{"", "Disciplina", "Média 1° bimestre", "Média 2° bimestre", "Média 3° bimestre",
                          "Média 4° bimestre", "Total de pontos", "Média", "Conceito", "Recuperação", "Média final",
                          "Conceito Final do professor", "Resultado Final após conselho"}));
    // One width per column.
    QCOMPARE(reg.larguras(),
             (QVector<int>{0, 2000, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1200, 2000, 2500}));
    // Eleven fields, one for each column after the blank one and the subject (13 - 2). They are in
    // the same order as the headers.
    QCOMPARE(reg.campos(), (QStringList{"cmedia_pb", "cmedia_sb", "cmedia_tb", "cmedia_qb", "ctotal_de_pontos",
                                        "cmedia", "cconceito", "crecuperacao", "cmedia_final", "cconceito_professor",
                                        "cresultado_final"}));
    // In the header list, index 8 is "Conceito", 9 is "Recuperação" and 10 is "Média final".
    QCOMPARE(reg.coluna_conceito(), 8);
    QCOMPARE(reg.coluna_recuperacao(), 9);
    QCOMPARE(reg.coluna_media_final(), 10);
    QCOMPARE(reg.modelo_boletim, QString("ficha_anual_Reg.rpt"));
    QCOMPARE(reg.zoom_boletim, 63);

    // ETR: no council columns, the result columns counted from the last one.
    const FormaFicha semestre = forma_ficha(perfil_etr(), 2);
    // Two bimesters: 2 leading columns + 2 bimesters + 5 result columns = 9.
    QCOMPARE(semestre.colunas(), 9);
    // mid(2) skips the blank column and the subject.
    QCOMPARE(semestre.cabecalho().mid(2), (QStringList{"Média 1° bimestre", "Média 2° bimestre", "Total de pontos",
                                                       "Média", "Conceito", "Recuperação", "Média final"}));
    QCOMPARE(semestre.campos(), (QStringList{"cmedia_pb", "cmedia_sb", "ctotal_de_pontos", "cmedia", "cconceito",
                                             "crecuperacao", "cmedia_final"}));
    // 9 - 3 = 6, the "Conceito" column. Recovery and final average follow it as the last two
    // columns.
    QCOMPARE(semestre.coluna_conceito(), semestre.colunas() - 3);
    // -1 marks a column the shape does not have; here it is the teacher's concept.
    QCOMPARE(semestre.coluna_conceito_professor(), -1);
    QCOMPARE(semestre.modelo_boletim, QString("ficha_semestral.rpt"));
    QCOMPARE(semestre.zoom_boletim, 90);
    // Four bimesters in the same profile: 2 + 4 + 5 = 11 columns, with the annual template.
    const FormaFicha anual = forma_ficha(perfil_etr(), 4);
    QCOMPARE(anual.colunas(), 11);
    QCOMPARE(anual.modelo_boletim, QString("ficha_anual.rpt"));
    QCOMPARE(anual.larguras().size(), anual.colunas());
}

// Creates no QApplication, so nothing in these tests may build a widget.
QTEST_APPLESS_MAIN(TesteNotas)
#include "test_notas.moc"
