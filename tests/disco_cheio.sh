#!/usr/bin/env bash
# A save with the disk under the database full: the database on a small tmpfs, mounted in a mount
# namespace of this test's own (unshare -rm lets a plain user mount one), where teste_disco_cheio runs.
set -euo pipefail
bin=$(cd "$1" && pwd)
programa=$(cd "$bin/../tests" && pwd)/teste_disco_cheio
disco=$(mktemp -d)
trap 'rm -rf "$disco"' EXIT
unshare -rm sh -c 'mount -t tmpfs -o size=8m velinor-teste "$1" && VELINOR_DISCO="$1" exec "$2"' sh "$disco" "$programa"
