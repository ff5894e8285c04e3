/*
 * Re-enrolls the approved students of a finalized class into a class of another course, in the
 * chosen destination year. The origin comes from the class lookup and is kept only when its
 * situation is "Finalizada"; its "Aprovado" students then fill a list, each ticked. The
 * destination lookup runs with ano_letivo_atual briefly set to the year in the combo, and any
 * change of that year clears the destination. Rematricular checks the fields, the date's year and
 * that the courses differ. It then inserts "Cursando" enrollments for the ticked students in one
 * transaction over both classes, re-checking the origin against what was shown, and reloads the
 * origin if the write is refused.
 */
#include "frm_rematricula.h"
#include "consultas.h"
#include "lancamentos.h"
#include "nucleo/banco.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/perfil.h"
#include "turma.h"
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {
// The list and its grid cells both derive from this: 8400 / 3 = 2800 twips per cell, so three name
// columns fit side by side before the list wraps.
constexpr int LARGURA_LISTA = 8400;  // twips; three columns of names
}

// Traces: "  2024x" skips two blanks and reads 2024; "40000" returns 0 once 40000 passes 32767;
// "abc" and "" return 0.
qint16 ano_do_texto(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto[i] == ' ')
        ++i;
    qint64 numero = 0;
    int digitos = 0;
    // The ASCII test stops at digits of other scripts, which isDigit accepts but digitValue would
    // turn into a year.
    for (; i < texto.size() && texto[i].isDigit() && texto[i].unicode() < 128; ++i, ++digitos) {
        numero = numero * 10 + texto[i].digitValue();
        // Checked after each digit, so the value is at most 32767 * 10 + 9 before the function
        // leaves, well inside qint64.
        if (numero > 32767)
            return 0;
    }
    return digitos == 0 ? 0 : qint16(numero);
}

