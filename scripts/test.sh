#!/usr/bin/env bash
# Installs what the build and the tests need (Debian, non-interactive, only what is missing),
# configures, builds and runs every test, once under C.UTF-8 and once under de_DE.UTF-8.
# Extra CMake arguments are passed through: scripts/test.sh -DTENDIRO_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$BUILD_DIR" -j "$(nproc)"

JOBS=$(nproc)
echo "== tests under C.UTF-8, one process per case"
LC_ALL=C.UTF-8 ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -LE whole
echo "== tests under de_DE.UTF-8, one process per test executable"
# This pass exists for the German locale: a test skipped for want of it fails the pass.
german_log=$(mktemp)
trap 'rm -f "$german_log"' EXIT
LC_ALL=de_DE.UTF-8 ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -L whole |
  tee "$german_log"
if grep -q '^The following tests did not run:' "$german_log"; then
  echo "error: tests were skipped under de_DE.UTF-8 (is the locale installed?)" >&2
  exit 1
fi
