/*
 * Does the sheet's arithmetic. Typed text passes one regular expression that rewrites a
 * comma-decimal number in C form, which from_chars parses as double or float. calcula_linha adds
 * the grades as floats, writes the total and average through texto_decimal and compares the
 * average as written. Absences use a looser scan of leading digits. FormaFicha derives headers,
 * widths and stored columns from the bimester count and the council flag, both set by forma_ficha
 * from the program's profile.
 */
#include "notas.h"
#include "nucleo/funcoes.h"
#include "nucleo/perfil.h"
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
// The text in C form ("8.1", "-1e+16") when it is a number as the Brazilian locale writes it.
std::optional<std::string> forma_c(const QString& texto)
{
    // Groups: 1 sign, 2 integer digits, 3 fraction digits after the comma, 4 an exponent of one to
    // three digits; " -1,5E+3 " gives "-", "1", "5", "+3".
    static const QRegularExpression numero(R"(^\s*([+-]?)([0-9]*)(?:,([0-9]*))?(?:[eE]([+-]?[0-9]{1,3}))?\s*$)");
    const auto m = numero.match(texto);
    // Both digit groups empty means a lone sign, comma or exponent such as "," or "-E5".
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    // A missing integer part becomes 0, so ",5" turns into "0.5".
    QString c = m.captured(1) + (m.captured(2).isEmpty() ? "0" : m.captured(2));
    if (!m.captured(3).isEmpty())
        c += "." + m.captured(3);
    if (m.hasCaptured(4) && !m.captured(4).isEmpty())
        c += "e" + m.captured(4);
    // from_chars accepts a leading minus but not a plus, so "+3,2" becomes "3.2".
    if (c.startsWith('+'))
        c.remove(0, 1);
    return c.toStdString();
}

template <class T> std::optional<T> converte(const QString& texto)
{
    const auto c = forma_c(texto);
    if (!c)
        return std::nullopt;
    T valor{};
    // from_chars reads the C form whatever the process locale, and rounds to the nearest value.
    const auto r = std::from_chars(c->data(), c->data() + c->size(), valor);
    // The whole text must be consumed; a value beyond the type's range, such as "1E+300" for
    // float, makes from_chars report an error, and isfinite rejects any infinite or NaN result.
    if (r.ec != std::errc() || r.ptr != c->data() + c->size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}
}

std::optional<double> le_numero(const QString& texto) { return converte<double>(texto); }
std::optional<float> le_nota(const QString& texto) { return converte<float>(texto); }

QString texto_decimal(double valor)
{
    // -0 compares equal to 0, so it prints "0" and not "-0".
    if (valor == 0)
        return "0";  // also for -0
    // 'g' trims trailing zeros and switches to exponent form for large or tiny values, so 1e16
    // becomes "1E+16".
    QString t = QString::number(valor, 'g', 15);
    t.replace('.', ',');
    t.replace('e', 'E');
    return t;
}

CalculoLinha calcula_linha(const QStringList& notas, double media_aprovacao)
{
    CalculoLinha c;
    c.notas_completas = true;
    double total = 0;
    for (const QString& nota : notas) {
        // Empty and non-numeric cells are skipped alike, and both mark the row incomplete.
        const auto valor = nota.isEmpty() ? std::nullopt : le_nota(nota);
        if (!valor)
            c.notas_completas = false;
        else
            total += double(*valor);
    }
    c.total = texto_decimal(total);
    // The total is written even with no bimesters, as "0"; returning here avoids dividing by zero.
    if (notas.isEmpty()) {
        c.notas_completas = false;
        return c;
    }
    // Divides by the bimester count, not by the grades present: grades 8 and 6 with two of four
    // empty give total 14 and average "3,5".
    c.media = texto_decimal(total / notas.size());
    if (c.notas_completas) {
        // The average is compared as it is written in its cell, read back.
        const double media = le_numero(c.media).value_or(0);
        const bool aprovado = media >= media_aprovacao;
        c.conceito = aprovado ? "Aprovado" : "Recuperação";
        c.recuperacao = aprovado ? "---" : "";
    }
    return c;
}

