/*
 * Turns a report template into a printed page or a PDF. le_modelo parses the template text into a
 * ModeloRelatorio. sql_do_modelo adds the selection from the formula as one bound value.
 * monta_html fills the template's lines from the rows read, through Preenchedor, and documento_de
 * makes a QTextDocument of that HTML. ControleRelatorio::prepara runs these steps in that order.
 * executa_unica shows the result in a print preview, and executa_lote prints it or writes a PDF.
 * While a capture is installed, both runs hand the result to it instead. The capture and the
 * registered control are file-level state shared by every instance.
 */
#include "relatorio.h"
#include "banco.h"
#include "dialogos.h"
#include "funcoes.h"
#include <limits>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocument>
#include <QToolBar>

// --- the template -------------------------------------------------------------------------------------

namespace {
// The kinds a line of [cabecalho], [corpo] or [rodape] may have. Any kind that html_da_linha does
// not match by name is drawn as "campos".
const QStringList TIPOS_DE_LINHA = {"titulo", "subtitulo", "centro", "texto", "secao",
                                    "campos", "linha",    "espaco", "assinaturas"};

// Sets erro only when the caller passed one, and always returns false so callers can return its
// result directly.
bool falha(QString* erro, const QString& texto)
{
    if (erro)
        *erro = texto;
    return false;
}
}

