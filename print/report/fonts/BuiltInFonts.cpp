// The fonts every font list starts with: the 14 standard PDF fonts and 11 CJK fonts that PDF
// viewers supply. They need no file and carry no program; their metrics are compiled in.
#include <array>
#include <memory>

#include "print/report/fonts/Base14Widths.h"
#include "print/report/fonts/EncodingTables.h"
#include "print/report/fonts/FontInformation.h"

namespace {

// One row of the standard font table. The row's position is also its index into the width tables,
// so rows cannot be reordered on their own. The box holds lower left x and y, then upper right x
// and y, as SetBox reads it.
struct Base14Font {
  const char16_t* name;
  int ascender;
  int descender;
  int capHeight;
  int xHeight;
  std::array<float, 4> bbox;
};

// The vertical metrics of the standard fonts' Adobe Font Metrics files; Symbol and ZapfDingbats,
// whose files have none, get 800, -200, 700 and 0. In the order of the width tables.
constexpr Base14Font kBase14Fonts[] = {
    {u"Courier", 629, -157, 562, 426, {-23, -250, 715, 805}},
    {u"Courier-Bold", 629, -157, 562, 439, {-113, -250, 749, 801}},
    {u"Courier-BoldOblique", 629, -157, 562, 439, {-57, -250, 869, 801}},
    {u"Courier-Oblique", 629, -157, 562, 426, {-27, -250, 849, 805}},
    {u"Helvetica", 718, -207, 718, 523, {-166, -225, 1000, 931}},
    {u"Helvetica-Bold", 718, -207, 718, 532, {-170, -228, 1003, 962}},
    {u"Helvetica-BoldOblique", 718, -207, 718, 532, {-174, -228, 1114, 962}},
    {u"Helvetica-Oblique", 718, -207, 718, 523, {-170, -225, 1116, 931}},
    {u"Times-Roman", 683, -217, 662, 450, {-168, -218, 1000, 898}},
    {u"Times-Bold", 683, -217, 676, 461, {-168, -218, 1000, 935}},
    {u"Times-BoldItalic", 683, -217, 669, 462, {-200, -218, 996, 921}},
    {u"Times-Italic", 683, -217, 653, 441, {-169, -217, 1010, 883}},
    {u"Symbol", 800, -200, 700, 0, {-180, -293, 1090, 1010}},
    {u"ZapfDingbats", 800, -200, 700, 0, {-1, -143, 981, 820}},
};
// AddBase14FontInformations uses one index for both tables, so a row missing from either must stop
// the build. Only the number of rows is checked here, not their order.
static_assert(std::size(kBase14Fonts) == orvoreport::fonts::kBase14Widths.size());
// Index of "Symbol". Rows from here on get the font-specific encoding, so a new text font has to
// go before this row and the constant has to move with it.
constexpr std::size_t kFirstSymbolFont = 12;

// One row of the CJK table. Unlike the standard fonts, these carry their own underline position
// (-75 in the last row, -100 in the others), descriptor flags and stem widths; character widths
// are not listed because one value serves all codes.
struct CJKFont {
  const char16_t* name;
  CFontMetrics::CharColl charColl;
  int underlinePosition;
  int ascender;
  int descender;
  int capHeight;
  int xHeight;
  std::array<float, 4> bbox;
  int flags;
  int stemV;
  int stemH;
};

constexpr CJKFont kCJKFonts[] = {
    {u"HeiseiKakuGo-W5", CFontMetrics::Japan1, -100, 752, -221, 737, 553, {-92, -250, 1010, 922}, 4, 114, 0},
    {u"HeiseiMin-W3", CFontMetrics::Japan1, -100, 723, -241, 709, 450, {-123, -257, 1001, 910}, 6, 69, 0},
    {u"KozMinPro-Regular-Acro", CFontMetrics::Japan1, -100, 752, -221, 737, 553, {-195, -272, 1110, 1075}, 6, 58, 0},
    {u"HYGoThic-Medium", CFontMetrics::Korea1, -100, 752, -271, 737, 553, {-6, -145, 1003, 880}, 6, 58, 0},
    {u"HYSMyeongJo-Medium", CFontMetrics::Korea1, -100, 752, -271, 737, 553, {0, -148, 1001, 880}, 6, 58, 0},
    {u"HYSMyeongJoStd-Medium-Acro", CFontMetrics::Korea1, -100, 752, -271, 737, 553, {-28, -148, 1001, 880}, 6, 58, 0},
    {u"MHei-Medium", CFontMetrics::CNS1, -100, 752, -271, 737, 553, {-45, -250, 1015, 887}, 6, 58, 0},
    {u"MSung-Light", CFontMetrics::CNS1, -100, 752, -271, 737, 553, {-160, -259, 1015, 888}, 6, 58, 0},
    {u"MSungStd-Light-Acro", CFontMetrics::CNS1, -100, 752, -271, 737, 553, {-160, -249, 1015, 1071}, 6, 58, 0},
    {u"STSong-Light", CFontMetrics::GB1, -100, 857, -143, 857, 599, {-250, -143, 600, 857}, 4, 91, 91},
    {u"STSongStd-Light-Acro", CFontMetrics::GB1, -75, 880, -120, 626, 416, {-134, -254, 1001, 905}, 4, 71, 0},
};

// Shared by the standard and the CJK fonts.
constexpr int kUnderlineThickness = 50;
constexpr int kBase14UnderlinePosition = -100;
// In thousandths of the font size, the usual unit of PDF glyph widths, so each character is one em
// wide.
constexpr uint16_t kCJKWidth = 1000;

void SetBox(CFontMetrics& m, const std::array<float, 4>& box) {
  m.SetBBoxLLX(box[0]);
  m.SetBBoxLLY(box[1]);
  m.SetBBoxURX(box[2]);
  m.SetBBoxURY(box[3]);
}

}  // namespace

