#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database and path.txt on first use, and
# starts a program of the system (the launcher unless another is named: ./run.sh modreg).
set -euo pipefail
cd "$(dirname "$0")"
raiz=$PWD
scripts/dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

bin=$raiz/build/bin
banco=$raiz/dados/velinor.fdb
export FIREBIRD=$bin/firebird
export FIREBIRD_LOCK=$raiz/dados/.firebird-lock
if [ ! -f "$banco" ]; then
  mkdir -p "$raiz/dados" "$FIREBIRD_LOCK"
  banco/cria_banco.sh "$banco"
  chmod 600 "$banco"
  echo "Banco de dados criado em $banco"
fi
if [ ! -f "$bin/path.txt" ]; then
  # The embedded engine does not check the password; a server would (see README).
  (umask 077; printf '%s=%s=%s' "$banco" SYSDBA "$(head -c 18 /dev/urandom | base64 | tr -d '=+/')" > "$bin/path.txt")
fi

programa=${1:-atalho}
[ -x "$bin/$programa" ] || programa=modreg
if [ "$programa" = atalho ]; then
  # First use: the new database has no user yet; the first one is asked at the terminal.
  "$bin/cria_usuario" || { echo "Nenhum usuário cadastrado: o atalho não foi aberto." >&2; exit 1; }
fi
exec "$bin/$programa"
