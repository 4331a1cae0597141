#!/usr/bin/env bash
# Builds everything and runs every test: once normally, once the core with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"

bash scripts/install-deps.sh

# The core must build and test without a display, so it may not include Qt.
if grep -rlE '#include *<Q' src/platform src/foundations src/files src/engine src/bank; then
  echo "Fehler: die oben genannten Kerndateien binden Qt ein." >&2
  exit 1
fi

jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

# A package that is here only by chance (a recommend, an earlier manual install) would
# break a fresh machine: the checker beside the project names any such CMake package.
# It resolves dependencies from apt's package lists, which a machine that had nothing
# to install may never have fetched.
if [ -f ../shared/check-deps.sh ]; then
  if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
  fi
  bash ../shared/check-deps.sh build
fi

cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
# The Debian package, from the Release build just tested, and its checks.
bash scripts/paket.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGEM_SANITIZE=ON \
  -DGEM_WITH_QT=OFF -DGEM_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")
