#!/usr/bin/env bash
# ./run.sh with a name that is no program: it says which names there are, exits non-zero, and makes
# nothing (no package, build, database or path.txt). Run on a copy of the command and its scripts.
set -uo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
falha() { echo "FALHOU: $*" >&2; exit 1; }

mkdir "$tmp/arvore"
cp -r "$raiz/run.sh" "$raiz/scripts" "$tmp/arvore/"
antes=$(cd "$tmp/arvore" && find . | sort)
for nome in modcadastro MODREG "mod reg" ../bin/modreg; do
  saida=$("$tmp/arvore/run.sh" "$nome" 2>&1 </dev/null)
  rc=$?
  [ $rc -ne 0 ] || falha "\"$nome\" saiu com 0: $saida"
  for programa in atalho modcad modreg modetr modinf modcon; do
    [[ $saida == *"$programa"* ]] || falha "\"$nome\": a mensagem não lista $programa: $saida"
  done
  [[ $saida == *"não é um programa do Velinor"* ]] || falha "\"$nome\": a mensagem não diz o que houve: $saida"
  depois=$(cd "$tmp/arvore" && find . | sort)
  [ "$antes" = "$depois" ] || falha "\"$nome\" criou: $(comm -13 <(echo "$antes") <(echo "$depois"))"
done
echo "ok"
