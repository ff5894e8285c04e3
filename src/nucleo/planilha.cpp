/*
 * Builds the final-results workbook of one class. The class chosen in sistema row 1 is read, with
 * its lessons, students and grades, into a ResultadoDaClasse. When the program is built with
 * VELINOR_XLSX, that result is written with libxlsxwriter to an .xlsx file named after the class
 * in the user's home Velinor folder. gera_resultado_final runs these steps in order. Failures come
 * back as Portuguese text through the optional erro pointer. Files are opened through a function
 * set by define_abertura, or else through the desktop's handler.
 */
#include "planilha.h"
#include "banco.h"
#include "listas_da_escola.h"
#include "perfil.h"
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QUrl>
#include <optional>
#ifdef VELINOR_XLSX
#include <xlsxwriter.h>
#endif

namespace {
// A null becomes an empty string and any other value is trimmed, so a padded char column "A   "
// reads "A".
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Sets the message only when the caller passed a pointer and always returns false, so callers can
// write return falha(...).
bool falha(QString* erro, const QString& t)
{
    if (erro)
        *erro = t;
    return false;
}

// Empty until define_abertura sets it; while set, abre_arquivo calls it instead of
// QDesktopServices.
std::function<bool(const QString&)> abertura;
}

// --- reading the results ------------------------------------------------------------------------------------

qint32 classe_do_resultado()
{
    // A value that does not convert to a number gives 0, which gera_resultado_final reports as no
    // class chosen.
    return qint32(valor_unico("select nperiodo_curso_classe from sistema where ncodigo = 1").toInt());
}

bool le_resultado_final(qint32 classe, ResultadoDaClasse& r, QString* erro)
{
    // Resets r first, so a read that fails partway leaves nothing from an earlier class in it.
    r = ResultadoDaClasse{};
    r.classe = classe;
    Registros q;
    // The one Registros q is reused: each le replaces its rows, so a query's fields must be taken
    // before the next le. The message keeps only the part of q.erro() after its first colon.
    const auto le = [&](const QString& sql) {
        if (q.abre(sql, {classe}))
            return true;
        return falha(erro, "Não foi possível ler os resultados da classe: " + q.erro().section(':', 1));
    };

    if (!le("select pc.nano_letivo, c.cnome, cl.cnome, p.cdescricao, pcc.cturno, pcc.cnumero, pcc.csituacao, "
            "pr.cnome, e.cnome, pc.ntipo from periodo_cursos_classes pcc "
            "join periodo_cursos pc on pc.ncodigo = pcc.nperiodo_curso "
            "left join cursos c on c.ncodigo = pc.ncurso "
            "left join classes cl on cl.ncodigo = pcc.nclasse "
            "left join periodos p on p.ncodigo = pc.nperiodo "
            "left join professores pr on pr.ncodigo = pcc.ntitular and pr.ncodigo > 0 "
            "left join escolas e on e.ncodigo = 1 "
            "where pcc.ncodigo = ?"))
        return false;
    // The query is by the class's code, so no row means the class does not exist.
    if (q.vazio())
        return falha(erro, QString("A classe %1 não foi encontrada.").arg(classe));
    r.ano = texto(q.campo(0, 0));
    r.curso = texto(q.campo(0, 1));
    r.classe_nome = texto(q.campo(0, 2));
    r.periodo = texto(q.campo(0, 3));
    r.turno = texto(q.campo(0, 4));
    r.numero = texto(q.campo(0, 5));
    r.situacao_classe = texto(q.campo(0, 6));
    r.professor = texto(q.campo(0, 7));
    r.escola = texto(q.campo(0, 8));
    // Whether the council columns appear follows the course's own type (pc.ntipo), not the running
    // program's profile; a type matching none of the three leaves conselho as ResultadoDaClasse{}
    // set it.
    for (const PerfilModulo& p : {perfil_regular(), perfil_etr(), perfil_infantil()})
        if (p.tipo_modulo == q.campo(0, 9).toInt())
            r.conselho = p.tem_conselho;

    // The plans of the lessons and the grades are named: on a database whose index statistics were never
    // computed the optimizer would read every lesson of a subject, or every grade of the school, to find
    // those of one class.
    if (!le(sql_aulas_da_classe("dpc.ncodigo, d.cnome")))
        return false;
    // Maps each lesson code to its index in r.disciplinas, which is also its index in every
    // student's per-lesson lists.
    QHash<int, int> coluna_da_aula;
    for (int i = 0; i < q.RecordCount(); ++i) {
        coluna_da_aula.insert(q.campo(i, 0).toInt(), i);
        r.disciplinas << texto(q.campo(i, 1));
    }

    // The left join gives a student with no absences row an empty faltas; rows come by roll
    // number, then by name.
    if (!le("select ac.ncodigo, ac.nchamada, a.cnome, ac.csituacao, f.ntotal_faltas from alunos_classe ac "
            "join alunos a on a.ncodigo = ac.naluno "
            "left join faltas_bimestrais f on f.naluno_classe = ac.ncodigo "
            "where ac.nperiodo_curso_classe = ? order by ac.nchamada, a.cnome"))
        return false;
    QHash<int, int> linha_da_matricula;
    for (int i = 0; i < q.RecordCount(); ++i) {
        ResultadoDaClasse::Aluno a{texto(q.campo(i, 1)), texto(q.campo(i, 2)), texto(q.campo(i, 3)),
                                texto(q.campo(i, 4)), {}, {}, {}, {}, {}};
        for (QStringList* l : {&a.medias, &a.conceitos, &a.recuperacoes, &a.conceitos_professor, &a.resultados})
            *l = QStringList(r.disciplinas.size());
        // Maps each enrollment code to its student's index in r.alunos.
        linha_da_matricula.insert(q.campo(i, 0).toInt(), i);
        r.alunos << a;
    }

    if (!le("select n.naluno_classe, n.ndisciplina_professor_classe, n.cmedia_final, n.cconceito, "
            "n.crecuperacao, n.cconceito_professor, n.cresultado_final "
            "from notas_bimestrais n join alunos_classe ac on ac.ncodigo = n.naluno_classe "
            "where ac.nperiodo_curso_classe = ? "
            "plan join (ac index (fk_matricula_classe), n index (fk_notas_matricula))"))
        return false;
    for (int i = 0; i < q.RecordCount(); ++i) {
        // A grade whose enrollment or lesson was not read above finds -1 and is skipped rather
        // than placed in a wrong cell.
        const int linha = linha_da_matricula.value(q.campo(i, 0).toInt(), -1);
        const int coluna = coluna_da_aula.value(q.campo(i, 1).toInt(), -1);
        if (linha < 0 || coluna < 0)
            continue;
        ResultadoDaClasse::Aluno& a = r.alunos[linha];
        // The final average is kept untrimmed; a null stays empty.
        a.medias[coluna] = q.campo(i, 2).isNull() ? QString() : q.campo(i, 2).toString();
        a.conceitos[coluna] = texto(q.campo(i, 3));
        a.recuperacoes[coluna] = texto(q.campo(i, 4));
        a.conceitos_professor[coluna] = texto(q.campo(i, 5));
        a.resultados[coluna] = texto(q.campo(i, 6));
    }
    return true;
}

