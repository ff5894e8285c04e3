// The report control: reading templates and selection formulas, the documents made from the shipped
// templates against a real database, and the single and batch runs (captured, previewed, written as PDF).
#include "apoio/apoio.h"
#include "nucleo/banco.h"
#include "nucleo/relatorio.h"
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {
// Collects what the runs produce while alive.
struct Captura {
    QList<Impressao> impressoes;
    // Registers a hook on the class itself (define_captura is static), so every ControleRelatorio
    // created while this object lives hands its Impressao here. The lambda captures this, so the
    // Captura must stay alive for as long as any run it is meant to observe.
    Captura() { ControleRelatorio::define_captura([this](const Impressao& i) { impressoes << i; }); }
    // Resets the hook with an empty callable, so no later run appends to the list of a destroyed
    // Captura.
    ~Captura() { ControleRelatorio::define_captura({}); }
};

// A template written into a temporary folder.
QString grava_modelo(const QTemporaryDir& pasta, const QString& nome, const QString& texto)
{
    // The path lies inside the temporary folder and disappears with it, so the returned path is
    // only good while pasta lives.
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    // A file that cannot be written aborts the whole test process with qFatal rather than failing
    // one row, since every caller needs the template on disk.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("modelo: %s", qPrintable(caminho));
    // Written as UTF-8, so accented captions and messages in the template text survive.
    f.write(texto.toUtf8());
    return caminho;
}

// A minimal template that reads correctly: one query, an order and a single column. The failure
// rows reuse it so that only the formula or the data can cause the refusal.
const char* const LISTA_SIMPLES = "[relatorio]\ntitulo = Teste\n[consulta]\nselect * from lista_piloto_etr\n"
                                  "[ordem]\nnchamada\n[colunas]\nNome | nome_aluno\n";

// Positions of the names in a text, in the order given; -1 for one not found.
QList<int> posicoes(const QString& texto, const QStringList& nomes)
{
    // Example: for the text "A B" and the names {"B","A","C"} the result is {2,0,-1}. Callers
    // compare neighbouring positions, so a -1 in the first slot needs its own check.
    QList<int> p;
    for (const QString& n : nomes)
        p << texto.indexOf(n);
    return p;
}
}

// QtTest runs each private slot as a test; a slot ending in _data fills the table of rows for the
// slot of the same name without that suffix.
class TesteRelatorio : public QObject {
    Q_OBJECT
private slots:
    void le_modelo_recusa_data();
    void le_modelo_recusa();
    void le_modelo_completo();
    void le_formula_data();
    void le_formula();
    void sql_do_modelo_filtro();
    void html_escapa_valores_e_omite_linhas_vazias();
    void lista_piloto_so_da_classe_em_ordem();
    void modelos_do_sistema_data();
    void modelos_do_sistema();
    void falhas_avisam_e_nada_sai_data();
    void falhas_avisam_e_nada_sai();
    void lote_grava_pdf();
    void unica_mostra_previa_no_zoom_e_salva_pdf();
    void impressao_propoe_a_pasta_dos_impressos();
    void ficha_antes_dos_dados_da_escola_data();
    void ficha_antes_dos_dados_da_escola();
};

void TesteRelatorio::le_modelo_recusa_data()
{
    // Each row pairs a template text that must be refused with a fragment that the refusal reason
    // must contain, so the message is checked to point at the cause.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("erro");
    QTest::newRow("sem consulta") << "[relatorio]\ntitulo = X\n" << "[consulta]";
    QTest::newRow("seção desconhecida") << "[consulta]\nselect 1 from rdb$database\n[outra]\n" << "[outra]";
    // Text before any section heading is refused, and the reason cites its line, counted from 1.
    QTest::newRow("texto fora de seção") << "select 1\n" << "linha 1";
    QTest::newRow("tipo de linha") << "[consulta]\nselect 1 from rdb$database\n[cabecalho]\nnegrito: x\n" << "negrito";
    QTest::newRow("coluna sem campo") << "[consulta]\nselect 1 from rdb$database\n[colunas]\nNome\n" << "linha 4";
    QTest::newRow("largura") << "[consulta]\nselect 1 from rdb$database\n[colunas]\nN | a | 150%\n" << "largura";
    QTest::newRow("alinhamento") << "[consulta]\nselect 1 from rdb$database\n[colunas]\nN | a | 10 | meio\n" << "alinhamento";
    QTest::newRow("orientação") << "[relatorio]\norientacao = deitada\n[consulta]\nselect 1 from rdb$database\n" << "orientação";
    // A ? placeholder written in the query is refused, and so is a second statement after a
    // semicolon in the row below.
    QTest::newRow("parâmetro na consulta") << "[consulta]\nselect * from alunos where cnome = ?\n" << "?";
    QTest::newRow("dois comandos") << "[consulta]\nselect 1 from rdb$database; delete from alunos\n" << ";";
}

