#!/usr/bin/env bash
# Builds the Debian package from the Release build in build/ and checks it as a user would
# get it: lintian finds no error, and the package unpacked into a temporary root runs from
# there (version, a replay of an example, pruefen, the window offscreen with its help).
#   bash scripts/paket.sh      ->  build/gemeinhort_<version>_amd64.deb
# Install it with: sudo apt-get install ./build/gemeinhort_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

fehler() {
  echo "Paketprüfung: $*" >&2
  exit 1
}

jobs=$(nproc 2>/dev/null || echo 2)
# Reuses what ./test.sh has built; on its own it builds what is missing.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build -j "$jobs" --target gemeinhort gemeinhort-cli Kurvenbild gemeinhort_paketdateien
rm -f build/gemeinhort_*.deb
(cd build && cpack -G DEB >/dev/null)
debs=(build/gemeinhort_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fehler "kein Paket gebaut."
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "Paket: $deb"

# Warnings are shown and left to judgement; an error fails the build.
befund=0
meldungen=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || befund=$?
grep -v 'root privileges' <<<"$meldungen" || true
[ "$befund" -eq 0 ] || fehler "lintian meldet Fehler (siehe oben)."

wurzel=$(mktemp -d)
trap 'rm -rf "$wurzel"' EXIT
dpkg-deb -x "$deb" "$wurzel"
bin=$wurzel/usr/bin
daten=$wurzel/usr/share/gemeinhort

for programm in gemeinhort gemeinhort-cli Kurvenbild; do
  [ "$("$bin/$programm" --version)" = "$programm $version" ] ||
    fehler "$programm --version zeigt nicht $version."
done
"$bin/gemeinhort-cli" --help | grep -F "Beispielskripte: $daten/examples/" ||
  fehler "gemeinhort-cli findet die Beispiele nicht unter $daten/examples/."

# The short example without its last line: StoreSim would start the chart window.
arbeit=$wurzel/arbeit
mkdir "$arbeit"
grep -av '^StoreSim' "$daten/examples/Kurzbeispiel.aut" > "$arbeit/Kurz.aut"
"$bin/gemeinhort-cli" --dir "$arbeit" --heute 31.12.2006 replay "$arbeit/Kurz.aut" |
  grep -E 'Autobuchung beendet: [1-9][0-9]* Monate' ||
  fehler "das Beispiel lässt sich nicht abspielen."
"$bin/gemeinhort-cli" --dir "$arbeit" pruefen || fehler "pruefen findet Fehler im Beispiel."

# The window: it names the help it opens, and it starts on the pact and keeps running
# (timeout's 124) instead of failing at once.
"$bin/gemeinhort" --help | grep -xF "Hilfe: $daten/GemeinhortDoku.html" ||
  fehler "das Fenster findet seine Hilfe nicht unter $daten/."
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$bin/gemeinhort" "$arbeit" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fehler "das Fenster startet nicht (Rückgabewert $status)."

echo "Paket geprüft: $deb"
