#!/usr/bin/env bash
# Builds the program (Release) and starts it on a working directory:
#   ./run.sh [ARBEITSVERZEICHNIS]     (default ~/Gemeinhort, created when missing)
set -euo pipefail

# A relative folder is meant relative to where the user called us, not to the sources.
verzeichnis="${1:-$HOME/Gemeinhort}"
case "$verzeichnis" in
  /*) ;;
  *) verzeichnis="$PWD/$verzeichnis" ;;
esac

cd "$(dirname "$0")"
bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# The window, the chart program it starts for a simulation, and the window-less front end.
cmake --build build -j "$jobs" --target gemeinhort Kurvenbild gemeinhort-cli

mkdir -p "$verzeichnis"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Keine grafische Anzeige gefunden: das Programmfenster kann hier nicht geöffnet werden." >&2
  echo "Ohne Fenster arbeitet die Kommandozeile: $PWD/build/bin/gemeinhort-cli --dir \"$verzeichnis\" status" >&2
  echo "(Übersicht: $PWD/build/bin/gemeinhort-cli --help); das Fenster selbst startet mit einer" >&2
  echo "Ersatzanzeige: xvfb-run -a $PWD/build/bin/gemeinhort \"$verzeichnis\"" >&2
  exit 1
fi

exec build/bin/gemeinhort "$verzeichnis"
