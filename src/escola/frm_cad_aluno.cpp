/*
 * Builds the student register on the generic register form. definicao gathers the table, the
 * columns, the queries and the field layout for the teaching level in perfil().tipo_modulo, and
 * the constructor hands that to PadraoCadastro. Each small helper (texto, nascimento, sexo,
 * uf_ao_lado, rm) fills one CampoCadastro, and campos picks the set and order for each level. The
 * constructor also adds a clickable arrow and label. A left-button release on either one, caught
 * in eventFilter, runs transfere_modulo, which refuses while the student is still 'Cursando' and
 * otherwise rewrites ntipo. apos_novo proposes crm from the generator codigo_alunos.
 */
#include "frm_cad_aluno.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/globais.h"
#include "nucleo/perfil.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {

// Builds a plain text field and leaves every other member of CampoCadastro at its default, so the
// helpers below only change especie, itens, ao_lado or seleciona. Only the tipo 1 list passes lado
// 1, for the fields of its second column.
CampoCadastro texto(const char* controle, const char* rotulo, const char* coluna, int tamanho, bool oculto = false,
                    int lado = 0)
{
    CampoCadastro c;
    c.controle = controle;
    c.rotulo = QString::fromUtf8(rotulo);
    c.coluna = coluna;
    c.tamanho = tamanho;
    c.oculto = oculto;
    c.lado = lado;
    return c;
}

CampoCadastro nascimento(int lado = 0)
{
    // cdata_nasc keeps a text length of 20 but is marked as a date field.
    CampoCadastro c = texto("Text3", "Nascimento:", "cdata_nasc", 20, false, lado);
    c.especie = EspecieCampo::Data;
    return c;
}

CampoCadastro sexo(int lado = 0)
{
    // Any text may be typed; it is held to the length of the column.
    CampoCadastro c = texto("Combo1", "Sexo:", "csexo", 60, false, lado);
    c.especie = EspecieCampo::Combo;
    c.itens = QStringList{"Masculino", "Feminino"};
    return c;
}

// "UF:" on the "Cidade:" row (the Infantil build).
CampoCadastro uf_ao_lado()
{
    CampoCadastro c = texto("Text7", "UF:", "cuf", 2);
    c.ao_lado = true;
    return c;
}

// The registry number is proposed by Novo; its box does not select its text on entering.
CampoCadastro rm(bool oculto, int lado = 0)
{
    CampoCadastro c = texto("Text25", "Rm:", "crm", 20, oculto, lado);
    c.seleciona = false;
    return c;
}

