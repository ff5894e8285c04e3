// The tasks of one class on a made school (bench/gera_banco.sh), as the database is left by its creation
// (the index statistics never computed), each against its bare statements run on a second connection in
// the same rounds:
//   - the result workbook of a class ("Imprimir" > "Resultado Final" in the grade sheet), against its
//     statements and the writing of the same file;
//   - re-enrolling the approved students of a closed class of the year before into a class of the next
//     course ("Rematricular");
//   - reallocating a student to another class of his course, opening the year's list of reallocations,
//     and undoing the reallocation;
//   - promoting a class and undoing the promotion;
//   - closing a class in the grade sheet ("Finalizar").
// Each round puts back what it changed. One line per task (see medida.h); the rows each task touches are
// in its name.
//
//   bench_classe <banco.fdb> [rounds]     (default 5)
#include "apoio/apoio.h"
#include "banco_bench.h"
#include "escola/frm_ficha_notas_faltas.h"
#include "escola/frm_promocao.h"
#include "escola/frm_remanejamento.h"
#include "escola/frm_rematricula.h"
#include "escola/turma.h"
#include "medida.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>

namespace {
// The bench's own second connection, returned by abre_escola in main; every bare statement goes
// through it, so its reads, locks and commits are separate from the windows' own work.
QSqlDatabase puro;
// It points at the DialogosTeste local to main from its first lines, so every helper below that
// reads it may run only after that assignment.
DialogosTeste* caixas = nullptr;  // the message boxes and lookups of the windows

// The first classes of a course of a year, by code.
QList<qint32> classes_do_curso(int ano, int curso)
{
    Registros r;
    // "rows 2" keeps the two lowest codes, and fewer than two ends the run through falha, so
    // callers index [0] and [1] without checking the size.
    if (!r.abre("select pcc.ncodigo from periodo_cursos_classes pcc join periodo_cursos pc on pc.ncodigo = "
                "pcc.nperiodo_curso where pc.nano_letivo = ? and pc.ncurso = ? order by pcc.ncodigo rows 2",
                {ano, curso}) ||
        r.RecordCount() < 2)
        falha(QString("o ano %1 não tem duas classes do curso %2").arg(ano).arg(curso));
    // The two codes, in the ascending order the statement sorts them.
    return {r.campo(0, 0).toInt(), r.campo(1, 0).toInt()};
}

// The next lookup the window opens chooses this code (the lookup's own list is not waited for).
void escolhe_no_proximo(qint32* global, qint32 codigo)
{
    // Each call queues one handler, so the calls must come in the order the window opens its
    // lookups. The lambda takes the pointer and code by value, so it still holds them when the
    // dialog opens later; it sets the global and retorno before accepting.
    caixas->janelas.enqueue([global, codigo](QDialog* d) {
        *global = codigo;
        retorno = "escolhida";
        d->accept();
    });
}

// The button is found by object name among all of the window's descendants. click() runs the
// connected slots before it returns, so a timer wrapped around this call covers the slot's direct
// work.
void clica(QWidget* janela, const char* botao)
{
    auto* b = janela->findChild<QPushButton*>(botao);
    if (!b)
        falha(QString("%1 sem o botão %2").arg(janela->objectName(), botao));
    b->click();
}

// The message the task ends with, and no other.
void espera_mensagem(const QString& tarefa, const QString& texto)
{
    // The list must hold exactly this one text: a missing message, a different one or an extra one
    // all end the run and print what was collected.
    if (caixas->mensagens() != QStringList{texto})
        falha(tarefa + ": " + caixas->mensagens().join(" | "));
    // Cleared so the next task starts from an empty list, which the checks in the later tasks and
    // at the end of main depend on.
    caixas->limpa();
}

// Bare statements in one transaction of the second connection, committed; the time of all of it.
template <class F> double transacao_pura(F&& passos)
{
    // The begin and the commit are inside the timed part, so the reference pays for the
    // transaction as well as its statements.
    return cronometra([&] {
        // If a step calls falha, the process exits before this transaction is committed.
        if (!puro.transaction())
            falha(puro.lastError().text());
        passos();
        if (!puro.commit())
            falha(puro.lastError().text());
    });
}

// Unlike le(puro, ...), this goes through executa_comando; it is used only for untimed undo work
// between the measured steps.
void escreve(const QString& sql, const QVariantList& valores = {})
{
    if (!executa_comando(sql, valores))
        falha(sql + ": " + erro_banco());
}

// A class's lock taken and its state read, as every task that changes a class or its enrollments begins.
void trava_pura(qint32 classe)
{
    const QString c = QString::number(classe);
    // Every "?" of TRAVA_DA_TURMA becomes the class code written into the text, so the lock
    // statement runs with no bound values.
    le(puro, QString(TRAVA_DA_TURMA).replace("?", c));
    le(puro, "select csituacao from periodo_cursos_classes where ncodigo = " + c);
}

// A move's locks, as the program's moves begin: the classes of the enrollments moved read, then each class
// the move touches locked, in the order of their codes.
void travas_do_movimento_puras(const QString& matriculas, qint32 uma, qint32 outra)
{
    // matriculas is a comma-separated list of enrollment codes placed inside the IN clause, e.g.
    // "812" for a move or "812,913" for its undo.
    le(puro, "select distinct nperiodo_curso_classe from alunos_classe where ncodigo in (" + matriculas + ")");
    // The lower code is locked first whichever argument holds it; with uma equal to outra the same
    // class is locked twice.
    trava_pura(std::min(uma, outra));
    trava_pura(std::max(uma, outra));
}

// The row of a code in a list grid (-1 when it is not there).
int linha_do_codigo(QTableWidget* g, qint32 codigo)
{
    // The search starts at primeira_linha(g), not row 0, so rows above it are never matched.
    for (int l = primeira_linha(g); l < g->rowCount(); ++l)
        if (codigo_da_linha(g, l) == codigo)
            return l;
    // Every caller treats -1 as a failure of the bench.
    return -1;
}
}  // namespace

