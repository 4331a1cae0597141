#!/usr/bin/env bash
# Installs what building and testing Gemeinhort needs on Debian, and only what
# dpkg says is missing, so a machine that has everything pays nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libxml2-dev libarchive-dev
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev libgl-dev
  fonts-dejavu-core xdg-utils qt6-translations-l10n
  dpkg-dev file lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installiere fehlende Pakete: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Fehler: Zum Installieren werden Administratorrechte gebraucht, aber sudo fehlt." >&2
    echo "Bitte als root ausführen: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
