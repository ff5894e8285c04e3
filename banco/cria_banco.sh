#!/bin/bash
# Creates a new, empty Velinor database from velinor.sql.
#
#   cria_banco.sh <caminho.fdb> [usuario] [senha]
#
# A plain file path creates the file through Firebird's embedded engine
# (the password is not checked there); "host:/path/file.fdb" asks the
# Firebird server on that host to create it. The user defaults to SYSDBA.
# FIREBIRD and FIREBIRD_LOCK are passed on to isql-fb as they are.
# Prints nothing on success; on failure says why and exits non-zero.

set -u

falha() {
    echo "cria_banco.sh: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 3 ] || [ -z "$1" ]; then
    echo "uso: cria_banco.sh <caminho.fdb> [usuario] [senha]" >&2
    exit 2
fi

destino=$1
usuario=${2:-SYSDBA}
senha=${3-}

pasta_script=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd) || falha "pasta do script inacessível"
esquema=$pasta_script/velinor.sql
[ -r "$esquema" ] || falha "não encontrei o esquema $esquema"

ISQL=${ISQL:-isql-fb}
command -v "$ISQL" >/dev/null 2>&1 || falha "isql-fb não está instalado (pacote firebird3.0-utils)"

# "host:path" goes through a server; anything else is a local file.
embutido=1
case $destino in
    /*) ;;
    *:*) embutido=0 ;;
esac

if [ $embutido = 1 ]; then
    pasta=$(dirname -- "$destino")
    [ -d "$pasta" ] || falha "a pasta $pasta não existe"
    destino=$(cd "$pasta" && pwd)/$(basename -- "$destino")
    if [ -e "$destino" ] || [ -L "$destino" ]; then
        falha "o arquivo $destino já existe; não foi alterado"
    fi
fi

# Inside an SQL string literal a quote is written twice.
literal() {
    printf "'%s'" "${1//\'/\'\'}"
}

criacao="create database $(literal "$destino") user $(literal "$usuario")"
if [ -n "$senha" ]; then
    criacao+=" password $(literal "$senha")"
fi
criacao+=" page_size 8192 default character set utf8 collation unicode;"

# The statement (with the password) goes through standard input, never
# through the command line.
saida=$({
    echo "set sql dialect 3;"
    echo "$criacao"
    cat "$esquema"
} | "$ISQL" -q -bail -ch UTF8 2>&1)
codigo=$?

if [ $codigo -ne 0 ] || [ -n "$saida" ]; then
    # A half-built file would be taken for a good one next time.
    if [ $embutido = 1 ] && [ -e "$destino" ]; then
        rm -f -- "$destino"
    fi
    echo "cria_banco.sh: o banco $destino não foi criado:" >&2
    printf '%s\n' "$saida" >&2
    exit 1
fi
exit 0
