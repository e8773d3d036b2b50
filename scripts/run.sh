#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on the given file, or on the bundled
# sample tender when none is given: scripts/run.sh [tender-or-document]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target Tendiro_L gtcConverterV31
if [ $# -eq 0 ]; then
  set -- examples/Einfamilienhaus.x83
fi
exec "$BUILD_DIR/bin/Tendiro_L" "$@"
