#include "cadastros/frm_cad_usuario.h"
#include "cadastros/janela_cadastro.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/interface.h"
#include "nucleo/senha.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Only code and name: the stored password is never read here.
const char* const LISTA = "select ncodigo,cnome from usuarios";
}

FrmCadusuario::FrmCadusuario(QWidget* pai) : QDialog(pai)
{
    auto* quadro = prepara_janela(this, "FrmCadusuario", "Cadastro de usuários", "Cadastro de usuários");
    auto* campos = new QGridLayout;
    quadro->addLayout(campos);
    Text1 = campo_texto(campos, 0, "Nome", "Text1", 50);
    Text2 = campo_texto(campos, 1, "Senha", "Text2", 50);
    Text2->setEchoMode(QLineEdit::Password);

    quadro->addWidget(rotulo(this, "Usários cadastrados"));
    grid1 = cria_grade(this, "grid1");
    grid1->setMinimumSize(twips(8200) + 30, 160);
    quadro->addWidget(grid1);

    auto* botoes = linha_de_botoes(quadro);
    CmdNovo = botao(this, "&Novo", "CmdNovo");
    CmdExcluir = botao(this, "&Excluir", "CmdExcluir");
    CmdOk = botao(this, "&Gravar", "CmdOk");
    Cmdsair = botao(this, "&Sair", "Cmdsair");
    for (QPushButton* b : {CmdNovo, CmdExcluir, CmdOk, Cmdsair})
        botoes->addWidget(b);
    CmdExcluir->setEnabled(false);
    CmdOk->setEnabled(false);

    connect(grid1, &QTableWidget::cellClicked, this, &FrmCadusuario::grid1_Click);
    connect(grid1, &QTableWidget::currentCellChanged, this, &FrmCadusuario::grid1_Click);
    connect(CmdNovo, &QPushButton::clicked, this, &FrmCadusuario::CmdNovo_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmCadusuario::CmdOk_Click);
    connect(CmdExcluir, &QPushButton::clicked, this, &FrmCadusuario::CmdExcluir_Click);
    connect(Cmdsair, &QPushButton::clicked, this, &FrmCadusuario::reject);

    seleciona_ao_entrar(this);
    instala_teclas(this, {CmdOk, {}, {}});
    carrega();
}

bool FrmCadusuario::modo_inclusao() const { return !Cmdsair->isEnabled(); }

void FrmCadusuario::carrega()
{
    dados_da_grid(LISTA);
    const qint32 codigo = codigo_da_linha(grid1);
    CmdExcluir->setEnabled(codigo != 0);
    CmdOk->setEnabled(codigo != 0);
    if (codigo != 0)
        mostra_dados("select ncodigo,cnome from usuarios where ncodigo=" + QString::number(codigo));
}

void FrmCadusuario::dados_da_grid(const QString& csql)
{
    carregando_ = true;
    if (registros.abre(csql, {}, true)) {
        preenche_grade(grid1, registros, {{}, {0, 8200}});
        if (registros.vazio())
            limpa_campos();
    }
    registros.fecha();
    ajusta_ponteiro(grid1);
    carregando_ = false;
}

void FrmCadusuario::mostra_dados(const QString& csql)
{
    if (registros.abre(csql, {}, true) && !registros.vazio()) {
        const QVariant nome = registros.campo(0, "cnome");
        Text1->setText(nome.isNull() ? QString() : nome.toString());
        Text2->clear();
    }
    registros.fecha();
}

void FrmCadusuario::limpa_campos()
{
    Text1->clear();
    Text2->clear();
}

void FrmCadusuario::grid1_Click()
{
    const qint32 codigo = codigo_da_linha(grid1);
    if (carregando_ || modo_inclusao() || codigo == 0)
        return;
    mostra_dados("select ncodigo,cnome from usuarios where ncodigo=" + QString::number(codigo));
}

void FrmCadusuario::CmdNovo_Click()
{
    if (!modo_inclusao()) {
        Text1->setFocus();
        limpa_campos();
        CmdNovo->setText("&Cancelar");
        CmdExcluir->setEnabled(false);
        CmdOk->setEnabled(true);
        Cmdsair->setEnabled(false);
    } else {
        CmdNovo->setText("&Novo");
        CmdExcluir->setEnabled(true);
        Cmdsair->setEnabled(true);
        carrega();
    }
}

void FrmCadusuario::CmdOk_Click()
{
    if (Text1->text().isEmpty()) {
        mensagem("O nome do usuário é obrigatório!", "Velinor", Icone::Informacao);
        return;
    }
    const QString nome = nome_proprio(Text1->text());
    const bool nova_senha = modo_inclusao() || !Text2->text().isEmpty();
    QString hash;
    if (nova_senha) {
        hash = gera_hash_senha(nome_proprio(Text2->text()));
        if (hash.isEmpty()) {
            mensagem("Não foi possível proteger a senha; nada foi gravado.", "Velinor", Icone::Aviso);
            return;
        }
    }
    bool ok;
    if (modo_inclusao()) {
        ok = executa_comando("insert into usuarios (cnome,csenha) values (?,?)", {nome, hash});
    } else {
        const qint32 codigo = codigo_da_linha(grid1);
        if (codigo == 0)
            return;
        const QString onde = " where ncodigo=" + QString::number(codigo);
        ok = nova_senha ? executa_comando("update usuarios set cnome=?, csenha=?" + onde, {nome, hash})
                        : executa_comando("update usuarios set cnome=?" + onde, {nome});
    }
    if (!ok) {
        trata_erro(erro_banco());
        return;
    }
    CmdExcluir->setEnabled(true);
    Cmdsair->setEnabled(true);
    CmdNovo->setText("&Novo");
    Text1->setFocus();
    carrega();
}

void FrmCadusuario::CmdExcluir_Click()
{
    const qint32 codigo = codigo_da_linha(grid1);
    if (codigo == 0 || !confirma_exclusao())
        return;
    if (!executa_comando("delete from usuarios where ncodigo=" + QString::number(codigo))) {
        trata_erro(erro_banco());
        return;
    }
    carrega();
}

void FrmCadusuario::reject()
{
    if (Cmdsair->isEnabled())
        QDialog::reject();
}
