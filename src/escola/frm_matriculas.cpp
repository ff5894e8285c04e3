/*
 * Lists the current school year's classes and the students enrolled in the chosen one, and adds,
 * changes, deletes and renumbers those enrollments. FrmMatriculas reads the two grids and opens
 * frmDadosDaMatricula for one enrollment, handing it a grava callback that writes while the dialog
 * is still open. The dialog and the window exchange the chosen student, date, roll number and bus
 * stop through globals (codigo_aluno_escolhido, numero_informado, data_matricula, retorno), which
 * both clear after the dialog closes. Every write to a class runs inside transacao_da_turma, and
 * changes and deletions hold only while the row's rdb$record_version still matches what the list
 * showed.
 */
#include "frm_matriculas.h"
#include "consultas.h"
#include "lancamentos.h"
#include "nucleo/banco.h"
#include "nucleo/colunas_grade.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include "nucleo/relatorio.h"
#include "turma.h"
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString TITULO = "Velinor";
const QString CAMPOS_INCORRETOS = "Verifique se os campos foram preenchidos corretamente!";
// A roll number is a positive whole number of 16 bits.
constexpr int MAIOR_CHAMADA = 32767;
const QString CHAMADA_INCORRETA = "O número de chamada deve ser um número inteiro de 1 a 32767!";

// Short form for the many ids and numbers spliced into SQL text and messages.
QString n(int valor) { return QString::number(valor); }
}

// Example: a class whose highest roll number is 12 proposes 13; a class with no numbered
// enrollment (null max) or a value toInt cannot read proposes 1.
int chamada_proposta(const QVariant& maior)
{
    bool ok = false;
    const int m = maior.toInt(&ok);
    return maior.isNull() || !ok ? 1 : m + 1;
}


// --- the enrollment dialog ------------------------------------------------------------------------------

frmDadosDaMatricula::frmDadosDaMatricula(const DadosMatricula& dados, QWidget* pai) : QDialog(pai)
{
    setObjectName("frmDadosDaMatricula");
    setWindowTitle("Matricula");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Rows 0 to 3 hold the fields and row 4 the buttons; the bus-stop row exists only when the
    // profile has bus stops, so Text4 otherwise stays nullptr and every use of it checks for that.
    auto* l = new QGridLayout(this);
    Text1 = campo_texto(l, 0, "Data da matricula:", "Text1", 10);
    Text2 = campo_texto(l, 1, "Aluno:", "Text2", 0);
    Text2->setReadOnly(true);
    Text2->setMinimumWidth(280);
    Command2 = botao(this, "...", "Command2");
    Command2->setFixedWidth(30);
    l->addWidget(Command2, 1, 2);
    Text3 = campo_texto(l, 2, "Número de chamada:", "Text3", 0);
    if (perfil().tem_ponto_onibus)
        Text4 = campo_texto(l, 3, "Ponto de ônibus:", "Text4", 30);
    auto* botoes = new QHBoxLayout;
    Command3 = botao(this, "&Cancelar", "Command3");
    Command1 = botao(this, "&Gravar", "Command1");
    botoes->addStretch();
    botoes->addWidget(Command3);
    botoes->addWidget(Command1);
    l->addLayout(botoes, 4, 0, 1, 3);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command2, &QPushButton::clicked, this, &frmDadosDaMatricula::consulta_aluno);
    connect(Command1, &QPushButton::clicked, this, &frmDadosDaMatricula::grava);
    connect(Command3, &QPushButton::clicked, this, &frmDadosDaMatricula::reject);
    // Command1 is handed over with the handler; the lambda opens the student search only when the
    // key arrives while focus is in the read-only student box.
    instala_teclas(this, {Command1, [this](QWidget* foco) {
                              if (foco == Text2)
                                  consulta_aluno();
                          }});
    seleciona_ao_entrar(this);

    // An empty callback makes Gravar accept as soon as the fields pass their checks.
    grava_no_banco_ = dados.grava;
    // inclusao is a global that the caller sets before opening the dialog: inclui sets it true and
    // altera sets it false.
    if (inclusao) {
        // On adding, the student box starts empty, the date is today's and the roll number is the
        // one the caller proposed.
        Text3->setText(dados.chamada);
        Text1->setText(QDate::currentDate().toString("dd/MM/yyyy"));
    } else {
        // Keeping the listed student's code lets a change be saved without searching for the
        // student again.
        codigo_aluno_escolhido = dados.aluno;
        Text2->setText(dados.nome);
        Text1->setText(dados.data);
        Text3->setText(dados.chamada);
        if (Text4)
            Text4->setText(dados.ponto);
    }
}

