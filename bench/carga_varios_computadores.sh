#!/bin/bash
# Runs the load run of several desktops (carga_varios_computadores) against a Firebird server on the
# loopback, started and stopped here as test.sh does, under the lock test.sh takes too
# (scripts/trava_da_suite.sh): two runs on one machine never run at once.
#
#   bench/carga_varios_computadores.sh [clientes] [operacoes] [segundos]
#
# Needs a built tree (build/bin/carga_varios_computadores and
# build/tests/modelo.fdb: `cd build && ctest -R cria_banco_modelo`).
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD
. scripts/trava_da_suite.sh
estado=$(mktemp -d /tmp/velinor-servidor.XXXXXX)
parar() { "$raiz/banco/servidor_fb.sh" stop "$estado" >/dev/null 2>&1 || true; rm -rf "$estado"; }
trap parar EXIT
banco/servidor_fb.sh start "$estado" 9<&-
export VELINOR_SERVIDOR_SENHA=$(banco/servidor_fb.sh senha "$estado")
export VELINOR_SERVIDOR_BANCO="$(banco/servidor_fb.sh endereco "$estado"):$(banco/servidor_fb.sh pasta "$estado")/velinor.fdb"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export FIREBIRD=${FIREBIRD:-$raiz/build/bin/firebird}
build/bin/carga_varios_computadores "$@"