bool le_modelo(const QString& texto, ModeloRelatorio& m, QString* erro)
{
    // Resets the output first, so each call starts from the defaults. After a failure the output
    // may hold the part read before the faulty line.
    m = ModeloRelatorio{};
    QString secao;
    QStringList consulta, ordem;
    // Error messages count from 1 over every line, blank and comment lines included. trimmed()
    // also strips a trailing '\r', so CRLF files read the same.
    const QStringList linhas = texto.split('\n');
    for (int n = 0; n < linhas.size(); ++n) {
        const QString linha = linhas[n].trimmed();
        const QString onde = QString("linha %1: ").arg(n + 1);
        if (linha.isEmpty() || linha.startsWith('#'))
            continue;
        if (linha.startsWith('[') && linha.endsWith(']')) {
            // Section names are case-insensitive and trimmed inside the brackets: "[ Corpo ]"
            // gives "corpo". A section may appear again later; its lines are appended.
            secao = linha.mid(1, linha.size() - 2).trimmed().toLower();
            static const QStringList secoes = {"relatorio", "consulta", "ordem", "cabecalho",
                                               "corpo",     "rodape",   "colunas"};
            if (!secoes.contains(secao))
                return falha(erro, onde + "seção desconhecida [" + secao + "]");
            continue;
        }
        if (secao.isEmpty())
            return falha(erro, onde + "texto fora de uma seção");
        if (secao == "consulta") {
            consulta << linha;
        } else if (secao == "ordem") {
            ordem << linha;
        } else if (secao == "relatorio") {
            // Splits at the first '=', so a value such as a title may itself contain '='.
            const int igual = linha.indexOf('=');
            if (igual < 0)
                return falha(erro, onde + "esperado \"chave = valor\"");
            const QString chave = linha.left(igual).trimmed().toLower();
            const QString valor = linha.mid(igual + 1).trimmed();
            if (chave == "titulo") {
                m.titulo = valor;
            } else if (chave == "orientacao") {
                if (valor != "retrato" && valor != "paisagem")
                    return falha(erro, onde + "orientação deve ser retrato ou paisagem");
                m.paisagem = valor == "paisagem";
            } else if (chave == "fonte") {
                bool ok = false;
                m.fonte = valor.toInt(&ok);
                // Accepted range is 5 to 30 points; anything else, or a value that is not a
                // number, rejects the whole template.
                if (!ok || m.fonte < 5 || m.fonte > 30)
                    return falha(erro, onde + "tamanho de fonte inválido");
            } else {
                return falha(erro, onde + "chave desconhecida \"" + chave + "\"");
            }
        } else if (secao == "colunas") {
            // Two to four parts. "Nome | nome_aluno | 40% | centro" gives width 40 and centred. An
            // empty or missing width keeps 0, and the field may not be empty.
            const QStringList p = linha.split('|');
            if (p.size() < 2 || p.size() > 4 || p[1].trimmed().isEmpty())
                return falha(erro, onde + "coluna esperada como \"Título | campo | largura | alinhamento\"");
            ColunaModelo c;
            c.titulo = p[0].trimmed();
            c.campo = p[1].trimmed();
            if (p.size() > 2 && !p[2].trimmed().isEmpty()) {
                bool ok = false;
                c.largura = QString(p[2]).remove('%').trimmed().toInt(&ok);
                if (!ok || c.largura < 0 || c.largura > 100)
                    return falha(erro, onde + "largura inválida");
            }
            if (p.size() > 3)
                c.alinhamento = p[3].trimmed().toLower();
            // Also checked without a fourth part, where the default "esquerda" passes. An empty
            // fourth part fails.
            if (!QStringList{"esquerda", "centro", "direita"}.contains(c.alinhamento))
                return falha(erro, onde + "alinhamento deve ser esquerda, centro ou direita");
            m.colunas << c;
        } else {
            const int dois_pontos = linha.indexOf(':');
            // The kind is the text before the first colon, so "linha" or "espaco" can be written
            // without one and get empty text.
            const QString tipo = (dois_pontos < 0 ? linha : linha.left(dois_pontos)).trimmed().toLower();
            if (!TIPOS_DE_LINHA.contains(tipo))
                return falha(erro, onde + "tipo de linha desconhecido \"" + tipo + "\"");
            LinhaModelo l{tipo, dois_pontos < 0 ? QString() : linha.mid(dois_pontos + 1).trimmed()};
            (secao == "cabecalho" ? m.cabecalho : secao == "corpo" ? m.corpo : m.rodape) << l;
        }
    }
    // Query lines are kept as one text, joined by newlines. The [ordem] lines are joined by spaces
    // into one ORDER BY list.
    m.consulta = consulta.join('\n');
    m.ordem = ordem.join(' ');
    if (m.consulta.isEmpty())
        return falha(erro, "o modelo não tem a seção [consulta]");
    // Keeps the query to one statement with no parameter of its own, since sql_do_modelo adds the
    // only '?' and prepara binds the only value.
    if (m.consulta.contains('?') || m.consulta.contains(';'))
        return falha(erro, "a consulta do modelo não pode ter \"?\" nem \";\"");
    return true;
}

bool le_formula(const QString& formula, FormulaSelecao& f)
{
    // Accepts "{table.field} = code", with spaces around the parts allowed, both names as
    // identifiers, and at most 10 digits with an optional minus. "{alunos.codigo}=42" gives
    // "alunos.codigo" and 42.
    static const QRegularExpression forma(
        R"(^\s*\{\s*([A-Za-z_][A-Za-z0-9_$]*)\.([A-Za-z_][A-Za-z0-9_$]*)\s*\}\s*=\s*(-?\d{1,10})\s*$)");
    const auto r = forma.match(formula);
    if (!r.hasMatch())
        return false;
    f.campo = r.captured(1) + "." + r.captured(2);
    f.codigo = r.captured(3).toLongLong();
    // Ten digits fit in qint64 but may exceed qint32, so "9999999999" matches the pattern and is
    // still refused here. f is already filled when this returns false.
    return f.codigo >= std::numeric_limits<qint32>::min() && f.codigo <= std::numeric_limits<qint32>::max();
}