// The search window reports its choice through retorno (the name) and codigo_aluno_escolhido. A
// search that returns no name or no code empties the box, so grava then refuses.
void frmDadosDaMatricula::consulta_aluno()
{
    abre_janela<FrmConsultaAlunos>(this);
    if (!retorno.isEmpty() && codigo_aluno_escolhido != 0)
        Text2->setText(retorno);
    else
        Text2->clear();
}

void frmDadosDaMatricula::grava()
{
    // Checks run in this order (student, date, roll number), and the first that fails stops the
    // save.
    if (Text2->text().isEmpty() || codigo_aluno_escolhido == 0) {
        mensagem(CAMPOS_INCORRETOS, TITULO, Icone::Informacao);
        return;
    }
    const auto data = le_data(Text1, CAMPOS_INCORRETOS);
    if (!data)
        return;
    const auto chamada = le_inteiro(Text3, 1, MAIOR_CHAMADA, CHAMADA_INCORRETA);
    if (!chamada)
        return;
    // The globals are filled only after every check has passed, so a refused save leaves them as
    // they were.
    data_matricula = *data;
    // The cast fits because le_inteiro has already bounded the value to 1..32767.
    numero_informado = qint16(*chamada);
    if (Text4)
        retorno = Text4->text();
    // A false result leaves the dialog open with what was typed, so the clerk can correct it and
    // save again.
    if (grava_no_banco_ && !grava_no_banco_(*this))
        return;
    accept();
}

// Example: opened with roll number "5" and date "01/03/2024"; the clerk typed "7", and storage now
// holds "9" and "02/03/2024". Text3 keeps "7", while Text1, still untouched, shows "02/03/2024".
void frmDadosDaMatricula::mostra_gravada(const DadosMatricula& mostrada, const DadosMatricula& gravada)
{
    const auto acerta = [](QLineEdit* caixa, const QString& antes, const QString& agora) {
        if (caixa && caixa->text() == antes)
            caixa->setText(agora);
    };
    acerta(Text1, mostrada.data, gravada.data);
    acerta(Text3, mostrada.chamada, gravada.chamada);
    acerta(Text4, mostrada.ponto, gravada.ponto);
}

// Clearing the globals on cancel (Cancelar, Esc or the close button) keeps a half-made choice from
// reaching the caller.
void frmDadosDaMatricula::reject()
{
    codigo_aluno_escolhido = 0;
    numero_informado = 0;
    data_matricula = QDate();
    retorno.clear();
    QDialog::reject();
}

// --- the enrollment window ------------------------------------------------------------------------------

