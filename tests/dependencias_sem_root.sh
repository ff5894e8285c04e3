#!/usr/bin/env bash
# scripts/dependencias.sh run by a plain user without sudo while packages are missing: it installs
# nothing, prints the exact command to run as root and ends with a non-zero status.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

# A machine where no package is installed, the user is not root and there is no sudo.
falso=$tmp/bin
mkdir "$falso"
for p in bash env grep cat; do ln -s "$(command -v $p)" "$falso/$p"; done
printf '#!%s\nexit 1\n' "$(command -v bash)" > "$falso/dpkg-query"
printf '#!%s\necho 1000\n' "$(command -v bash)" > "$falso/id"
printf '#!%s\ntouch "%s/apt-get-chamado"\n' "$(command -v bash)" "$tmp" > "$falso/apt-get"
chmod +x "$falso/dpkg-query" "$falso/id" "$falso/apt-get"

if PATH=$falso "$falso/bash" "$raiz/scripts/dependencias.sh" xauth > "$tmp/saida" 2>&1; then
  falha "terminou com sucesso sem instalar: $(cat "$tmp/saida")"
fi
[ ! -e "$tmp/apt-get-chamado" ] || falha "chamou apt-get sem ser root"
grep -qF "apt-get update && apt-get install -y --no-install-recommends g++ cmake" "$tmp/saida" ||
  falha "sem o comando para o root: $(cat "$tmp/saida")"
grep -qF " xauth" "$tmp/saida" || falha "o comando não traz o pacote pedido: $(cat "$tmp/saida")"
grep -q "root" "$tmp/saida" || falha "não diz que precisa do root: $(cat "$tmp/saida")"
echo ok