QString sql_do_modelo(const ModeloRelatorio& m, const FormulaSelecao& f)
{
    // Only the field name is written into the SQL, and le_formula limited it to identifier
    // characters and one dot. The code itself stays a bound value.
    const QString filtro = f.campo + " = ?";
    // Without "{filtro}": "select * from t" with formula {t.c}=5 gives "select * from t\nwhere t.c
    // = ?", then "\norder by ..." when [ordem] is set.
    QString sql = m.consulta.contains("{filtro}") ? QString(m.consulta).replace("{filtro}", filtro)
                                                  : m.consulta + "\nwhere " + filtro;
    if (!m.ordem.isEmpty())
        sql += "\norder by " + m.ordem;
    return sql;
}

// --- the document ---------------------------------------------------------------------------------------

namespace {
// Null becomes empty, so it counts as unfilled for brackets and empty lines. A date-time keeps
// only its date. A double uses up to 15 significant digits with a decimal comma, so 7.5 gives
// "7,5".
QString valor_texto(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString("dd/MM/yyyy");
    case QMetaType::QDateTime: return v.toDateTime().date().toString("dd/MM/yyyy");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15).replace('.', ',');
    default: return v.toString().trimmed();
    }
}

QString data_extenso(const QDate& d)
{
    static const char* const meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                        "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    // Day number, month name and year. meses is indexed by month - 1, so the date must be valid.
    return QString("%1 de %2 de %3").arg(d.day()).arg(QString::fromUtf8(meses[d.month() - 1])).arg(d.year());
}

// Fills the placeholders of one text from one row; every value is HTML-escaped.
class Preenchedor {
public:
    // Keeps a reference to the rows, which must outlive it. erro holds the first unknown name
    // only.
    Preenchedor(const Registros& r) : r_(r) {}
    QString erro;

    // vazio (if given) tells whether the text had placeholders and every one of them came out empty.
    // A part in brackets, "[ - CEP {cep}]", is left out when its placeholders all come out empty.
    QString preenche(const QString& texto, int linha, bool* vazio = nullptr)
    {
        // Matches a bracketed part with no brackets inside it. The brackets themselves never reach
        // the output. A part with no placeholders, "[x]", is kept as "x".
        static const QRegularExpression opcional(R"(\[([^\[\]]*)\])");
        QString saida;
        int ultimo = 0, marcas = 0, preenchidas = 0;
        auto it = opcional.globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            saida += simples(texto.mid(ultimo, m.capturedStart() - ultimo), linha, marcas, preenchidas);
            int mm = 0, pp = 0;
            const QString parte = simples(m.captured(1), linha, mm, pp);
            // A part is dropped only when it has placeholders and none came out filled. Its counts
            // still add to the line's totals, so a line whose only placeholders sit in dropped
            // parts reports empty.
            if (mm == 0 || pp > 0)
                saida += parte;
            marcas += mm;
            preenchidas += pp;
            ultimo = m.capturedEnd();
        }
        saida += simples(texto.mid(ultimo), linha, marcas, preenchidas);
        if (vazio)
            *vazio = marcas > 0 && preenchidas == 0;
        return saida;
    }

private:
    QString simples(const QString& texto, int linha, int& marcas, int& preenchidas)
    {
        // Only identifier names are placeholders: "{a.b}" stays literal text. Literal text is
        // escaped too, so "<b>" in a template shows as written.
        static const QRegularExpression marca(R"(\{([A-Za-z_][A-Za-z0-9_$]*)\})");
        QString saida;
        int ultimo = 0;
        auto it = marca.globalMatch(texto);
        while (it.hasNext()) {
            const auto m = it.next();
            const QString v = valor(m.captured(1), linha);
            ++marcas;
            preenchidas += v.isEmpty() ? 0 : 1;
            saida += texto.mid(ultimo, m.capturedStart() - ultimo).toHtmlEscaped();
            saida += v.toHtmlEscaped();
            ultimo = m.capturedEnd();
        }
        return saida + texto.mid(ultimo).toHtmlEscaped();
    }

    QString valor(const QString& nome, int linha)
    {
        // hoje, hoje_extenso and total are checked first, so a query column with one of these
        // names is never reached. Column names compare case-insensitively, and the first match
        // wins.
        const QString n = nome.toLower();
        if (n == "hoje")
            return QDate::currentDate().toString("dd/MM/yyyy");
        if (n == "hoje_extenso")
            return data_extenso(QDate::currentDate());
        if (n == "total")
            return QString::number(r_.RecordCount());
        for (int c = 0; c < r_.colunas(); ++c)
            if (r_.nomes()[c].compare(nome, Qt::CaseInsensitive) == 0)
                return valor_texto(r_.campo(linha, c));
        // An unknown name yields empty text and rendering goes on. monta_html reports the first
        // such name after the whole document is built.
        if (erro.isEmpty())
            erro = "a consulta não tem o campo \"" + nome + "\"";
        return {};
    }
    const Registros& r_;
};

