// Character formatting shared by both directions of the converter kit: what a GAEB DA XML "span"
// carries in its "style" attribute and what an RTF run carries in control words.
#pragma once

#include <string>
#include <string_view>

namespace gtc {

// Limits of what the kit takes from its input; RTF and XML are outside data.
inline constexpr std::size_t kMaxFonts = 1024;
inline constexpr std::size_t kMaxFontName = 256;
inline constexpr int kMaxHalfPoints = 3276;  // 1638 pt, the largest size RTF readers take
inline constexpr int kMaxCellsPerRow = 63;   // RTF's own limit per table row

struct Format {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::u16string font;  // empty: the document's default font
  int halfPoints = 0;   // 0: the document's default size

  bool operator==(const Format&) const = default;
};

// Applies a CSS-like style text ("font-weight:bold; font-size:10pt") to `format`; declarations
// the kit does not carry are ignored.
void ApplyStyle(std::u16string_view style, Format& format);
// The style text of `format`, empty for the default format.
std::u16string StyleText(const Format& format);

// Appends `text` with the XML special characters escaped; a text of blanks only is written
// as character references, which the XML reader keeps.
void AppendXmlText(std::u16string& out, std::u16string_view text);
void AppendXmlAttribute(std::u16string& out, std::u16string_view text);

}  // namespace gtc