FrmMatriculas::FrmMatriculas(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmMatriculas");
    setWindowTitle("Matriculas");
    // No border or title bar of its own: a panel over the main window, with a caption label.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    auto* painel = new QFrame(this);
    painel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    painel->setLineWidth(2);
    externo->addWidget(painel);
    auto* l = new QVBoxLayout(painel);

    // The caption label stands in for the title bar, so it is enlarged by 6 points and set in
    // bold.
    auto* titulo = rotulo(painel, "Matriculas", "Label1");
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    titulo->setFont(f);
    l->addWidget(titulo);

    Toolbar1 = new QToolBar(painel);
    Toolbar1->setObjectName("Toolbar1");
    auto* impressos = new QToolButton(Toolbar1);
    impressos->setObjectName("Impressos");
    impressos->setText("Impressos    ");
    impressos->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(impressos);
    // Each menu item's object name is the key that imprime compares.
    const std::pair<const char*, const char*> itens[] = {{"ListaPiloto", "Lista Piloto"},
                                                         {"MatriculaDoAluno", "Matricula do aluno selecionado"},
                                                         {"MatriculaDaClasse", "Matricula da classe interia"}};
    for (const auto& [chave, texto] : itens) {
        QAction* a = menu->addAction(texto);
        a->setObjectName(chave);
        // The key is copied into a QString in the capture, so the lambda does not keep the raw
        // pointer.
        connect(a, &QAction::triggered, this, [this, chave = QString(chave)] { imprime(chave); });
    }
    impressos->setMenu(menu);
    Toolbar1->addWidget(impressos);
    l->addWidget(Toolbar1);

    l->addWidget(rotulo(painel, "Cursos", "Label2"));
    Grid1 = cria_grade(painel, "Grid1");
    l->addWidget(Grid1);
    l->addWidget(rotulo(painel, "Alunos matriculados", "Label3"));
    Grid2 = cria_grade(painel, "Grid2");
    l->addWidget(Grid2);
    // Leaves room for 11 rows of default height plus 4 px. For example, 30 px rows give a minimum
    // height of 334 px.
    for (QTableWidget* g : {Grid1, Grid2})
        g->setMinimumHeight(11 * g->verticalHeader()->defaultSectionSize() + 4);

    auto* botoes = new QHBoxLayout;
    auto* Command1 = botao(painel, "&Incluir", "Command1");
    auto* Command5 = botao(painel, "&Alterar", "Command5");
    auto* Command2 = botao(painel, "&Excluir", "Command2");
    auto* Command4 = botao(painel, "&Reclassificar", "Command4");
    auto* Command3 = botao(painel, "&Sair", "Command3");
    for (QPushButton* b : {Command1, Command5, Command2, Command4})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(Command3);
    l->addLayout(botoes);

    connect(Command1, &QPushButton::clicked, this, &FrmMatriculas::inclui);
    connect(Command5, &QPushButton::clicked, this, &FrmMatriculas::altera);
    connect(Command2, &QPushButton::clicked, this, &FrmMatriculas::exclui);
    connect(Command4, &QPushButton::clicked, this, &FrmMatriculas::reclassifica);
    connect(Command3, &QPushButton::clicked, this, &FrmMatriculas::reject);  // Esc too
    if (perfil().esc_reclassifica) {
        // Esc is the renumbering button here, not Sair.
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(esc, &QShortcut::activated, Command4, &QPushButton::click);
    }
    // Any change of row in the class grid reloads the enrollment grid. Moving between cells of the
    // same row does not query again.
    connect(Grid1, &QTableWidget::cellClicked, this, [this] { mostra_alunos(); });
    connect(Grid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (linha != anterior)
            mostra_alunos();
    });

    // mostra_cursos blocks Grid1's signals while it fills, so the enrollment grid is loaded here
    // once, explicitly.
    mostra_cursos();
    mostra_alunos();
}

// Code of the current row, taken from its hidden first column. Callers treat 0 as no selection.
qint32 FrmMatriculas::classe_atual() const { return codigo_da_linha(Grid1); }
qint32 FrmMatriculas::matricula_atual() const { return codigo_da_linha(Grid2); }

// Column numbers follow mostra_alunos' select: 1 is the roll number, 2 the name, 3 the date, 5 the
// hidden student code and 6 the bus stop when the profile has one.
DadosMatricula FrmMatriculas::dados_da_linha(int linha) const
{
    DadosMatricula d;
    d.classe = classe_atual();
    d.aluno = qint32(texto_da_celula(Grid2, linha, 5).toInt());
    d.nome = texto_da_celula(Grid2, linha, 2);
    d.data = texto_da_celula(Grid2, linha, 3);
    d.chamada = texto_da_celula(Grid2, linha, 1);
    d.ponto = texto_da_celula(Grid2, linha, 6);
    return d;
}

