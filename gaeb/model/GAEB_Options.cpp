/*
 * Turns a text of option keywords into settings on the caller's GAEB_Options and
 * GAEB_ReaderSwitches. GAEB_ApplyOptions runs through a fixed table, searches the text for each
 * row's word and calls that row's effect with a shared context holding both targets, the text and
 * the place of the match. Effects that need a value fetch it from the text through ArgumentAfter.
 * Since the table's order and not the text's decides which effect runs last, a later row overrides
 * an earlier one on the same setting. Settings that no matched row touches keep their values.
 */
#include "gaeb/model/GAEB_Options.h"

#include <string>
#include <string_view>

namespace {

// Default for modelSupply: a fresh GAEB_Options holds a callable pointer whose answer is null.
void* SupplyNothing(GAEB_GAEB_Root*) { return nullptr; }
// Counterpart of SupplyNothing: as that one makes nothing, there is nothing to free here.
void ReleaseNothing(void*) {}

struct OptionContext {
  GAEB_Options& o;
  GAEB_ReaderSwitches& s;
  // A view of the caller's buffer, not a copy, so it must not be kept beyond the call.
  std::u16string_view text;
  std::size_t at;  // where the keyword was found
};

// The text from the first ":" at or behind the keyword to the end, every ":" removed.
std::u16string ArgumentAfter(const OptionContext& c) {
  // The search starts at the keyword, so a colon further forward in the text is not taken. Without
  // a colon behind it the argument is empty.
  const std::size_t colon = c.text.find(u':', c.at);
  std::u16string arg;
  if (colon == std::u16string_view::npos) return arg;
  // The copy starts on the colon itself, which the filter drops with the others: "shortGaeb90:a:b
  // c" gives "ab c".
  for (char16_t ch : c.text.substr(colon)) if (ch != u':') arg += ch;
  return arg;
}

using Effect = void (*)(OptionContext&);
// The effect is a plain function pointer, so a row's lambda must capture nothing and reaches its
// data through the context alone.
struct Keyword {
  const char16_t* word;
  Effect apply;
};

// Order matters: every keyword is tested, and one that contains another triggers both.
constexpr Keyword kKeywords[] = {
    {u"enableGaebXml30", [](OptionContext& c) { c.o.gaebXml30 = c.o.gaebXml = true; }},
    {u"disableGaebXml30", [](OptionContext& c) { c.o.gaebXml30 = false; }},
    {u"enableGaebXml", [](OptionContext& c) { c.o.gaebXml = true; }},
    {u"disableGaebXml", [](OptionContext& c) { c.o.gaebXml = c.o.gaebXml30 = false; }},
    {u"rtfImgWithWMFOn", [](OptionContext& c) { c.o.rtfImagesWithWmf = true; }},
    {u"rtfImgWithWMFOff", [](OptionContext& c) { c.o.rtfImagesWithWmf = false; }},
    {u"xmlPreserveOn", [](OptionContext& c) { c.o.xmlPreserve = true; }},
    {u"xmlPreserveOff", [](OptionContext& c) { c.o.xmlPreserve = false; }},
    {u"xmlPrettyPrintOn", [](OptionContext& c) { c.o.xmlPrettyPrint = true; }},
    {u"xmlPrettyPrintOff", [](OptionContext& c) { c.o.xmlPrettyPrint = false; }},
    {u"xmlUseUnknownObjects", [](OptionContext& c) { c.o.xmlUnknownObjects = true; }},
    {u"xmlNotUseUnknownObjects", [](OptionContext& c) { c.o.xmlUnknownObjects = false; }},
    {u"xmlKonverterDefaultFontName",
     [](OptionContext& c) { c.o.converterFontName = ArgumentAfter(c).c_str(); }},
    {u"xmlKonverterDefaultFontSize",
     [](OptionContext& c) {
       c.o.converterFontSize = static_cast<float>(GAEB_ToDouble(ArgumentAfter(c).c_str()));
     }},
    {u"xmlSchemaNameOutput", [](OptionContext& c) { c.o.xmlSchemaNameOutput = true; }},
    {u"xmlNoSchemaNameOutput", [](OptionContext& c) { c.o.xmlSchemaNameOutput = false; }},
    {u"xmlOnlyGaebSchemaOut", [](OptionContext& c) { c.o.xmlAllSchemas = false; }},
    {u"xmlAllSchemaOut", [](OptionContext& c) { c.o.xmlAllSchemas = true; }},
    {u"SaveGaeb2000RtfTexte", [](OptionContext& c) { c.o.saveGaeb2000RtfTexts = true; }},
    {u"NoSaveGaeb2000RtfTexte", [](OptionContext& c) { c.o.saveGaeb2000RtfTexts = false; }},
    {u"enableGaeb90",
     [](OptionContext& c) {
       // The short values are cleared here, but the shortGaeb90 row comes later in the table:
       // "shortGaeb90:X enableGaeb90" still ends with X.
       c.o.gaeb90 = true;
       c.o.shortGaeb90 = u"";
       c.o.shortGaeb90Copy = u"";
     }},
    {u"disableGaeb90",
     [](OptionContext& c) {
       c.o.gaeb90 = false;
       c.o.shortGaeb90 = u"";
       c.o.shortGaeb90Copy = u"";
     }},
    {u"shortGaeb90",
     [](OptionContext& c) {
       // The argument runs to the end of the text, so it is cut at the first blank to keep
       // following keywords out: "X enableGaeb90" becomes "X".
       std::u16string arg = ArgumentAfter(c);
       const std::size_t blank = arg.find(u' ');
       if (blank != std::u16string::npos) arg.resize(blank);
       GAEB_String value(arg.c_str());
       value.Trim(true);
       c.o.shortGaeb90 = value;
       c.o.shortGaeb90Copy = value;
     }},
    {u"calcGaeb90GB", [](OptionContext& c) { c.o.gaeb90Totals = true; }},
    {u"noCalcGaeb90GB", [](OptionContext& c) { c.o.gaeb90Totals = false; }},
    {u"gaeb90mustWriteZA12", [](OptionContext& c) { c.o.gaeb90Record12 = true; }},
    {u"gaeb90canWriteZA12", [](OptionContext& c) { c.o.gaeb90Record12 = false; }},
    {u"gaeb90useZA77", [](OptionContext& c) { c.o.gaeb90Record77 = true; }},
    {u"gaeb90noUseZA77", [](OptionContext& c) { c.o.gaeb90Record77 = false; }},
    {u"gaeb90useZA75", [](OptionContext& c) { c.o.gaeb90Record75 = true; }},
    {u"gaeb90noUseZA75", [](OptionContext& c) { c.o.gaeb90Record75 = false; }},
    {u"gaeb90useT2", [](OptionContext& c) { c.o.gaeb90T2 = true; }},
    {u"gaeb90noUseT2", [](OptionContext& c) { c.o.gaeb90T2 = false; }},
    {u"gaeb90useWordSoftBreak", [](OptionContext& c) { c.o.gaeb90SoftBreaks = true; }},
    {u"gaeb90noUseWordSoftBreak", [](OptionContext& c) { c.o.gaeb90SoftBreaks = false; }},
    {u"decodeStlbBau", [](OptionContext& c) { c.o.decodeStlbBau = true; c.o.encodeStlbBau = false; }},
    {u"noDecodeStlbBau", [](OptionContext& c) { c.o.decodeStlbBau = c.o.encodeStlbBau = false; }},
    {u"encodeStlbBau", [](OptionContext& c) { c.o.encodeStlbBau = true; c.o.decodeStlbBau = false; }},
    {u"noEncodeStlbBau", [](OptionContext& c) { c.o.decodeStlbBau = c.o.encodeStlbBau = false; }},
    {u"modifyDate", [](OptionContext& c) { c.o.modifyDate = true; }},
    {u"noModifyDate", [](OptionContext& c) { c.o.modifyDate = false; }},
    {u"anyElement", [](OptionContext& c) { c.o.anyElement = true; }},
    {u"anyObject", [](OptionContext& c) { c.o.anyObject = true; }},
    {u"gaebElement", [](OptionContext& c) { c.o.anyElement = false; }},
    {u"gaebObject", [](OptionContext& c) { c.o.anyObject = false; }},
    {u"useDecimalComma", [](OptionContext& c) { c.o.decimalComma = true; }},
    {u"useDecimalPoint", [](OptionContext& c) { c.o.decimalComma = false; }},
    {u"enableLowerTaTb", [](OptionContext& c) { c.o.lowerTaTb = true; }},
    {u"disableLowerTaTb", [](OptionContext& c) { c.o.lowerTaTb = false; }},
    {u"enableVersion1999Compatibility", [](OptionContext& c) { c.s.version1999 = true; }},
    {u"disableVersion1999Compatibility", [](OptionContext& c) { c.s.version1999 = false; }},
    {u"handleVorNachspann", [](OptionContext& c) { c.s.handleVorNachspann = true; }},
    {u"initAdresse", [](OptionContext& c) { c.s.initAdresse = true; }},
    {u"utf16", [](OptionContext& c) { c.o.outputEncoding = 3; }},
    {u"utf8", [](OptionContext& c) { c.o.outputEncoding = 4; }},
};

}  // namespace

GAEB_Options::GAEB_Options() : modelSupply(&SupplyNothing), modelRelease(&ReleaseNothing) {}

// Answers whether at least one keyword was found, not whether a setting changed; unknown words are
// passed over silently. A null text changes nothing and answers false.
bool GAEB_ApplyOptions(const char16_t* text, GAEB_Options& options, GAEB_ReaderSwitches& switches) {
  if (!text) return false;
  OptionContext c{options, switches, std::u16string_view(text), 0};
  bool found = false;
  for (const Keyword& k : kKeywords) {
    // A case-sensitive substring search that yields the first occurrence only.
    // "NoSaveGaeb2000RtfTexte" also matches the row "SaveGaeb2000RtfTexte", which sets true before
    // the later No row sets false; swapping those rows would leave it true. "noDecodeStlbBau" does
    // not match "decodeStlbBau", because of its capital D.
    const std::size_t at = c.text.find(k.word);
    if (at == std::u16string_view::npos) continue;
    // Must be set before the effect runs, as ArgumentAfter searches for the colon from here.
    c.at = at;
    k.apply(c);
    found = true;
  }
  return found;
}
