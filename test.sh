#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (with a private Firebird server of this run on a
# free loopback port for the tests that reach the database over the network).
set -euo pipefail
cd "$(dirname "$0")"
raiz=$PWD
scripts/dependencias.sh xvfb xauth
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

. scripts/trava_da_suite.sh
estado=$(mktemp -d /tmp/velinor-servidor.XXXXXX)
parar() { "$raiz/banco/servidor_fb.sh" stop "$estado" >/dev/null 2>&1 || true; rm -rf "$estado"; }
trap parar EXIT
if banco/servidor_fb.sh start "$estado" 9<&-; then
  senha=$(banco/servidor_fb.sh senha "$estado")
  pasta=$(banco/servidor_fb.sh pasta "$estado")
  export VELINOR_SERVIDOR_BANCO="$(banco/servidor_fb.sh endereco "$estado"):$pasta/velinor.fdb"
  ISC_PASSWORD="$senha" banco/cria_banco.sh "$VELINOR_SERVIDOR_BANCO" SYSDBA "$senha"
  export VELINOR_SERVIDOR_SENHA="$senha"
else
  echo "test.sh: o servidor Firebird não iniciou; os testes pela rede vão falhar" >&2
fi

cd build
ctest --output-on-failure -j2 "$@"