void FrmMatriculas::mostra_cursos()
{
    // The first selected column is the class's code, kept hidden in width-0 column 0 and read back
    // by classe_atual.
    comando_sql = sql_classes_do_ano("periodo_cursos_classes.ncodigo, cursos.cnome, classes.cnome, "
                                     "periodos.cdescricao, periodo_cursos_classes.cturno");
    leu_ou_avisa(registros.abre(comando_sql));
    // The blocker lasts until the function ends, so refilling Grid1 fires no currentCellChanged
    // and does not reload the students row by row.
    const QSignalBlocker bloqueio(Grid1);
    preenche_grade(Grid1, registros,
                   {{"", "Curso/Série", "Turma", "Período", "Turno"}, {0, 4600, 600, 2800, 600}, 11});
    registros.fecha();
    acerta_colunas(Grid1, {2, 4});
}

void FrmMatriculas::mostra_alunos()
{
    // The profile chooses between two layouts. In both, column 5 holds the student code and the
    // last column the version, which altera and exclui read through columnCount() - 1.
    const bool com_ponto = perfil().tem_ponto_onibus;
    // The last column, hidden, holds the version each enrollment had when the list was read.
    const QStringList cabecalho = com_ponto ? QStringList{"", "N. Chamada", "Aluno", "Data da matricula", "Status", "",
                                                          "Ponto de ônibus", ""}
                                            : QStringList{"", "N. Chamada", "Aluno", "Data da matricula", "Status", "", ""};
    const QVector<int> larguras = com_ponto ? QVector<int>{0, 1000, 3300, 1400, 1400, 0, 1500, 0}
                                            : QVector<int>{0, 1000, 4800, 1400, 1400, 0, 0};
    QVector<QVariantList> linhas;
    const qint32 classe = classe_atual();
    // With no class selected, or when the read fails, the grid is filled with no rows but keeps
    // its headers.
    if (classe != 0) {
        comando_sql = "select alunos_classe.ncodigo as codigo, alunos_classe.nchamada, alunos.cnome, "
                      "alunos_classe.ddata_matricula, alunos_classe.csituacao, alunos.ncodigo" +
                      QString(com_ponto ? ", alunos_classe.cponto_de_onibus" : "") +
                      ", alunos_classe.rdb$record_version from alunos_classe, alunos where alunos_classe.naluno = alunos.ncodigo "
                      "and alunos_classe.nperiodo_curso_classe = " + n(classe) +
                      " order by alunos_classe.nchamada, alunos.cnome";
        if (leu_ou_avisa(registros.abre(comando_sql)))
            linhas = registros.linhas();
        registros.fecha();
    }
    preenche_grade(Grid2, linhas, {cabecalho, larguras, 11});
    acerta_colunas(Grid2, {1, 3, 4});
}

// Unlike the dialog's reject, this leaves retorno as it is.
void FrmMatriculas::limpa_retorno()
{
    data_matricula = QDate();
    codigo_aluno_escolhido = 0;
    numero_informado = 0;
}

void FrmMatriculas::inclui()
{
    const qint32 classe = classe_atual();
    if (classe == 0) {
        mensagem("Esta operação não está disponível!", TITULO, Icone::Informacao);
        return;
    }
    // The proposal as read now; the save proposes again under the class's lock. A failed read opens nothing.
    Registros r;
    if (!leu_ou_avisa(r.abre("select max(nchamada) from alunos_classe where nperiodo_curso_classe = " + n(classe))))
        return;
    const int proposta = chamada_proposta(r.campo(0, 0));
    // Set before the dialog is built, because its constructor picks the adding branch from this
    // flag.
    inclusao = true;
    DadosMatricula d{classe};
    d.chamada = n(proposta);
    // The number proposed when the dialog opened is kept, so the save can tell whether the clerk
    // left it untouched. Example: 13 proposed and left as is is worked out again at save time,
    // while a typed 20 is kept.
    d.grava = [this, classe, proposta](frmDadosDaMatricula&) { return grava_inclusao(classe, proposta); };
    const bool gravou = abre_janela<frmDadosDaMatricula>(d, this) == QDialog::Accepted;
    limpa_retorno();
    // The list is reread only when something was saved.
    if (gravou)
        mostra_alunos();
}