void TesteRelatorio::le_modelo_recusa()
{
    QFETCH(QString, texto);
    QFETCH(QString, erro);
    ModeloRelatorio m;
    QString motivo;
    // le_modelo signals refusal by returning false and fills the reason through the pointer.
    QVERIFY(!le_modelo(texto, m, &motivo));
    QVERIFY2(motivo.contains(erro), qPrintable(motivo));
}

void TesteRelatorio::le_modelo_completo()
{
    ModeloRelatorio m;
    QString erro;
    // One text covers every section: a # comment line, landscape and font settings, a query split
    // over two lines with leading blanks, an order list broken after a comma, two header items, a
    // column with width and alignment, and a footer.
    QVERIFY2(le_modelo("# comentário\n[relatorio]\ntitulo = Lista\norientacao = paisagem\nfonte = 11\n"
                       "[consulta]\nselect *\n  from lista_piloto_etr\n[ordem]\nnchamada,\nnome_aluno\n"
                       "[cabecalho]\ntitulo: {nome_escola}\nlinha:\n[colunas]\nNº | nchamada | 10% | centro\n"
                       "Nome | nome_aluno\n[rodape]\nassinaturas: A | B\n",
                       m, &erro),
             qPrintable(erro));
    QCOMPARE(m.titulo, QString("Lista"));
    QVERIFY(m.paisagem);
    QCOMPARE(m.fonte, 11);
    // Query lines are trimmed and joined with a newline, so "  from lista_piloto_etr" becomes
    // "from lista_piloto_etr".
    QCOMPARE(m.consulta, QString("select *\nfrom lista_piloto_etr"));
    // Order lines are joined with ", " once the trailing comma is dropped: "nchamada," and
    // "nome_aluno" give "nchamada, nome_aluno".
    QCOMPARE(m.ordem, QString("nchamada, nome_aluno"));
    // The "linha:" entry with no text still counts as a header item, which makes two.
    QCOMPARE(m.cabecalho.size(), 2);
    QCOMPARE(m.cabecalho[0].tipo, QString("titulo"));
    QCOMPARE(m.cabecalho[0].texto, QString("{nome_escola}"));
    QCOMPARE(m.colunas.size(), 2);
    QCOMPARE(m.colunas[0].largura, 10);
    QCOMPARE(m.colunas[0].alinhamento, QString("centro"));
    // A column that gives no alignment falls back to "esquerda".
    QCOMPARE(m.colunas[1].alinhamento, QString("esquerda"));
    // The assinaturas line is a single footer item even though it lists two names.
    QCOMPARE(m.rodape.size(), 1);
}

void TesteRelatorio::le_formula_data()
{
    // Each row gives a formula and whether it must be accepted; accepted rows also give the
    // table-qualified field and the integer code that must come out.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<bool>("valida");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<qint64>("codigo");
    QTest::newRow("lista") << "{lista_piloto_etr.codigo}=12" << true << "lista_piloto_etr.codigo" << qint64(12);
    // The field keeps its case exactly as written in the formula.
    QTest::newRow("maiúsculas") << "{CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE}=7" << true
                                << "CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE" << qint64(7);
    // Blanks around the braces and the = are dropped: " { alunos_classe.ncodigo } = 3 " yields
    // alunos_classe.ncodigo and 3.
    QTest::newRow("brancos") << " { alunos_classe.ncodigo } = 3 " << true << "alunos_classe.ncodigo" << qint64(3);
    QTest::newRow("sem tabela") << "{ncodigo}=3" << false << "" << qint64(0);
    QTest::newRow("texto no código") << "{alunos_classe.ncodigo}=x" << false << "" << qint64(0);
    // Anything beyond one qualified field and a bare integer is refused, whether the extra text
    // sits after the = or inside the braces.
    QTest::newRow("sql no código") << "{alunos_classe.ncodigo}=1 or 1=1" << false << "" << qint64(0);
    QTest::newRow("sql no campo") << "{alunos_classe.ncodigo or 1=1}=1" << false << "" << qint64(0);
    QTest::newRow("aspas") << "{alunos_classe.ncodigo}='1'" << false << "" << qint64(0);
    QTest::newRow("vazia") << "" << false << "" << qint64(0);
}