// --- writing the workbook ----------------------------------------------------------------------------------

QString pasta_planilhas()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::HomeLocation)).filePath("Velinor");
}

// Every character that is not a letter or digit becomes '-', and empty parts are dropped so they
// leave no "__". Example: ano empty, curso "Ensino Fundamental", classe_nome "3/A", classe 37 give
// "resultado_Ensino-Fundamental_3-A_37.xlsx".
QString caminho_resultado(const ResultadoDaClasse& r)
{
    QStringList partes{"resultado", r.ano, r.curso, r.classe_nome, QString::number(r.classe)};
    for (QString& p : partes) {
        for (QChar& ch : p)
            if (!ch.isLetterOrNumber())
                ch = '-';
    }
    partes.removeAll(QString());
    return QDir(pasta_planilhas()).filePath(partes.join('_') + ".xlsx");
}

#ifdef VELINOR_XLSX
namespace {
// A number typed with a decimal comma ("8,5"), for a cell that the spreadsheet can add up.
std::optional<double> numero(const QString& t)
{
    // A dot refuses the text, so "8.5" and "1.234,5" stay text. "8,5" becomes 8.5. "1,2,3" becomes
    // "1.2.3", which does not convert and stays text.
    QString c = t.trimmed();
    if (c.isEmpty() || c.contains('.'))
        return std::nullopt;
    bool ok = false;
    const double v = c.replace(',', '.').toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Wraps a worksheet and keeps only the first libxlsxwriter error in erro, so later writes cannot
// hide it; the caller checks erro once, after all writing.
class Escrita {
public:
    Escrita(lxw_worksheet* folha) : folha_(folha) {}
    lxw_error erro = LXW_NO_ERROR;
    void texto(int linha, int coluna, const QString& t, lxw_format* f)
    {
        guarda(worksheet_write_string(folha_, lxw_row_t(linha), lxw_col_t(coluna), t.toUtf8().constData(), f));
    }
    void valor(int linha, int coluna, const QString& t, lxw_format* f)
    {
        if (const auto v = numero(t))
            guarda(worksheet_write_number(folha_, lxw_row_t(linha), lxw_col_t(coluna), *v, f));
        else
            texto(linha, coluna, t, f);
    }
    void junta(int l1, int c1, int l2, int c2, const QString& t, lxw_format* f)
    {
        // A one-cell range is written as plain text instead of being merged.
        if (l1 == l2 && c1 == c2)
            return texto(l1, c1, t, f);
        guarda(worksheet_merge_range(folha_, lxw_row_t(l1), lxw_col_t(c1), lxw_row_t(l2), lxw_col_t(c2),
                                     t.toUtf8().constData(), f));
    }

private:
    void guarda(lxw_error e)
    {
        if (erro == LXW_NO_ERROR)
            erro = e;
    }
    lxw_worksheet* folha_;
};
}

bool grava_planilha_resultado(const ResultadoDaClasse& r, const QString& arquivo, QString* erro)
{
    // Makes the target folder, with any missing parents, before the workbook is created there.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        return falha(erro, "Não foi possível criar a pasta " + QDir::toNativeSeparators(QFileInfo(arquivo).absolutePath()));
    // Written beside the final name first, so that a failure leaves the last workbook as it was.
    const QString provisorio = arquivo + ".novo.xlsx";
    // Clears a temporary file left by an earlier run before the new one is created.
    QFile::remove(provisorio);
    lxw_workbook* livro = workbook_new(QFile::encodeName(provisorio).constData());
    if (!livro)
        return falha(erro, "Não foi possível criar o arquivo " + QDir::toNativeSeparators(arquivo));
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Resultado final");

    lxw_format* titulo = workbook_add_format(livro);
    format_set_bold(titulo);
    format_set_font_size(titulo, 14);
    format_set_align(titulo, LXW_ALIGN_CENTER);
    lxw_format* subtitulo = workbook_add_format(livro);
    format_set_bold(subtitulo);
    format_set_align(subtitulo, LXW_ALIGN_CENTER);
    lxw_format* simples = workbook_add_format(livro);
    lxw_format* cabecalho = workbook_add_format(livro);
    format_set_bold(cabecalho);
    format_set_border(cabecalho, LXW_BORDER_THIN);
    format_set_bg_color(cabecalho, 0xD9D9D9);
    format_set_align(cabecalho, LXW_ALIGN_CENTER);
    format_set_align(cabecalho, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(cabecalho);
    lxw_format* centro = workbook_add_format(livro);
    format_set_border(centro, LXW_BORDER_THIN);
    format_set_align(centro, LXW_ALIGN_CENTER);
    lxw_format* esquerda = workbook_add_format(livro);
    format_set_border(esquerda, LXW_BORDER_THIN);

    // Columns 0 and 1 hold roll number and name, then k columns per lesson, then absences and
    // situation. Example: 4 lessons without council give k 3, col_faltas 14 and col_situacao 15;
    // with council, k 5, 22 and 23.
    const int n = int(r.disciplinas.size());
    QStringList titulos{"Média final", "Conceito", "Recuperação"};
    if (r.conselho)
        titulos << "Conceito final do professor" << "Resultado após conselho";
    const int k = int(titulos.size());  // columns per lesson
    const int col_faltas = 2 + k * n, col_situacao = col_faltas + 1;
    Escrita e(folha);
    // Rows 0 to 3 are heading lines merged across every column; row 4 stays blank.
    e.junta(0, 0, 0, col_situacao, "RESULTADO FINAL", titulo);
    e.junta(1, 0, 1, col_situacao, r.escola, subtitulo);
    e.junta(2, 0, 2, col_situacao,
            QString("Ano letivo: %1   Curso/Série: %2   Classe: %3   Turma: %4   Período: %5   Turno: %6")
                .arg(r.ano, r.curso, r.classe_nome, r.numero, r.periodo, r.turno),
            simples);
    e.junta(3, 0, 3, col_situacao,
            QString("Professor(a) titular: %1   Situação da classe: %2").arg(r.professor, r.situacao_classe), simples);

    // c1 and c2 are the two header rows: each lesson's name is merged over its k columns in row 5,
    // with its subheadings in row 6, and the other headings span both rows.
    const int c1 = 5, c2 = 6;
    e.junta(c1, 0, c2, 0, "Nº", cabecalho);
    e.junta(c1, 1, c2, 1, "Nome do aluno", cabecalho);
    for (int d = 0; d < n; ++d) {
        // Lesson d takes columns 2+k*d through 1+k*(d+1); with k 3, lesson 1 takes columns 5 to 7.
        e.junta(c1, 2 + k * d, c1, 1 + k * (d + 1), r.disciplinas[d], cabecalho);
        for (int t = 0; t < k; ++t)
            e.texto(c2, 2 + k * d + t, titulos[t], cabecalho);
    }
    e.junta(c1, col_faltas, c2, col_faltas, "Total de faltas", cabecalho);
    e.junta(c1, col_situacao, c2, col_situacao, "Situação", cabecalho);

    int linha = c2 + 1;
    for (const ResultadoDaClasse::Aluno& a : r.alunos) {
        e.valor(linha, 0, a.chamada, centro);
        e.texto(linha, 1, a.nome, esquerda);
        for (int d = 0; d < n; ++d) {
            const int c = 2 + k * d;
            // value(d) gives an empty string past a list's end, so a short list yields blank cells
            // instead of failing.
            e.valor(linha, c, a.medias.value(d), centro);
            e.texto(linha, c + 1, a.conceitos.value(d), centro);
            e.valor(linha, c + 2, a.recuperacoes.value(d), centro);
            if (r.conselho) {
                e.texto(linha, c + 3, a.conceitos_professor.value(d), centro);
                e.texto(linha, c + 4, a.resultados.value(d), centro);
            }
        }
        e.valor(linha, col_faltas, a.faltas, centro);
        e.texto(linha, col_situacao, a.situacao, centro);
        ++linha;
    }
    // Leaves one blank row after the last student before the issue line.
    e.texto(linha + 1, 0, "Emitido em " + QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm") + ".", simples);

    worksheet_set_column(folha, 0, 0, 5, nullptr);
    worksheet_set_column(folha, 1, 1, 38, nullptr);
    // Only when there are lessons: with n 0, col_faltas is 2 and the range would run from 2 back
    // to 1.
    if (n > 0)
        worksheet_set_column(folha, 2, lxw_col_t(col_faltas - 1), 12, nullptr);
    worksheet_set_column(folha, lxw_col_t(col_faltas), lxw_col_t(col_faltas), 9, nullptr);
    worksheet_set_column(folha, lxw_col_t(col_situacao), lxw_col_t(col_situacao), 13, nullptr);
    worksheet_set_row(folha, c1, 30, nullptr);
    worksheet_set_row(folha, c2, 30, nullptr);
    // Freezes the seven heading rows and the number and name columns, so they stay in view while
    // scrolling.
    worksheet_freeze_panes(folha, lxw_row_t(c2 + 1), 2);
    worksheet_set_landscape(folha);
    worksheet_set_paper(folha, 9);  // A4
    // One page wide and as many pages tall as needed.
    worksheet_fit_to_pages(folha, 1, 0);

    // workbook_close runs even after a write error, since it writes and frees the workbook; the
    // message reports the write error first because it happened earlier.
    const lxw_error escrita = e.erro;
    const lxw_error fechamento = workbook_close(livro);
    const lxw_error erro_livro = escrita != LXW_NO_ERROR ? escrita : fechamento;
    if (erro_livro != LXW_NO_ERROR) {
        QFile::remove(provisorio);
        return falha(erro, "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(arquivo) + ": " +
                               QString::fromUtf8(lxw_strerror(erro_livro)));
    }
    // The old workbook is removed first because QFile::rename does not overwrite an existing file.
    if (QFile::exists(arquivo) && !QFile::remove(arquivo)) {
        QFile::remove(provisorio);
        return falha(erro, "O arquivo " + QDir::toNativeSeparators(arquivo) +
                               " não pôde ser substituído (talvez esteja aberto em outro programa).");
    }
    if (!QFile::rename(provisorio, arquivo)) {
        QFile::remove(provisorio);
        return falha(erro, "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(arquivo) + ".");
    }
    return true;
}
#else
// Without libxlsxwriter this always fails, naming the file that was not made.
bool grava_planilha_resultado(const ResultadoDaClasse&, const QString& arquivo, QString* erro)
{
    return falha(erro, "Esta instalação não grava planilhas (falta a biblioteca libxlsxwriter): " +
                           QDir::toNativeSeparators(arquivo) + " não foi gerado.");
}
#endif

bool gera_resultado_final(QString* arquivo, QString* erro)
{
    const qint32 classe = classe_do_resultado();
    if (classe == 0)
        return falha(erro, "Nenhuma classe foi escolhida para o resultado final.");
    ResultadoDaClasse r;
    if (!le_resultado_final(classe, r, erro))
        return false;
    // The path is handed back before writing, so the caller has it whether or not the writing
    // succeeds.
    if (arquivo)
        *arquivo = caminho_resultado(r);
    return grava_planilha_resultado(r, caminho_resultado(r), erro);
}

// --- opening a file -------------------------------------------------------------------------------------------

bool abre_arquivo(const QString& arquivo)
{
    if (abertura)
        return abertura(arquivo);
    // The path is made absolute because QUrl::fromLocalFile needs one to form a usable file URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

void define_abertura(std::function<bool(const QString&)> a) { abertura = std::move(a); }