FrmRematricula::FrmRematricula(QWidget* pai) : QDialog(pai)
{
    auto* l = monta_janela(this, "FrmRematricula", "Rematricula");
    auto* campos = new QGridLayout;
    TextCurso = campo_texto(campos, 0, "Curso de origem", "TextCurso", 0);
    TextCurso->setReadOnly(true);
    Command4 = botao(this, "...", "Command4");
    campos->addWidget(Command4, 0, 2);

    Combo2 = new QComboBox(this);
    Combo2->setObjectName("Combo2");
    Combo2->setEditable(true);
    Combo2->setInsertPolicy(QComboBox::NoInsert);
    auto* rotulo_ano = rotulo(this, "Ano de destino");
    rotulo_ano->setBuddy(Combo2);
    campos->addWidget(rotulo_ano, 1, 0);
    campos->addWidget(Combo2, 1, 1);

    Textmu1 = campo_texto(campos, 2, "Curso de destino", "Textmu1", 0);
    Textmu1->setReadOnly(true);
    Command3 = botao(this, "...", "Command3");
    campos->addWidget(Command3, 2, 2);

    Text1 = campo_texto(campos, 3, "Data da matricula", "Text1", 30);
    l->addLayout(campos);

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setFlow(QListView::TopToBottom);
    List1->setWrapping(true);
    List1->setResizeMode(QListView::Adjust);
    List1->setUniformItemSizes(true);
    List1->setFixedSize(twips(LARGURA_LISTA), twips(3600));
    // Cells are a third of the list wide, so with top-to-bottom flow and wrapping the names fill
    // three columns.
    List1->setGridSize(QSize(twips(LARGURA_LISTA / 3) - 2, List1->fontMetrics().height() + 6));
    l->addWidget(List1);

    Command1 = botao(this, "&Rematricular", "Command1");
    Command2 = botao(this, "&Sair", "Command2");
    linha_de_botoes(l, {Command1, Command2});
    Combo2->setMinimumWidth(twips(1500));
    Text1->setMaximumWidth(twips(1500));
    for (QLineEdit* caixa : {TextCurso, Textmu1})
        caixa->setMinimumWidth(twips(6000));
    for (QPushButton* b : {Command4, Command3})
        b->setFixedWidth(twips(500));

    // The destination years: the selected year and the later ones, none chosen at first.
    comando_sql = "select nano from ano_letivo where nano >= " + QString::number(ano_letivo_atual);
    leu_ou_avisa(registros.abre(comando_sql));
    for (const QVariantList& linha : registros.linhas())
        Combo2->addItem(linha.value(0).toString());
    registros.fecha();
    // With no index and an empty edit text, verifica_rematricula refuses until a year is chosen or
    // typed.
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText("");

    instala_mascara(Text1, CampoData);
    seleciona_ao_entrar(this);
    OpcoesTeclas teclas;
    // F12 in either class box opens the same lookup as its "..." button; other boxes ignore it.
    teclas.f12 = [this](QWidget* foco) {
        if (foco == TextCurso)
            escolhe_origem();
        else if (foco == Textmu1)
            escolhe_destino();
    };
    instala_teclas(this, teclas);

    connect(Command4, &QPushButton::clicked, this, [this] { escolhe_origem(); });
    connect(Command3, &QPushButton::clicked, this, [this] { escolhe_destino(); });
    // A destination class belongs to one year: another year, chosen or typed, drops it.
    connect(Combo2, &QComboBox::activated, this, [this] { limpa_destino(); });
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { limpa_destino(); });
    connect(Command1, &QPushButton::clicked, this, [this] { rematricula(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmRematricula::limpa_destino()
{
    Textmu1->clear();
    ncurso_destino = 0;
}

void FrmRematricula::escolhe_origem()
{
    abre_janela<FrmConsultaCursosClassesDoAno>(this);
    // The lookup leaves its choice in the shared globals; they are copied at once, before any
    // other code can overwrite them.
    const qint32 classe = codigo_curso_escolhido;
    const QString texto = retorno;
    // A cancelled or refused choice keeps the origin chosen before, with its students.
    if (classe == 0)
        return;
    comando_sql = "select csituacao from periodo_cursos_classes where ncodigo = " + QString::number(classe);
    if (!leu_ou_avisa(registros.abre(comando_sql)))
        return;
    // An empty result gives a null situation, which differs from "Finalizada" and so gets the
    // refusal message.
    const QString situacao = registros.vazio() ? QString() : registros.campo(0, 0).toString();
    registros.fecha();
    if (situacao != "Finalizada") {
        mensagem("O curso informado ainda não foi finalizado. Verifique!", " Velinor");
        return;
    }
    // Set only after the check, because mostra_aprovados and rematricula read it as an accepted
    // origin.
    ncurso_origem = classe;
    TextCurso->setText(texto);
    mostra_aprovados();
}

// The list shows the approved students of the origin in the box, each ticked.
void FrmRematricula::mostra_aprovados()
{
    // Cleared first so that students of an earlier origin do not stay in the list.
    List1->clear();
    comando_sql = "select alunos.ncodigo,alunos.cnome,alunos_classe.csituacao from alunos_classe,alunos,"
                  "periodo_cursos_classes where alunos_classe.naluno = alunos.ncodigo and "
                  "alunos_classe.nperiodo_curso_classe = periodo_cursos_classes.ncodigo and "
                  "periodo_cursos_classes.ncodigo = " +
                  QString::number(ncurso_origem);
    leu_ou_avisa(registros.abre(comando_sql));
    for (const QVariantList& linha : registros.linhas()) {
        // The situation is filtered here rather than in SQL; only "Aprovado" rows become items.
        if (linha.value(2).toString() != "Aprovado")
            continue;
        auto* item = new QListWidgetItem(linha.value(1).toString(), List1);
        // The student code kept in UserRole is what rematricula compares and inserts; the shown
        // name is only used in messages.
        item->setData(Qt::UserRole, linha.value(0));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
    }
    registros.fecha();
}

void FrmRematricula::escolhe_destino()
{
    // The lookup lists the classes of the year in the destination box.
    const qint16 ano_salvo = ano_letivo_atual;
    // The global is changed only around the lookup and restored next, so later windows still see
    // the selected year.
    ano_letivo_atual = ano_do_texto(Combo2->currentText());
    abre_janela<FrmConsultaCursosClassesDoAno>(this);
    ncurso_destino = codigo_curso_escolhido;
    ano_letivo_atual = ano_salvo;
    if (!retorno.isEmpty() && ncurso_destino != 0)
        Textmu1->setText(retorno);
}

bool FrmRematricula::verifica_rematricula()
{
    // The codes are zero until chosen, and ncurso_destino also goes back to zero whenever the year
    // changes.
    if (Text1->text().isEmpty() || Combo2->currentText().isEmpty() || TextCurso->text().isEmpty() ||
        ncurso_origem == 0 || ncurso_destino == 0) {
        mensagem("Verifique se todos os campos foram preenchidos!", "Velinor");
        return false;
    }
    const auto data = le_data(Text1);
    // A failed date read stops here without a message of its own.
    if (!data)
        return false;
    // Example: 10/02/2025 with "2025" in the combo passes; with "2024" it is refused.
    if (data->year() != ano_do_texto(Combo2->currentText())) {
        mensagem("O ano da data deve ser o mesmo do ano de destino!", "Velinor");
        return false;
    }
    comando_sql = "select periodo_cursos_classes.ncodigo,periodo_cursos.ncurso from periodo_cursos_classes,"
                  "periodo_cursos where periodo_cursos_classes.nperiodo_curso = periodo_cursos.ncodigo and "
                  "periodo_cursos_classes.ncodigo in (" +
                  QString::number(ncurso_origem) + "," + QString::number(ncurso_destino) + ")";
    // A failed read is handled with trata_erro here and stops the re-enrollment.
    if (!registros.abre(comando_sql)) {
        trata_erro(registros.erro());
        return false;
    }
    // The two starting values differ, so an unmatched code can never look like the same course.
    // Choosing one class as both origin and destination matches both on the same row and is
    // refused.
    int curso_origem = -1, curso_destino = -2;
    for (const QVariantList& linha : registros.linhas()) {
        if (linha.value(0).toInt() == ncurso_origem)
            curso_origem = linha.value(1).toInt();
        if (linha.value(0).toInt() == ncurso_destino)
            curso_destino = linha.value(1).toInt();
    }
    registros.fecha();
    if (curso_origem == curso_destino) {
        mensagem("O curso de destino é o mesmo que o curso de origem. Verifique!", "Velinor");
        return false;
    }
    return true;
}

void FrmRematricula::rematricula()
{
    if (!verifica_rematricula())
        return;
    const QString data = conversor_data().converte_data(Text1->text());
    // Where the program says so, each new enrollment gets its place in the list (ticked or not) as its
    // roll number.
    const bool numera_chamada = perfil().chamada_na_rematricula;
    QStringList ja_cursando;  // names of the ticked students the destination already has attending
    int matriculados = 0;
    // All the ticked students are enrolled, or none. Under the locks of the destination class and of the
    // origin (in the order of their codes, as every operation on several classes), so that two desktops
    // re-enrolling into it go one after the other; the origin must still be closed with every ticked
    // student approved, as the list showed it. A student already attending the destination is left as he
    // is.
    const auto passos = [&](const QHash<qint32, QString>& situacoes) {
        // Reset at the start of the steps, so the final message counts only what this run wrote.
        ja_cursando.clear();
        matriculados = 0;
        if (situacoes.value(ncurso_origem) != "Finalizada")
            return mudou_desde_mostrado("Outro computador reabriu a classe de origem depois que ela foi mostrada.");
        // The students of a class in a situation, as stored now.
        const auto alunos_em = [](qint32 classe, const QString& situacao, QSet<qint32>& alunos) {
            // A local Registros, so the shared registros and comando_sql keep their contents
            // during the lookups.
            Registros r;
            if (!r.abre("select naluno from alunos_classe where nperiodo_curso_classe = " + QString::number(classe) +
                            " and csituacao = ?",
                        {situacao}))
                return false;
            for (const QVariantList& linha : r.linhas())
                alunos << linha.value(0).toInt();
            return true;
        };
        QSet<qint32> aprovados, cursando;
        if (!alunos_em(ncurso_origem, "Aprovado", aprovados) || !alunos_em(ncurso_destino, "Cursando", cursando))
            return false;
        for (int i = 0; i < List1->count(); ++i) {
            const QListWidgetItem* item = List1->item(i);
            if (item->checkState() != Qt::Checked)
                continue;
            const qint32 aluno = item->data(Qt::UserRole).toInt();
            // One ticked student who is no longer approved refuses the whole transaction,
            // including the rows already inserted in it.
            if (!aprovados.contains(aluno))
                return mudou_desde_mostrado("Outro computador mudou a situação de um aluno da classe de origem depois que "
                                            "ela foi mostrada.");
            if (cursando.contains(aluno)) {
                ja_cursando << item->text();
                continue;
            }
            QVariantList valores{aluno, ncurso_destino, data};
            if (numera_chamada) {
                comando_sql = "insert into alunos_classe (naluno,nperiodo_curso_classe,ddata_matricula,csituacao,"
                              "nchamada) values (?,?,?,'Cursando',?)";
                valores << i + 1;
            } else {
                comando_sql = "insert into alunos_classe (naluno,nperiodo_curso_classe,ddata_matricula,csituacao) "
                              "values (?,?,?,'Cursando')";
            }
            if (!executa_comando(comando_sql, valores))
                return false;
            // Added to the set so that, if the same student is listed twice, the second entry is
            // reported as already attending instead of inserted again.
            cursando << aluno;
            ++matriculados;
        }
        return true;
    };
    // On refusal grava_sobre_o_mostrado runs recarrega_origem and returns false, and the window
    // stays open.
    if (!grava_sobre_o_mostrado([&] { return transacao_das_turmas({ncurso_destino, ncurso_origem}, passos); },
                                [this] { recarrega_origem(); }, "Nenhum aluno foi rematriculado."))
        return;
    // Example: five ticked, two already attending: the message reports 3 enrolled and lists the 2
    // names.
    if (ja_cursando.isEmpty())
        mensagem("Ok! Os alunos foram rematriculados com sucesso!", "Velinor");
    else
        mensagem(QString("Ok! %1 aluno(s) rematriculado(s) com sucesso.\n\nJá estavam cursando a classe de "
                         "destino e foram deixados como estavam (%2):\n%3")
                     .arg(matriculados)
                     .arg(ja_cursando.size())
                     .arg(ja_cursando.join("\n")),
                 "Velinor");
    // The dialog closes only after a successful write.
    accept();
}

// After a refusal: the origin as stored now. A class no longer closed is no longer an origin.
void FrmRematricula::recarrega_origem()
{
    Registros r;
    leu_ou_avisa(r.abre("select csituacao from periodo_cursos_classes where ncodigo = " + QString::number(ncurso_origem)));
    if (r.campo(0, 0).toString() != "Finalizada") {
        // Zeroing the code makes verifica_rematricula refuse until a closed origin is chosen
        // again; the destination and year are kept.
        ncurso_origem = 0;
        TextCurso->clear();
        List1->clear();
        return;
    }
    mostra_aprovados();
}