double numero_inicial(const QString& texto)
{
    double valor = 0;
    int i = 0;
    // Only spaces and tabs are skipped; digits then add up until the first other character, so
    // "12a" gives 12, "1,5" gives 1 and "-3" gives 0.
    while (i < texto.size() && (texto[i] == ' ' || texto[i] == '\t'))
        ++i;
    for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; ++i)
        valor = valor * 10 + (texto[i].unicode() - '0');
    return valor;
}

QString soma_faltas(const QStringList& caixas)
{
    double total = 0;
    for (const QString& c : caixas)
        total += numero_inicial(c);
    return texto_decimal(total);
}

bool faltas_validas(const QString& texto) { return le_numero(texto).has_value(); }

bool faltas_para_gravar(const QString& texto, bool inteiro, qint32& valor)
{
    constexpr qint32 maior = std::numeric_limits<qint32>::max();
    if (texto.isEmpty()) {
        valor = 0;
        return true;
    }
    if (inteiro) {
        const auto n = inteiro_do_texto(texto, 0, maior);
        // valor is changed only when the conversion succeeds.
        if (n)
            valor = qint32(*n);
        return n.has_value();
    }
    const auto lido = le_numero(texto);
    if (!lido)
        return false;
    // Rounded before the range check: "2,5" gives 3, and "-0,4" rounds to -0, which passes the < 0
    // test and is stored as 0.
    const double numero = std::round(*lido);
    if (numero < 0 || numero > maior)
        return false;
    valor = qint32(numero);
    return true;
}

// --- the shape of the grid -------------------------------------------------------------------------------

QStringList FormaFicha::cabecalho() const
{
    // The first column has no title and width 0 in larguras.
    QStringList c{"", "Disciplina"};
    for (int b = 1; b <= bimestres; ++b)
        c << QString("Média %1° bimestre").arg(b);
    c << "Total de pontos" << "Média" << "Conceito" << "Recuperação" << "Média final";
    if (conselho)
        c << "Conceito Final do professor" << "Resultado Final após conselho";
    return c;
}

QVector<int> FormaFicha::larguras() const
{
    // Widths follow cabecalho's order: with the council every column gets one, without it "Média"
    // and "Média final" keep the grid's default (-1).
    QVector<int> l{0, 2000};
    if (conselho) {
        for (int b = 0; b < bimestres; ++b)
            l << 1500;
        l << 1500 << 1500 << 1500 << 1500 << 1200 << 2000 << 2500;
    } else {
        for (int b = 0; b < bimestres; ++b)
            l << 1400;
        l << 1200 << -1 << 1200 << 1100 << -1;
    }
    return l;
}

QStringList FormaFicha::campos() const
{
    static const QStringList bimestrais = {"cmedia_pb", "cmedia_sb", "cmedia_tb", "cmedia_qb"};
    // mid keeps the first bimestres names, so two bimesters give cmedia_pb and cmedia_sb; the two
    // leading grid columns have no stored field.
    QStringList c = bimestrais.mid(0, bimestres);
    c << "ctotal_de_pontos" << "cmedia" << "cconceito" << "crecuperacao" << "cmedia_final";
    if (conselho)
        c << "cconceito_professor" << "cresultado_final";
    return c;
}

qint16 bimestres_do_periodo(const QString& periodo, qint16 atual)
{
    if (periodo == "5" || periodo == "6")
        return 2;
    if (periodo == "7")
        return 4;
    return atual;
}

FormaFicha forma_ficha(const PerfilModulo& p, qint16 quantidade_bimestre)
{
    FormaFicha f;
    f.conselho = p.tem_conselho;
    f.modelo_boletim = p.relatorio_boletim;
    f.zoom_boletim = p.zoom_boletim;
    // A class whose period gives no number of bimesters is shown with four: nothing is divided by zero.
    if (p.bimestres_pelo_periodo && quantidade_bimestre == 2) {
        f.bimestres = 2;
        // An empty semester template keeps the program's general one.
        if (!p.relatorio_boletim_semestral.isEmpty())
            f.modelo_boletim = p.relatorio_boletim_semestral;
    }
    return f;
}
