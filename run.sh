#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded database and path.txt on first use, and
# starts a program of the system (the launcher unless another is named: ./run.sh modreg).
set -euo pipefail
cd "$(dirname "$0")"
raiz=$PWD
bin=$raiz/build/bin
banco=$raiz/dados/velinor.fdb

# The programs that can be named; anything else is refused before anything is installed, built or made.
programas=(atalho modcad modreg modetr modinf modcon)
programa=${1:-atalho}
if [[ " ${programas[*]} " != *" $programa "* ]]; then
  echo "./run.sh: \"$programa\" não é um programa do Velinor. Use ./run.sh sem nome (o atalho) ou um destes:" >&2
  echo "  ${programas[*]}" >&2
  exit 2
fi

# path.txt names the database in the 8-bit text the programs read; a database path that cannot be
# written so (a folder name outside the Latin alphabet, or with "=") stops everything here.
if [ ! -f "$bin/path.txt" ] && ! scripts/grava_path.sh /dev/null "$banco" SYSDBA x 2>/dev/null; then
  echo "O Velinor não pode ser usado nesta pasta: o caminho do banco de dados" >&2
  echo "  $banco" >&2
  echo "contém \"=\" ou caracteres fora do alfabeto latino, que path.txt não guarda." >&2
  echo "Coloque o Velinor numa pasta sem esses caracteres e execute ./run.sh de novo." >&2
  exit 1
fi

scripts/dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the programs and what they need; ./test.sh builds the tests.
cmake --build build --target programas

# The programs and the database scripts find the Firebird settings beside the programs and the lock
# folder of the database file by themselves (one for every process on the file).
unset FIREBIRD FIREBIRD_LOCK
if [ ! -f "$banco" ]; then
  mkdir -p "$raiz/dados"
  banco/cria_banco.sh "$banco" || exit 1
  chmod 600 "$banco"
  echo "Banco de dados criado em $banco"
fi
if [ ! -f "$bin/path.txt" ]; then
  # The embedded engine does not check the password; a server would (see README).
  scripts/grava_path.sh "$bin/path.txt" "$banco" SYSDBA "$(head -c 18 /dev/urandom | base64 | tr -d '=+/')"
fi

if [ "$programa" = atalho ]; then
  # First use: the new database has no user yet; the first one is asked at the terminal.
  "$bin/cria_usuario" || { echo "Nenhum usuário cadastrado: o atalho não foi aberto." >&2; exit 1; }
fi
exec "$bin/$programa"