void TesteRelatorio::le_formula()
{
    QFETCH(QString, formula);
    QFETCH(bool, valida);
    FormulaSelecao f;
    // Called through :: because the slot of the same name hides the free function inside the
    // class.
    QCOMPARE(::le_formula(formula, f), valida);
    // Field and code are compared only for accepted formulas; rows that must be refused check
    // nothing but the result.
    if (valida) {
        QFETCH(QString, campo);
        QFETCH(qint64, codigo);
        QCOMPARE(f.campo, campo);
        QCOMPARE(f.codigo, codigo);
    }
}

void TesteRelatorio::sql_do_modelo_filtro()
{
    ModeloRelatorio m;
    m.consulta = "select * from lista_piloto_etr";
    m.ordem = "nchamada";
    const FormulaSelecao f{"lista_piloto_etr.codigo", 5};
    // With no {filtro} marker, a where clause comparing the field to ? goes on a new line,
    // followed by order by from ordem. The code 5 is not in the SQL text; it is bound separately.
    QCOMPARE(sql_do_modelo(m, f), QString("select * from lista_piloto_etr\nwhere lista_piloto_etr.codigo = ?\n"
                                          "order by nchamada"));
    // When the query holds {filtro}, the condition replaces that marker in place and no where is
    // added; with ordem empty no order by follows.
    m.consulta = "select * from alunos_classe where csituacao = 'Cursando' and {filtro}";
    m.ordem.clear();
    QCOMPARE(sql_do_modelo(m, f),
             QString("select * from alunos_classe where csituacao = 'Cursando' and lista_piloto_etr.codigo = ?"));
}

void TesteRelatorio::html_escapa_valores_e_omite_linhas_vazias()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    // A name full of HTML special characters, to show that values are escaped in the HTML but read
    // back intact in the plain text.
    const int a = fixture::aluno("<b>Ana & Cia</b>");
    ModeloRelatorio m;
    // The centro line uses only values the fixture leaves empty. The texto line has two optional
    // bracket parts, one per placeholder. The campos line holds captioned boxes.
    QVERIFY(le_modelo("[consulta]\nselect cnome, crg, cfone from alunos\n[cabecalho]\ncentro: RG {crg} fone {cfone}\n"
                      "texto: Aluno {cnome}[, RG {crg}][ ({cnome})]\ncampos: Nome={cnome}*3 | RG={crg}\n",
                      m));
    Registros r;
    // The filter is on alunos.ncodigo, and the student's code is bound to the single ? that
    // sql_do_modelo leaves.
    QVERIFY(r.abre(sql_do_modelo(m, {"alunos.ncodigo", a}), {a}));
    QString html, erro;
    QVERIFY2(monta_html(m, r, html, &erro), qPrintable(erro));
    QVERIFY(!html.contains("<b>Ana"));
    QVERIFY(html.contains("&lt;b&gt;Ana &amp; Cia&lt;/b&gt;"));
    // Rendering the HTML turns the escapes back into the original characters, so the checks below
    // can look for the raw name.
    const QString texto = documento_de(m, html)->toPlainText();
    QVERIFY(texto.contains("Aluno <b>Ana & Cia</b> (<b>Ana & Cia</b>)"));   // the empty bracket part left out
    QVERIFY2(!texto.contains("fone"), qPrintable(texto));   // every value of that line empty: left out
    QVERIFY(texto.contains("RG"));                         // a box keeps its caption when empty

    // A placeholder the query does not have is a fault of the template, told by name.
    QVERIFY(le_modelo("[consulta]\nselect cnome from alunos\n[corpo]\ntexto: {cnome_errado}\n", m));
    QVERIFY(r.abre(sql_do_modelo(m, {"alunos.ncodigo", a}), {a}));
    // monta_html refuses a placeholder missing from the query's columns, and the error names it.
    QVERIFY(!monta_html(m, r, html, &erro));
    QVERIFY(erro.contains("cnome_errado"));
}

