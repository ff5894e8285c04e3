// Printing through report templates kept in the folder relatorio/ beside the programs.
//
// A template is a text file of our own format:
//
//   # comment
//   [relatorio]                 settings, "key = value"
//   titulo = Lista piloto       title of the document (and of the PDF file name)
//   orientacao = retrato        retrato | paisagem
//   fonte = 9                   point size of the text
//   [consulta]                  the query (fixed text; "{filtro}" marks where the selection goes,
//   select * from lista_piloto_etr        otherwise " where <selection>" is appended)
//   [ordem]                     the ORDER BY list
//   nchamada, nome_aluno
//   [cabecalho] / [corpo] / [rodape]      lines "kind: text", text with {column} placeholders:
//     titulo: T   subtitulo: T   centro: T   texto: T   secao: T   linha:   espaco:
//     campos: Rótulo={coluna} | Outro rótulo={coluna}*2     (a row of boxes, *n = relative width)
//     assinaturas: Secretário(a) | Diretor(a)
//   [colunas]                   a table of every row: "Título | coluna | width % | esquerda|centro|direita"
//
// With [colunas] the header and footer take their values from the first row and the table lists
// every row; without it, header, body and footer repeat for each row, one page each.
// Besides the columns of the query: {hoje} (dd/mm/yyyy), {hoje_extenso} and {total} (rows read).
// A part of a text in brackets, "[ - CEP {cep}]", is left out when all its placeholders come out empty;
// a line of text (titulo, subtitulo, centro, texto) whose placeholders all come out empty is left out.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;
class Registros;

struct LinhaModelo {
    QString tipo;    // titulo, subtitulo, centro, texto, secao, campos, linha, espaco, assinaturas
    QString texto;
};

struct ColunaModelo {
    QString titulo;
    QString campo;
    int largura = 0;                      // percent of the page width (0: shared out)
    QString alinhamento = "esquerda";     // esquerda, centro, direita
};

struct ModeloRelatorio {
    QString titulo;
    bool paisagem = false;
    int fonte = 9;
    QString consulta;
    QString ordem;
    QList<LinhaModelo> cabecalho, corpo, rodape;
    QList<ColunaModelo> colunas;
};

// Reads the text of a template. False, with the line at fault in erro, when it is not well formed.
bool le_modelo(const QString& texto, ModeloRelatorio& modelo, QString* erro = nullptr);

// A selection formula "{table.field}=code", split. False when it is not of that form.
struct FormulaSelecao {
    QString campo;     // "table.field"
    qint64 codigo = 0;
};
bool le_formula(const QString& formula, FormulaSelecao& f);

// The statement of a template for a selection: the query with the field compared to one bound value.
QString sql_do_modelo(const ModeloRelatorio& modelo, const FormulaSelecao& f);

// The HTML of the document made from the template and the rows read. False, with erro, when the
// template names a column the query does not have.
bool monta_html(const ModeloRelatorio& modelo, const Registros& r, QString& html, QString* erro = nullptr);

// The document ready to print on A4 (its HTML already set).
std::unique_ptr<QTextDocument> documento_de(const ModeloRelatorio& modelo, const QString& html);
// Prints a document made by documento_de on a printer or PDF writer set for the template's page.
void prepara_impressora(QPrinter& impressora, const ModeloRelatorio& modelo);
bool grava_pdf(const QTextDocument& doc, const ModeloRelatorio& modelo, const QString& arquivo);

enum class TipoExecucao { Unica = 1, Lote = 2 };

// What one run produced, handed to the capture installed by tests instead of being shown or printed.
struct Impressao {
    TipoExecucao tipo = TipoExecucao::Unica;
    QString arquivo;      // report file
    QString formula;      // selection formula
    int zoom = 0;         // single run: the zoom asked for
    QString html;
    QString texto;        // plain text of the document
    int registros = 0;    // rows the query read
};

// The report control of a program: one instance (on the main window), reused by every print, each print
// setting again all it uses. A run that cannot be made (template missing or wrong, query refused) tells
// the user why and returns false; the calling window goes on as before.
class ControleRelatorio : public QObject {
    Q_OBJECT
public:
    explicit ControleRelatorio(QObject* pai = nullptr);
    ~ControleRelatorio() override;

    // Report file: the template's full path. caminho_modelo gives the program folder's one.
    QString arquivo;
    // Selection formula: "{table.field}=code".
    QString formula;
    static QString caminho_modelo(const QString& nome);

    // Single run: the document in a print preview at zoom percent, from which the user prints it or
    // saves it as PDF.
    bool executa_unica(int zoom);
    // Batch run: printed at once without a preview, on the default printer; when the desktop has none
    // (or somente_pdf is set), written as a PDF into pasta_impressos().
    bool executa_lote();

    // Folder of the PDF files of batch runs and of "Salvar PDF": ~/Velinor/impressos unless set.
    QString pasta_impressos() const;
    void define_pasta_impressos(const QString& pasta) { pasta_impressos_ = pasta; }
    void define_somente_pdf(bool sim) { somente_pdf_ = sim; }
    // The last PDF written by this control ("" when none).
    QString ultimo_pdf() const { return ultimo_pdf_; }

    // Test seam: while set, every run hands its document to the capture instead of showing or printing.
    static void define_captura(std::function<void(const Impressao&)> captura);

private:
    struct Documento;
    std::unique_ptr<Documento> prepara();
    QString nome_pdf(const Documento& d) const;
    bool salva_pdf(const Documento& d, QString* arquivo_gravado);

    QString pasta_impressos_;
    bool somente_pdf_ = false;
    QString ultimo_pdf_;
};

// The report control of the running program: the one its main window hosts, or one of the process
// when there is no main window.
ControleRelatorio& controle_relatorio();
void define_controle_relatorio(ControleRelatorio* cr);
