#!/usr/bin/env bash
# Installs what the build, the program and the tests need (Debian, non-interactive, only what is
# missing), with the de_DE.UTF-8 locale generated.
set -euo pipefail

PACKAGES=(build-essential cmake ninja-build ccache pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libxerces-c-dev zlib1g-dev libcurl4-openssl-dev locales
          fonts-dejavu-core fonts-liberation2 fonts-wqy-zenhei libfontconfig-dev libfreetype-dev
          qpdf poppler-utils poppler-data qt6-base-dev desktop-file-utils shared-mime-info xdg-utils
          qt6-translations-l10n  # Qt's own dialogs in German
          clang libclang-rt-dev  # clang and libFuzzer: the fuzz targets (scripts/fuzz.sh)
          libxmlsec1-dev xmlsec1 openssl  # the signature kit; its tests verify and make certificates
          # Type 1 fonts and t1ascii for the PostScript font readers' tests; the Adobe Core14 AFM
          # files in pdfbox's jar for the built-in width tables' generator and staleness test.
          fonts-urw-base35 t1utils libpdfbox2-java
          nlohmann-json3-dev  # reads qpdf's JSON view of written PDFs in the PDF writer's tests
          libhpdf-dev  # libharu: the reference of the PDF writer's benchmarks
          libcairo2-dev  # cairo: the reference of the PDF font benchmark
          fop)  # Apache FOP: formats the written XSL-FO files in their round-trip test
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
