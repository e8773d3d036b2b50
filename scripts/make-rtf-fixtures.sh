#!/usr/bin/env bash
# Regenerates the word-processor fixtures of the RTF reader's tests: LibreOffice Writer converts
# three small documents, written below as flat ODF text, to RTF (soffice --convert-to rtf):
#   lo-lists.rtf    a bulleted list, a numbered list and a numbered list that restarts at 1
#   lo-table.rtf    a table of three rows and three cells with German text
#   lo-picture.rtf  a paragraph with a 4 x 4 PNG picture between two words
# The tests read only the committed .rtf files, so neither the build nor CI needs LibreOffice. Run
# this by hand when the documents change; LibreOffice is installed through apt when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=print/report/rtf/tests/data
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! command -v soffice >/dev/null 2>&1; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libreoffice-writer-nogui
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The opening of every document: namespaces and the list styles the lists use.
document_start() {
  cat <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:xlink="http://www.w3.org/1999/xlink"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="Bold" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <text:list-style style:name="Bullets">
   <text:list-level-style-bullet text:level="1" text:bullet-char="•">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.635cm"
       fo:text-indent="-0.635cm" fo:margin-left="0.635cm"/>
    </style:list-level-properties>
   </text:list-level-style-bullet>
  </text:list-style>
  <text:list-style style:name="Numbers">
   <text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">
    <style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
     <style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.635cm"
       fo:text-indent="-0.635cm" fo:margin-left="0.635cm"/>
    </style:list-level-properties>
   </text:list-level-style-number>
  </text:list-style>
 </office:automatic-styles>
 <office:body>
  <office:text>
XML
}

document_end() {
  cat <<'XML'
  </office:text>
 </office:body>
</office:document>
XML
}

{
  document_start
  cat <<'XML'
   <text:p>Leistungsumfang der Maßnahme:</text:p>
   <text:list text:style-name="Bullets">
    <text:list-item><text:p>Baustelleneinrichtung vorhalten</text:p></text:list-item>
    <text:list-item><text:p>Gerüst für Fassadenarbeiten</text:p></text:list-item>
    <text:list-item><text:p>Entsorgung der Abfälle</text:p></text:list-item>
   </text:list>
   <text:p>Erster Bauabschnitt:</text:p>
   <text:list text:style-name="Numbers">
    <text:list-item><text:p>Altputz abschlagen</text:p></text:list-item>
    <text:list-item><text:p>Untergrund prüfen</text:p></text:list-item>
    <text:list-item><text:p>Grundierung auftragen</text:p></text:list-item>
   </text:list>
   <text:p>Zweiter Bauabschnitt:</text:p>
   <text:list text:style-name="Numbers" text:continue-numbering="false">
    <text:list-item text:start-value="1"><text:p>Dämmplatten kleben</text:p></text:list-item>
    <text:list-item><text:p>Armierung einbetten</text:p></text:list-item>
   </text:list>
   <text:p>Ende der Aufzählung.</text:p>
XML
  document_end
} >"$work/lo-lists.fodt"

{
  document_start
  cat <<'XML'
   <text:p>Mengenübersicht:</text:p>
   <table:table table:name="Mengen">
    <table:table-column table:number-columns-repeated="3"/>
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p><text:span text:style-name="Bold">Pos.</text:span></text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p><text:span text:style-name="Bold">Leistung</text:span></text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p><text:span text:style-name="Bold">Menge</text:span></text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p>01.01</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>Mauerwerk abbrechen</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>12,5 m³</text:p></table:table-cell>
    </table:table-row>
    <table:table-row>
     <table:table-cell office:value-type="string"><text:p>01.02</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>Schutt entsorgen</text:p></table:table-cell>
     <table:table-cell office:value-type="string"><text:p>8 t</text:p></table:table-cell>
    </table:table-row>
   </table:table>
   <text:p>Summe siehe Anlage.</text:p>
XML
  document_end
} >"$work/lo-table.fodt"

{
  document_start
  cat <<'XML'
   <text:p>Lageplan <draw:frame draw:name="Lageplan" text:anchor-type="as-char" svg:width="1cm" svg:height="1cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAGElEQVR42mO4oKCg4HABQjLAWUCSAacMANRDEgGsXE6tAAAAAElFTkSuQmCC</office:binary-data></draw:image></draw:frame> beachten.</text:p>
XML
  document_end
} >"$work/lo-picture.fodt"

# A profile of its own: a LibreOffice already running for the user does not take the conversion.
for name in lo-lists lo-table lo-picture; do
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to rtf --outdir "$work" "$work/$name.fodt" >/dev/null
  cp "$work/$name.rtf" "$OUT/$name.rtf"
  echo "== $OUT/$name.rtf"
done
