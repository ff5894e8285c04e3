#include "cadastros/frm_cad_usuario.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/funcoes.h"
#include "nucleo/senha.h"
#include <QLineEdit>

namespace {
DefinicaoCadastro definicao()
{
    DefinicaoCadastro d;
    d.nome = "FrmCadusuario";
    d.titulo = "Cadastro de usuários";
    d.cabecalho = "Cadastro de usuários";
    d.legenda_lista = "Usários cadastrados";
    d.tabela = "usuarios";
    CampoCadastro nome;
    nome.controle = "Text1";
    nome.rotulo = "Nome";
    nome.coluna = "cnome";
    nome.tamanho = 50;
    // The password box has no column: the stored password is never read into the window.
    CampoCadastro senha;
    senha.controle = "Text2";
    senha.rotulo = "Senha";
    senha.tamanho = 50;
    senha.especie = EspecieCampo::Senha;
    senha.seleciona = false;
    d.campos = {nome, senha};
    // Only code and name: the stored password is never read here.
    d.sql_lista = "select ncodigo,cnome from usuarios";
    d.sql_registro = "select rdb$record_version as versao,ncodigo,cnome from usuarios where ncodigo=";
    d.sql_exclusao = "delete from usuarios where ncodigo=";
    d.com_busca = false;
    d.aviso_nome = "O nome do usuário é obrigatório!";
    return d;
}
}  // namespace

FrmCadusuario::FrmCadusuario(QWidget* pai) : PadraoCadastro(definicao(), pai)
{
    Text1 = findChild<QLineEdit*>("Text1");
    Text2 = findChild<QLineEdit*>("Text2");
}

// The name in proper case; the password, when one is typed (always for a new user), as a new salted
// hash; with the box empty a shown user keeps the stored password.
bool FrmCadusuario::grava_registro()
{
    const QString nome = nome_proprio(Text1->text());
    const bool nova_senha = modo_inclusao() || !Text2->text().isEmpty();
    QString hash;
    if (nova_senha) {
        hash = gera_hash_senha(nome_proprio(Text2->text()));
        if (hash.isEmpty()) {
            mensagem("Não foi possível proteger a senha; nada foi gravado.", "Velinor", Icone::Aviso);
            return false;
        }
    }
    if (modo_inclusao()) {
        if (executa_comando("insert into usuarios (cnome,csenha) values (?,?)", {nome, hash}))
            return true;
        trata_erro(erro_banco());
        return false;
    }
    qint32 codigo;
    if (!codigo_selecionado(codigo))
        return true;
    return nova_senha ? escreve_sobre_o_mostrado("update usuarios set cnome=?, csenha=? where ncodigo=", codigo,
                                                 {nome, hash})
                      : escreve_sobre_o_mostrado("update usuarios set cnome=? where ncodigo=", codigo, {nome});
}
