#include "frm_remanejamento.h"
#include "consultas.h"
#include "turma.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
QString n(int valor) { return QString::number(valor); }
}

// --- the reallocation ------------------------------------------------------------------------------

FrmRemanejamento::FrmRemanejamento(QWidget* pai)
    : JanelaMovimento(pai, "FrmRemanejamento", "Remanejamento de alunos", "Remanejamento de alunos")
{
    Text1 = linha_de_escolha("Curso", "Text1", "Command1", [this] { escolhe_origem(); });
    Text2 = linha_de_escolha("Aluno", "Text2", "Command2", [this] { escolhe_aluno(); });
    Text3 = linha_de_escolha("Curso", "Text3", "Command3", [this] { escolhe_destino(); });
    Command4 = botao_de_acao("&Remanejar", "Command4");
    Command5 = botao_de_acao("&Sair", "Command5");
    connect(Command4, &QPushButton::clicked, this, [this] { remaneja(); });
    // Sair is the cancel button: Esc closes the window as well.
    connect(Command5, &QPushButton::clicked, this, &QDialog::reject);
    termina_montagem();
}

void FrmRemanejamento::escolhe_origem()
{
    escolhe_com<FrmConsultaCursosClassesDoAno>(this, codigo_curso_escolhido, Text1);
    codigo_origem = Text1->text().isEmpty() ? 0 : codigo_curso_escolhido;
}

// Lists the enrollments of the class of the latest class lookup (the origin, when the rows are filled
// from the top).
void FrmRemanejamento::escolhe_aluno() { escolhe_matricula(Text2); }

// The destination stays in codigo_curso_escolhido.
void FrmRemanejamento::escolhe_destino() { escolhe_com<FrmConsultaCursosClassesDoAno>(this, codigo_curso_escolhido, Text3); }

bool FrmRemanejamento::analisa_dados()
{
    const QString origem = n(codigo_origem), destino = n(codigo_curso_escolhido);
    if (codigo_origem == codigo_curso_escolhido) {
        mensagem("O curso de origem é o mesmo que o de destino!");
        return false;
    }

    if (!matricula_.cursando()) {
        mensagem("Este aluno não pode ser remanejado!");
        return false;
    }

    comando_sql = "select nperiodo_curso from periodo_cursos_classes where ncodigo in (" + origem + "," + destino + ")";
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return false;
    const bool mesmo_curso = registros.RecordCount() == 2 && !registros.campo(0, 0).isNull() &&
                             registros.campo(0, 0) == registros.campo(1, 0);
    registros.fecha();
    if (!mesmo_curso) {
        mensagem("Os cursos devem ser iguais!");
        return false;
    }

    // Every lesson of the origin must have its subject among the lessons of the destination (those of the
    // destination read through the class's index, never every lesson of the subject).
    comando_sql = "select count(*),(select count(*) from disciplinas_professores_classes o where "
                  "o.nperiodo_curso_classe = " + origem + " and o.ndisciplina in (select d.ndisciplina from "
                  "disciplinas_professores_classes d where d.nperiodo_curso_classe = " + destino +
                  " plan (d index (fk_aulas_classe)))) "
                  "from disciplinas_professores_classes where nperiodo_curso_classe = " + origem;
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return false;
    const bool compativeis = registros.campo(0, 0).toInt() == registros.campo(0, 1).toInt();
    registros.fecha();
    if (!compativeis) {
        mensagem("As matérias do curso de origem não são compativeis com as matérias do curso de destino!");
        return false;
    }
    return true;
}

void FrmRemanejamento::remaneja()
{
    if (!escolhas_preenchidas() || !analisa_dados() || !grava_remanejamento())
        return;
    mensagem("Ok! este aluno foi remanejado com sucesso!");
    accept();
}