void TesteRelatorio::lista_piloto_so_da_classe_em_ordem()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    // d gathers the messages shown during the run, so an empty list means the run gave no warning.
    DialogosTeste d;
    const auto t = fixture::turma(3);   // Carlos Lima 1, Ana Beatriz 2, Bruno Costa 3
    // A second class in the same course year with one student, who must not show up in the list
    // filtered by the first class.
    const int outra = fixture::classe(t.curso_do_ano, fixture::tipo_classe("B"));
    fixture::matricula(fixture::aluno("Zeca Outraclasse"), outra, "Cursando", 1);
    // Gives the second enrollment a bus stop, so that the column can be seen reaching the printed
    // list.
    QVERIFY(executa_comando("update alunos_classe set cponto_de_onibus = ? where ncodigo = ?",
                            {"Praça da Matriz", t.matriculas[1]}));
    Captura c;
    ControleRelatorio cr;
    cr.arquivo = ControleRelatorio::caminho_modelo("listapiloto_reg.rpt");
    cr.formula = QString("{lista_piloto_etr.codigo}=%1").arg(t.classe);
    // The argument is the zoom in percent, echoed back in the Impressao checked below.
    QVERIFY(cr.executa_unica(80));
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(c.impressoes.size(), 1);
    const Impressao& i = c.impressoes[0];
    QCOMPARE(i.tipo, TipoExecucao::Unica);
    QCOMPARE(i.zoom, 80);
    // registros counts the rows read: the three students of the class, and not the student of the
    // other class.
    QCOMPARE(i.registros, 3);
    const QList<int> p = posicoes(i.texto, {"Carlos Lima", "Ana Beatriz", "Bruno Costa"});
    // Each name must be found, and they must appear in the call-number order the fixture assigned.
    QVERIFY2(p[0] >= 0 && p[0] < p[1] && p[1] < p[2], qPrintable(i.texto));
    QVERIFY(!i.texto.contains("Zeca"));
    QVERIFY(i.texto.contains("LISTA PILOTO - ANO LETIVO DE 2013"));
    QVERIFY(i.texto.contains("Maria Souza"));        // the class teacher
    QVERIFY(i.texto.contains("Praça da Matriz"));
    QVERIFY(i.texto.contains("01/02/2013"));         // enrollment date as dd/mm/yyyy
}

void TesteRelatorio::modelos_do_sistema_data()
{
    QTest::addColumn<QString>("modelo");
    QTest::addColumn<bool>("da_classe");
    QTest::addColumn<bool>("com_ponto");
    QTest::newRow("listapiloto_reg") << "listapiloto_reg.rpt" << true << true;
    QTest::newRow("matricula_reg") << "matricula_reg.rpt" << false << true;
    QTest::newRow("listapiloto (ETR)") << "listapiloto.rpt" << true << false;
    QTest::newRow("matricula (ETR)") << "matricula.rpt" << false << false;
    QTest::newRow("ListaPiloto_inf") << "ListaPiloto_inf.rpt" << true << true;
    QTest::newRow("matricula_inf") << "matricula_inf.rpt" << false << true;
}

