#include "frm_ficha_notas_faltas.h"
#include "planejamento.h"
#include "nucleo/banco.h"
#include "nucleo/barra_progresso.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/interface.h"
#include "nucleo/listas_da_escola.h"
#include "nucleo/perfil.h"
#include "nucleo/planilha.h"
#include "nucleo/relatorio.h"
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString TEXTO_REMANEJAR =
    "Esta opção não pode ser selecionada diretamente. Se você deseja reamejar este aluno, realize este processo "
    "selecionando a opção 'Remanejamento de alunos' no menu Especificos do ano letivo!";
const QString TEXTO_TRANSFERIR =
    "Esta opção não pode ser selecionada diretamente. Se você deseja transferir este aluno, realize este processo "
    "selecionando a opção 'Transferência de alunos' no menu Específicos do ano letivo!";

// The lessons of a report card's layout: header row included, a grid of more rows does not print.
constexpr int LINHAS_DO_BOLETIM = 14;
// What the observations column (alunos_classe.cobs) holds.
constexpr int TAMANHO_OBSERVACAO = 255;
// The absence columns, in the order of the boxes Text1 to Text5.
const char* const CAMPOS_FALTAS[] = {"nfalta_pb", "nfalta_sb", "nfalta_tb", "nfalta_qb", "ntotal_faltas"};

// A failed statement (a lesson deleted at another desk meanwhile, a text longer than its column, another
// desk saving the same student) is reported by the shared reporter, so that no failure passes for a save.
const char* const MSG_FICHA_COMO_ESTAVA = "Nada foi gravado; a ficha continua como estava.";

void avisa_erro_banco(const QString& descricao)
{
    avisa_falha_banco(descricao, MSG_FICHA_COMO_ESTAVA);
}

// The class's state the sheet shows as open ("Classe em andamento"); any other it shows as closed.
bool aberta(const QString& situacao) { return situacao == "Em andamento"; }

QString texto_ou_vazio(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

QRadioButton* opcao(QWidget* pai, const QString& texto, const QString& nome)
{
    auto* o = new QRadioButton(texto, pai);
    o->setObjectName(nome);
    return o;
}
}

QColor FrmFichaNotasFaltas::cor_bloqueio() { return QColor(0xC0, 0xFF, 0xFF); }

