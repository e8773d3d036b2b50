#!/usr/bin/env bash
# Makes the desktop know Tendiro_L for the current user: the file types ".tdx", ".d83", ".p83" and
# ".x83" (shared-mime-info), an application entry that opens such files, and a hidden one that
# takes "tendiro:" links from web pages (one Exec line cannot take both a file and "-url").
# Re-runnable; writes below $XDG_DATA_HOME (default ~/.local/share) and names the link handler in
# the user's mimeapps.list (below $XDG_CONFIG_HOME).
#   scripts/install-desktop.sh [build-folder]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=$(cd "${1:-build}" && pwd)
PROGRAM="$BUILD_DIR/bin/Tendiro_L"
DATA_HOME=${XDG_DATA_HOME:-$HOME/.local/share}
APPS="$DATA_HOME/applications"
MIME="$DATA_HOME/mime"
mkdir -p "$APPS" "$MIME/packages"

# Exec lines quote the program path as the desktop entry specification asks.
quoted=${PROGRAM//\\/\\\\\\\\}
quoted=${quoted//\"/\\\\\"}
quoted=${quoted//\`/\\\\\`}
quoted=${quoted//\$/\\\\\$}
quoted=${quoted//%/%%}

cat > "$MIME/packages/tendiro.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-tendiro">
    <comment>Tendiro_L document</comment>
    <comment xml:lang="de">Tendiro_L-Datei</comment>
    <sub-class-of type="application/xml"/>
    <glob pattern="*.tdx"/>
  </mime-type>
  <mime-type type="application/x-gaeb90-d83">
    <comment>GAEB 90 tender (D83)</comment>
    <comment xml:lang="de">GAEB90 Angebotsaufforderung</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.d83"/>
  </mime-type>
  <mime-type type="application/x-gaeb2000-p83">
    <comment>GAEB 2000 tender (P83)</comment>
    <comment xml:lang="de">GAEB2000 Angebotsaufforderung</comment>
    <sub-class-of type="text/plain"/>
    <glob pattern="*.p83"/>
  </mime-type>
  <mime-type type="application/x-gaeb-xml-x83">
    <comment>GAEB DA XML tender (X83)</comment>
    <comment xml:lang="de">GAEB DA XML Angebotsaufforderung</comment>
    <sub-class-of type="application/xml"/>
    <glob pattern="*.x83"/>
  </mime-type>
</mime-info>
XML

cat > "$APPS/tendiro.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tendiro_L
GenericName=GAEB Angebotsabgabe
Comment=Ausschreibungen im GAEB-Format beantworten
Exec="$quoted" %f
Terminal=false
Categories=Office;
MimeType=application/x-tendiro;application/x-gaeb90-d83;application/x-gaeb2000-p83;application/x-gaeb-xml-x83;
DESKTOP

cat > "$APPS/tendiro-url.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Tendiro_L (Link)
Comment=Protokoll zum Austausch von GAEB Dateien
Exec="$quoted" -url %u
Terminal=false
NoDisplay=true
MimeType=x-scheme-handler/tendiro;
DESKTOP

if command -v update-mime-database >/dev/null; then update-mime-database "$MIME" >/dev/null 2>&1 || true; fi
if command -v update-desktop-database >/dev/null; then update-desktop-database "$APPS" >/dev/null 2>&1 || true; fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default tendiro-url.desktop x-scheme-handler/tendiro >/dev/null 2>&1 || true
fi
echo "Tendiro_L ist eingetragen: $APPS/tendiro.desktop, $APPS/tendiro-url.desktop"