int main(int argc, char** argv)
{
    // The temporary directory lives for all of main, so every file the workbook task writes lands
    // inside it.
    QTemporaryDir casa;  // the workbooks go to ~/Velinor
    // HOME is set before QApplication is built, so the program's paths under home are taken from
    // this directory.
    qputenv("HOME", casa.path().toLocal8Bit());
    // It must come before QApplication, which reads the platform variable when it is constructed.
    fora_da_tela();
    QApplication app(argc, argv);
    if (argc < 2)
        falha("uso: bench_classe <banco.fdb> [rodadas]");
    const QString arquivo = QString::fromLocal8Bit(argv[1]);
    // atoi gives 0 for text that is not a number, and std::max lifts 0 or a negative count to a
    // single round.
    const int rodadas = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    DialogosTeste dialogos;
    caixas = &dialogos;
    // The hook passed here returns true for every text it is given.
    define_abertura([](const QString&) { return true; });
    // This sets the regular profile, opens the programs' connection through abre_conexao and
    // returns the bench's own connection.
    puro = abre_escola(arquivo);
    QString erro;
    // The current year is taken as the largest year in ano_letivo; it is also stored in the global
    // ano_letivo_atual that the windows read.
    const int atual = valor_unico("select max(nano) from ano_letivo").toInt();
    ano_letivo_atual = qint16(atual);
    // Two classes of the first course this year (the reallocation goes from one to the other), the classes
    // of that course the year before (closed: the first re-enrolled, the second closed again), a class of
    // the second course this year (the re-enrollment's destination).
    const QList<qint32> deste_ano = classes_do_curso(atual, 1), do_ano_antes = classes_do_curso(atual - 1, 1);
    // The reallocation moves a student from classe to outra, the re-enrollment goes from fechada
    // to seguinte, and a_fechar is the class closed again in the last task.
    const qint32 classe = deste_ano[0], outra = deste_ano[1], fechada = do_ano_antes[0],
                 a_fechar = do_ano_antes[1], seguinte = classes_do_curso(atual, 2)[0];

    // --- the result workbook ----------------------------------------------------------------------------
    {
        // Both globals are set before the window is built, so the grade sheet opens on this class.
        codigo_curso_escolhido = classe;
        retorno = "classe";
        FrmFichaNotasFaltas ficha;
        ficha.show();
        // One pass of the event loop lets work queued by show() run before the menu actions are
        // searched.
        QCoreApplication::processEvents();
        QAction* resultado = nullptr;
        // If more than one action has this text, the last one found is used.
        for (QAction* a : ficha.findChildren<QAction*>())
            if (a->text() == "Resultado Final")
                resultado = a;
        if (!resultado)
            falha("a ficha de notas não tem o item Resultado Final");
        // The statements the workbook reads: the first has no parameter and the others take the
        // class code (see the loop that runs them).
        const QStringList leituras = {
            "select nperiodo_curso_classe from sistema where ncodigo = 1",
            "select pc.nano_letivo, c.cnome, cl.cnome, p.cdescricao, pcc.cturno, pcc.cnumero, pcc.csituacao, "
            "pr.cnome, e.cnome, pc.ntipo from periodo_cursos_classes pcc join periodo_cursos pc on pc.ncodigo = "
            "pcc.nperiodo_curso left join cursos c on c.ncodigo = pc.ncurso left join classes cl on cl.ncodigo = "
            "pcc.nclasse left join periodos p on p.ncodigo = pc.nperiodo left join professores pr on pr.ncodigo = "
            "pcc.ntitular and pr.ncodigo > 0 left join escolas e on e.ncodigo = 1 where pcc.ncodigo = ?",
            sql_aulas_da_classe("dpc.ncodigo, d.cnome"),
            "select ac.ncodigo, ac.nchamada, a.cnome, ac.csituacao, f.ntotal_faltas from alunos_classe ac join alunos "
            "a on a.ncodigo = ac.naluno left join faltas_bimestrais f on f.naluno_classe = ac.ncodigo where "
            "ac.nperiodo_curso_classe = ? order by ac.nchamada, a.cnome",
            "select n.naluno_classe, n.ndisciplina_professor_classe, n.cmedia_final, n.cconceito, n.crecuperacao, "
            "n.cconceito_professor, n.cresultado_final from notas_bimestrais n join alunos_classe ac on ac.ncodigo = "
            "n.naluno_classe where ac.nperiodo_curso_classe = ? "
            "plan join (ac index (fk_matricula_classe), n index (fk_notas_matricula))"};
        ResultadoDaClasse lido;
        // The class's result is read once, untimed, so the reference can write the same workbook
        // and caminho_resultado can name the program's file.
        if (!le_resultado_final(classe, lido, &erro))
            falha(erro);
        // The reference writes to its own file, so it never overwrites the file the program writes
        // and checks for.
        const QString copia = casa.filePath("referencia.xlsx");
        Medida m;
        // rodadas + 1 rounds run, and round 0 is not noted (see the r > 0 test), e.g. 5 rounds
        // give 6 runs and 5 pairs.
        for (int r = 0; r <= rodadas; ++r) {
            const double p = cronometra([&] { resultado->trigger(); });
            // The program's run counts only if it showed no message and its workbook exists at the
            // path caminho_resultado gives.
            if (!caixas->mensagens().isEmpty() || !QFileInfo::exists(caminho_resultado(lido)))
                falha("resultado final: " + caixas->mensagens().join(" | "));
            const double ref = cronometra([&] {
                // The class is written into sistema first, so the first statement of leituras
                // reads it back as the program's run does.
                le(puro, "update sistema set nperiodo_curso_classe = " + QString::number(classe));
                for (int i = 0; i < leituras.size(); ++i)
                    le(puro, leituras[i], i == 0 ? QVariantList{} : QVariantList{classe});
                // The reference writes from the data read before the loop, not from the rows its
                // own statements just read.
                if (!grava_planilha_resultado(lido, copia, &erro))
                    falha(erro);
            });
            if (r > 0)
                m.anota(p, ref);
        }
        m.imprime(QString("planilha de resultado final de uma classe, %1 linhas").arg(lido.alunos.size()));
    }

    // --- re-enrollment ------------------------------------------------------------------------------
    {
        // The date typed into the window is day first: "01/02/<year>" is the QDate(atual, 2, 1)
        // the checks and the undo look for.
        const QString data = QString("01/02/%1").arg(atual);
        const QString insere = "insert into alunos_classe (naluno,nperiodo_curso_classe,ddata_matricula,csituacao) "
                               "values (?,?,?,'Cursando')";
        // The undo removes enrollments of seguinte dated 1 February of this year with no cobs,
        // which matches both the window's inserts and the reference's inserts, which set no cobs.
        const auto desfaz = [&] {
            escreve("delete from alunos_classe where nperiodo_curso_classe = ? and ddata_matricula = ? and "
                    "cobs is null",
                    {seguinte, QDate(atual, 2, 1)});
        };
        Medida m;
        int alunos = 0;
        for (int r = 0; r <= rodadas; ++r) {
            // Each round builds a new window, so no state carries over from the round before.
            FrmRematricula w;
            w.show();
            QCoreApplication::processEvents();
            // The choice is queued before the click, because the lookup opens while the click is
            // being handled.
            escolhe_no_proximo(&codigo_curso_escolhido, fechada);
            clica(&w, "Command4");
            w.findChild<QComboBox*>()->setEditText(QString::number(atual));
            escolhe_no_proximo(&codigo_curso_escolhido, seguinte);
            clica(&w, "Command3");
            w.findChild<QLineEdit*>("Text1")->setText(data);
            // Each item's UserRole holds a student code; they are copied so the reference inserts
            // the same students the window inserted.
            auto* lista = w.findChild<QListWidget*>("List1");
            alunos = lista->count();
            QVariantList aprovados;
            for (int i = 0; i < alunos; ++i)
                aprovados << lista->item(i)->data(Qt::UserRole);
            // Only the final click is timed; choosing the classes and the date is outside the
            // measure.
            const double p = cronometra([&] { clica(&w, "Command1"); });
            espera_mensagem("rematrícula", "Ok! Os alunos foram rematriculados com sucesso!");
            // The window must have enrolled exactly as many students as its list showed, and at
            // least one, or the round fails.
            if (conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and ddata_matricula = ? "
                      "and cobs is null",
                      {seguinte, QDate(atual, 2, 1)}) != alunos || alunos == 0)
                falha("a rematrícula não matriculou os alunos aprovados");
            // Undone before the reference, so the bare inserts meet the class as the window met
            // it.
            desfaz();
            // The same: the two classes' courses; then the two classes locked, the approved students of the
            // one and those attending the other read, one insert per student.
            QSqlQuery q(puro);
            // The bare run reads the two classes' courses, locks seguinte and then fechada, reads
            // the approved and attending students, and inserts each approved student.
            const double ref = transacao_pura([&] {
                le(puro, "select periodo_cursos_classes.ncodigo,periodo_cursos.ncurso from periodo_cursos_classes,"
                         "periodo_cursos where periodo_cursos_classes.nperiodo_curso = periodo_cursos.ncodigo and "
                         "periodo_cursos_classes.ncodigo in (?, ?)",
                   {fechada, seguinte});
                trava_pura(seguinte);
                trava_pura(fechada);
                le(puro, "select naluno from alunos_classe where nperiodo_curso_classe = " + QString::number(fechada) +
                             " and csituacao = ?",
                   {"Aprovado"});
                le(puro, "select naluno from alunos_classe where nperiodo_curso_classe = " +
                             QString::number(seguinte) + " and csituacao = ?",
                   {"Cursando"});
                // Each insert prepared, as the program sends it.
                for (const QVariant& aluno : aprovados) {
                    // Preparing inside the loop makes each insert pay its own prepare.
                    if (!q.prepare(insere))
                        falha(q.lastError().text());
                    q.addBindValue(aluno);
                    q.addBindValue(seguinte);
                    q.addBindValue(QDate(atual, 2, 1));
                    if (!q.exec())
                        falha(q.lastError().text());
                }
            });
            // Undone again, so the next round and the later tasks start from the same rows.
            desfaz();
            if (r > 0)
                m.anota(p, ref);
        }
        m.imprime(QString("rematricular uma classe, %1 linhas").arg(alunos));
    }

    // --- reallocation, the year's list of reallocations, the undo ----------------------------------------
    {
        // The moved enrollment is the lowest-code one still "Cursando" in classe; each round moves
        // the same enrollment, since the undo sets it back.
        const qint32 matricula =
            valor_unico("select min(ncodigo) from alunos_classe where nperiodo_curso_classe = ? and csituacao = "
                        "'Cursando'",
                        {classe})
                .toInt();
        const QString antiga = QString::number(matricula), destino = QString::number(outra);
        // The number of grade rows of that enrollment, the rows copied by each move, shown in the
        // line's name.
        const int aulas = conta("select count(*) from notas_bimestrais where naluno_classe = ?", {matricula});
        Medida move, lista, desfaz;
        int remanejados = 0;
        for (int r = 0; r <= rodadas; ++r) {
            double p_move, p_lista, p_desfaz;
            {
                FrmRemanejamento w;
                w.show();
                QCoreApplication::processEvents();
                // Three lookups open in turn, one per button: the class, the student's enrollment
                // and the destination class, so their choices are queued in that order.
                escolhe_no_proximo(&codigo_curso_escolhido, classe);
                clica(&w, "Command1");
                escolhe_no_proximo(&codigo_aluno_escolhido, matricula);
                clica(&w, "Command2");
                escolhe_no_proximo(&codigo_curso_escolhido, outra);
                clica(&w, "Command3");
                p_move = cronometra([&] { clica(&w, "Command4"); });
                espera_mensagem("remanejamento", "Ok! este aluno foi remanejado com sucesso!");
            }
            {
                // Held in a unique_ptr so that building and showing it can sit inside the timed
                // lambda while the window stays usable afterwards.
                std::unique_ptr<FrmDesfazRemanejamento> u;
                // The list's time covers the construction, show() and one pass of the event loop.
                p_lista = cronometra([&] {
                    u = std::make_unique<FrmDesfazRemanejamento>();
                    u->show();
                    QCoreApplication::processEvents();
                });
                auto* g = u->findChild<QTableWidget*>("Grid1");
                remanejados = 0;
                for (int l = primeira_linha(g); l < g->rowCount(); ++l)
                    remanejados += codigo_da_linha(g, l) != 0;
                const int linha = linha_do_codigo(g, matricula);
                if (linha < 0)
                    falha("o aluno remanejado não está na lista de remanejados");
                g->setCurrentCell(linha, 1);
                // The undo acts on the current row, which was set to the moved enrollment's row
                // just before.
                p_desfaz = cronometra([&] { clica(u.get(), "Command2"); });
                // The undo counts only if no message appeared and the old enrollment is back to
                // "Cursando".
                if (!caixas->mensagens().isEmpty() ||
                    valor_unico("select csituacao from alunos_classe where ncodigo = ?", {matricula}).toString() !=
                        "Cursando")
                    falha("o remanejamento não foi desfeito: " + caixas->mensagens().join(" | "));
            }
            // The same statements bare: the checks, the move in one transaction; the list; the undo.
            qint32 nova = 0;
            // The move's reference times the two checks outside the transaction plus the whole
            // transaction; the inner transacao_pura's own return value is not used.
            const double ref_move = cronometra([&] {
                le(puro, "select nperiodo_curso from periodo_cursos_classes where ncodigo in (" +
                             QString::number(classe) + "," + destino + ")");
                le(puro, "select count(*),(select count(*) from disciplinas_professores_classes o where "
                         "o.nperiodo_curso_classe = " + QString::number(classe) + " and o.ndisciplina in (select "
                         "d.ndisciplina from disciplinas_professores_classes d where d.nperiodo_curso_classe = " +
                             destino + " plan (d index (fk_aulas_classe)))) from disciplinas_professores_classes "
                                       "where nperiodo_curso_classe = " + QString::number(classe));
                transacao_pura([&] {
                    travas_do_movimento_puras(antiga, classe, destino.toInt());
                    QSqlQuery q(puro);
                    q.setForwardOnly(true);
                    // The old enrollment must still be "Cursando"; if the row is not found, the
                    // run ends.
                    if (!q.exec("select naluno,ddata_matricula from alunos_classe where ncodigo = " + antiga +
                                " and csituacao = 'Cursando'") ||
                        !q.next())
                        falha("remanejamento puro: " + q.lastError().text());
                    const QVariantList aluno_e_data{q.value(0), q.value(1)};
                    // finish() releases the select's cursor before q is prepared again for the
                    // insert.
                    q.finish();
                    le(puro, "update alunos_classe set csituacao = 'Remanejado' where ncodigo = " + antiga);
                    // The block inserts the new enrollment into destino and returns its code
                    // through suspend, which q.next() then reads.
                    q.prepare("execute block (aluno integer = ?, data date = ?) returns (ncodigo integer) as begin "
                              "insert into alunos_classe(naluno,nperiodo_curso_classe,ddata_matricula,csituacao,cobs) "
                              "values (:aluno," + destino + ",:data,'Cursando',' ') returning ncodigo into :ncodigo; "
                              "suspend; end");
                    q.addBindValue(aluno_e_data[0]);
                    q.addBindValue(aluno_e_data[1]);
                    if (!q.exec() || !q.next())
                        falha("remanejamento puro: " + q.lastError().text());
                    // The new enrollment's code, used by the grade and absence copies and later by
                    // the bare undo.
                    nova = q.value(0).toInt();
                    q.finish();
                    const QString n = QString::number(nova);
                    // Grades are copied to the destination lesson of the same discipline. When a
                    // discipline has several lessons in a class, the two counts pair them by rank:
                    // the old lesson with k lower-coded lessons of its discipline in its class
                    // meets the new lesson with k lower-coded ones in destino, e.g. k = 0 pairs
                    // the first of each.
                    le(puro, "insert into notas_bimestrais(naluno_classe,ndisciplina_professor_classe,cconceito,"
                             "cmedia_pb,cmedia_sb,cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,crecuperacao,"
                             "cmedia_final) select " + n + ",d.ncodigo,coalesce(n.cconceito,''),"
                             "coalesce(n.cmedia_pb,''),coalesce(n.cmedia_sb,''),coalesce(n.cmedia_tb,''),"
                             "coalesce(n.cmedia_qb,''),coalesce(n.ctotal_de_pontos,''),coalesce(n.cmedia,''),"
                             "coalesce(n.crecuperacao,''),coalesce(n.cmedia_final,'') from notas_bimestrais n "
                             "join disciplinas_professores_classes o on o.ncodigo = n.ndisciplina_professor_classe "
                             "join disciplinas_professores_classes d on d.nperiodo_curso_classe = " + destino +
                             " and d.ndisciplina = o.ndisciplina where n.naluno_classe = " + antiga +
                             " and (select count(*) from disciplinas_professores_classes x where "
                             "x.nperiodo_curso_classe = d.nperiodo_curso_classe and x.ndisciplina = d.ndisciplina "
                             "and x.ncodigo < d.ncodigo plan (x index (fk_aulas_classe))) = (select count(*) from "
                             "disciplinas_professores_classes y where y.nperiodo_curso_classe = "
                             "o.nperiodo_curso_classe and y.ndisciplina = o.ndisciplina and y.ncodigo < o.ncodigo "
                             "plan (y index (fk_aulas_classe)))"
                             " plan join (n index (fk_notas_matricula), o index (pk_aulas), d index (fk_aulas_classe))");
                    // Every absence row of the old enrollment is copied under the new code.
                    le(puro, "insert into faltas_bimestrais(naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                             "ntotal_faltas) select " + n + ",nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas "
                             "from faltas_bimestrais where naluno_classe = " + antiga);
                });
            });
            // The same statement the list window runs for the current year, built once outside the
            // timing.
            const QString lista_do_ano = FrmDesfazRemanejamento::comando(qint16(atual));
            const double ref_lista = cronometra([&] { le(puro, lista_do_ano); });
            // The bare undo locks the classes of both enrollments, deletes the new one and puts
            // the old one back; the list read that follows counts too, because the window shows
            // the list again.
            const double ref_desfaz = transacao_pura([&] {
                travas_do_movimento_puras(antiga + "," + QString::number(nova), classe, destino.toInt());
                le(puro, "delete from alunos_classe where ncodigo = " + QString::number(nova));
                le(puro, "update alunos_classe set csituacao =  'Cursando' where ncodigo = " + antiga);
            }) + cronometra([&] { le(puro, lista_do_ano); });
            if (r > 0) {
                move.anota(p_move, ref_move);
                lista.anota(p_lista, ref_lista);
                desfaz.anota(p_desfaz, ref_desfaz);
            }
        }
        move.imprime(QString("remanejar um aluno com suas notas, %1 aulas").arg(aulas));
        lista.imprime(QString("abrir a lista de remanejados do ano, %1 linhas").arg(remanejados));
        desfaz.imprime(QString("desfazer um remanejamento (e a lista mostrada de novo), %1 linhas").arg(remanejados));
    }

    // --- promotion and its undo ------------------------------------------------------------------------
    {
        // All enrollments of the class, in any state, are counted for the line's name.
        const int alunos = conta("select count(*) from alunos_classe where nperiodo_curso_classe = ?", {classe});
        const QString c = QString::number(classe);
        // One promotion window serves every round, so its grid is the same across rounds.
        FrmPromocao w;
        w.show();
        QCoreApplication::processEvents();
        auto* g = w.findChild<QTableWidget*>("Grid1");
        Medida promove, desfaz;
        for (int r = 0; r <= rodadas; ++r) {
            // The row is looked up again each round, in case the grid was filled anew by the round
            // before.
            const int linha = linha_do_codigo(g, classe);
            if (linha < 0)
                falha("a classe não está na lista da promoção");
            g->setCurrentCell(linha, 1);
            // The window's methods are called directly, with no button click.
            const double p = cronometra([&] { w.promove(); });
            // After promoting, at least one enrollment must be "Aprovado"; after the undo, none
            // may be.
            if (conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and csituacao = 'Aprovado'",
                      {classe}) == 0)
                falha("a promoção não aprovou os alunos");
            const double p_desfaz = cronometra([&] { w.desfaz_promocao(); });
            if (!caixas->mensagens().isEmpty() ||
                conta("select count(*) from alunos_classe where nperiodo_curso_classe = ? and csituacao = 'Aprovado'",
                      {classe}) != 0)
                falha("a promoção não foi desfeita: " + caixas->mensagens().join(" | "));
            // The class locked, its enrollments and its state changed, its state read back for its row.
            const QString situacao = "select csituacao from periodo_cursos_classes where ncodigo = " + c;
            // The bare promotion locks the class, approves its attending enrollments and marks it
            // "Finalizada"; then its state is read outside the transaction.
            const double ref = transacao_pura([&] {
                trava_pura(classe);
                le(puro, "update alunos_classe set csituacao = 'Aprovado' where csituacao = 'Cursando' and "
                         "nperiodo_curso_classe =" + c);
                le(puro, "update periodo_cursos_classes set csituacao = ? where ncodigo = " + c, {"Finalizada"});
            }) + cronometra([&] { le(puro, situacao); });
            // A class that opens is "Em andamento" before its enrollments are "Cursando" again, as the
            // program (and the schema's rule) has it.
            const double ref_desfaz = transacao_pura([&] {
                trava_pura(classe);
                le(puro, "update periodo_cursos_classes set csituacao = ? where ncodigo = " + c, {"Em andamento"});
                le(puro, "update alunos_classe set csituacao = 'Cursando' where csituacao = 'Aprovado' and "
                         "nperiodo_curso_classe =" + c);
            }) + cronometra([&] { le(puro, situacao); });
            if (r > 0) {
                promove.anota(p, ref);
                desfaz.anota(p_desfaz, ref_desfaz);
            }
        }
        promove.imprime(QString("promover uma classe, %1 linhas").arg(alunos));
        desfaz.imprime(QString("desfazer a promoção de uma classe, %1 linhas").arg(alunos));
    }

    // --- closing a class in the grade sheet ---------------------------------------------------------------
    {
        // Counted once for the line's name; it is the class closed and reopened in every round.
        const int alunos = conta("select count(*) from alunos_classe where nperiodo_curso_classe = ?", {a_fechar});
        const auto reabre = [&] {
            le(puro, "update periodo_cursos_classes set csituacao = 'Em andamento' where ncodigo = " +
                         QString::number(a_fechar));
        };
        Medida m;
        for (int r = 0; r <= rodadas; ++r) {
            // Reopened before each round, so the grade sheet meets an open class even after the
            // bare close of the round before.
            reabre();
            codigo_curso_escolhido = a_fechar;
            retorno = "classe";
            double p = 0;
            {
                FrmFichaNotasFaltas ficha;
                ficha.show();
                QCoreApplication::processEvents();
                p = cronometra([&] { clica(&ficha, "Finalizar"); });
            }
            espera_mensagem("finalizar a classe", "Classe finalizada com sucesso!");
            // Reopened again, so the bare close acts on an open class as the window did.
            reabre();
            const double ref = transacao_pura([&] {
                trava_pura(a_fechar);
                // The reference reads how many enrollments are still "Cursando" before it marks
                // the class "Finalizada".
                le(puro, "select count(*) from alunos_classe where nperiodo_curso_classe =" +
                             QString::number(a_fechar) + " and csituacao ='Cursando'");
                le(puro, "update periodo_cursos_classes set csituacao = ? where ncodigo = " + QString::number(a_fechar),
                   {"Finalizada"});
            });
            if (r > 0)
                m.anota(p, ref);
        }
        m.imprime(QString("finalizar uma classe na ficha de notas, %1 linhas").arg(alunos));
    }

    // Any message left after the tasks ends the run with failure, even when every task passed its
    // own check.
    if (!caixas->mensagens().isEmpty())
        falha("mensagens durante as medidas: " + caixas->mensagens().join(" | "));
    return 0;
}