// An empty cell gets a non-breaking space so it still has content.
QString celula(const QString& conteudo) { return conteudo.isEmpty() ? QString("&nbsp;") : conteudo; }

QString html_da_linha(const LinhaModelo& l, Preenchedor& p, int linha)
{
    bool vazio = false;
    // Filled for every kind, so an unknown placeholder even in a "linha" or "espaco" text still
    // sets the error.
    const QString t = p.preenche(l.texto, linha, &vazio);
    // A line of text whose every value is empty (a school without a fax, say) is left out.
    static const QStringList de_texto = {"titulo", "subtitulo", "centro", "texto"};
    // Only these four kinds disappear when empty; secao, campos and assinaturas stay even with no
    // data.
    if (vazio && de_texto.contains(l.tipo))
        return {};
    if (l.tipo == "titulo")
        return "<p align=\"center\" style=\"font-size:14pt; font-weight:bold; margin:0\">" + t + "</p>";
    if (l.tipo == "subtitulo")
        return "<p align=\"center\" style=\"font-size:11pt; font-weight:bold; margin-top:4px\">" + t + "</p>";
    if (l.tipo == "centro")
        return "<p align=\"center\" style=\"margin:0\">" + t + "</p>";
    if (l.tipo == "texto")
        return "<p style=\"margin-top:4px\">" + t + "</p>";
    if (l.tipo == "linha")
        return "<hr>";
    if (l.tipo == "espaco")
        return "<p>&nbsp;</p>";
    if (l.tipo == "secao")
        return "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" style=\"margin-top:8px\"><tr>"
               "<td bgcolor=\"#d9d9d9\"><b>" + t + "</b></td></tr></table>";
    if (l.tipo == "assinaturas") {
        // Each name is filled on its own. With 2 names each cell is 50% wide with 72/2 - 2 = 34
        // underscores. With 8 names, 72/8 - 2 = 7 is raised to 12. Cell widths truncate, so 3
        // names give 33% each.
        const QStringList nomes = l.texto.split('|');
        QString h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"margin-top:36px\"><tr>";
        const QString traco(std::max(12, 72 / int(nomes.size()) - 2), '_');   // fits its share of the width
        for (const QString& n : nomes)
            h += QString("<td width=\"%1%\" align=\"center\">%2<br>%3</td>")
                     .arg(100 / nomes.size())
                     .arg(traco, p.preenche(n.trimmed(), linha));
        return h + "</tr></table>";
    }
    // campos: "Rótulo={coluna}*peso | ..." as a row of boxes, the caption small above the value.
    struct Caixa { QString rotulo, valor; int peso; };
    QList<Caixa> caixas;
    int soma = 0;
    static const QRegularExpression peso_final(R"(\*(\d+)\s*$)");
    // "Nome={nome_aluno}*3 | RA={ra}" gives weights 3 and 1. A part without '=' is a caption over
    // an empty value. A weight of 0 becomes 1.
    for (const QString& parte : l.texto.split('|')) {
        const int igual = parte.indexOf('=');
        QString valor = igual < 0 ? QString() : parte.mid(igual + 1);
        int peso = 1;
        const auto m = peso_final.match(valor);
        if (m.hasMatch()) {
            peso = std::max(1, m.captured(1).toInt());
            valor = valor.left(m.capturedStart());
        }
        caixas << Caixa{p.preenche((igual < 0 ? parte : parte.left(igual)).trimmed(), linha),
                        p.preenche(valor.trimmed(), linha), peso};
        soma += peso;
    }
    QString h = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                "style=\"border-collapse:collapse; border-color:#000000\"><tr>";
    int usado = 0;
    for (int k = 0; k < caixas.size(); ++k) {
        const Caixa& c = caixas[k];
        // Truncated shares with the last box taking the rest, so widths always add to 100. Weights
        // 3 and 1 give 75 and 25; three equal weights give 33, 33 and 34.
        const int largura = k + 1 < caixas.size() ? 100 * c.peso / soma : 100 - usado;   // the last takes the rest
        usado += largura;
        h += QString("<td width=\"%1%\"><span style=\"font-size:6.5pt; color:#404040\">%2</span><br>%3</td>")
                 .arg(largura)
                 .arg(c.rotulo, celula(c.valor));
    }
    return h + "</tr></table>";
}

