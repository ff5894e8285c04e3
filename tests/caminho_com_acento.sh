#!/usr/bin/env bash
# path.txt written for a database in a folder whose name has accents: the programs open it from there;
# a folder name outside the Latin alphabet is refused with a message and nothing is written. All in the
# POSIX locale (no LANG), a new user's default; only the check with isql-fb runs in a UTF-8 one.
set -euo pipefail
export LC_ALL=C
unset LANG LANGUAGE
bin=$(cd "$1" && pwd)
raiz=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

pasta="$tmp/ação/joão"
mkdir -p "$pasta"
cp "$bin/../tests/modelo.fdb" "$pasta/velinor.fdb"
cp "$bin/cria_usuario" "$pasta/"
"$raiz/scripts/grava_path.sh" "$pasta/path.txt" "$pasta/velinor.fdb" SYSDBA "s3nh@ç"
printf '%s=SYSDBA=s3nh@ç' "$pasta/velinor.fdb" | iconv -f UTF-8 -t ISO-8859-1 > "$tmp/esperado"
cmp "$tmp/esperado" "$pasta/path.txt" || falha "path.txt não está em Latin-1"
[ "$(stat -c %a "$pasta/path.txt")" = 600 ] || falha "path.txt legível por outros"

# A program beside it opens the database: the first-user tool stores a user there.
saida=$(printf 'Secretaria\nabc123\nabc123\n' | FIREBIRD_LOCK="$pasta/.firebird-lock" "$pasta/cria_usuario" 2>&1) ||
  falha "o banco não foi aberto pelo path.txt: $saida"
# Read back by the README's script, from the path.txt of that folder.
lido=$(echo "select count(*) from usuarios where cnome = 'Secretaria';" |
         VELINOR_PROGRAMAS="$pasta" FIREBIRD_LOCK="$pasta/.firebird-lock" "$raiz/banco/abre_isql.sh" 2>&1) ||
  falha "abre_isql.sh falhou: $lido"
[[ $lido =~ [[:space:]]1[[:space:]] ]] || falha "o usuário não foi gravado: $lido"

# Outside the Latin alphabet, or with "=": a message, no file.
for nome in "学校" "a=b"; do
  outra="$tmp/$nome"
  mkdir -p "$outra"
  if "$raiz/scripts/grava_path.sh" "$outra/path.txt" "$outra/v.fdb" SYSDBA x 2> "$tmp/erro"; then
    falha "aceitou $nome"
  fi
  [ ! -e "$outra/path.txt" ] || falha "gravou path.txt em $nome"
  grep -q "alfabeto latino" "$tmp/erro" || falha "sem mensagem para $nome"
done
echo "ok"
