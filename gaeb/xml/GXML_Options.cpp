// The option keywords of the XML root. The record is the GAEB model's GAEB_Options; the keyword
// set and its order are the XML root's own, so the table is its own too.
#include <string>
#include <string_view>
#include <vector>

#include "gaeb/xml/GXML_Root.h"

namespace {

struct Target {
  GAEB_Options& options;
  GAEB_ReaderSwitches& switches;
  std::u16string_view argument;  // the option text behind the keyword that was found
};

using Effect = void (*)(Target&);

struct Keyword {
  std::u16string_view word;
  Effect apply;
};

template <bool GAEB_Options::*Field, bool Value>
void Set(Target& t) {
  t.options.*Field = Value;
}

template <Effect... Effects>
void All(Target& t) {
  (Effects(t), ...);
}

template <int Encoding>
void OutputEncoding(Target& t) {
  t.options.outputEncoding = Encoding;
}

template <bool Value>
void Version1999(Target& t) {
  t.switches.version1999 = Value;
}

void ClearShortGaeb90(Target& t) {
  t.options.shortGaeb90 = u"";
  t.options.shortGaeb90Copy = u"";
}

// The text behind the first ":" after the keyword, every ":" removed.
std::u16string ValueText(const Target& t) {
  std::u16string value;
  const std::size_t colon = t.argument.find(u':');
  if (colon == std::u16string_view::npos) return value;
  for (char16_t c : t.argument.substr(colon + 1))
    if (c != u':') value += c;
  return value;
}

void ShortGaeb90(Target& t) {
  std::u16string value = ValueText(t);
  const std::size_t blank = value.find(u' ');
  if (blank != std::u16string::npos) value.resize(blank);
  GAEB_String text(value.c_str());
  text.Trim(true);
  t.options.shortGaeb90 = text;
  t.options.shortGaeb90Copy = text;
}

void FontName(Target& t) { t.options.converterFontName = ValueText(t).c_str(); }

void FontSize(Target& t) {
  t.options.converterFontSize = static_cast<float>(GAEB_ToDouble(ValueText(t).c_str()));
}

using O = GAEB_Options;

// In the order of matching: every keyword found takes effect, so a later one can undo an earlier.
constexpr Keyword kKeywords[] = {
    {u"enableGaeb2000", Set<&O::gaeb2000, true>},
    {u"disableGaeb2000", Set<&O::gaeb2000, false>},
    {u"enableGaebXml30", Set<&O::gaebXml30, true>},
    {u"disableGaebXml30", Set<&O::gaebXml30, false>},
    {u"enableGaeb90", All<Set<&O::gaeb90, true>, ClearShortGaeb90>},
    {u"disableGaeb90", All<Set<&O::gaeb90, false>, ClearShortGaeb90>},
    {u"shortGaeb90", ShortGaeb90},
    {u"calcGaeb90GB", Set<&O::gaeb90Totals, true>},
    {u"noCalcGaeb90GB", Set<&O::gaeb90Totals, false>},
    {u"gaeb90mustWriteZA12", Set<&O::gaeb90Record12, true>},
    {u"gaeb90canWriteZA12", Set<&O::gaeb90Record12, false>},
    {u"gaeb90useZA77", Set<&O::gaeb90Record77, true>},
    {u"gaeb90noUseZA77", Set<&O::gaeb90Record77, false>},
    {u"gaeb90useZA75", Set<&O::gaeb90Record75, true>},
    {u"gaeb90noUseZA75", Set<&O::gaeb90Record75, false>},
    {u"gaeb90useT2", Set<&O::gaeb90T2, true>},
    {u"gaeb90noUseT2", Set<&O::gaeb90T2, false>},
    {u"gaeb90useWordSoftBreak", Set<&O::gaeb90SoftBreaks, true>},
    {u"gaeb90noUseWordSoftBreak", Set<&O::gaeb90SoftBreaks, false>},
    {u"decodeStlbBau", All<Set<&O::decodeStlbBau, true>, Set<&O::encodeStlbBau, false>>},
    {u"noDecodeStlbBau", All<Set<&O::decodeStlbBau, false>, Set<&O::encodeStlbBau, false>>},
    {u"encodeStlbBau", All<Set<&O::encodeStlbBau, true>, Set<&O::decodeStlbBau, false>>},
    {u"noEncodeStlbBau", All<Set<&O::decodeStlbBau, false>, Set<&O::encodeStlbBau, false>>},
    {u"modifyDate", Set<&O::modifyDate, true>},
    {u"noModifyDate", Set<&O::modifyDate, false>},
    {u"anyElement", Set<&O::anyElement, true>},
    {u"anyObject", Set<&O::anyObject, true>},
    {u"gaebElement", Set<&O::anyElement, false>},
    {u"gaebObject", Set<&O::anyObject, false>},
    {u"useDecimalComma", Set<&O::decimalComma, true>},
    {u"useDecimalPoint", Set<&O::decimalComma, false>},
    {u"enableLowerTaTb", Set<&O::lowerTaTb, true>},
    {u"disableLowerTaTb", Set<&O::lowerTaTb, false>},
    {u"enableVersion1999Compatibility", Version1999<true>},
    {u"disableVersion1999Compatibility", Version1999<false>},
    {u"utf16", OutputEncoding<3>},
    {u"utf8", OutputEncoding<4>},
    {u"rtfImgWithWMFOn", Set<&O::rtfImagesWithWmf, true>},
    {u"rtfImgWithWMFOff", Set<&O::rtfImagesWithWmf, false>},
    {u"xmlPreserveOn", Set<&O::xmlPreserve, true>},
    {u"xmlPreserveOff", Set<&O::xmlPreserve, false>},
    {u"xmlPrettyPrintOn", Set<&O::xmlPrettyPrint, true>},
    {u"xmlPrettyPrintOff", Set<&O::xmlPrettyPrint, false>},
    {u"xmlUseUnknownObjects", Set<&O::xmlUnknownObjects, true>},
    {u"xmlNotUseUnknownObjects", Set<&O::xmlUnknownObjects, false>},
    {u"xmlKonverterDefaultFontName", FontName},
    {u"xmlKonverterDefaultFontSize", FontSize},
    {u"xmlSchemaNameOutput", Set<&O::xmlSchemaNameOutput, true>},
    {u"xmlNoSchemaNameOutput", Set<&O::xmlSchemaNameOutput, false>},
    {u"xmlOnlyGaebSchemaOut", Set<&O::xmlAllSchemas, false>},
    {u"xmlAllSchemaOut", Set<&O::xmlAllSchemas, true>},
    {u"NoSaveGaeb2000RtfTexte", Set<&O::saveGaeb2000RtfTexts, false>},
    {u"SaveGaeb2000RtfTexte", Set<&O::saveGaeb2000RtfTexts, true>},
};

// For each keyword, where it stands inside longer keywords of the table: an occurrence in the
// text that is part of such a longer keyword there does not count.
struct Enclosing {
  std::size_t keyword;  // index of the longer keyword
  std::size_t offset;   // where the shorter one starts inside it
};

const std::vector<std::vector<Enclosing>>& EnclosingKeywords() {
  static const auto* table = [] {
    auto* t = new std::vector<std::vector<Enclosing>>(std::size(kKeywords));
    for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
      for (std::size_t j = 0; j < std::size(kKeywords); ++j) {
        const std::u16string_view inner = kKeywords[i].word, outer = kKeywords[j].word;
        if (i == j || outer.size() <= inner.size()) continue;
        for (std::size_t at = outer.find(inner); at != std::u16string_view::npos;
             at = outer.find(inner, at + 1))
          (*t)[i].push_back({j, at});
      }
    }
    return t;
  }();
  return *table;
}