// Inserts the enrollment the dialog accepted. Desktops enrolling into one class at once go one at a time:
// the class's row is locked first, then the student's open enrollment in the class and the proposed roll
// number are read again. A roll number left as proposed becomes the next free one when another desktop
// took it meanwhile. False (nothing written, the dialog stays open) when refused.
bool FrmMatriculas::grava_inclusao(qint32 classe, int proposta)
{
    if (codigo_aluno_escolhido == 0 || numero_informado == 0)
        return true;  // no student or roll number chosen: nothing is written
    const QString data = conversor_data().converte_data(data_matricula.toString("dd/MM/yyyy"));
    bool ja_matriculado = false;
    int numero = numero_informado;
    // Each run of the body starts over from the dialog's values: the flag and the number are set
    // again before use.
    const bool gravou = transacao_da_turma(classe, [&](const QString&) {
        ja_matriculado = false;
        Registros r;
        if (!r.abre("select count(*) from alunos_classe where naluno = " + n(codigo_aluno_escolhido) +
                        " and nperiodo_curso_classe = " + n(classe) + " and csituacao = 'Cursando'"))
            return false;
        // Only an enrollment still 'Cursando' blocks the insert, so a student whose earlier
        // enrollment in the class has another situation can be enrolled again. The flag lets the
        // caller show this message instead of a database error.
        if (r.campo(0, 0).toInt() > 0) {
            ja_matriculado = true;
            return false;
        }
        numero = numero_informado;
        // Example: 13 was proposed and left as is, but another desktop saved 13 meanwhile. The max
        // read here is 13, so this student gets 14 and the message below names both numbers. A
        // number the clerk typed is used as typed.
        if (numero == proposta) {
            if (!r.abre("select max(nchamada) from alunos_classe where nperiodo_curso_classe = " + n(classe)))
                return false;
            numero = chamada_proposta(r.campo(0, 0));
        }
        // Codes and the roll number go into the text through n(). The date and the bus stop travel
        // as parameters, in the order of the ? marks.
        const QString valores =
            n(codigo_aluno_escolhido) + ", " + n(classe) + ", ?, 'Cursando', '', " + n(numero);
        QVariantList parametros{data};
        if (perfil().tem_ponto_onibus) {
            comando_sql = "insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, "
                          "cobs, nchamada, cponto_de_onibus) values (" + valores + ", ?)";
            parametros << retorno;
        } else {
            comando_sql = "insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, "
                          "cobs, nchamada) values (" + valores + ")";
        }
        // The insert's result becomes the transaction's result.
        return executa_comando(comando_sql, parametros);
    });
    if (ja_matriculado) {
        mensagem("Este aluno já está matriculado nesta classe!", TITULO, Icone::Informacao);
        return false;
    }
    if (!gravou) {
        trata_erro(erro_banco());
        return false;
    }
    if (numero != numero_informado)
        mensagem(QString("O número de chamada %1 foi dado a outro aluno por outro computador; este aluno foi "
                         "matriculado com o número %2.")
                     .arg(numero_informado)
                     .arg(numero),
                 TITULO, Icone::Informacao);
    return true;
}