// Every template shipped reads its view and names only columns that exist.
void TesteRelatorio::modelos_do_sistema()
{
    QFETCH(QString, modelo);
    QFETCH(bool, da_classe);
    QFETCH(bool, com_ponto);
    BancoTeste banco;
    QVERIFY(banco.ok());
    DialogosTeste d;
    const auto t = fixture::turma(2);
    // Fills mother, address and the cnascionalidade column with a city, so the form can be checked
    // for the label it prints that column under.
    QVERIFY(executa_comando("update alunos set cmae = ?, cendereco = ?, cnascionalidade = ? where ncodigo = ?",
                            {"Joana Lima", "Rua das Flores, 10", "Sorocaba", t.alunos[0]}));
    QVERIFY(executa_comando("update alunos_classe set cponto_de_onibus = ? where ncodigo = ?",
                            {"Ponto do Mercado", t.matriculas[0]}));
    // The expected school name and city are written into the escolas row with code 1.
    QVERIFY(executa_comando("update escolas set cnome = ?, ccidade = ? where ncodigo = 1",
                            {"Escola Estadual Modelo", "Campinas"}));
    Captura c;
    ControleRelatorio cr;
    cr.arquivo = ControleRelatorio::caminho_modelo(modelo);
    // Lists are filtered on lista_piloto_etr.codigo with the class code, forms on
    // alunos_classe.ncodigo with the first enrollment.
    cr.formula = da_classe ? QString("{lista_piloto_etr.codigo}=%1").arg(t.classe)
                           : QString("{alunos_classe.ncodigo}=%1").arg(t.matriculas[0]);
    QVERIFY(cr.executa_lote());
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    QCOMPARE(c.impressoes.size(), 1);
    const QString texto = c.impressoes[0].texto;
    QCOMPARE(c.impressoes[0].tipo, TipoExecucao::Lote);
    QVERIFY(texto.contains("Carlos Lima"));
    // The second student appears only in a class list; a form covers a single enrollment.
    QCOMPARE(texto.contains("Ana Beatriz"), da_classe);
    QVERIFY(texto.contains("Escola Estadual Modelo"));  // the school's own row
    QVERIFY(texto.contains("Primeira Série"));
    QCOMPARE(texto.contains("Ponto do Mercado"), com_ponto);
    if (!da_classe) {
        QVERIFY(texto.contains("Joana Lima"));
        QVERIFY(texto.contains("Rua das Flores, 10"));
        QVERIFY(texto.contains("FICHA DE MATRÍCULA"));
        // the column keeps the place of birth: the form says so
        QVERIFY2(texto.contains(QRegularExpression("Naturalidade\\W+Sorocaba")), qPrintable(texto));
        // The label must not be Nacionalidade even though the column is named cnascionalidade.
        QVERIFY(!texto.contains("Nacionalidade"));
    }
}

void TesteRelatorio::falhas_avisam_e_nada_sai_data()
{
    QTest::addColumn<QString>("modelo");     // text of the template; empty: no file at all
    // The formula has a %1 that is filled with the class code before the run.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("modelo ausente") << "" << "{lista_piloto_etr.codigo}=%1" << "não foi encontrado";
    QTest::newRow("modelo com defeito") << "[consulta]\nselect * from lista_piloto_etr\n[colunas]\nsó título\n"
                                        << "{lista_piloto_etr.codigo}=%1" << "está com defeito";
    QTest::newRow("campo inexistente") << "[consulta]\nselect * from lista_piloto_etr\n[colunas]\nX | campo_que_nao_ha\n"
                                       << "{lista_piloto_etr.codigo}=%1" << "campo_que_nao_ha";
    // The formula names alunos_classe, which the query on lista_piloto_etr does not contain, so
    // reading the data fails.
    QTest::newRow("tabela fora da consulta") << "[consulta]\nselect * from lista_piloto_etr\n[colunas]\nX | nome_aluno\n"
                                             << "{alunos_classe.ncodigo}=%1" << "Não foi possível ler os dados";
    // A formula without braces or a table fails le_formula, and the warning speaks of the
    // selection.
    QTest::newRow("fórmula inválida") << LISTA_SIMPLES << "codigo = %1" << "seleção";
    // "999%1" puts 999 before the class code, for example class 4 becomes 9994, and the run
    // expects to find no rows for it.
    QTest::newRow("nenhum registro") << LISTA_SIMPLES << "{lista_piloto_etr.codigo}=999%1" << "Não há dados";
}

void TesteRelatorio::falhas_avisam_e_nada_sai()
{
    QFETCH(QString, modelo);
    QFETCH(QString, formula);
    QFETCH(QString, aviso);
    BancoTeste banco;
    QVERIFY(banco.ok());
    const auto t = fixture::turma(1);
    QTemporaryDir pasta;
    // The missing-template row points at a file name that is never written.
    const QString arquivo = modelo.isEmpty() ? pasta.filePath("nao_existe.rpt") : grava_modelo(pasta, "m.rpt", modelo);
    // Each row runs once as single and once as batch, each with its own dialogs, capture and
    // controller, so counts do not carry over from one to the other.
    for (const bool lote : {false, true}) {
        DialogosTeste d;
        Captura c;
        ControleRelatorio cr;
        // Output folder and PDF-only mode are set, so any file wrongly written would land where
        // the check below looks.
        cr.define_pasta_impressos(pasta.filePath("impressos"));
        cr.define_somente_pdf(true);
        cr.arquivo = arquivo;
        cr.formula = formula.arg(t.classe);
        QVERIFY(!(lote ? cr.executa_lote() : cr.executa_unica(80)));
        // Exactly one message per failed run, containing the expected warning.
        QCOMPARE(d.mensagens().size(), 1);
        QVERIFY2(d.ultima().contains(aviso), qPrintable(d.ultima()));
        QVERIFY(c.impressoes.isEmpty());
        QVERIFY(d.janelas_abertas.isEmpty());
        // The printouts folder may not exist at all; if it does, it must hold no file.
        QVERIFY(!QDir(pasta.filePath("impressos")).exists() ||
                QDir(pasta.filePath("impressos")).entryList(QDir::Files).isEmpty());
    }
}