// The first occurrence of keyword i that is not part of a longer keyword, npos when none.
std::size_t FindKeyword(std::u16string_view text, std::size_t i) {
  const std::u16string_view word = kKeywords[i].word;
  for (std::size_t at = text.find(word); at != std::u16string_view::npos;
       at = text.find(word, at + 1)) {
    bool enclosed = false;
    for (const Enclosing& e : EnclosingKeywords()[i]) {
      const std::u16string_view outer = kKeywords[e.keyword].word;
      if (at >= e.offset && text.substr(at - e.offset, outer.size()) == outer) {
        enclosed = true;
        break;
      }
    }
    if (!enclosed) return at;
  }
  return std::u16string_view::npos;
}

}  // namespace

GAEB_Options GXML_DefaultOptions() {
  GAEB_Options options;
  // An XML root may always hand its tree to the GAEB root's XML writer; no keyword changes it.
  options.gaebXml = true;
  return options;
}

bool GXML_ApplyOptions(const char16_t* text, GAEB_Options& options, GAEB_ReaderSwitches& switches) {
  if (!text) return false;
  const std::u16string_view all(text);
  bool found = false;
  for (std::size_t i = 0; i < std::size(kKeywords); ++i) {
    const std::size_t at = FindKeyword(all, i);
    if (at == std::u16string_view::npos) continue;
    Target target{options, switches, all.substr(at + kKeywords[i].word.size())};
    kKeywords[i].apply(target);
    found = true;
  }
  return found;
}