void FrmMatriculas::altera()
{
    const qint32 matricula = matricula_atual();
    if (matricula == 0)
        return;
    // The dialog opens on the row as listed, so changes can be compared with what the clerk saw.
    DadosMatricula d = dados_da_linha(Grid2->currentRow());
    inclusao = false;
    // The version of the enrollment as the list shows it. A save refused because another desktop changed or
    // deleted the enrollment since: the list shows it as stored, the dialog stays open with what was typed
    // and shows what is stored in the boxes the clerk left as they were, and a save again goes over what is
    // stored now.
    QVariant versao = versao_da_linha(Grid2, Grid2->columnCount() - 1);
    // versao and d are captured by reference. They live in altera's frame while the modal dialog
    // is open, and updating them makes the next save compare against the version and values shown
    // after the refresh.
    d.grava = [this, matricula, &versao, &d](frmDadosDaMatricula& dialogo) {
        return grava_sobre_o_mostrado([&] { return grava_alteracao(matricula, versao); }, [&] {
            mostra_alunos();
            seleciona_codigo(Grid2, matricula);
            // The version is cleared first, so it stays null when the enrollment is gone.
            // grava_alteracao then refuses without writing.
            versao = QVariant();
            if (matricula_atual() != matricula)
                return;  // deleted: nothing to write over
            versao = versao_da_linha(Grid2, Grid2->columnCount() - 1);
            const DadosMatricula gravada = dados_da_linha(Grid2->currentRow());
            // The comparison uses d, the values shown before this refresh, and d then takes the
            // stored values for any later refusal.
            dialogo.mostra_gravada(d, gravada);
            d.data = gravada.data;
            d.chamada = gravada.chamada;
            d.ponto = gravada.ponto;
        });
    };
    if (abre_janela<frmDadosDaMatricula>(d, this) == QDialog::Accepted)
        mostra_alunos();
    // The globals are cleared whether the dialog was saved or cancelled.
    limpa_retorno();
}

// Updates the enrollment only while it is still as the list showed it (versao), under the class's lock as
// every operation that gives roll numbers in the class. Failures in erro_banco().
bool FrmMatriculas::grava_alteracao(qint32 matricula, const QVariant& versao)
{
    if (codigo_aluno_escolhido == 0 || numero_informado == 0)
        return true;  // roll number 0: the dialog closes and nothing is written
    const QString data = conversor_data().converte_data(data_matricula.toString("dd/MM/yyyy"));
    QVariantList parametros{data};
    // The student code and roll number go into the text. The date, the bus stop and the version
    // are bound as parameters, in the order they were added.
    QString sql = "update alunos_classe set naluno = " + n(codigo_aluno_escolhido) +
                  ", nchamada = " + n(numero_informado) + ", ddata_matricula = ?";
    if (perfil().tem_ponto_onibus) {
        sql += ", cponto_de_onibus = ?";
        parametros << retorno;
    }
    sql += " where ncodigo = " + n(matricula) + " and rdb$record_version = ?";
    parametros << versao;
    comando_sql = sql;
    return transacao_da_turma(classe_atual(), [&](const QString&) {
        // A null version means the enrollment was found deleted on the last refresh, so
        // mudou_desde_mostrado reports it instead of running the update.
        return versao.isNull() ? mudou_desde_mostrado() : executa_sobre_o_mostrado(sql, parametros);
    });
}

void FrmMatriculas::exclui()
{
    const qint32 matricula = matricula_atual();
    if (matricula == 0 || !confirma_exclusao())
        return;
    // Only the enrollment as the list showed it (not one another desktop has since moved, a drop-out or a
    // transfer, or changed), under the class's lock as every operation on the class.
    const QVariant versao = versao_da_linha(Grid2, Grid2->columnCount() - 1);
    const QString sql = "delete from alunos_classe where ncodigo = " + n(matricula) + " and rdb$record_version = ?";
    comando_sql = sql;
    // A refused delete runs the second callback, which reloads the list and shows "Nada foi
    // excluído."; a delete that succeeds reloads the list here.
    const bool excluida = grava_sobre_o_mostrado(
        [&] {
            return transacao_da_turma(classe_atual(),
                                      [&](const QString&) { return executa_sobre_o_mostrado(sql, {versao}); });
        },
        [this] { mostra_alunos(); }, "Nada foi excluído.");
    if (excluida)
        mostra_alunos();
}

