# Shared by cria_banco.sh, atualiza_banco.sh and abre_isql.sh (sourced): the arguments <database> [user]
# [password], the schema beside the scripts, isql-fb, how an embedded file is reached, failures and SQL
# string literals.
#   . comum.sh <script name> "$@"    sets alvo, usuario, senha, embutido, pasta_script, pasta_programas,
#                                    esquema and ISQL

nome_script=$1
shift

falha() {
    echo "$nome_script: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 3 ] || [ -z "$1" ]; then
    echo "uso: $nome_script <caminho.fdb> [usuario] [senha]" >&2
    exit 2
fi

alvo=$1
usuario=${2:-SYSDBA}
senha=${3-}

pasta_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || falha "pasta do script inacessível"
esquema=$pasta_script/velinor.sql
[ -r "$esquema" ] || falha "não encontrei o esquema $esquema"

ISQL=${ISQL:-isql-fb}
command -v "$ISQL" >/dev/null 2>&1 || falha "isql-fb não está instalado (pacote firebird3.0-utils)"

# A plain path is a file opened embedded; "host:/path" (or "host/port:/path") reaches a server.
case $alvo in
    /*) embutido=1 ;;
    *:*) embutido=0 ;;
    *) embutido=1 ;;
esac

# An embedded file is opened through banco_local beside the programs, with their Firebird folder and the
# file's lock folder as they choose it, so that isql-fb is never a second engine on a file the programs
# have open. Those programs are build/bin/ of this tree, or $VELINOR_PROGRAMAS. A caller that set both
# FIREBIRD and FIREBIRD_LOCK (the tests, the benchmarks) has chosen them, as the programs would keep them.
pasta_programas=${VELINOR_PROGRAMAS:-$pasta_script/../build/bin}
escolhidas=0
[ -n "${FIREBIRD-}" ] && [ -n "${FIREBIRD_LOCK-}" ] && escolhidas=1
if [ $embutido = 1 ] && [ $escolhidas = 0 ] && [ ! -x "$pasta_programas/banco_local" ]; then
    falha "os programas do Velinor não estão em $pasta_programas: execute ./run.sh (ou cmake --build build) antes"
fi

# Runs the command on the file $1 as the programs open it, or as it stands for a server.
no_banco() {
    local arquivo=$1
    shift
    if [ $embutido = 1 ] && [ $escolhidas = 0 ]; then
        "$pasta_programas/banco_local" "$arquivo" "$@"
    else
        "$@"
    fi
}

# Inside an SQL string literal a quote is written twice.
literal() {
    printf "'%s'" "${1//\'/\'\'}"
}

# Runs isql-fb on the given texts, one after the other on its standard input: statements that hold a
# password go there, never on the command line. Prints what isql-fb printed; its exit code is returned.
# The texts are UTF-8 whatever the caller's locale: isql-fb reads its input in the locale's character set,
# and in the POSIX one it would drop every accent of the schema's texts.
isql_entrada() {
    printf '%s\n' "$@" | LC_ALL=C.UTF-8 no_banco "$alvo" "$ISQL" -q -bail -ch UTF8 2>&1
}

# The version of the schema: the row velinor.sql writes into versao_banco.
versao_do_esquema() {
    sed -nE 's/^insert into versao_banco \(nversao\) values \(([0-9]+)\);$/\1/p' "$esquema"
}

# The statements that print the database's version and whether it is complete, "<version> <1|0>": "0 1"
# for a database made before versions (no versao_banco), "0 0" for one whose row is missing.
le_versao_do_banco() {
    cat <<'SQL'
set term ^;
execute block returns (versao integer, completa integer) as
begin
  versao = 0;
  completa = 1;
  if (exists (select 1 from rdb$relations where rdb$relation_name = 'VERSAO_BANCO')) then
  begin
    completa = 0;
    execute statement 'select first 1 nversao, ncompleta from versao_banco where ncodigo = 1'
      into :versao, :completa;
  end
  suspend;
end^
set term ;^
SQL
}
