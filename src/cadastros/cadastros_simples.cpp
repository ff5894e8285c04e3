/*
 * Defines the five simple registers as data for the register pattern. Each builder fills a
 * DefinicaoCadastro with the window name, captions, table, boxes and SQL texts.
 * definicao_cadastro_simples picks one by window name for the register classes' constructors. The
 * record and delete statements end at the key comparison with no value. The search statement ends
 * with its ordering and takes one bound pattern. Fields a builder leaves alone keep
 * DefinicaoCadastro's defaults.
 */
#include "cadastros/cadastros_simples.h"

namespace {

// The prompt shared by registers that search by the initials of the name alone.
const QString BUSCA_INICIO = "Para procurar, entre com as iniciais do nome e pressione enter:";
const QString NOME_OBRIGATORIO = "O nome é obrigatório!";

// Search of a register: code and name of the rows whose name is like the one bound pattern.
QString busca(const QString& tabela, const QString& filtro, const QString& ordem)
{
    // busca("escolas", " and nTipo=1", "cnome") gives "select ncodigo,cnome from escolas where
    // cnome" + COMO_BUSCA + " and nTipo=1 order by cnome". The filter comes after the pattern and
    // before the ordering.
    return "select ncodigo,cnome from " + tabela + " where cnome" + COMO_BUSCA + filtro + " order by " +
           ordem;
}

DefinicaoCadastro professores()
{
    DefinicaoCadastro d;
    d.nome = "frmCadProfessores";
    d.titulo = "Cadastro de professores";
    d.cabecalho = "Cadastro de Professores";
    d.legenda_lista = "Professores cadastrados";
    d.dica_busca = "Para procurar, entre com as iniciais do nome ou sobrenome e pressione enter:";
    d.tabela = "professores";
    // held to the column's width: a longer typed text would make the save fail
    CampoCadastro sexo{"Combo1", "Sexo:", "csexo", 60, EspecieCampo::Combo};
    sexo.seleciona = false;
    sexo.itens = {"Masculino", "Feminino"};
    // The order of this list is the order of the boxes. Each width is the column's width, the same
    // rule as for sexo above.
    d.campos = {{"Text1", "Nome:", "cnome", 60},
                {"Text5", "Endereço:", "cendereco", 100},
                {"Text9", "Email:", "cemail", 60},
                {"Text13", "CEP:", "ccep", 30},
                {"Text7", "UF:", "cuf", 2},
                {"Text6", "Cidade:", "ccidade", 60},
                {"Text12", "Nacionalidade:", "cnascionalidade", 30},
                {"Text2", "Rg:", "crg", 20},
                sexo,
                {"Text8", "Fone:", "cfone", 20},
                {"Text3", "Nascimento:", "cdata_nasc", 20, EspecieCampo::Data}};
    d.sql_lista = "select ncodigo,cnome from professores";
    // The row version is read as versao alongside the columns. The text ends at "ncodigo =" with
    // no value.
    d.sql_registro = "select professores.rdb$record_version as versao, professores.* from professores where ncodigo =";
    d.sql_exclusao = "delete from professores where ncodigo=";
    // Unlike the list, which has no ordering, the search is ordered by code.
    d.sql_busca = busca("professores", "", "ncodigo");
    d.busca_inicio = true;
    d.aviso_nome = NOME_OBRIGATORIO;
    return d;
}

DefinicaoCadastro cursos()
{
    DefinicaoCadastro d;
    d.nome = "FrmCadCurso";
    d.titulo = "Cadastro de cursos";
    d.cabecalho = "Cadastro de Cursos";
    d.legenda_lista = "Cursos cadastrados";
    d.dica_busca = BUSCA_INICIO;
    d.tabela = "cursos";
    // Three boxes, each held to its column's width.
    d.campos = {{"Text1", "Descrição:", "cnome", 60}, {"Text2", "Grau:", "cgrau", 10}, {"Text3", "Série:", "cserie", 10}};
    d.sql_lista = "select ncodigo,cnome from cursos";
    d.sql_registro = "select cursos.rdb$record_version as versao, cursos.* from cursos where cursos.ncodigo = ";
    d.sql_exclusao = "delete from cursos where ncodigo=";
    d.sql_busca = busca("cursos", "", "ncodigo");
    d.busca_propria = false;   // course names are stored and searched as typed
    d.nome_proprio = false;
    d.aviso_nome = NOME_OBRIGATORIO;
    return d;
}

DefinicaoCadastro classes()
{
    DefinicaoCadastro d;
    d.nome = "FrmCadClasse";
    d.titulo = "Tipos de turma";
    d.cabecalho = "Cadastro de tipos de turma";
    d.legenda_lista = "Tipos cadastrados";
    d.dica_busca = BUSCA_INICIO;
    d.tabela = "classes";
    d.campos = {{"Text1", "Nome:", "cnome", 60}};
    d.sql_lista = "select ncodigo,cnome from classes";
    // Only cnome is read besides versao, which matches this register's single box.
    d.sql_registro = "select classes.rdb$record_version as versao, classes.cnome from classes where classes.ncodigo = ";
    d.sql_exclusao = "delete from classes where ncodigo=";
    d.sql_busca = busca("classes", "", "ncodigo");
    d.aviso_nome = NOME_OBRIGATORIO;
    return d;
}

DefinicaoCadastro disciplinas()
{
    DefinicaoCadastro d;
    d.nome = "FrmCadDisciplinas";
    d.titulo = "Cadastro de disciplinas";
    d.cabecalho = "Cadastro de Disciplinas";
    d.legenda_lista = "Disciplinas cadastrados";
    d.dica_busca = BUSCA_INICIO;
    d.tabela = "disciplinas";
    d.campos = {{"Text1", "Nome:", "cnome", 60}};
    // Both the list and the search are ordered by name.
    d.sql_lista = "select ncodigo,cnome from disciplinas order by cnome";
    d.sql_registro = "select disciplinas.rdb$record_version as versao, disciplinas.* from disciplinas where ncodigo =";
    d.sql_exclusao = "delete from disciplinas where ncodigo=";
    d.sql_busca = busca("disciplinas", "", "cnome");
    return d;
}

DefinicaoCadastro escolas()
{
    DefinicaoCadastro d;
    d.nome = "frmEscolaExterna";
    d.titulo = "Cadastro de outras escolas";
    d.cabecalho = "Cadastro de Escolas";
    d.legenda_lista = "Escolas cadastrados";
    d.dica_busca = BUSCA_INICIO;
    d.tabela = "escolas";
    d.campos = {{"Text1", "Nome:", "cnome", 60},
                {"Text2", "Endereço:", "cendereco", 100},
                {"Text3", "Cidade:", "ccidade", 60},
                {"Text4", "CEP:", "ccep", 30},
                {"Text5", "UF:", "cuf", 2},
                {"Text6", "Fone:", "cfone", 20},
                {"Text7", "Fax:", "cfax", 20},
                {"Text8", "Email:", "cemail", 60},
                {"Text9", "Decto. de criação:", "cdecreto_criacao", 100},
                {"Text10", "Aut. de func.:", "cautorizacao_funcionamento", 100}};
    // Pairs by position with valores_fixos, so nTipo gets "1". That is the value the list and
    // search filter on, so a new school appears in them.
    d.colunas_fixas = {"nTipo"};
    d.valores_fixos = {"1"};
    d.sql_lista = "select ncodigo,cnome from escolas where nTipo=1 order by cnome";
    d.sql_registro = "select escolas.rdb$record_version as versao, escolas.* from escolas where ncodigo =";
    d.sql_exclusao = "delete from escolas where ncodigo=";
    // The nTipo filter joins the name pattern, so the search stays within the same rows as the
    // list.
    d.sql_busca = busca("escolas", " and nTipo=1", "cnome");
    d.busca_inicio = true;
    return d;
}

}  // namespace

// Menu order, which differs from the order of the builders above.
QStringList cadastros_simples()
{
    return {"frmEscolaExterna", "frmCadProfessores", "FrmCadCurso", "FrmCadDisciplinas", "FrmCadClasse"};
}

// The comparison is exact and case-sensitive: "FrmCadProfessores" with a capital F matches nothing
// and gets the empty definition.
DefinicaoCadastro definicao_cadastro_simples(const QString& nome)
{
    if (nome == "frmCadProfessores") return professores();
    if (nome == "FrmCadCurso") return cursos();
    if (nome == "FrmCadClasse") return classes();
    if (nome == "FrmCadDisciplinas") return disciplinas();
    if (nome == "frmEscolaExterna") return escolas();
    return {};
}
