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
# Both passes start one process per test executable: a process per case costs its start-up (the
# sanitizers, Qt, Xerces) thousands of times, which on two cores is most of the run. The cases stay
# registered one by one (label "cases") for `ctest -R` while developing.
run_pass() {
  local locale=$1 log=$2
  LC_ALL=$locale ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" -L whole | tee "$log"
}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
echo "== tests under C.UTF-8"
run_pass C.UTF-8 "$logs/c.log"
echo "== tests under de_DE.UTF-8"
# This pass exists for the German locale: a test skipped for want of it fails the pass.
run_pass de_DE.UTF-8 "$logs/de.log"
if grep -q '^The following tests did not run:' "$logs/de.log"; then
  echo "error: tests were skipped under de_DE.UTF-8 (is the locale installed?)" >&2
  exit 1
fi
