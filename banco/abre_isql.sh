#!/bin/bash
# Opens isql-fb on the Velinor database, as the programs open it, to look at it or change it by hand:
#
#   abre_isql.sh [caminho.fdb | host:/caminho.fdb] [usuario] [senha]
#
# Without arguments, the database of build/bin/path.txt (or $VELINOR_PROGRAMAS/path.txt), with its user and
# password. An embedded file is opened with the programs' Firebird settings and the file's lock folder, so
# that isql-fb and the programs open at the same time see each other's locks. isql-fb runs in UTF-8
# (accents kept in any locale); statements may come on its standard input:
#   echo "select count(*) from alunos;" | banco/abre_isql.sh

set -u

pasta_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if [ $# -eq 0 ]; then
    arquivo_conexao=${VELINOR_PROGRAMAS:-$pasta_script/../build/bin}/path.txt
    if [ ! -r "$arquivo_conexao" ]; then
        echo "abre_isql.sh: não encontrei $arquivo_conexao (execute ./run.sh uma vez, ou informe o banco)" >&2
        exit 1
    fi
    # path.txt: "fonte=usuario=senha" in Latin-1, without a line end.
    IFS='=' read -r fonte usuario senha < <(iconv -f ISO-8859-1 -t UTF-8 "$arquivo_conexao"; echo)
    set -- "$fonte" "$usuario" "${senha%%=*}"
fi

. "$pasta_script/comum.sh" abre_isql.sh "$@"
[ $embutido = 0 ] || [ -f "$alvo" ] || falha "o banco $alvo não existe"

# A raw tool: it opens a database of any version (that is how one is looked at or mended by hand), but
# first says when the database is not of the scripts' version, and what the programs do with it. A
# database it cannot read says nothing here: isql-fb tells why below.
conexao="connect $(literal "$alvo") user $(literal "$usuario")"
[ -n "$senha" ] && conexao+=" password $(literal "$senha")"
versao_esquema=$(versao_do_esquema)
read -r versao completa _ < <(isql_entrada "set heading off;" "$conexao;" "$(le_versao_do_banco)" | awk 'NF')
if [[ ${versao-} =~ ^[0-9]+$ && ${completa-} =~ ^[01]$ && $versao_esquema =~ ^[0-9]+$ ]]; then
    qual="versão $versao do banco"
    [ "$versao" != 0 ] || qual="sem versão do banco"
    if [ "$versao" -lt "$versao_esquema" ]; then
        echo "abre_isql.sh: aviso: o banco $alvo é de uma versão anterior do Velinor ($qual; os programas usam a versão $versao_esquema): os programas não o abrem até que banco/atualiza_banco.sh o atualize." >&2
    elif [ "$versao" -gt "$versao_esquema" ]; then
        echo "abre_isql.sh: aviso: o banco $alvo é de uma versão mais nova do Velinor (versão $versao do banco; estes scripts são da versão $versao_esquema): atualize os programas e os scripts do Velinor." >&2
    elif [ "$completa" = 0 ]; then
        echo "abre_isql.sh: aviso: a atualização do banco $alvo não foi concluída: há registros que quebram as regras do banco; banco/atualiza_banco.sh lista cada um com a janela que o corrige." >&2
    fi
fi

# The user and password go to isql-fb in its environment, never on a command line others can read.
export ISC_USER=$usuario ISC_PASSWORD=$senha
LC_ALL=C.UTF-8 no_banco "$alvo" "$ISQL" -ch UTF8 "$alvo"