// Builds one entry per table row and hands it to the list. The flag makes a second call do
// nothing, so the fonts are not listed twice.
void CFonts::AddBase14FontInformations() {
  if (m_base14Added) return;
  for (std::size_t i = 0; i < std::size(kBase14Fonts); ++i) {
    const Base14Font& font = kBase14Fonts[i];
    // The unique_ptr frees the entry if a setter throws; release() gives up that ownership only in
    // the call to AddFont.
    auto entry = std::make_unique<CFontInformation>(this);
    CFontMetrics& m = *entry->GetFontMetrics();
    m.SetBaseFont(font.name);
    m.SetUnderlinePosition(kBase14UnderlinePosition);
    m.SetUnderlineThickness(kUnderlineThickness);
    m.SetAscender(font.ascender);
    m.SetDescender(font.descender);
    m.SetCapHeight(font.capHeight);
    m.SetXHeight(font.xHeight);
    SetBox(m, font.bbox);
    // Widths are stored by character code, not by glyph name, so row i must hold one for each of
    // the single-byte codes.
    for (int code = 0; code < CFontMetrics::kSingleByteCodes; ++code)
      m.SetWidthAt(code, orvoreport::fonts::kBase14Widths[i][static_cast<std::size_t>(code)]);
    m.SetFontType(CFontMetrics::Type1Font);
    m.SetBase14Font(true);
    // Only Symbol and ZapfDingbats (rows 12 and 13) have their encoding set here; the text fonts
    // keep whatever a new entry starts with.
    if (i >= kFirstSymbolFont) {
      m.SetEncoding(orvoreport::fonts::kFontSpecificName);
      m.SetEncodingScheme(orvoreport::fonts::kFontSpecificPDFName);
    }
    AddFont(entry.release());
  }
  m_base14Added = true;
}

// Works like AddBase14FontInformations but with its own flag, so either group can be added without
// the other and in either order.
void CFonts::AddCJKFontInformations() {
  if (m_cjkAdded) return;
  for (const CJKFont& font : kCJKFonts) {
    auto entry = std::make_unique<CFontInformation>(this);
    CFontMetrics& m = *entry->GetFontMetrics();
    m.SetBaseFont(font.name);
    // Marks the codes as CIDs; the character collection set below says which set of characters
    // those CIDs number.
    m.SetEncoding(u"cid");
    m.SetFontType(CFontMetrics::CJKFont);
    m.SetCharColl(font.charColl);
    m.SetUnderlinePosition(font.underlinePosition);
    m.SetUnderlineThickness(kUnderlineThickness);
    m.SetAscender(font.ascender);
    m.SetDescender(font.descender);
    m.SetCapHeight(font.capHeight);
    SetBox(m, font.bbox);
    m.SetXHeight(font.xHeight);
    m.SetFlags(font.flags);
    m.SetStemVW(font.stemV);
    m.SetStemHW(font.stemH);
    m.SetUnicodeFont(true);
    m.SetFixedPitch(true);
    m.SetCJKFont(true);
    // One width for all codes, in keeping with the fixed pitch set above. Proportional widths
    // would need both changed.
    m.SetWidthOfAllCodes(kCJKWidth);
    AddFont(entry.release());
  }
  m_cjkAdded = true;
}
