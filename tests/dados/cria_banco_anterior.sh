#!/bin/bash
# Makes a database of the previous version of the programs, from esquema_anterior.sql beside this script,
# with today's creation script (the previous one made it the same way):
#
#   cria_banco_anterior.sh <caminho.fdb>
#
# The caller sets FIREBIRD and FIREBIRD_LOCK, as the tests do.
set -u
dados=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
banco=$(cd "$dados/../../banco" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velinor-anterior.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
cp "$banco/cria_banco.sh" "$banco/comum.sh" "$tmp/" && cp "$dados/esquema_anterior.sql" "$tmp/velinor.sql" &&
    "$tmp/cria_banco.sh" "$@"
