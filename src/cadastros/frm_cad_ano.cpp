#include "cadastros/frm_cad_ano.h"
#include "nucleo/banco.h"
#include "nucleo/conversor_data.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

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

CampoCadastro caixa(int n, const QString& rotulo, const QString& coluna, EspecieCampo especie, int tamanho,
                    bool ao_lado = false)
{
    CampoCadastro c;
    c.controle = QString("Text%1").arg(n);
    c.rotulo = rotulo;
    c.coluna = coluna;
    c.tamanho = tamanho;
    c.especie = especie;
    c.ao_lado = ao_lado;
    c.bloqueado = coluna.isEmpty();
    return c;
}

DefinicaoCadastro definicao()
{
    DefinicaoCadastro d;
    d.nome = "frmCadAno";
    d.titulo = "Cadastro de Ano Letivo";
    d.cabecalho = "Cadastro de Ano Letivo";
    d.legenda_lista = "Anos cadastrados";
    d.tabela = "ano_letivo";
    d.campos = {caixa(1, "Ano letivo", "nano", EspecieCampo::Inteiro, 4),
                caixa(2, "Qtde. de aulas semestrais", "nqtde_aulas_semestrais", EspecieCampo::Inteiro, 4),
                caixa(3, "Qtde. de aulas anuais", "nqtde_aulas_anuais", EspecieCampo::Inteiro, 4)};
    const char* const periodos[] = {"Período do primeiro bimestre", "Período do segundo bimestre",
                                    "Período do terceiro bimestre", "Período do quarto bimestre"};
    for (int p = 0; p < 4; ++p) {
        d.campos << caixa(5 + 2 * p, periodos[p], COLUNAS_DATA[2 * p], EspecieCampo::Data, 10)
                 << caixa(6 + 2 * p, "a", COLUNAS_DATA[2 * p + 1], EspecieCampo::Data, 10, true);
    }
    // The semesters: the first and second bimesters, the third and fourth.
    d.campos << caixa(13, "Período do primeiro semestre", {}, EspecieCampo::Texto, 10)
             << caixa(14, "a", {}, EspecieCampo::Texto, 10, true)
             << caixa(15, "Período do segundo semestre", {}, EspecieCampo::Texto, 10)
             << caixa(16, "a", {}, EspecieCampo::Texto, 10, true);
    d.sql_lista = "select nano from ano_letivo";
    d.sql_registro = "select ano_letivo.rdb$record_version as versao, ano_letivo.* from ano_letivo where nano= ";
    d.sql_exclusao = "delete from ano_letivo where nano = ";
    d.com_busca = false;
    d.coluna_chave = "nano";
    d.larguras_lista = {8200};
    d.nome_excluir = "Command1";
    d.gravar_antes_de_excluir = true;
    d.excluir_em_inclusao = true;
    d.nome_proprio = false;
    return d;
}

}  // namespace

FrmCadAno::FrmCadAno(QWidget* pai) : PadraoCadastro(definicao(), pai)
{
    for (int n = 1; n <= 16; ++n)
        if (n != 4)
            Text[n] = findChild<QLineEdit*>(QString("Text%1").arg(n));
    Command1 = CmdExcluir;
    // After its date is formatted, leaving a bimester box in new-record mode fills its semester box.
    for (int n = 5; n <= 12; ++n)
        Text[n]->installEventFilter(this);
}

void FrmCadAno::apos_mostrar()
{
    Text[13]->setText(Text[5]->text());
    Text[14]->setText(Text[8]->text());
    Text[15]->setText(Text[9]->text());
    Text[16]->setText(Text[12]->text());
}

bool FrmCadAno::Verifica_campos()
{
    for (QLineEdit* c : Text)
        if (c && c->text().isEmpty()) {
            mensagem("Todos os campos devem ser preenchidos!", "Velinor", Icone::Informacao);
            return false;
        }
    return true;
}

// The year's own save: every box filled, the numbers in range, the dates through the converter; the
// update is keyed by the year shown, which the typed year may change.
bool FrmCadAno::grava_registro()
{
    if (!Verifica_campos())
        return false;
    int numeros[4] = {};
    for (const CaixaNumero& c : CAIXAS_NUMERO) {
        const auto valor = le_inteiro(Text[c.caixa], c.minimo, c.maximo, c.aviso);
        if (!valor)
            return false;
        numeros[c.caixa] = int(*valor);
    }
    QVariantList valores{numeros[1]};
    for (int n = 5; n <= 12; ++n)
        valores << conversor_data().converte_data(Text[n]->text());
    valores << numeros[2] << numeros[3];
    if (modo_inclusao()) {
        if (executa_comando("insert into ano_letivo values (?,?,?,?,?,?,?,?,?,?,?)", valores))
            return true;
        trata_erro(erro_banco());
        return false;
    }
    qint32 ano;
    if (!codigo_selecionado(ano))
        return true;
    QString sql = "update ano_letivo set nano=?";
    for (const char* c : COLUNAS_DATA)
        sql += QString(", ") + c + "=?";
    sql += ", nqtde_aulas_semestrais=?, nqtde_aulas_anuais=? where nano=";
    return escreve_sobre_o_mostrado(sql, ano, valores);
}

bool FrmCadAno::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        auto* c = static_cast<QLineEdit*>(o);
        formata_campo(c, CampoData);
        if (modo_inclusao()) {
            if (c == Text[5]) Text[13]->setText(c->text());
            if (c == Text[8]) Text[14]->setText(c->text());
            if (c == Text[9]) Text[15]->setText(c->text());
            if (c == Text[12]) Text[16]->setText(c->text());
        }
    }
    return PadraoCadastro::eventFilter(o, e);
}