void TesteRelatorio::lote_grava_pdf()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    DialogosTeste d;
    const auto t = fixture::turma(2);
    QTemporaryDir pasta;
    ControleRelatorio cr;
    cr.define_pasta_impressos(pasta.filePath("impressos"));
    cr.define_somente_pdf(true);
    QStringList arquivos;
    // One batch run per enrollment on the same controller; ultimo_pdf returns the file written by
    // the last run.
    for (int m : t.matriculas) {
        cr.arquivo = ControleRelatorio::caminho_modelo("matricula_reg.rpt");
        cr.formula = QString("{alunos_classe.ncodigo}=%1").arg(m);
        QVERIFY(cr.executa_lote());
        arquivos << cr.ultimo_pdf();
    }
    QVERIFY2(d.mensagens().isEmpty(), qPrintable(d.ultima()));
    // In PDF-only batch mode no window is opened, not even a preview.
    QVERIFY(d.janelas_abertas.isEmpty());   // no preview, no dialog
    // Two separate files, so the second run did not overwrite the first.
    QCOMPARE(QDir(pasta.filePath("impressos")).entryList(QDir::Files).size(), 2);
    for (int k = 0; k < 2; ++k) {
        // The file name starts with the template's base name, the enrollment code and an
        // underscore: enrollment 17 gives a name starting "matricula_reg_17_".
        QVERIFY(QFileInfo(arquivos[k]).fileName().startsWith(QString("matricula_reg_%1_").arg(t.matriculas[k])));
        QFile f(arquivos[k]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A PDF file starts with these five bytes.
        QVERIFY(f.read(5) == "%PDF-");
        // More than 1000 bytes, taken as a sign that pages were actually rendered.
        QVERIFY(f.size() > 1000);
    }
}

void TesteRelatorio::unica_mostra_previa_no_zoom_e_salva_pdf()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    DialogosTeste d;
    const auto t = fixture::turma(3);
    QTemporaryDir pasta;
    ControleRelatorio cr;
    // The printouts folder is the temporary folder, so the PDF saved from the preview lands there.
    cr.define_pasta_impressos(pasta.path());
    cr.arquivo = ControleRelatorio::caminho_modelo("listapiloto_reg.rpt");
    cr.formula = QString("{lista_piloto_etr.codigo}=%1").arg(t.classe);
    qreal zoom = 0;
    int paginas = 0;
    // Each handler in d.janelas receives a dialog opened during the run: this one reads zoom and
    // page count from the preview widget, triggers the action named SalvarPdf if present, then
    // rejects the dialog to end it.
    d.janelas << [&](QDialog* j) {
        auto* w = j->findChild<QPrintPreviewWidget*>();
        if (w) {
            zoom = w->zoomFactor();
            paginas = w->pageCount();
        }
        if (auto* salvar = j->findChild<QAction*>("SalvarPdf"))
            salvar->trigger();
        j->reject();
    };
    QVERIFY(cr.executa_unica(80));
    // Only the preview opened, under the object name VisualizaRelatorio.
    QCOMPARE(d.janelas_abertas, QStringList{"VisualizaRelatorio"});
    // The 80 percent passed to executa_unica becomes a zoomFactor of 0.8.
    QCOMPARE(zoom, 0.8);
    QCOMPARE(paginas, 1);
    QVERIFY(!cr.ultimo_pdf().isEmpty());
    QVERIFY(QFileInfo(cr.ultimo_pdf()).size() > 1000);
    // Saving reports the written path in a single message, using native separators.
    QCOMPARE(d.mensagens().size(), 1);
    QVERIFY(d.ultima().contains(QDir::toNativeSeparators(cr.ultimo_pdf())));
}