// The fields of each teaching level: all 26 columns of alunos in every build; the Regular and Infantil
// builds keep some of them in the hidden frame, the ETR build shows all in two columns.
QVector<CampoCadastro> campos(qint32 tipo)
{
    // o names the hidden flag, so each list below shows at a glance which fields go to the hidden
    // frame.
    const bool o = true;
    // Tipo 1 is the level that destinos never offers to itself (ETR). All 26 fields are visible:
    // the first 13 in column 0 and the other 13, from sexo on, with lado 1.
    if (tipo == 1)
        return {texto("Text1", "Nome:", "cnome", 60), nascimento(), texto("Text2", "Rg:", "crg", 20),
                texto("Text4", "R.A:", "cra", 60), texto("Text12", "Naturalidade:", "cnascionalidade", 30),
                texto("Text5", "Endereço:", "cendereco", 100), texto("Text14", "Bairro:", "cbairro", 60),
                texto("Text6", "Cidade:", "ccidade", 60), texto("Text13", "CEP:", "ccep", 30),
                texto("Text7", "UF:", "cuf", 2), texto("Text22", "Distrito:", "cdistrito", 120),
                texto("Text23", "Cidade:", "ccidade_distrito", 120), texto("Text24", "UF:", "cuf_distrito", 2),
                sexo(1), texto("Text15", "Certidão Nasc/Cas:", "ccertidao", 120, false, 1),
                texto("Text16", "Folha:", "cfolha", 30, false, 1), texto("Text17", "Livro:", "clivro", 30, false, 1),
                texto("Text18", "Estado civil:", "cestado_civil", 30, false, 1),
                texto("Text19", "Profissão:", "cprofissao", 120, false, 1),
                texto("Text20", "Empresa onde trabalha:", "cempresa", 120, false, 1),
                texto("Text21", "Telefone comercial:", "cfonecomercial", 20, false, 1),
                texto("Text8", "Telefone residencial:", "cfone", 20, false, 1), rm(false, 1),
                texto("Text10", "Nome do pai:", "cpai", 150, false, 1),
                texto("Text11", "Nome da mãe:", "cmae", 150, false, 1), texto("Text9", "Email:", "cemail", 60, false, 1)};
    QVector<CampoCadastro> c;
    // Tipo 3 (Infantil) shows cfonecomercial first as "Fone", puts UF beside Cidade and shows Rm,
    // 15 visible fields. The other level swaps the two phone labels, gives UF its own row and
    // leaves Rm out of the visible 14.
    if (tipo == 3)
        c = {texto("Text1", "Nome:", "cnome", 60), nascimento(), texto("Text21", "Fone:", "cfonecomercial", 20),
             texto("Text8", "Fone p/ recado:", "cfone", 20), texto("Text4", "R.A:", "cra", 60),
             texto("Text12", "Naturalidade:", "cnascionalidade", 30), texto("Text5", "Endereço:", "cendereco", 100),
             texto("Text14", "Bairro:", "cbairro", 60), texto("Text6", "Cidade:", "ccidade", 60), uf_ao_lado(),
             texto("Text13", "CEP:", "ccep", 30), rm(false), sexo(),
             texto("Text10", "Nome do pai:", "cpai", 150), texto("Text11", "Nome da mãe:", "cmae", 150)};
    else
        c = {texto("Text1", "Nome:", "cnome", 60), nascimento(), texto("Text8", "Fone:", "cfone", 20),
             texto("Text21", "Fone p/ recado:", "cfonecomercial", 20), texto("Text4", "R.A:", "cra", 60),
             texto("Text12", "Naturalidade:", "cnascionalidade", 30), texto("Text5", "Endereço:", "cendereco", 100),
             texto("Text14", "Bairro:", "cbairro", 60), texto("Text6", "Cidade:", "ccidade", 60),
             texto("Text13", "CEP:", "ccep", 30), texto("Text7", "UF:", "cuf", 2), sexo(),
             texto("Text10", "Nome do pai:", "cpai", 150), texto("Text11", "Nome da mãe:", "cmae", 150)};
    // These 11 fields are hidden in both the Regular and the Infantil layouts.
    c << texto("Text2", "Rg:", "crg", 20, o) << texto("Text15", "Certidão Nasc/Cas:", "ccertidao", 120, o)
      << texto("Text16", "Folha:", "cfolha", 30, o) << texto("Text17", "Livro:", "clivro", 30, o)
      << texto("Text18", "Estado civil:", "cestado_civil", 30, o) << texto("Text19", "Profissão:", "cprofissao", 120, o)
      << texto("Text20", "Empresa onde trabalha:", "cempresa", 120, o)
      << texto("Text22", "Distrito:", "cdistrito", 120, o) << texto("Text23", "Cidade:", "ccidade_distrito", 120, o)
      << texto("Text24", "UF:", "cuf_distrito", 2, o) << texto("Text9", "Email:", "cemail", 60, o);
    // Rm is already visible in the tipo 3 list, so only the other level adds it hidden. Both then
    // total 26: 15+11 or 14+11+1.
    if (tipo != 3)
        c << rm(o);
    return c;
}

DefinicaoCadastro definicao()
{
    // The level as text is the fixed ntipo of each insert and the filter of the list and search
    // queries, so each level only lists and creates its own students.
    const QString tipo = QString::number(perfil().tipo_modulo);
    DefinicaoCadastro d;
    d.nome = "frmCadAluno";
    d.titulo = "Cadastro de alunos";
    d.cabecalho = "Cadastro de Alunos";
    d.legenda_lista = "Alunos cadastrados";
    d.dica_busca = "Para procurar, entre com as iniciais do nome ou sobrenome e pressione enter:";
    d.tabela = "alunos";
    d.campos = campos(perfil().tipo_modulo);
    // The update and insert lists name the same 26 columns as campos; only the position of cra
    // differs.
    d.colunas_update = {"cnome", "crg", "cdata_nasc", "csexo", "cendereco", "ccidade", "cuf", "cfone", "cemail",
                        "cpai", "cmae", "cnascionalidade", "ccep", "cra", "cbairro", "ccertidao", "cfolha", "clivro",
                        "cestado_civil", "cdistrito", "ccidade_distrito", "cuf_distrito", "cprofissao", "cempresa",
                        "cfonecomercial", "crm"};
    d.colunas_insert = {"cnome", "crg", "cra", "cdata_nasc", "csexo", "cendereco", "ccidade", "cuf", "cfone",
                        "cemail", "cpai", "cmae", "cnascionalidade", "ccep", "cbairro", "ccertidao", "cfolha", "clivro",
                        "cestado_civil", "cdistrito", "ccidade_distrito", "cuf_distrito", "cprofissao", "cempresa",
                        "cfonecomercial", "crm"};
    d.colunas_fixas = {"ntipo"};
    d.valores_fixos = {tipo};
    d.sql_lista = "select ncodigo,cnome from alunos  where ntipo =" + tipo + "  order by cnome ";
    // The query ends at "=", so the record's code must be appended. The row version comes back as
    // versao ahead of the columns.
    d.sql_registro = "select alunos.rdb$record_version as versao, alunos.* from alunos where ncodigo =";
    d.sql_exclusao = "delete from alunos where ncodigo=";
    // A name matched anywhere cannot be looked up in the name index, but the list is read in its order
    // through it: a common surname's first students are shown as soon as they are met; a rare one's are
    // found reading the table (see busca_pelo_indice).
    d.busca_longa = busca_pelo_indice("ncodigo,cnome", "alunos", "ntipo =" + tipo, "ix_alunos_tipo_nome", "cnome",
                                      {"ncodigo", "pk_alunos", "codigo_alunos"});
    // The plain search uses the same query that busca_pelo_indice built for the long search.
    d.sql_busca = d.busca_longa.sql;
    d.aviso_nome = "O nome do aluno é obrigatório!";
    d.mostra_erros = true;
    return d;
}

