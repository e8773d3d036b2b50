/*
 * Builds short GAEB 2000 texts and takes them through the reader and the converter, so a test
 * states only the lines it is about. The bill goes into the tender as its award, the text is
 * written to a file and read into a model, and the conversion follows if asked for. The file
 * number and the clock are shared by the whole process.
 */
#include "gaeb/formats/tests/GAEB2GXML_TestSupport.h"

#include <ctime>

#include "gaeb/formats/GAEB2GXML_Converter.h"
#include "gaeb/formats/tests/G2K_TestSupport.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/model/tests/FixedClock.h"
#include "platform/codepage.h"

namespace {
std::u16string Wide(const std::string& text) {
  GAEB_String s;
  s.SetUtf8(text.c_str());
  return std::u16string(s.GetWide());
}

// Null counts as an empty text.
std::string Utf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }
}  // namespace

G2X_Converted G2X_Read(const std::string& p83, const char16_t* options) {
  static const std::string folder = G2K_TempFolder();
  static int serial = 0;
  // Every text gets a file of its own, so a later read does not overwrite an earlier one.
  const std::string path = folder + "/t" + std::to_string(++serial) + ".p83";
  G2X_Converted result;
  G2K_WriteBytes(path, p83);
  // Must come before ReadFile, which works by the options.
  if (options) result.source->SetOptions(options);
  // The result is handed on, not asserted, so broken texts can be used too.
  result.read = result.source->ReadFile(Wide(path).c_str());
  return result;
}

G2X_Converted G2X_Convert(const std::string& p83, const char16_t* options) {
  G2X_Converted result = G2X_Read(p83, options);
  GAEB2GXML_Convert(result.source.get(), result.target.get(), nullptr);
  return result;
}

std::string G2X_Tender(const std::string& award, const std::string& rest) {
  return "#begin[GAEB]\r\n#begin[GAEBInfo]\r\n[Version]1.2[end]\r\n[VersMon]3[end]\r\n"
         "[VersJahr]2002[end]\r\n[Datum]01.02.2024[end]\r\n[Zeichensatz]ANSI[end]\r\n"
         "#end[GAEBInfo]\r\n#begin[Vergabe]\r\n[DP]83[end]\r\n" +
         award + "#end[Vergabe]\r\n" + rest + "#end[GAEB]\r\n";
}

std::string G2X_Bill(const std::string& body) {
  return "#begin[LV]\r\n#begin[LVInfo]\r\n[Name]LV[end]\r\n[Bez]B[end]\r\n"
         "#begin[LVGlied]\r\n[Typ]LVStufe[end]\r\n[Laenge]2[end]\r\n#end[LVGlied]\r\n"
         "#begin[LVGlied]\r\n[Typ]Position[end]\r\n[Laenge]4[end]\r\n#end[LVGlied]\r\n"
         "#begin[LVGlied]\r\n[Typ]Index[end]\r\n[Laenge]1[end]\r\n#end[LVGlied]\r\n"
         "#end[LVInfo]\r\n" +
         body + "#end[LV]\r\n";
}

G2X_FixedClock::G2X_FixedClock() {
  GAEB_SetClock(GAEB_FixedClock(2024, 3, 1, 10, 20, 30));
}

// Takes the fixed time away again, or later tests would keep it.
G2X_FixedClock::~G2X_FixedClock() { GAEB_SetClock({}); }

std::string G2X_Text(GXML_Object* node) { return node ? Utf8(node->GetText()) : "<none>"; }

std::string G2X_Attr(GXML_Object* node, const char16_t* name) {
  if (!node) return "<none>";
  // Asked first, because a missing attribute and an empty one must look different.
  if (!node->HasAttribute(name)) return "<absent>";
  return Utf8(node->GetAttribute(name));
}