QString html_das_linhas(const QList<LinhaModelo>& linhas, Preenchedor& p, int linha)
{
    QString h;
    for (const LinhaModelo& l : linhas)
        h += html_da_linha(l, p, linha) + "\n";
    return h;
}

QString html_da_tabela(const ModeloRelatorio& m, const Registros& r, Preenchedor& p)
{
    static const QMap<QString, QString> alinha = {{"esquerda", "left"}, {"centro", "center"}, {"direita", "right"}};
    QString h = "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                "style=\"border-collapse:collapse; border-color:#000000; margin-top:8px\">\n<thead><tr>";
    for (const ColunaModelo& c : m.colunas) {
        // le_modelo admits only the three alignments in this map. A width of 0 writes no width
        // attribute, leaving the share to the table layout.
        h += "<th bgcolor=\"#d9d9d9\" align=\"" + alinha.value(c.alinhamento) + "\"";
        if (c.largura > 0)
            h += QString(" width=\"%1%\"").arg(c.largura);
        h += ">" + c.titulo.toHtmlEscaped() + "</th>";
    }
    h += "</tr></thead>\n";
    for (int linha = 0; linha < r.RecordCount(); ++linha) {
        h += "<tr>";
        for (const ColunaModelo& c : m.colunas)
            h += "<td align=\"" + alinha.value(c.alinhamento) + "\">" +
                 celula(p.preenche("{" + c.campo + "}", linha)) + "</td>";
        h += "</tr>\n";
    }
    return h + "</table>\n";
}
}

bool monta_html(const ModeloRelatorio& m, const Registros& r, QString& html, QString* erro)
{
    Preenchedor p(r);
    html = "<html><head><meta charset=\"utf-8\"><title>" + m.titulo.toHtmlEscaped() + "</title></head><body>\n";
    // With columns, header, body and footer are filled from row 0 and the table lists every row.
    // Without columns, each row gets its own block, with a page break before every block but the
    // first. prepara refuses an empty result before this.
    if (!m.colunas.isEmpty()) {
        html += html_das_linhas(m.cabecalho, p, 0);
        html += html_das_linhas(m.corpo, p, 0);
        html += html_da_tabela(m, r, p);
        html += html_das_linhas(m.rodape, p, 0);
    } else {
        for (int linha = 0; linha < r.RecordCount(); ++linha) {
            html += linha == 0 ? "<div>\n" : "<div style=\"page-break-before:always\">\n";
            html += html_das_linhas(m.cabecalho, p, linha);
            html += html_das_linhas(m.corpo, p, linha);
            html += html_das_linhas(m.rodape, p, linha);
            html += "</div>\n";
        }
    }
    html += "</body></html>\n";
    // html is complete even on failure; only the first unknown name is reported.
    if (!p.erro.isEmpty())
        return falha(erro, p.erro);
    return true;
}

