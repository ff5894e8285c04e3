#!/usr/bin/env bash
# A path.txt naming a database that is not there, or a file that is no database: the program refuses to
# start and creates nothing, neither the missing folders nor a lock folder beside the file or elsewhere.
set -euo pipefail
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

mkdir "$tmp/programa" "$tmp/dados"
cp "$bin/cria_usuario" "$tmp/programa/"
echo "anotações da secretaria" > "$tmp/dados/notas.txt"
# where the programs keep the lock folder of a file in shared memory
lock_da_notas=/dev/shm/velinor-firebird-$(stat -c '%d-%i' "$tmp/dados/notas.txt")

for fonte in "$tmp/falta/sub/velinor.fdb" "$tmp/dados/notas.txt"; do
  printf '%s=SYSDBA=x' "$fonte" > "$tmp/programa/path.txt"
  if saida=$(env -u FIREBIRD_LOCK "$tmp/programa/cria_usuario" </dev/null 2>&1); then
    falha "abriu $fonte"
  fi
  [ ! -e "$tmp/falta" ] || falha "criou $tmp/falta"
  deixou=$(find "$tmp" -mindepth 1 | sort)
  esperado=$(printf '%s\n' "$tmp/dados" "$tmp/dados/notas.txt" "$tmp/programa" "$tmp/programa/cria_usuario" \
                               "$tmp/programa/path.txt" | sort)
  [ "$deixou" = "$esperado" ] || falha "$fonte deixou: $(comm -13 <(echo "$esperado") <(echo "$deixou"))"
  [ ! -e "$lock_da_notas" ] || falha "$fonte deixou $lock_da_notas"
  echo "$fonte: $saida"
done
echo "ok"
