#!/usr/bin/env bash
# Writes path.txt for an embedded database: "<database>=<user>=<password>", no line end, readable by its
# owner only, in the 8-bit Latin-1 text the programs read (so a folder name with accents works).
# Usage: scripts/grava_path.sh <path.txt> <database file> <user> <password>
# Exit code 1, with a message and nothing written, when a field cannot be written so.
set -euo pipefail
arquivo=$1; shift
campos=()
for campo in "$@"; do
  if [[ "$campo" == *=* ]] || ! latin1=$(printf '%s' "$campo" | iconv -f UTF-8 -t ISO-8859-1 2>/dev/null); then
    echo "Não é possível gravar em path.txt: \"$campo\"" >&2
    echo "contém \"=\" ou caracteres fora do alfabeto latino, que o arquivo não guarda." >&2
    exit 1
  fi
  campos+=("$latin1")
done
(umask 077; printf '%s=%s=%s' "${campos[@]}" > "$arquivo")
