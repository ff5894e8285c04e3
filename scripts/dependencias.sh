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
# Installing needs root, once; everything after it (building, the programs, the tests) runs as a plain user.
comando="apt-get update && apt-get install -y --no-install-recommends ${faltam[*]}"
para_o_root() {
  echo "Faltam pacotes: ${faltam[*]}" >&2
  echo "Instalar pacotes exige o administrador (root), uma única vez. Como root, execute:" >&2
  echo "  $comando" >&2
  echo "Depois disso, tudo roda como usuário comum." >&2
  exit 1
}
como_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || para_o_root
  como_root=(sudo)
fi
echo "Instalando: ${faltam[*]}"
"${como_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq || para_o_root
"${como_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${faltam[@]}" \
  >/dev/null || para_o_root
