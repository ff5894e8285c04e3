# Shared by cria_banco.sh and atualiza_banco.sh (sourced): the arguments <database> [user] [password],
# the schema beside the scripts, isql-fb, failures and SQL string literals.
#   . comum.sh <script name> "$@"    sets alvo, usuario, senha, pasta_script, esquema and ISQL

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

# Inside an SQL string literal a quote is written twice.
literal() {
    printf "'%s'" "${1//\'/\'\'}"
}

# Runs isql-fb on the given texts, one after the other on its standard input: statements that hold a
# password go there, never on the command line. Prints what isql-fb printed; its exit code is returned.
# The texts are UTF-8 whatever the caller's locale: isql-fb reads its input in the locale's character set,
# and in the POSIX one it would drop every accent of the schema's texts.
isql_entrada() {
    printf '%s\n' "$@" | LC_ALL=C.UTF-8 "$ISQL" -q -bail -ch UTF8 2>&1
}
