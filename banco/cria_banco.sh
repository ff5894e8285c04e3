#!/bin/bash
# Creates a new, empty Velinor database from velinor.sql.
#
#   cria_banco.sh <caminho.fdb> [usuario] [senha]
#
# A plain file path creates the file through Firebird's embedded engine
# (the password is not checked there); "host:/path/file.fdb" asks the
# Firebird server on that host to create it. The user defaults to SYSDBA.
# A file is made with the programs' Firebird settings (build/bin/, or
# $VELINOR_PROGRAMAS), as they will open it.
# Prints nothing on success; on failure says why and exits non-zero.

set -u

. "$(dirname "${BASH_SOURCE[0]}")/comum.sh" cria_banco.sh "$@"
destino=$alvo

if [ $embutido = 1 ]; then
    pasta=$(dirname -- "$destino")
    [ -d "$pasta" ] || falha "a pasta $pasta não existe"
    destino=$(cd "$pasta" && pwd)/$(basename -- "$destino")
    if [ -e "$destino" ] || [ -L "$destino" ]; then
        falha "o arquivo $destino já existe; não foi alterado"
    fi
fi

criacao="create database $(literal "$destino") user $(literal "$usuario")"
if [ -n "$senha" ]; then
    criacao+=" password $(literal "$senha")"
fi
criacao+=" page_size 8192 default character set utf8 collation unicode;"

alvo=$destino
saida=$(isql_entrada "set sql dialect 3;" "$criacao" "$(cat "$esquema")")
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
