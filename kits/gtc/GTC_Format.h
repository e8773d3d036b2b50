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
inline constexpr std::size_t kMaxPictureBytes = 16 * 1024 * 1024;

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
// The same into `out`, which is replaced.
void StyleText(const Format& format, std::u16string& out);

// Appends `text` with the XML special characters escaped; a text of blanks only is written
// as character references, which the XML reader keeps.
void AppendXmlText(std::u16string& out, std::u16string_view text);
void AppendXmlAttribute(std::u16string& out, std::u16string_view text);
// What those two append without appending it: whether a text goes as character references
// (blanks only), the length of the escaped text, and the characters the markup carries (control
// characters but the tab dropped; `scratch` holds them when some were).
bool IsXmlTextOfReferences(std::u16string_view text);
std::size_t XmlTextLength(std::u16string_view text);
std::size_t XmlAttributeLength(std::u16string_view text);
std::u16string_view XmlCarried(std::u16string_view text, std::u16string& scratch);
// The first two and whether XmlCarried would drop a character, in one pass over the text.
struct XmlTextFacts {
  bool references = false;
  std::size_t length = 0;
  bool dropped = false;
};
XmlTextFacts ScanXmlText(std::u16string_view text);
// XmlAttributeLength and whether XmlCarried would drop a character, in one pass.
XmlTextFacts ScanXmlAttribute(std::u16string_view text);

// Pictures: the GAEB DA XML image types the kit carries and their RTF picture words.
struct PictureType {
  std::u16string_view type;  // "Type" attribute, compared ignoring case
  std::u16string_view rtfWord;
};
inline constexpr PictureType kPictureTypes[] = {
    {u"png", u"pngblip"}, {u"jpg", u"jpegblip"}, {u"jpeg", u"jpegblip"},
    {u"emf", u"emfblip"}, {u"wmf", u"wmetafile"}};

std::u16string Base64Encode(std::string_view bytes);
// Decodes up to kMaxPictureBytes; characters outside the alphabet are skipped.
std::string Base64Decode(std::u16string_view text);

}  // namespace gtc