bool FrmRemanejamento::grava_remanejamento()
{
    const QString antiga = n(matricula_.codigo), destino = n(codigo_curso_escolhido);
    // Under the locks of the class the student leaves and of the one he enters, taken first.
    const bool gravou = transacao_das_matriculas({matricula_.codigo}, {codigo_curso_escolhido}, [&] {
        // Only the enrollment as it was when picked moves: another desktop may have moved the student
        // meanwhile.
        comando_sql = "update alunos_classe set csituacao = 'Remanejado' where ncodigo = " + antiga +
                      " and rdb$record_version = ?";
        if (!executa_sobre_o_mostrado(comando_sql, {matricula_.versao}))
            return false;
        comando_sql = "select naluno,ddata_matricula from alunos_classe where ncodigo = " + antiga;
        if (!registros.abre(comando_sql))
            return false;
        const QVariant aluno = registros.campo(0, 0), data = registros.campo(0, 1);

        // The new enrollment's key is taken first, so that its insert runs as a statement whose refusal
        // (a destination class no longer in progress) comes back with the database's reason.
        comando_sql = "select gen_id(codigo_alunos_classe, 1) from rdb$database";
        if (!registros.abre(comando_sql) || registros.vazio())
            return false;
        const QString nova = registros.campo(0, 0).toString();
        registros.fecha();
        comando_sql = "insert into alunos_classe(ncodigo,naluno,nperiodo_curso_classe,ddata_matricula,csituacao,"
                      "cobs) values (" + nova + ",?," + destino + ",?,'Cursando',' ')";
        if (!executa_comando(comando_sql, {aluno, data}))
            return false;

        // Each grade row goes to the destination's lesson of the same subject; when a class has several
        // lessons of one subject they pair in the order of their codes. The plans are named: the student's
        // grades, then the lessons of the two classes, never every lesson of a subject in the school.
        comando_sql =
            "insert into notas_bimestrais(naluno_classe,ndisciplina_professor_classe,cconceito,cmedia_pb,"
            "cmedia_sb,cmedia_tb,cmedia_qb,ctotal_de_pontos,cmedia,crecuperacao,cmedia_final) "
            "select " + nova + ",d.ncodigo,coalesce(n.cconceito,''),coalesce(n.cmedia_pb,''),"
            "coalesce(n.cmedia_sb,''),coalesce(n.cmedia_tb,''),coalesce(n.cmedia_qb,''),"
            "coalesce(n.ctotal_de_pontos,''),coalesce(n.cmedia,''),coalesce(n.crecuperacao,''),"
            "coalesce(n.cmedia_final,'') "
            "from notas_bimestrais n "
            "join disciplinas_professores_classes o on o.ncodigo = n.ndisciplina_professor_classe "
            "join disciplinas_professores_classes d on d.nperiodo_curso_classe = " + destino +
            " and d.ndisciplina = o.ndisciplina "
            "where n.naluno_classe = " + antiga +
            " and (select count(*) from disciplinas_professores_classes x where x.nperiodo_curso_classe = "
            "d.nperiodo_curso_classe and x.ndisciplina = d.ndisciplina and x.ncodigo < d.ncodigo "
            "plan (x index (fk_aulas_classe))) = "
            "(select count(*) from disciplinas_professores_classes y where y.nperiodo_curso_classe = "
            "o.nperiodo_curso_classe and y.ndisciplina = o.ndisciplina and y.ncodigo < o.ncodigo "
            "plan (y index (fk_aulas_classe))) "
            "plan join (n index (fk_notas_matricula), o index (pk_aulas), d index (fk_aulas_classe))";
        if (!executa_comando(comando_sql))
            return false;

        comando_sql = "insert into faltas_bimestrais(naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                      "ntotal_faltas) select " + nova + ",nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,ntotal_faltas "
                      "from faltas_bimestrais where naluno_classe = " + antiga;
        return executa_comando(comando_sql);
    });
    registros.fecha();
    if (!gravou) {
        avisa_falha_movimento("remanejar o aluno");
        rele_matricula();
    }
    return gravou;
}

// --- the list of reallocations and the undo ---------------------------------------------------------

FrmDesfazRemanejamento::FrmDesfazRemanejamento(QWidget* pai)
    : JanelaDesfaz(pai, "FrmDesfazRemanejamento", "Relação de alunos remanejados", "Alunos remanejados",
                   3000 + 4100 + 4100)
{
    recarrega();
}