std::unique_ptr<QTextDocument> documento_de(const ModeloRelatorio& m, const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    QFont fonte;
    // Families are tried in order, falling back to any sans-serif. The font is set before the
    // HTML, so text without its own size uses the template's point size.
    fonte.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    fonte.setStyleHint(QFont::SansSerif);
    fonte.setPointSize(m.fonte);
    doc->setDefaultFont(fonte);
    doc->setHtml(html);
    doc->setMetaInformation(QTextDocument::DocumentTitle, m.titulo);
    return doc;
}

namespace {
QPageLayout pagina_a4(const ModeloRelatorio& m)
{
    // The text keeps its own 2 cm border inside these margins (QTextDocument::print).
    return QPageLayout(QPageSize(QPageSize::A4), m.paisagem ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}
}

void prepara_impressora(QPrinter& impressora, const ModeloRelatorio& m)
{
    impressora.setPageLayout(pagina_a4(m));
    impressora.setDocName(m.titulo);
    impressora.setCreator("Velinor");
}

bool grava_pdf(const QTextDocument& doc, const ModeloRelatorio& m, const QString& arquivo)
{
    QPdfWriter pdf(arquivo);
    pdf.setPageLayout(pagina_a4(m));
    // 300 dpi. Success is judged afterwards from the file, and refresh() drops any cached
    // information about it. nome_pdf only hands out names not yet taken, so an older file cannot
    // pass for this one.
    pdf.setResolution(300);
    pdf.setTitle(m.titulo);
    pdf.setCreator("Velinor");
    doc.print(&pdf);
    // QPdfWriter reports nothing: a file that is not there or empty did not get written.
    QFileInfo feito(arquivo);
    feito.refresh();
    return feito.exists() && feito.size() > 0;
}

// --- the control ------------------------------------------------------------------------------------------

namespace {
// Shared by every ControleRelatorio. captura replaces preview and printing for all runs, and
// controle_atual is the control that controle_relatorio returns.
std::function<void(const Impressao&)> captura;
ControleRelatorio* controle_atual = nullptr;
}

// Owns the built document for the length of one run. registros is the row count reported to the
// capture.
struct ControleRelatorio::Documento {
    ModeloRelatorio modelo;
    FormulaSelecao formula;
    QString html;
    int registros = 0;
    std::unique_ptr<QTextDocument> doc;
};

ControleRelatorio::ControleRelatorio(QObject* pai) : QObject(pai) { setObjectName("cr"); }

ControleRelatorio::~ControleRelatorio()
{
    // Unregisters itself so controle_relatorio never returns a destroyed control.
    if (controle_atual == this)
        controle_atual = nullptr;
}

QString ControleRelatorio::caminho_modelo(const QString& nome)
{
    return pasta_programas() + "/relatorio/" + nome;
}

QString ControleRelatorio::pasta_impressos() const
{
    // A folder set with define_pasta_impressos wins; otherwise the default under the home folder.
    if (!pasta_impressos_.isEmpty())
        return pasta_impressos_;
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation) + "/Velinor/impressos";
}

void ControleRelatorio::define_captura(std::function<void(const Impressao&)> c) { captura = std::move(c); }

