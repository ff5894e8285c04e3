#include "cadastros/frm_cad_ano.h"
#include "cadastros/janela_cadastro.h"
#include "nucleo/banco.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/interface.h"
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const LISTA = "select nano from ano_letivo";

// The date columns in the order of the boxes Text5..Text12 (start and end of each bimester).
const char* const COLUNAS_DATA[] = {"ddata_inicial_primeiro_bimestre", "ddata_final_primeiro_bimestre",
                                    "ddata_inicial_segundo_bimestre",  "ddata_final_segundo_bimestre",
                                    "ddata_inicial_terceiro_bimestre", "ddata_final_terceiro_bimestre",
                                    "ddata_inicial_quarto_bimestre",   "ddata_final_quarto_bimestre"};

// The number boxes of a year, with what each may hold and its message for anything else. The year is
// the key of its row and the program's school year: 0 would mean "no year" and never show again.
struct CaixaNumero {
    int caixa;
    qint64 minimo, maximo;
    const char* aviso;
};
const CaixaNumero CAIXAS_NUMERO[] = {
    {1, 1, 9999, "O ano letivo deve ser um número inteiro de 1 a 9999!"},
    {2, 0, 9999, "A quantidade de aulas semestrais deve ser um número inteiro de 0 a 9999!"},
    {3, 0, 9999, "A quantidade de aulas anuais deve ser um número inteiro de 0 a 9999!"},
};

QString texto_data(const QVariant& v)
{
    if (v.isNull())
        return {};
    const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    return d.isValid() ? d.toString("dd/MM/yyyy") : v.toString();
}

}  // namespace

FrmCadAno::FrmCadAno(QWidget* pai) : QDialog(pai)
{
    auto* quadro = prepara_janela(this, "frmCadAno", "Cadastro de Ano Letivo", "Cadastro de Ano Letivo");

    auto* campos = new QGridLayout;
    quadro->addLayout(campos);
    Text[1] = campo_texto(campos, 0, "Ano letivo", "Text1", 4);
    Text[2] = campo_texto(campos, 1, "Qtde. de aulas semestrais", "Text2", 4);
    Text[3] = campo_texto(campos, 2, "Qtde. de aulas anuais", "Text3", 4);
    for (int i = 1; i <= 3; ++i)
        instala_mascara(Text[i], CampoInteiro);
    const char* const periodos[] = {"Período do primeiro bimestre", "Período do segundo bimestre",
                                    "Período do terceiro bimestre", "Período do quarto bimestre",
                                    "Período do primeiro semestre", "Período do segundo semestre"};
    for (int p = 0; p < 6; ++p) {
        const int n = 5 + 2 * p;
        Text[n] = campo_texto(campos, 3 + p, periodos[p], QString("Text%1").arg(n), 10);
        campos->addWidget(rotulo(this, "a"), 3 + p, 2);
        Text[n + 1] = new QLineEdit(this);
        Text[n + 1]->setObjectName(QString("Text%1").arg(n + 1));
        Text[n + 1]->setMaxLength(10);
        campos->addWidget(Text[n + 1], 3 + p, 3);
    }
    for (int n = 5; n <= 12; ++n) {
        instala_mascara(Text[n], CampoData);
        Text[n]->installEventFilter(this);   // after the date is formatted, the semester boxes follow
    }
    for (int n = 13; n <= 16; ++n) {
        Text[n]->setReadOnly(true);
        Text[n]->setFocusPolicy(Qt::NoFocus);
    }

    quadro->addWidget(rotulo(this, "Anos cadastrados"));
    grid1 = cria_grade(this, "grid1");
    grid1->setMinimumSize(twips(8200) + 30, 120);
    quadro->addWidget(grid1);

    auto* botoes = linha_de_botoes(quadro);
    CmdNovo = botao(this, "&Novo", "CmdNovo");
    CmdOk = botao(this, "&Gravar", "CmdOk");
    Command1 = botao(this, "&Excluir", "Command1");
    Cmdsair = botao(this, "&Sair", "Cmdsair");
    for (QPushButton* b : {CmdNovo, CmdOk, Command1, Cmdsair})
        botoes->addWidget(b);

    connect(grid1, &QTableWidget::cellClicked, this, &FrmCadAno::grid1_Click);
    connect(grid1, &QTableWidget::currentCellChanged, this, &FrmCadAno::grid1_Click);
    connect(CmdNovo, &QPushButton::clicked, this, &FrmCadAno::CmdNovo_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmCadAno::CmdOk_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmCadAno::Command1_Click);
    connect(Cmdsair, &QPushButton::clicked, this, &FrmCadAno::reject);

    seleciona_ao_entrar(this);
    instala_teclas(this, {CmdOk, {}, {}});
    carrega();
}

bool FrmCadAno::modo_inclusao() const { return !Cmdsair->isEnabled(); }

