#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when any is missing.
# Usage: scripts/dependencias.sh [extra packages...]
set -euo pipefail
pacotes=(g++ cmake ninja-build pkg-config qt6-base-dev libqt6sql6-ibase firebird3.0-server-core
         firebird3.0-utils firebird3.0-server firebird-dev libfbclient2 libsodium-dev libxlsxwriter-dev
         qt6-translations-l10n
         "$@")
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
echo "Instalando: ${faltam[*]}"
sudo_=""
[ "$(id -u)" -ne 0 ] && sudo_="sudo"
$sudo_ env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