// The two teaching levels a student of this program can move to: the prompt's lines and the ntipo
// written for the answers "1" and "2".
struct Destinos {
    QString texto1, texto2;
    int tipo1, tipo2;
};

// Worked case: with tipo_modulo 1 the prompt offers "infantil" and "regular", and the answer "2"
// writes ntipo 2. Any level other than 1 or 3 is treated as Regular.
Destinos destinos(qint32 tipo)
{
    switch (tipo) {
    case 1: return {"infantil", "regular", 3, 2};
    case 3: return {"regular", "ETR", 2, 1};
    default: return {"infantil", "ETR", 3, 1};
    }
}

}  // namespace

frmCadAluno::frmCadAluno(QWidget* pai) : PadraoCadastro(definicao(), pai)
{
    Image5 = new QLabel(this);
    Image5->setObjectName("Image5");
    Image5->setPixmap(style()->standardIcon(QStyle::SP_ArrowRight).pixmap(24, 24));
    Label30 = new QLabel("Transferir de módulo", this);
    Label30->setObjectName("Label30");
    for (QLabel* l : {Image5, Label30}) {
        l->setCursor(Qt::PointingHandCursor);
        // The filter sends clicks on both labels to eventFilter below.
        l->installEventFilter(this);
    }
    area_extra()->addWidget(Image5);
    area_extra()->addWidget(Label30);
    area_extra()->addStretch();
}

bool frmCadAluno::eventFilter(QObject* o, QEvent* e)
{
    // Only the release of the left button on either label counts. Returning true consumes it, so
    // the base filter never sees it.
    if ((o == Label30 || o == Image5) && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        transfere_modulo();
        return true;
    }
    return PadraoCadastro::eventFilter(o, e);
}

void frmCadAluno::apos_novo()
{
    // gen_id with an increment of 0 reads the generator's current value without advancing it. If
    // it stands at 1520, the proposed crm is 1521.
    comando_sql = "select gen_id(codigo_alunos,0) from rdb$database";
    // The error text is copied before fecha closes the result, then reported.
    if (!registros.abre(comando_sql)) {
        const QString erro = registros.erro();
        registros.fecha();
        trata_erro(erro);
        return;
    }
    define_valor("crm", QString::number(registros.campo(0, "gen_id").toLongLong() + 1));
    registros.fecha();
}

void frmCadAluno::transfere_modulo()
{
    // With an empty list there is no student to move.
    qint32 codigo;
    // Fails when the list has no current row.
    if (!codigo_selecionado(codigo))
        return;
    const Destinos d = destinos(perfil().tipo_modulo);
    retorno = pede_texto("1 ) Transferência para o módulo " + d.texto1 + " \n2 ) Transferência para o módulo " +
                             d.texto2 + " ",
                         "Selecione o módulo de destino do aluno...");
    // An empty answer means the prompt was dismissed or left blank, so the method returns without
    // a message.
    if (retorno.isEmpty())
        return;
    if (retorno != "1" && retorno != "2") {
        mensagem("Opção inválida!", "Velinor", Icone::Informacao);
        return;
    }
    const QString aluno = QString::number(codigo);
    // The count covers the student's enrollments in every class, not only this year's. One
    // 'Cursando' row is enough to block the move.
    comando_sql = "select count(*) from alunos_classe where naluno = " + aluno + " and csituacao = 'Cursando'";
    if (!registros.abre(comando_sql)) {
        const QString erro = registros.erro();
        registros.fecha();
        trata_erro(erro);
        return;
    }
    contador = qint32(registros.campo(0, 0).toInt());
    registros.fecha();
    if (contador > 0) {
        mensagem("O Aluno ainda está cursando neste módulo e por isso não pode ser transferido!", "Velinor",
                 Icone::Informacao);
        return;
    }
    // Maps the answer "1" or "2" to the level numbers of Destinos.
    const int novo_tipo = retorno == "1" ? d.tipo1 : d.tipo2;
    // The statement ends at "ncodigo = " and the code is passed separately with no parameters.
    // When this returns false, no success message is shown and the list is not reloaded.
    if (!escreve_sobre_o_mostrado("update alunos set ntipo = " + QString::number(novo_tipo) + " where ncodigo = ",
                                  codigo, {}, "O aluno não foi transferido de módulo."))
        return;
    mensagem("Ok! O aluno foi transferido com sucesso!", "Velinor", Icone::Informacao);
    // The list is filtered by ntipo, so reloading drops the student just moved to another level.
    carrega_lista();
}