void FrmCadAno::carrega()
{
    dados_da_grid(LISTA);
    if (grid1->rowCount() == 0) {
        CmdOk->setEnabled(false);
        return;
    }
    mostra_dados(codigo_da_linha(grid1));
    CmdOk->setEnabled(true);
}

void FrmCadAno::dados_da_grid(const QString& csql)
{
    carregando_ = true;
    if (registros.abre(csql, {}, true)) {
        preenche_grade(grid1, registros, {{}, {8200}});
        if (registros.vazio())
            limpa_campos();
    }
    registros.fecha();
    ajusta_ponteiro(grid1);
    carregando_ = false;
}

void FrmCadAno::mostra_dados(int nAno_letivo)
{
    const bool leu = registros.abre("select * from ano_letivo where nano= " + QString::number(nAno_letivo), {}, true);
    if (leu && registros.vazio())
        limpa_campos();
    if (leu && !registros.vazio()) {
        auto texto = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
        Text[1]->setText(texto(registros.campo(0, "nAno")));
        for (int i = 0; i < 8; ++i)
            Text[5 + i]->setText(texto_data(registros.campo(0, COLUNAS_DATA[i])));
        Text[13]->setText(Text[5]->text());
        Text[14]->setText(Text[8]->text());
        Text[15]->setText(Text[9]->text());
        Text[16]->setText(Text[12]->text());
        Text[2]->setText(texto(registros.campo(0, "nqtde_aulas_semestrais")));
        Text[3]->setText(texto(registros.campo(0, "nqtde_aulas_anuais")));
    }
    registros.fecha();
    ano_carregado_ = nAno_letivo;
}

void FrmCadAno::limpa_campos()
{
    for (QLineEdit* caixa : Text)
        if (caixa)
            caixa->clear();
}

bool FrmCadAno::Verifica_campos()
{
    for (QLineEdit* caixa : Text)
        if (caixa && caixa->text().isEmpty()) {
            mensagem("Todos os campos devem ser preenchidos!", "Velinor", Icone::Informacao);
            return false;
        }
    return true;
}

void FrmCadAno::grid1_Click()
{
    if (carregando_ || modo_inclusao() || codigo_da_linha(grid1) == 0)
        return;
    mostra_dados(codigo_da_linha(grid1));
}

void FrmCadAno::CmdNovo_Click()
{
    if (!modo_inclusao()) {
        Text[1]->setFocus();
        limpa_campos();
        CmdNovo->setText("&Cancelar");
        Cmdsair->setEnabled(false);
        CmdOk->setEnabled(true);
    } else {
        CmdNovo->setText("&Novo");
        Cmdsair->setEnabled(true);
        carrega();
    }
}

void FrmCadAno::CmdOk_Click()
{
    if (!Verifica_campos())
        return;
    int numeros[4] = {};
    for (const CaixaNumero& c : CAIXAS_NUMERO) {
        const auto valor = le_inteiro(Text[c.caixa], c.minimo, c.maximo, c.aviso);
        if (!valor)
            return;
        numeros[c.caixa] = int(*valor);
    }
    QVariantList valores{numeros[1]};
    for (int n = 5; n <= 12; ++n)
        valores << conversor_data().converte_data(Text[n]->text());
    valores << numeros[2] << numeros[3];
    bool ok;
    if (modo_inclusao()) {
        ok = executa_comando("insert into ano_letivo values (?,?,?,?,?,?,?,?,?,?,?)", valores);
    } else {
        QString sql = "update ano_letivo set nano=?";
        for (const char* c : COLUNAS_DATA)
            sql += QString(", ") + c + "=?";
        sql += ", nqtde_aulas_semestrais=?, nqtde_aulas_anuais=? where nano=" + QString::number(ano_carregado_);
        ok = executa_comando(sql, valores);
    }
    if (!ok) {
        trata_erro(erro_banco());
        return;
    }
    CmdNovo->setText("&Novo");
    Cmdsair->setEnabled(true);
    carrega();
    Text[1]->setFocus();
}

void FrmCadAno::Command1_Click()
{
    const int ano = codigo_da_linha(grid1);
    if (ano == 0 || !confirma_exclusao())
        return;
    if (!executa_comando("delete from ano_letivo where nano = " + QString::number(ano))) {
        trata_erro(erro_banco());
        return;
    }
    carrega();
}

bool FrmCadAno::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        auto* caixa = static_cast<QLineEdit*>(o);
        formata_campo(caixa, CampoData);
        if (modo_inclusao()) {
            if (caixa == Text[5]) Text[13]->setText(caixa->text());
            if (caixa == Text[8]) Text[14]->setText(caixa->text());
            if (caixa == Text[9]) Text[15]->setText(caixa->text());
            if (caixa == Text[12]) Text[16]->setText(caixa->text());
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmCadAno::reject()
{
    // Esc presses "&Sair", which new-record mode disables.
    if (Cmdsair->isEnabled())
        QDialog::reject();
}
