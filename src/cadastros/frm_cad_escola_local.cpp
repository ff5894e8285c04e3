#include "cadastros/frm_cad_escola_local.h"
#include "cadastros/janela_cadastro.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/interface.h"
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
struct Campo { const char* rotulo; const char* coluna; int tamanho; };
const Campo CAMPOS[10] = {
    {"Nome:", "cnome", 60},          {"Endereço:", "cendereco", 100},
    {"Cidade:", "ccidade", 60},      {"CEP:", "ccep", 30},
    {"UF:", "cuf", 2},               {"Fone:", "cfone", 20},
    {"Fax:", "cfax", 20},            {"Email:", "cemail", 60},
    {"Decto. de criação:", "cdecreto_criacao", 100},
    {"Aut. de func.:", "cautorizacao_funcionamento", 100},
};
}  // namespace

FrmCadEscolaLocal::FrmCadEscolaLocal(QWidget* pai) : QDialog(pai)
{
    auto* quadro = prepara_janela(this, "frmCadEscolaLocal", "Cadastro do Estabelecimento",
                                  "Cadastro do Estabelecimento");
    auto* campos = new QGridLayout;
    quadro->addLayout(campos);
    for (int i = 0; i < 10; ++i) {
        Text[i + 1] = campo_texto(campos, i, CAMPOS[i].rotulo, QString("Text%1").arg(i + 1), CAMPOS[i].tamanho);
        Text[i + 1]->setMinimumWidth(CAMPOS[i].tamanho > 30 ? 420 : 160);
    }
    auto* botoes = linha_de_botoes(quadro);
    botoes->addStretch();
    CmdOk = botao(this, "&Gravar", "CmdOk");
    Cmdsair = botao(this, "&Sair", "Cmdsair");
    botoes->addWidget(CmdOk);
    botoes->addWidget(Cmdsair);
    connect(CmdOk, &QPushButton::clicked, this, &FrmCadEscolaLocal::CmdOk_Click);
    connect(Cmdsair, &QPushButton::clicked, this, &QDialog::reject);

    // A record that cannot be read is said so, and the window closes: empty boxes would read as a school
    // with no data, and a save over them would fail as if another desktop had changed the record.
    if (!mostra_gravado())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    seleciona_ao_entrar(this);
    instala_teclas(this, {CmdOk, {}, {}});
}

bool FrmCadEscolaLocal::mostra_gravado()
{
    versao_ = QVariant();
    if (!leu_ou_avisa(registros.abre("select escolas.rdb$record_version as versao, escolas.* from escolas where ncodigo=1")))
        return false;
    if (!registros.vazio()) {
        versao_ = registros.campo(0, "versao");
        for (int i = 0; i < 10; ++i) {
            const QVariant v = registros.campo(0, CAMPOS[i].coluna);
            Text[i + 1]->setText(v.isNull() ? QString() : v.toString());
        }
    }
    registros.fecha();
    return true;
}

void FrmCadEscolaLocal::CmdOk_Click()
{
    if (Text[1]->text().isEmpty()) {
        mensagem("O nome é obrigatório!", "Velinor", Icone::Informacao);
        Text[1]->setFocus();
        return;
    }
    QString sql = "update escolas set ";
    QVariantList valores;
    for (int i = 0; i < 10; ++i) {
        sql += QString(i ? ", " : "") + CAMPOS[i].coluna + "=?";
        valores << Text[i + 1]->text();
    }
    // The window showed no record (the database has no school's row): there is nothing to write over, and no
    // other desktop is to blame.
    if (versao_.isNull()) {
        mensagem("Nada foi gravado: o registro da escola não existe no banco de dados.", "Velinor", Icone::Aviso);
        return;
    }
    if (grava_sobre_o_mostrado(sql + " where ncodigo=1 and rdb$record_version = ?", valores, versao_,
                               [this] { mostra_gravado(); }))
        accept();
}
