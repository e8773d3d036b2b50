// GAEB DA XML text markup to RTF. Takes whatever text element the callers hand over (a
// "DetailTxt", an "OutlineText", an "FText" with a declaration, or the bare content of any text
// element) and writes RTF 1.x with a font table, formatted runs, paragraphs, line and page
// breaks, tables, pictures, lists as indented paragraphs, and text complements as the bookmarks
// "TA"/"TB" + label around the complement and "Feld" + number around its body.
#pragma once

#include <string>
#include <string_view>

#include "gaeb/xml/GXML_ConverterKitApi.h"

namespace gtc {

struct RtfDefaults {
  std::u16string fontName;  // empty: "Arial"
  int halfPoints = 0;       // 0: 12 pt
};

// Reads the defaults XML ("<gtcdefaults><gxml2rtf><fontsize>..") into `defaults`; false when
// it is no such text.
bool ReadDefaults(std::u16string_view xml, RtfDefaults& defaults);

struct RtfResult {
  std::string rtf;
  std::u16string error;  // empty when the XML was read to its end
};

RtfResult WriteRtf(std::u16string_view xml, const RtfDefaults& defaults);
// The same of an element tree that `walk` reports (gtcElementSink) instead of its markup text,
// the RTF into `rtf` (its room kept); answers the error, empty when the tree was read whole.
std::u16string_view WriteRtf(gtcElementWalk_t walk, void* walkContext,
                             const RtfDefaults& defaults, std::string& rtf);
// The same of a plain text tree handed over whole (gtcTextItem); such a tree is always read whole.
void WriteRtf(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
              std::string& rtf);
// WriteRtf's quick way, taken for one unstyled paragraph of one text: false where the items are
// of another shape or the quick way cannot tell the document's head, `rtf` holding anything then.
bool WriteOneParagraphRtf(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
                          std::string& rtf);
// WriteRtf without the quick way: every tree written as the general one writes it.
void WriteRtfInFull(const gtcTextItem* items, std::size_t count, const RtfDefaults& defaults,
                    std::string& rtf);

}  // namespace gtc