void FrmMatriculas::reclassifica()
{
    const qint32 classe = classe_atual();
    if (classe == 0)
        return;
    if (!pergunta("Deseja realmente fazer a reclassificação desta classe?", TITULO, Icone::Nenhum))
        return;
    // Every enrollment of the class, whatever its situation, numbered 1..n by the student's name:
    // all of them or, if one statement fails, none. Only an enrollment whose number changes is written: the
    // others keep the version that a window showing them compares. Under the class's lock, so an enrollment another
    // desktop is saving is either numbered with the rest or waits and takes the next number after them.
    const bool feito = transacao_da_turma(classe, [classe](const QString&) {
        // The result is built as one query, so every statement below runs inside this one
        // transaction.
        comando_sql = "select alunos_classe.ncodigo from alunos_classe,alunos where alunos_classe.naluno = "
                      "alunos.ncodigo and nperiodo_curso_classe = " + n(classe) +
                      " order by  alunos.cnome, alunos_classe.ncodigo";
        Registros r;
        if (!r.abre(comando_sql))
            return false;
        const QVector<QVariantList> matriculas = r.linhas();
        for (int k = 0; k < matriculas.size(); ++k) {
            comando_sql = "update alunos_classe set nchamada = " + n(k + 1) + " where ncodigo = " +
                          n(matriculas[k].value(0).toInt()) + " and nchamada is distinct from " + n(k + 1);
            if (!executa_comando(comando_sql))
                return false;
        }
        return true;
    });
    if (!feito)
        avisa_falha_banco(erro_banco(),
                          "A reclassificação não pôde ser feita; nenhum número de chamada foi alterado.");
    // The list is reread even after a failure, since the numbers may have been changed by another
    // desktop.
    mostra_alunos();
}

void FrmMatriculas::imprime(const QString& chave)
{
    ControleRelatorio& cr = controle_relatorio();
    // The keys are the menu items' object names set in the constructor.
    if (chave == "ListaPiloto") {
        const qint32 classe = classe_atual();
        if (classe == 0) {
            mensagem("Selecione um curso!", TITULO, Icone::Informacao);
            return;
        }
        cr.arquivo = ControleRelatorio::caminho_modelo(perfil().relatorio_lista);
        // The report is filtered by a formula over the class code, or over the enrollment code
        // below.
        cr.formula = "{lista_piloto_etr.codigo}=" + n(classe);
        cr.executa_unica(80);
    } else if (chave == "MatriculaDoAluno") {
        const qint32 matricula = matricula_atual();
        if (matricula == 0) {
            mensagem("Selecione um aluno!", TITULO, Icone::Informacao);
            return;
        }
        cr.arquivo = ControleRelatorio::caminho_modelo(perfil().relatorio_matricula);
        cr.formula = "{alunos_classe.ncodigo}=" + n(matricula);
        cr.executa_unica(80);
    } else if (chave == "MatriculaDaClasse") {
        if (classe_atual() == 0) {
            mensagem("Selecione um curso!", TITULO, Icone::Informacao);
            return;
        }
        if (!pergunta("Deseja imprimir todas as matriculas desta classe?", TITULO, Icone::Nenhum))
            return;
        // The last PDF path before the batch is remembered, so a new one shows that the forms were
        // written to files.
        const QString pdf_antes = cr.ultimo_pdf();
        QString primeiro_pdf;
        // Walks the listed enrollments from the first data row down. A row with no code ends the
        // list.
        for (int linha = primeira_linha(Grid2); linha < Grid2->rowCount(); ++linha) {
            const qint32 matricula = codigo_da_linha(Grid2, linha);
            if (matricula == 0)
                break;
            cr.arquivo = ControleRelatorio::caminho_modelo(perfil().relatorio_matricula);
            cr.formula = "{alunos_classe.ncodigo}=" + n(matricula);
            // A template that cannot be printed has been reported once; the rest would fail the same way.
            if (!cr.executa_lote())
                break;
            // Only the first new PDF is kept, and its folder is the one named in the message.
            if (primeiro_pdf.isEmpty() && cr.ultimo_pdf() != pdf_antes)
                primeiro_pdf = cr.ultimo_pdf();
        }
        // Without a printer the forms went to PDF files: say where they are.
        if (!primeiro_pdf.isEmpty())
            mensagem("Não há impressora neste computador: as matrículas foram gravadas em PDF na pasta\n" +
                         QDir::toNativeSeparators(QFileInfo(primeiro_pdf).absolutePath()),
                     TITULO, Icone::Informacao);
    }
}