// The reallocated enrollments of the selected year, of every student type, each beside the enrollment
// that the move made: the first enrollment of the student in the same course of the year, made after the
// reallocated one, that is not itself "Remanejado" (a student moved A to B to C shows C on both rows).
// Read from the reallocated enrollments themselves, through the index of the enrollments' situation, up
// to their classes and courses of the year: what is read grows with the reallocations made, not with the
// enrollments of the year or of the school. Each student's enrollments are read through his index (the
// plan is named: the optimizer would otherwise read every enrollment of the school), in the order of the
// enrollments' codes.
QString FrmDesfazRemanejamento::comando(qint16 ano)
{
    return
        "select r.ncodigo,a.ncodigo,a.cnome,c.cnome||'-'||cl.cnome||'-'||p.cdescricao,"
        "o.ncodigo,oc.cnome||'-'||ocl.cnome||'-'||op.cdescricao,r.rdb$record_version,o.rdb$record_version "
        "from alunos_classe r "
        "join alunos a on a.ncodigo = r.naluno "
        "join periodo_cursos_classes t on t.ncodigo = r.nperiodo_curso_classe "
        "join periodo_cursos pc on pc.ncodigo = t.nperiodo_curso "
        "join cursos c on c.ncodigo = pc.ncurso "
        "join classes cl on cl.ncodigo = t.nclasse "
        "join periodos p on p.ncodigo = pc.nperiodo "
        "left join alunos_classe o on o.ncodigo = (select min(x.ncodigo) from alunos_classe x "
        "join periodo_cursos_classes xt on xt.ncodigo = x.nperiodo_curso_classe where x.naluno = r.naluno "
        "and xt.nperiodo_curso = t.nperiodo_curso and x.csituacao <> 'Remanejado' and x.ncodigo > r.ncodigo "
        "plan join (x index (fk_matricula_aluno), xt index (pk_periodo_cursos_classes))) "
        "left join periodo_cursos_classes ot on ot.ncodigo = o.nperiodo_curso_classe "
        "left join periodo_cursos opc on opc.ncodigo = ot.nperiodo_curso "
        "left join cursos oc on oc.ncodigo = opc.ncurso "
        "left join classes ocl on ocl.ncodigo = ot.nclasse "
        "left join periodos op on op.ncodigo = opc.nperiodo "
        "where r.csituacao = 'Remanejado' and pc.nano_letivo = " + n(ano) +
        " plan join (join (join (join (join (join (join (r index (ix_alunos_classe_situacao), "
        "t index (pk_periodo_cursos_classes), pc index (pk_periodo_cursos), a index (pk_alunos), "
        "c index (pk_cursos), cl index (pk_classes), p index (pk_periodos)), o index (pk_alunos_classe)), "
        "ot index (pk_periodo_cursos_classes)), opc index (pk_periodo_cursos)), oc index (pk_cursos)), "
        "ocl index (pk_classes)), op index (pk_periodos)) order by r.ncodigo";
}

void FrmDesfazRemanejamento::mostra_remanejados()
{
    comando_sql = comando(ano_letivo_atual);
    const bool ok = leu_ou_avisa(registros.abre(comando_sql));
    preenche_grade(Grid1, ok ? registros.linhas() : QVector<QVariantList>{},
                   {{"", "", "Aluno", "Curso de origem", "", "Curso de destino"},
                    {0, 0, 3000, 4100, 0, 4100, 0, 0},
                    LINHAS_LISTA});
    registros.fecha();
    acerta_colunas(Grid1, {});
}

void FrmDesfazRemanejamento::estorna()
{
    const int linha = Grid1->currentRow();
    const qint32 remanejada = codigo_da_linha(Grid1);
    if (remanejada == 0)
        return;
    const qint32 outra = qint32(texto_da_celula(Grid1, linha, COL_OUTRA).toInt());
    if (!pergunta("Deseja realmente desfazer o remanejamento do aluno(a) " + texto_da_celula(Grid1, linha, COL_NOME) +
                  "?"))
        return;
    if (!pergunta("Se você realizar este processo, as notas e faltas que estavam lançadas no curso atual do aluno "
                  "não serão transferidas para o curso de origem. Deseja assim mesmo realizar este processo?"))
        return;
    // The enrollment the move made goes with its grades and absences; the old one is back as it was. Both
    // only as the list showed them: a student moved again meanwhile keeps what the other desktop did. Under
    // the locks of both classes, taken first.
    const auto passos = [&] {
        if (outra != 0) {
            comando_sql = "delete from alunos_classe where ncodigo = " + n(outra) + " and rdb$record_version = ?";
            if (!executa_sobre_o_mostrado(comando_sql, {versao_da_linha(Grid1, COL_VERSAO_OUTRA, linha)}))
                return false;
        }
        comando_sql = "update alunos_classe set csituacao =  'Cursando' where ncodigo = " + n(remanejada) +
                      " and rdb$record_version = ?";
        return executa_sobre_o_mostrado(comando_sql, {versao_da_linha(Grid1, COL_VERSAO, linha)});
    };
    // The list shows what is stored, then the clerk is told why nothing was written (an exemption or a
    // transfer that still refers to the new enrollment keeps it: the database's own message says so).
    const QString contexto = nada_do_movimento("desfazer o remanejamento");
    const auto escrita = [&] { return transacao_das_matriculas({remanejada, outra}, {}, passos); };
    if (grava_sobre_o_mostrado(escrita, [this] { recarrega(); }, contexto, contexto))
        recarrega();
}