FrmFichaNotasFaltas::FrmFichaNotasFaltas(QWidget* pai) : QDialog(pai)
{
    setObjectName("FrmFichaNotasFaltas");
    setWindowTitle("Ficha de notas e faltas");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    forma = forma_ficha(perfil(), quantidade_bimestre);

    GridAlunos = cria_grade(this, "GridAlunos");
    GridNotas = cria_grade(this, "GridNotas");
    GridNotas->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridNotas->setTabKeyNavigation(false);

    auto* faltas = new QGroupBox("Faltas bimestrais do aluno", this);
    auto* lf = new QGridLayout(faltas);
    const QStringList rotulos = {"1° bimestre", "2° bimestre", "3° bimestre", "4° bimestre", "Total de faltas"};
    QLineEdit** caixas[] = {&Text1, &Text2, &Text3, &Text4, &Text5};
    for (int i = 0; i < 5; ++i) {
        auto* c = new QLineEdit(faltas);
        c->setObjectName(QString("Text%1").arg(i + 1));
        c->setAlignment(Qt::AlignCenter);
        c->setMaximumWidth(twips(1300));
        instala_mascara(c, i < 4 ? CampoInteiro : CampoDecimal);
        c->installEventFilter(this);
        lf->addWidget(rotulo(faltas, rotulos[i]), 0, i);
        lf->addWidget(c, 1, i);
        *caixas[i] = c;
    }

    Text6 = new QPlainTextEdit(this);
    Text6->setObjectName("Text6");
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text6->setTabChangesFocus(true);
    Text6->setMaximumHeight(twips(1100));
    limita_texto(Text6, TAMANHO_OBSERVACAO);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    Label8 = rotulo(Frame3, "Situacao atual do aluno", "Label8");
    Option3 = opcao(Frame3, "Cursando", "Option3");
    Option1 = opcao(Frame3, "Aprovado", "Option1");
    Option2 = opcao(Frame3, "Reprovado", "Option2");
    Option4 = opcao(Frame3, "Remanejado", "Option4");
    Option5 = opcao(Frame3, "Transferido", "Option5");
    auto* l3 = new QGridLayout(Frame3);
    l3->addWidget(Label8, 0, 0, 1, 3);
    l3->addWidget(Option3, 1, 0);
    l3->addWidget(Option1, 1, 1);
    l3->addWidget(Option2, 1, 2);
    l3->addWidget(Option4, 2, 0);
    l3->addWidget(Option5, 2, 1);
    // Reallocation and transfer have windows of their own: these two are never chosen here.
    for (QRadioButton* o : {Option4, Option5}) {
        o->setFocusPolicy(Qt::NoFocus);
        o->installEventFilter(this);
    }
    Option3->setChecked(true);
    opcao_escolhida_ = Option3;

    Frame5 = new QGroupBox("Situação atual desta classe", this);
    Frame5->setObjectName("Frame5");
    Option7 = opcao(Frame5, "Classe em andamento", "Option7");
    Option6 = opcao(Frame5, "Classe finalizada", "Option6");
    auto* l5 = new QVBoxLayout(Frame5);
    l5->addWidget(Option7);
    l5->addWidget(Option6);
    Option7->setChecked(true);
    Frame5->setEnabled(false);

    CheckMedia = new QCheckBox("Efetuar cálculos automaticamente", this);
    CheckMedia->setObjectName("CheckMedia");
    CheckMedia->setChecked(true);

    txtnota = new QLineEdit(GridNotas->viewport());
    txtnota->setObjectName("txtnota");
    txtnota->setAlignment(Qt::AlignCenter);
    txtnota->setMaxLength(60);  // what a grade column holds
    txtnota->hide();
    txtnota->installEventFilter(this);
    instala_mascara(txtnota, CampoDecimal);
    ListConceito = new QListWidget(GridNotas->viewport());
    ListConceito->setObjectName("ListConceito");
    ListConceito->addItems({"Aprovado", "Reprovado", "Recuperação"});
    ListConceito->setSelectionMode(QAbstractItemView::SingleSelection);
    ListConceito->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListConceito->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListConceito->hide();
    ListConceito->installEventFilter(this);

    Gravar = botao(this, "&Salvar", "Gravar");
    Finalizar = botao(this, "&Finalizar", "Finalizar");
    Reabrir = botao(this, "&Reabrir", "Reabrir");
    Command1 = botao(this, "&Imprimir", "Command1");
    Sair = botao(this, "S&air", "Sair");
    MenuImpresso = new QMenu("Impressos", this);
    MenuImpresso->setObjectName("MenuImpresso");
    FichaNotaFrequencia = MenuImpresso->addAction("Ficha de notas e frequências");
    FichaNotaFrequencia->setObjectName("FichaNotaFrequencia");
    MenuImpresso->addSeparator();
    ResultadoFinal = MenuImpresso->addAction("Resultado Final");
    ResultadoFinal->setObjectName("ResultadoFinal");
    pb = new BarraProgresso(this, "pb");

    // Layout: students on the left, absences, observations, situation and class state on the right,
    // the grades below, then the progress bar and the buttons.
    auto* alunos = new QVBoxLayout;
    alunos->addWidget(rotulo(this, "Alunos da classe"));
    alunos->addWidget(GridAlunos);
    GridAlunos->setMinimumWidth(twips(4400) + 24);
    auto* direita = new QGridLayout;
    direita->addWidget(faltas, 0, 0, 1, 2);
    direita->addWidget(rotulo(this, "Observações"), 1, 0, 1, 2);
    direita->addWidget(Text6, 2, 0, 1, 2);
    direita->addWidget(Frame3, 3, 0);
    direita->addWidget(Frame5, 3, 1);
    direita->addWidget(CheckMedia, 4, 0, 1, 2);
    auto* topo = new QHBoxLayout;
    topo->addLayout(alunos, 1);
    topo->addLayout(direita, 2);
    auto* botoes = new QHBoxLayout;
    auto* progresso = new QVBoxLayout;
    progresso->addWidget(rotulo(this, "Progresso da operação"));
    progresso->addWidget(pb);
    botoes->addLayout(progresso, 1);
    for (QPushButton* b : {Gravar, Finalizar, Reabrir, Command1, Sair})
        botoes->addWidget(b);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(GridNotas, 1);
    l->addLayout(botoes);
    resize(1360, 740);

    seleciona_ao_entrar(this);

    connect(GridAlunos, &QTableWidget::currentCellChanged, this, [this](int linha, int, int anterior, int) {
        if (linha >= 0 && linha != anterior)
            mostra_aluno_selecionado();
    });
    GridAlunos->viewport()->installEventFilter(this);
    connect(GridAlunos, &QTableWidget::cellClicked, this, [this] {
        // A click on the row already shown shows it again; a click that moved the row has shown it.
        if (mostrados_ == mostrados_no_clique_)
            mostra_aluno_selecionado();
    });
    GridNotas->installEventFilter(this);
    connect(GridNotas, &QTableWidget::cellDoubleClicked, this, [this] { abre_editor(); });
    connect(GridNotas, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        // The header row and the code and subject columns never hold the current cell.
        if (linha < 0 || GridNotas->rowCount() < 2 || GridNotas->columnCount() < 3)
            return;
        if (linha < 1 || coluna < 2)
            GridNotas->setCurrentCell(std::max(linha, 1), std::max(coluna, 2));
    });
    connect(GridNotas->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { esconde_editores(); });
    connect(GridNotas->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { esconde_editores(); });

    for (QRadioButton* o : {Option1, Option2, Option3})
        connect(o, &QRadioButton::toggled, this, [this, o](bool marcado) {
            if (!marcado)
                return;
            opcao_escolhida_ = o;
            o == Option3 ? libera_campos() : trava_campos();
        });
    for (QRadioButton* o : {Option4, Option5})
        connect(o, &QRadioButton::toggled, this, [this, o](bool marcado) {
            if (!marcado)
                return;
            if (!mostrando_situacao_ && opcao_escolhida_) {
                // Reached with the arrow keys: refused as a click on it is.
                mensagem(o == Option4 ? TEXTO_REMANEJAR : TEXTO_TRANSFERIR, "Velinor", Icone::Nenhum);
                opcao_escolhida_->setChecked(true);
                return;
            }
            opcao_escolhida_ = nullptr;
            trava_campos();
        });

    connect(Gravar, &QPushButton::clicked, this, [this] { grava(); });
    connect(Finalizar, &QPushButton::clicked, this, [this] { finaliza(); });
    connect(Reabrir, &QPushButton::clicked, this, [this] { reabre(); });
    connect(Command1, &QPushButton::clicked, this, [this] { MenuImpresso->popup(QCursor::pos()); });
    connect(FichaNotaFrequencia, &QAction::triggered, this, [this] { imprime_ficha(); });
    connect(ResultadoFinal, &QAction::triggered, this, [this] { resultado_final(); });
    connect(Sair, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the passing average, the caption, the students, the grid, the first student.
    Registros media;
    if (!leu_ou_avisa(media.abre("select nmedia from sistema where ncodigo=1"))) {
        fecha_sem_abrir();
        return;
    }
    if (!media.vazio() && !media.campo(0, "nMedia").isNull()) {
        nMedia = media.campo(0, "nMedia").toDouble();
    } else {
        mensagem("A média de aprovação da escola não está cadastrada (tabela sistema). As médias e conceitos "
                 "não serão calculados automaticamente.",
                 "Velinor", Icone::Aviso);
        CheckMedia->setChecked(false);
        CheckMedia->setEnabled(false);
    }
    setWindowTitle("Ficha de notas e faltas do curso " + retorno);
    mostra_alunos(codigo_curso_escolhido);
    if (!formata_grid(codigo_curso_escolhido)) {
        fecha_sem_abrir();
        return;
    }
    mostra_aluno_selecionado();
}