// Checks run in order: the file exists and opens, the template parses, the formula is valid, the
// query runs and returns rows, and the HTML builds. The first failure shows its message and
// returns nullptr, with nothing printed.
std::unique_ptr<ControleRelatorio::Documento> ControleRelatorio::prepara()
{
    auto d = std::make_unique<Documento>();
    const QString nome = QFileInfo(arquivo).fileName();
    QFile f(arquivo);
    if (arquivo.isEmpty() || !f.exists()) {
        mensagem("O modelo de relatório não foi encontrado:\n" + QDir::toNativeSeparators(arquivo) +
                     "\n\nNada foi impresso.",
                 QString(), Icone::Aviso);
        return nullptr;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        mensagem("O modelo de relatório " + nome + " não pôde ser aberto: " + f.errorString(), QString(),
                 Icone::Aviso);
        return nullptr;
    }
    QString erro;
    if (!le_modelo(QString::fromUtf8(f.readAll()), d->modelo, &erro)) {
        mensagem("O modelo de relatório " + nome + " está com defeito (" + erro + ").\n\nNada foi impresso.",
                 QString(), Icone::Aviso);
        return nullptr;
    }
    if (!le_formula(formula, d->formula)) {
        mensagem("A seleção do relatório " + nome + " é inválida: " + formula, QString(), Icone::Aviso);
        return nullptr;
    }
    if (d->modelo.titulo.isEmpty())
        d->modelo.titulo = QFileInfo(arquivo).completeBaseName();
    Registros r;
    // The code, already range-checked to qint32, is bound to the single '?' that sql_do_modelo
    // added.
    if (!r.abre(sql_do_modelo(d->modelo, d->formula), {d->formula.codigo})) {
        avisa_falha_banco(r.erro(), "Não foi possível ler os dados do relatório " + nome + ".");
        return nullptr;
    }
    if (r.vazio()) {
        mensagem("Não há dados para imprimir no relatório " + nome + ".", QString(), Icone::Informacao);
        return nullptr;
    }
    if (!monta_html(d->modelo, r, d->html, &erro)) {
        mensagem("O modelo de relatório " + nome + " está com defeito (" + erro + ").\n\nNada foi impresso.",
                 QString(), Icone::Aviso);
        return nullptr;
    }
    d->registros = r.RecordCount();
    d->doc = documento_de(d->modelo, d->html);
    return d;
}

QString ControleRelatorio::nome_pdf(const Documento& d) const
{
    // "<template>_<code>_<yyyyMMdd-HHmmss>.pdf". When that name exists, as with two saves in the
    // same second, "_2", "_3" and so on are added until a free name is found.
    const QString base = QString("%1_%2_%3")
                             .arg(QFileInfo(arquivo).completeBaseName())
                             .arg(d.formula.codigo)
                             .arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
    const QDir pasta(pasta_impressos());
    QString nome = pasta.filePath(base + ".pdf");
    for (int n = 2; QFileInfo::exists(nome); ++n)
        nome = pasta.filePath(QString("%1_%2.pdf").arg(base).arg(n));
    return nome;
}

bool ControleRelatorio::salva_pdf(const Documento& d, QString* gravado)
{
    // The folder is created first, since QPdfWriter does not create it. ultimo_pdf_ changes only
    // when the file was written.
    if (!QDir().mkpath(pasta_impressos())) {
        mensagem("Não foi possível criar a pasta dos impressos:\n" + QDir::toNativeSeparators(pasta_impressos()),
                 QString(), Icone::Aviso);
        return false;
    }
    const QString nome = nome_pdf(d);
    if (!grava_pdf(*d.doc, d.modelo, nome)) {
        mensagem("Não foi possível gravar o arquivo:\n" + QDir::toNativeSeparators(nome), QString(), Icone::Aviso);
        return false;
    }
    ultimo_pdf_ = nome;
    if (gravado)
        *gravado = nome;
    return true;
}

