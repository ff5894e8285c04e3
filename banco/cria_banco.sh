#!/bin/bash
# Creates a new, empty Velinor database from velinor.sql.
#
#   cria_banco.sh <caminho.fdb> [usuario] [senha]
#
# A plain file path creates the file through Firebird's embedded engine
# (the password is not checked there); "host:/path/file.fdb" asks the
# Firebird server on that host to create it. The user defaults to SYSDBA.
# A file is made with the programs' Firebird settings (build/bin/, or
# $VELINOR_PROGRAMAS), as they will open it, under another name beside it,
# and put in place once whole.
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

# An embedded file is made whole under another name beside the target and put in place only when its schema
# is complete: no process can open it half made, and a failure leaves nothing under the target's name.
feito=$destino
if [ $embutido = 1 ]; then
    feito=$(dirname -- "$destino")/.$(basename -- "$destino").criando-$$-$RANDOM
    trap 'rm -f -- "$feito"' EXIT
fi

criacao="create database $(literal "$feito") user $(literal "$usuario")"
if [ -n "$senha" ]; then
    criacao+=" password $(literal "$senha")"
fi
criacao+=" page_size 8192 default character set utf8 collation unicode;"

alvo=$feito
saida=$(isql_entrada "set sql dialect 3;" "$criacao" "$(cat "$esquema")")
codigo=$?

if [ $codigo -ne 0 ] || [ -n "$saida" ]; then
    echo "cria_banco.sh: o banco $destino não foi criado:" >&2
    printf '%s\n' "$saida" >&2
    exit 1
fi
# A link under the target's name fails if one appeared meanwhile: nothing is ever written over.
if [ $embutido = 1 ]; then
    erro=$(ln -T -- "$feito" "$destino" 2>&1) ||
        falha "o banco $destino não foi posto no lugar (ficou como estava): $erro"
fi
exit 0