void FrmFichaNotasFaltas::fecha_sem_abrir()
{
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// --- loading ------------------------------------------------------------------------------------------------

void FrmFichaNotasFaltas::mostra_alunos(qint32 codigo_curso)
{
    comando_sql = " select alunos_classe.ncodigo ,alunos_classe.nchamada,alunos.cnome from alunos_classe,alunos,"
                  "periodo_cursos_classes where alunos_classe.naluno = alunos.ncodigo and "
                  "alunos_classe.nperiodo_curso_classe = periodo_cursos_classes.ncodigo and "
                  " periodo_cursos_classes.ncodigo = " +
                  QString::number(codigo_curso) + " order by nchamada,alunos.cnome";
    leu_ou_avisa(registros.abre(comando_sql));
    {
        const QSignalBlocker bloqueio(GridAlunos);
        preenche_grade(GridAlunos, registros, {{}, {0, 400, 4000}});
        for (int r = 0; r < GridAlunos->rowCount(); ++r)
            if (auto* item = GridAlunos->item(r, 1))
                item->setTextAlignment(Qt::AlignCenter);
        if (GridAlunos->rowCount() > 0)
            GridAlunos->setCurrentCell(0, 1);
    }
    registros.fecha();
}

bool FrmFichaNotasFaltas::formata_grid(qint32 codigo_curso)
{
    if (perfil().bimestres_pelo_periodo) {
        comando_sql = "select periodos.ncodigo from periodo_cursos_classes,periodo_cursos,periodos where "
                      " periodo_cursos_classes.nperiodo_curso=periodo_cursos.ncodigo and periodo_cursos.nperiodo = "
                      "periodos.ncodigo and periodo_cursos_classes.ncodigo = " +
                      QString::number(codigo_curso);
        if (!leu_ou_avisa(registros.abre(comando_sql)))
            return false;
        if (!registros.vazio())
            quantidade_bimestre = bimestres_do_periodo(registros.campo(0, 0).toString(), quantidade_bimestre);
        registros.fecha();
        forma = forma_ficha(perfil(), quantidade_bimestre);
    }
    comando_sql = sql_aulas_da_classe("dpc.ncodigo, d.cnome");
    leu_ou_avisa(registros.abre(comando_sql, {codigo_curso}));
    {
        const QSignalBlocker bloqueio(GridNotas);
        preenche_grade(GridNotas, registros, {forma.cabecalho(), forma.larguras()});
        const int colunas = forma.colunas();
        GridNotas->setColumnCount(colunas);
        for (int r = 0; r < GridNotas->rowCount(); ++r)
            for (int c = 0; c < colunas; ++c) {
                QTableWidgetItem* item = GridNotas->item(r, c);
                if (!item) {
                    item = new QTableWidgetItem;
                    GridNotas->setItem(r, c, item);
                }
                item->setTextAlignment(c == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
                if (r > 0)
                    item->setFlags(c < 2 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
        if (GridNotas->rowCount() > 1 && colunas > 2)
            GridNotas->setCurrentCell(1, 2);
        larguras_dos_textos(forma);
    }
    registros.fecha();
    linha_da_aula_.clear();
    for (int r = 1; r < GridNotas->rowCount(); ++r)
        linha_da_aula_.insert(codigo_da_linha(GridNotas, r), r);
    const QStringList campos = forma.campos();
    // A lesson another desktop deleted since the sheet showed it takes no grades: the row comes from the
    // lesson's own row, so the insert writes nothing when it is gone.
    insere_notas.define("insert into notas_bimestrais (naluno_classe,ndisciplina_professor_classe," +
                        campos.join(',') + ") select cast(? as integer), ncodigo" +
                        QString(", cast(? as varchar(60))").repeated(campos.size()) +
                        " from disciplinas_professores_classes where ncodigo = ?");
    insere_faltas.define(quantidade_bimestre == 2
                             ? "insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,ntotal_faltas) "
                               "values (?,?,?,?)"
                             : "insert into faltas_bimestrais (naluno_classe,nfalta_pb,nfalta_sb,nfalta_tb,nfalta_qb,"
                               "ntotal_faltas) values (?,?,?,?,?,?)");
    limpa_dados();
    return true;
}

// Before each student: the boxes, the observations and the grade cells emptied, no lesson tinted.
void FrmFichaNotasFaltas::limpa_dados()
{
    preenche(ValoresFicha{});
}

// The sheet shows v: editors hidden, the first grade cell current, the boxes a bimester of this sheet has
// not starred and locked. Only what differs from what is shown is set, and the grade grid is drawn once
// afterwards, not once per cell.
void FrmFichaNotasFaltas::preenche(const ValoresFicha& v)
{
    esconde_editores();
    QLineEdit* caixas[] = {Text1, Text2, Text3, Text4, Text5};
    for (int i = 0; i < 5; ++i) {
        const bool existe = bimestre_da_caixa(caixas[i]) <= forma.bimestres;
        const QString texto = existe ? v.faltas[i] : QString(16, '*');
        if (caixas[i]->text() != texto || caixas[i]->isUndoAvailable() || caixas[i]->isRedoAvailable())
            caixas[i]->setText(texto);
        if (caixas[i] == Text3 || caixas[i] == Text4)
            caixas[i]->setEnabled(existe && Text1->isEnabled());
    }
    // An equal remark with no typing to undo stays: setting it anew lays the whole box out again.
    const QTextDocument* obs = Text6->document();
    if (obs->isUndoAvailable() || obs->isRedoAvailable() || Text6->textCursor().position() != 0 ||
        Text6->toPlainText() != v.observacao)
        Text6->setPlainText(v.observacao);
    {
        const QSignalBlocker sem_sinais(GridNotas->model());
        for (int r = 1; r < GridNotas->rowCount(); ++r) {
            const QStringList& notas = v.notas.value(r);
            const QBrush fundo = v.dispensadas.contains(r) ? QBrush(cor_bloqueio()) : QBrush();
            for (int c = 2; c < GridNotas->columnCount(); ++c)
                if (QTableWidgetItem* item = GridNotas->item(r, c)) {
                    const QString texto = notas.value(c - 2);
                    if (item->text() != texto)
                        item->setText(texto);
                    if (item->background() != fundo)
                        item->setBackground(fundo);
                }
        }
    }
    GridNotas->viewport()->update();
    if (GridNotas->rowCount() > 1 && GridNotas->columnCount() > 2)
        GridNotas->setCurrentCell(1, 2);
}

void FrmFichaNotasFaltas::mostra_aluno_selecionado()
{
    if (GridAlunos->rowCount() > 0)
        mostra_dados(aluno_selecionado());
}

void FrmFichaNotasFaltas::mostra_dados(qint32 codigo_aluno)
{
    ++mostrados_;
    pb->define_valor(20);
    preenche(le_dados(codigo_aluno));
    pb->define_valor(0);
}

FrmFichaNotasFaltas::ValoresFicha FrmFichaNotasFaltas::le_dados(qint32 codigo_aluno)
{
    const QVariantList aluno{codigo_aluno};
    ValoresFicha valores;
    // A save writes over what the sheet shows: the version of the student's grades and absences, read
    // before them (a save elsewhere in between makes this sheet's save refuse, never write over it), and his
    // situation and remark (unread when a read failed: the save then refuses too).
    gravado_ao_mostrar_ = {};
    Gravado& g = gravado_ao_mostrar_;
    Registros linhas;
    comando_sql = le_situacao.sql();
    bool lidos = leu_ou_avisa(le_situacao.abre(linhas, aluno)) && linhas.RecordCount() == 1;
    g.situacao = linhas.campo(0, "csituacao");
    g.observacao = linhas.campo(0, "cobs");
    g.versao = linhas.campo(0, "nversao");
    valores.observacao = texto_ou_vazio(g.observacao);
    situacao_aluno = texto_ou_vazio(g.situacao);
    linhas.fecha();

    comando_sql = le_faltas.sql();
    lidos = leu_ou_avisa(le_faltas.abre(linhas, aluno)) && lidos;
    for (int i = 0; i < 5; ++i)
        valores.faltas[i] = texto_ou_vazio(linhas.campo(0, QString(CAMPOS_FALTAS[i])));
    linhas.fecha();
    pb->define_valor(40);

    Frame3->setEnabled(true);
    Label8->setText("Situacao atual do aluno");
    mostrando_situacao_ = true;
    if (situacao_aluno == "Cursando") {
        Option3->setChecked(true);
    } else if (situacao_aluno == "Aprovado") {
        Option1->setChecked(true);
    } else if (situacao_aluno == "Reprovado" || situacao_aluno == "Desistente") {
        Option2->setChecked(true);
    } else if (situacao_aluno == "Remanejado" || situacao_aluno == "Transferido") {
        (situacao_aluno == "Remanejado" ? Option4 : Option5)->setChecked(true);
        Frame3->setEnabled(false);
        Label8->setText("Situacao atual do aluno (não pode ser alterada)");
    }
    mostrando_situacao_ = false;
    pb->define_valor(60);

    comando_sql = le_classe.sql();
    leu_ou_avisa(le_classe.abre(registros, {codigo_curso_escolhido}));
    situacao_da_classe_ = registros.campo(0, 0);
    (aberta(situacao_da_classe_.toString()) ? Option7 : Option6)->setChecked(true);
    registros.fecha();
    pb->define_valor(80);

    // The grades of every lesson at once, placed by the lesson code of each row.
    comando_sql = le_notas.sql();
    lidos = leu_ou_avisa(le_notas.abre(linhas, aluno)) && lidos;
    const QStringList campos = forma.campos();
    QVector<int> colunas;
    for (const QString& c : campos)
        colunas << linhas.coluna(c);
    const int coluna_aula = linhas.coluna("ndisciplina_professor_classe");
    for (int i = 0; i < linhas.RecordCount(); ++i) {
        const int r = linha_da_aula_.value(qint32(linhas.campo(i, coluna_aula).toInt()), -1);
        if (r < 0)
            continue;
        QStringList& textos = valores.notas[r];
        for (int c = 0; c < campos.size(); ++c)
            textos << texto_ou_vazio(linhas.campo(i, colunas[c]));
    }
    linhas.fecha();
    g.lido = lidos && !g.versao.isNull();
    pb->define_valor(100);

    comando_sql = le_dispensas.sql();
    leu_ou_avisa(le_dispensas.abre(registros, aluno));
    for (int i = 0; i < registros.RecordCount(); ++i) {
        const int r = linha_da_aula_.value(qint32(registros.campo(i, 0).toInt()), -1);
        if (r >= 0)
            valores.dispensadas.insert(r);
    }
    registros.fecha();
    return valores;
}

// The bimester an absence box stands for (1 to 4); 0 for the total, which every sheet has.
int FrmFichaNotasFaltas::bimestre_da_caixa(const QLineEdit* caixa) const
{
    const QLineEdit* caixas[] = {Text1, Text2, Text3, Text4};
    for (int i = 0; i < 4; ++i)
        if (caixas[i] == caixa)
            return i + 1;
    return 0;
}

// --- the lock -------------------------------------------------------------------------------------------------

namespace {
void fundo_da_grade(QTableWidget* grade, const QColor& cor)
{
    QPalette p = grade->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(grupo, QPalette::Base, cor);
    grade->setPalette(p);
}
}

void FrmFichaNotasFaltas::trava_campos()
{
    esconde_editores();
    for (QLineEdit* c : {Text1, Text2, Text3, Text4, Text5})
        c->setEnabled(false);
    Text6->setEnabled(false);
    GridNotas->setEnabled(false);
    fundo_da_grade(GridNotas, cor_bloqueio());
}

void FrmFichaNotasFaltas::libera_campos()
{
    for (QLineEdit* c : {Text1, Text2, Text3, Text4, Text5})
        c->setEnabled(bimestre_da_caixa(c) <= forma.bimestres);
    Text6->setEnabled(true);
    GridNotas->setEnabled(true);
    fundo_da_grade(GridNotas, Qt::white);
}

// --- the computations ---------------------------------------------------------------------------------------

void FrmFichaNotasFaltas::soma_pontos(int linha)
{
    QStringList notas;
    for (int b = 1; b <= forma.bimestres; ++b)
        notas << texto_da_celula(GridNotas, linha, forma.coluna_nota(b));
    const CalculoLinha c = calcula_linha(notas, nMedia);
    notas_completas = c.notas_completas;
    GridNotas->item(linha, forma.coluna_total())->setText(c.total);
    GridNotas->item(linha, forma.coluna_media())->setText(c.media);
    GridNotas->item(linha, forma.coluna_media_final())->setText(c.media);
    if (c.conceito) {
        GridNotas->item(linha, forma.coluna_conceito())->setText(*c.conceito);
        GridNotas->item(linha, forma.coluna_recuperacao())->setText(*c.recuperacao);
    }
}

void FrmFichaNotasFaltas::soma_faltas()
{
    Text5->setText(::soma_faltas({Text1->text(), Text2->text(), Text3->text(), Text4->text()}));
}

QString FrmFichaNotasFaltas::faltas_como_digitadas(QLineEdit* caixa) const
{
    return texto_da_mascara(caixa->text(), caixa == Text5 ? CampoDecimal : CampoInteiro).value_or(caixa->text());
}

void FrmFichaNotasFaltas::sai_da_caixa_de_faltas(QLineEdit* caixa)
{
    // A pasted number shows as the same number typed ("3" for "3\n", "7,5" for "7.5").
    if (const QString digitado = faltas_como_digitadas(caixa); digitado != caixa->text())
        caixa->setText(digitado);
    if (!faltas_validas(caixa->text()))
        caixa->setText("0");
    if (CheckMedia->isChecked())
        soma_faltas();
}

// --- editing the grades -------------------------------------------------------------------------------------

bool FrmFichaNotasFaltas::celula_dispensada(int linha, int coluna) const
{
    const QTableWidgetItem* item = GridNotas->item(linha, coluna);
    return item && item->background().style() != Qt::NoBrush && item->background().color() == cor_bloqueio();
}

void FrmFichaNotasFaltas::abre_editor()
{
    const int linha = GridNotas->currentRow(), coluna = GridNotas->currentColumn();
    if (!GridNotas->isEnabled() || linha < 1 || coluna < 2 || coluna >= GridNotas->columnCount() ||
        celula_dispensada(linha, coluna))
        return;
    esconde_editores();
    const QRect area = GridNotas->visualRect(GridNotas->model()->index(linha, coluna));
    const QString texto = texto_da_celula(GridNotas, linha, coluna);
    if (coluna == forma.coluna_conceito()) {
        // The three entries in full from the cell down (up where the grid ends), the cell's concept
        // highlighted when it is one of them.
        const int moldura = 2 * ListConceito->frameWidth();
        QRect lista(area.topLeft(), QSize(std::max(area.width(), ListConceito->sizeHintForColumn(0) + moldura),
                                          ListConceito->sizeHintForRow(0) * ListConceito->count() + moldura));
        const QRect vista = GridNotas->viewport()->rect();
        if (lista.bottom() > vista.bottom())
            lista.moveBottom(vista.bottom());
        if (lista.right() > vista.right())
            lista.moveRight(vista.right());
        lista.moveTopLeft({std::max(lista.left(), 0), std::max(lista.top(), 0)});
        ListConceito->setGeometry(lista);
        const auto achados = ListConceito->findItems(texto, Qt::MatchExactly);
        ListConceito->show();
        ListConceito->setFocus();
        ListConceito->setCurrentRow(achados.isEmpty() ? -1 : ListConceito->row(achados.first()));
    } else {
        txtnota->setText(texto);
        txtnota->setGeometry(area);
        txtnota->show();
        txtnota->setFocus();
        seleciona_texto(txtnota);
    }
}

void FrmFichaNotasFaltas::confirma_nota()
{
    const int linha = GridNotas->currentRow(), coluna = GridNotas->currentColumn();
    const QString texto = txtnota->text();
    txtnota->hide();
    GridNotas->setFocus();
    if (linha < 1 || coluna < 2)
        return;
    // A text pasted or committed by an input method reads as the same text typed would: anything the key
    // filter would not have let in leaves the cell as it was.
    const auto nota = texto_da_mascara(texto, CampoDecimal);
    if (!nota) {
        mensagem("A nota deve ter apenas algarismos e a vírgula decimal! A célula ficou como estava.", "Velinor",
                 Icone::Informacao);
        return;
    }
    GridNotas->item(linha, coluna)->setText(*nota);
    if (CheckMedia->isChecked())
        soma_pontos(linha);
}

void FrmFichaNotasFaltas::confirma_conceito()
{
    const int linha = GridNotas->currentRow(), coluna = GridNotas->currentColumn();
    // The entry the clerk sees highlighted; with none, the cell keeps what it holds.
    const QList<QListWidgetItem*> escolhido = ListConceito->selectedItems();
    ListConceito->hide();
    GridNotas->setFocus();
    if (linha < 1 || coluna != forma.coluna_conceito() || escolhido.isEmpty())
        return;
    const QString conceito = escolhido.first()->text();
    GridNotas->item(linha, coluna)->setText(conceito);
    if (conceito != "Recuperação")
        GridNotas->item(linha, forma.coluna_recuperacao())->setText("---");
}

void FrmFichaNotasFaltas::esconde_editores()
{
    if (txtnota)
        txtnota->hide();
    if (ListConceito)
        ListConceito->hide();
}

bool FrmFichaNotasFaltas::eventFilter(QObject* o, QEvent* e)
{
    const auto tecla = [e] { return static_cast<QKeyEvent*>(e)->key(); };
    const bool enter = e->type() == QEvent::KeyPress && (tecla() == Qt::Key_Return || tecla() == Qt::Key_Enter);
    const bool esc = e->type() == QEvent::KeyPress && tecla() == Qt::Key_Escape;

    if (o == txtnota || o == ListConceito) {
        if (esc) {
            reject();  // Esc closes the sheet, also from an editor
            return true;
        }
        if (enter) {
            o == txtnota ? confirma_nota() : confirma_conceito();
            return true;
        }
        if (o == ListConceito && e->type() == QEvent::KeyPress &&
            (tecla() == Qt::Key_Down || tecla() == Qt::Key_Up)) {
            // From the highlighted entry, or from none to the first: never from an entry not shown.
            const QList<QListWidgetItem*> escolhido = ListConceito->selectedItems();
            const int linha = escolhido.isEmpty() ? 0
                                                  : ListConceito->row(escolhido.first()) +
                                                        (tecla() == Qt::Key_Down ? 1 : -1);
            ListConceito->setCurrentRow(std::clamp(linha, 0, ListConceito->count() - 1));
            return true;
        }
        if (e->type() == QEvent::FocusOut)
            static_cast<QWidget*>(o)->hide();  // leaving an editor drops what it holds
        return false;
    }
    if (o == GridNotas && e->type() == QEvent::KeyPress) {
        if (enter) {
            abre_editor();
            return true;
        }
        if (tecla() == Qt::Key_Delete) {
            const int linha = GridNotas->currentRow(), coluna = GridNotas->currentColumn();
            if (linha >= 1 && coluna >= 2)
                GridNotas->item(linha, coluna)->setText(QString());
            return true;
        }
        // A typed character does not search the grid (that would move the current cell to another
        // subject): grades are typed after Enter, in the editor.
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!k->text().isEmpty() && k->text().at(0).isPrint() &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return true;
        return false;
    }
    if (o == GridAlunos->viewport() && e->type() == QEvent::MouseButtonPress) {
        mostrados_no_clique_ = mostrados_;
        return false;
    }
    if ((o == Option4 || o == Option5) && e->type() == QEvent::MouseButtonPress) {
        mensagem(o == Option4 ? TEXTO_REMANEJAR : TEXTO_TRANSFERIR, "Velinor", Icone::Nenhum);
        return true;
    }
    if ((o == Option4 || o == Option5) && e->type() == QEvent::FocusIn && opcao_escolhida_) {
        opcao_escolhida_->setFocus();  // the arrow keys stay on the options that can be chosen
        return false;
    }
    if (e->type() == QEvent::FocusOut)
        for (QLineEdit* c : {Text1, Text2, Text3, Text4, Text5})
            if (o == c)
                sai_da_caixa_de_faltas(c);
    return QDialog::eventFilter(o, e);
}

// --- saving ---------------------------------------------------------------------------------------------------

qint32 FrmFichaNotasFaltas::aluno_selecionado() const { return codigo_da_linha(GridAlunos); }

QString FrmFichaNotasFaltas::situacao_escolhida() const
{
    if (Option1->isChecked())
        return "Aprovado";
    if (Option2->isChecked())
        return "Reprovado";
    if (Option3->isChecked())
        return "Cursando";
    return {};  // reallocated or transferred: the situation is left as stored
}

void FrmFichaNotasFaltas::grava()
{
    if (!Option7->isChecked()) {
        mensagem("Esta classe já foi finalizada, portanto não pode ser alterada! Se mesmo assim você deseja "
                 "alterá-la, escolha a opção reabrir no botão abaixo!",
                 "Velinor", Icone::Informacao);
        return;
    }
    const qint32 aluno = aluno_selecionado();
    if (aluno == 0)
        return;
    QVariantList faltas{aluno};
    for (QLineEdit* c : {Text1, Text2, Text3, Text4, Text5}) {
        qint32 valor = 0;
        if (bimestre_da_caixa(c) > forma.bimestres) {   // a bimester this sheet has not: never written
            faltas << valor;
            continue;
        }
        if (!faltas_para_gravar(faltas_como_digitadas(c), c != Text5, valor)) {
            mensagem("O número de faltas informado não é válido. Por favor verifique!", "Velinor",
                     Icone::Informacao);
            c->setFocus();
            return;
        }
        faltas << valor;
    }

    // The deletes and their replacements go together: a failure leaves the student as stored before.
    // Under the class's lock: a class another desktop finalised since the sheet showed it open takes
    // nothing, and a finalisation waits for this save. Another desktop may have saved this student since
    // the sheet showed him, or deleted one of the class's lessons: then nothing is written either, and the
    // sheet shows the student as stored, with what was typed lost only where it cannot be kept.
    const QString ALUNO_MUDOU = "Outro computador alterou as notas, as faltas, a situação ou a observação deste "
                                "aluno depois que a ficha as mostrou.";
    const QString AULA_EXCLUIDA = "Outro computador excluiu uma aula desta classe depois que a ficha a mostrou.";
    Gravado gravado_agora;
    const auto escrita = [&] {
        return transacao_preparada_da_turma(trava_turma, codigo_curso_escolhido, [&](const QString& classe) {
            if (!aberta(classe))
                return mudou_desde_mostrado("Outro computador finalizou esta classe depois que ela foi mostrada.");
            const Gravado& mostrado = gravado_ao_mostrar_;
            if (!mostrado.lido)  // nothing to write over: shown anew, he can be saved
                return mudou_desde_mostrado("A ficha não conseguiu ler este aluno quando o mostrou.");
            comando_sql = sobe_versao.sql();
            if (!sobe_versao.executa_sobre_o_mostrado(
                    {aluno, mostrado.versao, aluno, mostrado.situacao, mostrado.observacao}, ALUNO_MUDOU))
                return false;
            pb->define_valor(33);
            comando_sql = apaga_faltas.sql();
            if (!apaga_faltas.executa({aluno}))
                return false;
            comando_sql = insere_faltas.sql();
            if (!insere_faltas.executa(quantidade_bimestre == 2 ? QVariantList{faltas[0], faltas[1], faltas[2], faltas[5]}
                                                                 : faltas))
                return false;

            pb->define_valor(66);
            // The enrollment's row is written only when its remark or situation changes: a save of grades and
            // absences alone leaves it (and the version other windows compare) as it was.
            const QString situacao = situacao_escolhida();
            const QString obs = Text6->toPlainText();
            const bool muda_matricula = mostrado.observacao.toString() != obs ||
                                        (!situacao.isEmpty() && mostrado.situacao.toString() != situacao);
            if (muda_matricula && situacao.isEmpty()) {
                comando_sql = grava_obs.sql();
                if (!grava_obs.executa({texto_de_varias_linhas(obs), aluno}))
                    return false;
            } else if (muda_matricula) {
                comando_sql = grava_obs_situacao.sql();
                if (!grava_obs_situacao.executa({texto_de_varias_linhas(obs), situacao, aluno}))
                    return false;
            }

            pb->define_valor(100);
            const int campos = int(forma.campos().size());
            for (int r = 1; r < GridNotas->rowCount(); ++r) {
                const qint32 aula = codigo_da_linha(GridNotas, r);
                comando_sql = apaga_notas.sql();
                if (!apaga_notas.executa({aluno, aula}))
                    return false;
                QVariantList valores{aluno};
                for (int c = 0; c < campos; ++c) {
                    const QString t = texto_da_celula(GridNotas, r, 2 + c);
                    valores << (t.isNull() ? QString("") : t);  // an empty cell is an empty text, never null
                }
                comando_sql = insere_notas.sql();
                if (!insere_notas.executa_sobre_o_mostrado(valores << aula, AULA_EXCLUIDA)) {
                    // deleted by a desktop that committed after this save read the lesson
                    if (codigo_do_erro(erro_banco()) == "-530")
                        mudou_desde_mostrado(AULA_EXCLUIDA);
                    return false;
                }
            }
            Registros r;
            comando_sql = le_gravado.sql();
            if (!le_gravado.abre(r, {aluno}) || r.RecordCount() != 1)
                return false;
            gravado_agora = {r.campo(0, 0), r.campo(0, 1), r.campo(0, 2), true};
            return true;
        });
    };
    const bool gravado = grava_sobre_o_mostrado(
        [&] {
            if (escrita())
                return true;
            // An update conflict on the student's row: another desktop saved him after this save began (a wait
            // for his row that ran out while it was still held is no change: it is said as it is).
            if (conflito_de_atualizacao(erro_banco()))
                mudou_desde_mostrado(ALUNO_MUDOU);
            return false;
        },
        [&] {
            pb->define_valor(0);
            mostra_dados(aluno);
        },
        {}, MSG_FICHA_COMO_ESTAVA);
    pb->define_valor(0);
    if (gravado)
        gravado_ao_mostrar_ = gravado_agora;
}

// --- closing and reopening the class ------------------------------------------------------------------------

void FrmFichaNotasFaltas::finaliza()
{
    if (!Option7->isChecked()) {
        mensagem("Esta classe já foi finalizada, portanto não pode ser alterada! Se mesmo assim você quiser "
                 "alterá-la, escolha a opção reabrir no botão ao lado!",
                 "Velinor", Icone::Informacao);
        return;
    }
    if (!pergunta("Deseja realmente finalizar esta classe?", "Velinor", Icone::Nenhum))
        return;
    const QString classe = QString::number(codigo_curso_escolhido);
    bool cursando = false;
    // Under the class's lock, still open as the sheet showed it: the check and the update see the same
    // enrollments, and no save of this class's sheets runs in between.
    const bool finalizada = grava_estado_da_classe("A classe não foi finalizada.", "Finalizada", [&] {
        cursando = false;
        comando_sql = "select count(*) from alunos_classe where nperiodo_curso_classe =" + classe +
                      " and csituacao ='Cursando'";
        Registros r;
        if (!r.abre(comando_sql))
            return false;
        cursando = r.campo(0, 0).toInt() > 0;
        return !cursando;
    });
    if (cursando) {
        mensagem("Esta classe possui alunos que estão cursando e portanto não pode ser finalizada!", "Velinor",
                 Icone::Informacao);
        return;
    }
    if (!finalizada)
        return;
    pb->define_valor(100);
    mensagem("Classe finalizada com sucesso!", "Velinor", Icone::Informacao);
    accept();
}

void FrmFichaNotasFaltas::reabre()
{
    if (!Option6->isChecked()) {
        mensagem("Esta classe ja está aberta!", "Velinor", Icone::Informacao);
        return;
    }
    if (!pergunta("Deseja realmente reabrir esta classe?", "Velinor", Icone::Nenhum))
        return;
    if (!grava_estado_da_classe("A classe não foi reaberta.", "Em andamento"))
        return;
    pb->define_valor(100);
    mensagem("Ok! A classe está ativa novamente!", "Velinor", Icone::Informacao);
    accept();
}

// Finalising or reopening: the class's state becomes nova only while it is still the one the sheet shows,
// under the class's lock. Another desktop changed it since: nothing is written, the sheet shows the class
// and the student as stored, and the clerk is told under contexto, as is any other failure (a check of
// tambem that refuses says its own message and gives no report here).
bool FrmFichaNotasFaltas::grava_estado_da_classe(const QString& contexto, const QString& nova,
                                                 const std::function<bool()>& tambem)
{
    bool recusou = false;
    const bool gravado = grava_sobre_o_mostrado(
        [&] {
            const bool feito = muda_estado_da_turma(codigo_curso_escolhido, situacao_da_classe_, nova, [&] {
                recusou = tambem && !tambem();
                return !recusou;
            });
            return feito || recusou;
        },
        [&] {
            if (const qint32 aluno = aluno_selecionado())
                mostra_dados(aluno);
        },
        contexto, MSG_FICHA_COMO_ESTAVA);
    return gravado && !recusou;
}

// --- printing and the result workbook -----------------------------------------------------------------------

void FrmFichaNotasFaltas::imprime_ficha()
{
    if (GridNotas->rowCount() > LINHAS_DO_BOLETIM) {
        mensagem("A ficha de notas e freqüências desta classe não pode ser impressa pois o número de disciplinas "
                 "danificará o Layout da ficha!",
                 "Velinor", Icone::Informacao);
        return;
    }
    const qint32 aluno = aluno_selecionado();
    if (aluno == 0)
        return;
    ControleRelatorio& cr = controle_relatorio();
    cr.arquivo = ControleRelatorio::caminho_modelo(forma.modelo_boletim);
    cr.formula = "{CABECALHO_NOTAS_FREQUENCIA.CODIGO_ALUNO_CLASSE}=" + QString::number(aluno);
    cr.executa_unica(forma.zoom_boletim);
}

void FrmFichaNotasFaltas::resultado_final()
{
    comando_sql = "update sistema set nperiodo_curso_classe =  " + QString::number(codigo_curso_escolhido);
    if (!executa_comando(comando_sql)) {
        avisa_erro_banco(erro_banco());
        return;
    }
    QString arquivo, erro;
    if (!gera_resultado_final(&arquivo, &erro)) {
        mensagem("O resultado final não pôde ser gerado.\n\n" + erro, "Velinor", Icone::Aviso);
        return;
    }
    if (!abre_arquivo(arquivo))
        mensagem("O resultado final foi gravado em " + QDir::toNativeSeparators(arquivo) +
                     ", mas nenhum programa de planilhas pôde abri-lo.",
                 "Velinor", Icone::Aviso);
}

// The subject names of the class and the longest concept shown whole: their columns are widened where
// the set width would cut them (a class has a few dozen subjects at most: every row is measured).
void FrmFichaNotasFaltas::larguras_dos_textos(const FormaFicha& f)
{
    const QFontMetrics fm = GridNotas->fontMetrics();
    const int margem = 2 * GridNotas->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, GridNotas) + 8;
    auto alarga = [&](int coluna, int largura) {
        if (coluna >= 0 && coluna < GridNotas->columnCount() && largura + margem > GridNotas->columnWidth(coluna))
            GridNotas->setColumnWidth(coluna, largura + margem);
    };
    int nome = 0;
    for (int r = primeira_linha(GridNotas); r < GridNotas->rowCount(); ++r)
        nome = std::max(nome, fm.horizontalAdvance(texto_da_celula(GridNotas, r, 1)));
    alarga(1, nome);
    int conceito = 0;
    for (const QString& c : {QStringLiteral("Aprovado"), QStringLiteral("Reprovado"), QStringLiteral("Recuperação")})
        conceito = std::max(conceito, fm.horizontalAdvance(c));
    for (int coluna : {f.coluna_conceito(), f.coluna_conceito_professor(), f.coluna_resultado_final()})
        alarga(coluna, conceito);
}