// The print button of the preview opens Qt's print dialog, whose "print to file" proposes a file in the
// printouts' folder of the user (~/Velinor/impressos), where "Salvar PDF" writes too.
void TesteRelatorio::impressao_propoe_a_pasta_dos_impressos()
{
    BancoTeste banco;
    QVERIFY(banco.ok());
    DialogosTeste d;
    const auto t = fixture::turma(1);
    QTemporaryDir casa;
    // HOME is saved and pointed at a temporary folder, so the proposed path can be checked under a
    // known prefix; it is restored after the run.
    const QByteArray casa_antes = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(casa.path()));
    ControleRelatorio cr;
    cr.arquivo = ControleRelatorio::caminho_modelo("listapiloto_reg.rpt");
    cr.formula = QString("{lista_piloto_etr.codigo}=%1").arg(t.classe);
    // Keeps this text if the print dialog is never read, so the final check prints it and shows
    // why it failed.
    QString proposto = "(o diálogo de impressão não abriu)";
    d.janelas << [&](QDialog* j) {
        QAction* imprimir = nullptr;
        // The print action is found by its text translated in the QPrintPreviewDialog context, so
        // it matches whatever translation is loaded.
        for (QAction* a : j->findChildren<QAction*>())
            if (a->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                imprimir = a;
        if (!imprimir) {
            j->reject();
            return;
        }
        // the print dialog runs its own loop: read it once it shows
        std::function<void(int)> le = [&](int tentativas) {
            auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialogo && tentativas > 0) {
                // tentativas is captured by value, so each retry counts down from its own copy.
                QTimer::singleShot(50, [&, tentativas] { le(tentativas - 1); });
                return;
            }
            if (dialogo) {
                // Reads the QLineEdit named "filename" inside the print dialog, then rejects the
                // dialog so the preview can go on.
                if (auto* arquivo = dialogo->findChild<QLineEdit*>("filename"))
                    proposto = arquivo->text();
                dialogo->reject();
            }
        };
        // Queued before trigger because trigger blocks inside the print dialog's own event loop;
        // the timer runs within that loop. 100 tries at 50 ms allow about five seconds.
        QTimer::singleShot(0, [&] { le(100); });
        imprimir->trigger();
        j->reject();
    };
    QVERIFY(cr.executa_unica(100));
    qputenv("HOME", casa_antes);
    // The proposed file must sit in the printouts folder under the new HOME.
    QVERIFY2(proposto.startsWith(casa.path() + "/Velinor/impressos/"), qPrintable(proposto));
}

void TesteRelatorio::ficha_antes_dos_dados_da_escola_data()
{
    QTest::addColumn<QString>("modelo");
    // The rows are the three shipped enrollment form templates.
    QTest::newRow("matricula_reg") << "matricula_reg.rpt";
    QTest::newRow("matricula (ETR)") << "matricula.rpt";
    QTest::newRow("matricula_inf") << "matricula_inf.rpt";
}

// An enrollment form printed before the school's own record is kept in modcad: no invented school name
// heads it, and the place-and-date line is the date alone, not a comma with nothing before it.
void TesteRelatorio::ficha_antes_dos_dados_da_escola()
{
    QFETCH(QString, modelo);
    BancoTeste banco;
    QVERIFY(banco.ok());
    DialogosTeste d;
    // Unlike modelos_do_sistema, the escolas row is not filled in before the run.
    const auto t = fixture::turma(1);
    Captura c;
    ControleRelatorio cr;
    cr.arquivo = ControleRelatorio::caminho_modelo(modelo);
    cr.formula = QString("{alunos_classe.ncodigo}=%1").arg(t.matriculas[0]);
    QVERIFY(cr.executa_lote());
    QCOMPARE(c.impressoes.size(), 1);
    const QString texto = c.impressoes[0].texto;
    // No school name, and no caption containing "Escola", may appear on the form.
    QVERIFY2(!texto.contains("Escola"), qPrintable(texto));
    const QStringList linhas = texto.split('\n');
    // The place-and-date line is taken to be the one ending in the current year followed by a
    // period.
    const QString hoje = QString::number(QDate::currentDate().year()) + ".";
    auto data = std::find_if(linhas.begin(), linhas.end(), [&](const QString& l) { return l.trimmed().endsWith(hoje); });
    QVERIFY2(data != linhas.end(), qPrintable(texto));
    // The line must start with a digit of the day, not with the comma that an empty city would
    // leave.
    QVERIFY2(data->trimmed().at(0).isDigit(), qPrintable(*data));
}

QTEST_MAIN(TesteRelatorio)
#include "test_relatorio.moc"