bool ControleRelatorio::executa_unica(int zoom)
{
    const auto d = prepara();
    if (!d)
        return false;
    // Under a capture the run ends here: no dialog is shown and no printer is touched.
    if (captura) {
        captura(Impressao{TipoExecucao::Unica, arquivo, formula, zoom, d->html, d->doc->toPlainText(), d->registros});
        return true;
    }
    QPrinter impressora(QPrinter::HighResolution);
    prepara_impressora(impressora, d->modelo);
    QWidget* pai = QApplication::activeWindow();
    // Without an active window the parent object is tried as a widget. It may be null, and the
    // dialog then has no parent.
    if (!pai)
        pai = qobject_cast<QWidget*>(parent());
    QPrintPreviewDialog previa(&impressora, pai);
    previa.setObjectName("VisualizaRelatorio");
    previa.setWindowTitle(d->modelo.titulo);
    QTextDocument* doc = d->doc.get();
    // The lambda holds a raw pointer into d. d lives until this method returns, and the modal
    // dialog is closed before that.
    connect(&previa, &QPrintPreviewDialog::paintRequested, &previa, [doc](QPrinter* p) { doc->print(p); });
    // Zoom is a percentage: 150 gives a factor of 1.5. If the preview's widget or toolbar is not
    // found, the default zoom is kept or no save button is added.
    if (auto* w = previa.findChild<QPrintPreviewWidget*>()) {
        w->setZoomMode(QPrintPreviewWidget::CustomZoom);
        w->setZoomFactor(zoom / 100.0);
    }
    if (auto* barra = previa.findChild<QToolBar*>()) {
        QAction* salvar = barra->addAction("Salvar PDF");
        salvar->setObjectName("SalvarPdf");
        salvar->setToolTip("Grava o relatório como PDF na pasta " + QDir::toNativeSeparators(pasta_impressos()));
        // Captures d by reference, which holds because the action can only fire while the modal
        // dialog runs in this scope.
        connect(salvar, &QAction::triggered, &previa, [this, &d] {
            QString nome;
            if (salva_pdf(*d, &nome))
                mensagem("O relatório foi gravado em:\n" + QDir::toNativeSeparators(nome));
        });
    }
    previa.resize(900, 700);
    // Qt's print dialog proposes its file ("print to file") in the current folder, when it lies inside the
    // home folder: while the preview is open that is the printouts' folder, where "Salvar PDF" writes.
    const QString pasta_antes = QDir::currentPath();
    // The process's current folder changes for the whole modal session. It is restored only when
    // it was actually changed.
    const bool na_pasta_impressos = QDir().mkpath(pasta_impressos()) && QDir::setCurrent(pasta_impressos());
    mostra_modal(&previa);
    if (na_pasta_impressos)
        QDir::setCurrent(pasta_antes);
    return true;
}

bool ControleRelatorio::executa_lote()
{
    const auto d = prepara();
    if (!d)
        return false;
    if (captura) {
        captura(Impressao{TipoExecucao::Lote, arquivo, formula, 0, d->html, d->doc->toPlainText(), d->registros});
        return true;
    }
    // With somente_pdf_ set, an empty printer info skips printing and goes straight to the PDF.
    const QPrinterInfo padrao = somente_pdf_ ? QPrinterInfo() : QPrinterInfo::defaultPrinter();
    if (!padrao.isNull()) {
        QPrinter impressora(padrao, QPrinter::HighResolution);
        prepara_impressora(impressora, d->modelo);
        d->doc->print(&impressora);
        // Only an Error state counts as refusal; the PDF is then written as a fallback after the
        // message.
        if (impressora.printerState() != QPrinter::Error)
            return true;
        mensagem("A impressora " + padrao.printerName() + " não aceitou o relatório; ele será gravado em PDF.",
                 QString(), Icone::Aviso);
    }
    return salva_pdf(*d, nullptr);
}

ControleRelatorio& controle_relatorio()
{
    // A registered control is used first. Otherwise a function-static control is created on first
    // use and kept for the process.
    if (controle_atual)
        return *controle_atual;
    static ControleRelatorio do_processo;
    return do_processo;
}

// Passing nullptr returns controle_relatorio to the process's own control.
void define_controle_relatorio(ControleRelatorio* cr) { controle_atual = cr; }
