#!/usr/bin/env bash
# Runs scripts/install-desktop.sh into a scratch home twice (it must be re-runnable) and checks
# both desktop entries with desktop-file-validate and the file types with the MIME database.
#   desktop-entries.sh <repository> <build-folder>
set -euo pipefail
repo=$1
build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" HOME="$scratch"
bash "$repo/scripts/install-desktop.sh" "$build" >/dev/null
bash "$repo/scripts/install-desktop.sh" "$build" >/dev/null
apps="$XDG_DATA_HOME/applications"
for entry in tendiro.desktop tendiro-url.desktop; do
  desktop-file-validate "$apps/$entry"
done
grep -qx "Exec=\"$(cd "$build" && pwd)/bin/Tendiro_L\" %f" "$apps/tendiro.desktop"
grep -qx "Exec=\"$(cd "$build" && pwd)/bin/Tendiro_L\" -url %u" "$apps/tendiro-url.desktop"
grep -qx "MimeType=x-scheme-handler/tendiro;" "$apps/tendiro-url.desktop"
grep -q "^NoDisplay=true" "$apps/tendiro-url.desktop"
# The MIME database knows the four types by their extensions.
for pair in tdx:application/x-tendiro d83:application/x-gaeb90-d83 p83:application/x-gaeb2000-p83 \
            x83:application/x-gaeb-xml-x83; do
  grep -q "${pair#*:}:\*\.${pair%%:*}\$" "$XDG_DATA_HOME/mime/globs2"
done
echo "desktop entries valid"
