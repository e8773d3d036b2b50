/*
 * Holds what is known about one font and answers questions by character code, by glyph or by
 * record index. Codes pass through a shift for symbol fonts before widths and glyphs are looked
 * up. When a subset is to be embedded, MapChar numbers the glyphs as text uses them, and the width
 * lookup for the subset depends on the maps it fills, so the embedding mode and the code-to-glyph
 * map have to be set before text is mapped. The font program may belong to these metrics or to
 * someone else, and an empty one is created if it is asked for before one was set.
 */
#include "print/report/fonts/FontMetrics.h"

#include <cmath>
#include <string_view>

#include "print/report/fonts/EncodingTables.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/TrueTypeFile.h"

namespace {

// PDF font-descriptor flags.
constexpr int kFixedPitch = 1;
// PDF counts these bits from 1, so the value 4 is bit 3 and 0x20000 is bit 18.
constexpr int kSymbolic = 4;
constexpr int kNonsymbolic = 32;
constexpr int kItalicFlag = 64;
constexpr int kSmallCap = 0x20000;
constexpr int kForceBold = 0x40000;
// A vertical stem wider than this counts as a bold design.
constexpr int kForceBoldStemV = 135;

template <class Record>
Record* RecordAt(const std::vector<std::unique_ptr<Record>>& records, int index) {
  return index >= 0 && index < static_cast<int>(records.size()) ? records[index].get() : nullptr;
}

// Takes ownership of the record; null is ignored, so the lists hold no empty slots.
template <class Record>
void AddRecord(std::vector<std::unique_ptr<Record>>& records, Record* record) {
  if (record) records.emplace_back(record);
}

}  // namespace

CFontMetrics::CFontMetrics() {
  // Glyphs 0 to 2 keep their numbers in a subset. MapChar therefore finds glyph 0, its fallback
  // for missing characters, without assigning a number.
  for (uint16_t glyph = 0; glyph < 3; ++glyph) {
    m_usedGlyphs.Insert(glyph, glyph);
    m_subsetGlyphs.Insert(glyph, glyph);
  }
  SetWinAnsiEncoding();
}

CFontMetrics::~CFontMetrics() = default;

void CFontMetrics::SetBase14Font(bool base14) {
  m_base14Font = base14;
  // Clearing the flag later does not bring the earlier embedding mode back.
  if (base14) m_fontEmbedding = EmbedNone;
}

void CFontMetrics::SetCJKFont(bool cjk) {
  m_cjkFont = cjk;
  if (cjk) m_fontEmbedding = EmbedNone;
}

void CFontMetrics::SetFontEmbedding(FontEmbedding embedding) { m_fontEmbedding = m_base14Font ? EmbedNone : embedding; }

// For a symbol font, code 0x41 is looked up as kSymbolCodeBase + 0x41. A code already at or above
// the base is left alone, so it is not shifted twice.
int CFontMetrics::EffectiveCode(int code) const {
  return m_symbolFont && code < kSymbolCodeBase ? code + kSymbolCodeBase : code;
}

uint16_t CFontMetrics::GetWidthAt(int code) const {
  if (code < 0 || code >= kCodeCount) return 0;
  // A symbol font's shift takes codes from 0x1000 past the table.
  const int effective = EffectiveCode(code);
  if (effective >= kCodeCount) return 0;
  const auto index = static_cast<std::size_t>(effective);
  // The table may be shorter than the code range: a code past its end gets the common width, and
  // with an empty table that holds for every code.
  return index < m_widths.size() ? m_widths[index] : m_widthOfAllCodes;
}

CFontData* CFontMetrics::GetFontData() const {
  return m_unicodeFont && m_subsetFontData ? m_subsetFontData.get() : GetFontDataOfFont();
}

CFontData* CFontMetrics::GetFontDataOfFont() const {
  // A flag, not a null test, tells whether a program was set. After SetFontData with null the
  // answer stays null, and no empty program is created in its place.
  if (!m_fontDataChosen) {
    m_ownedFontData = std::make_unique<CFontData>();
    m_fontData = m_ownedFontData.get();
    m_fontDataChosen = true;
  }
  return m_fontData;
}

void CFontMetrics::SetFontData(CFontData* data, bool owned) {
  // Without this branch, the reset below would delete the very program that is being set again.
  // Giving up ownership uses release, which leaves the program alive for its new owner.
  if (m_fontDataChosen && data == m_fontData) {
    // The same program again: only its ownership changes.
    if (!owned) static_cast<void>(m_ownedFontData.release());
    else if (!m_ownedFontData) m_ownedFontData.reset(data);
    return;
  }
  m_ownedFontData.reset(owned ? data : nullptr);
  m_fontData = data;
  m_fontDataChosen = true;
}

void CFontMetrics::SetUnicodeAt(int code, uint16_t value) {
  if (ValidSingleByteCode(code)) m_unicodes[code] = value;
}

uint16_t CFontMetrics::GetUnicodeAt(int code) const { return ValidSingleByteCode(code) ? m_unicodes[code] : 0; }

void CFontMetrics::SetCharNameAt(int code, const char16_t* name) {
  if (!ValidSingleByteCode(code)) return;
  std::u16string& own = m_ownCharNames[code];
  own = name ? name : u"";
  // m_charNames holds plain pointers, either into a glyph table or into m_ownCharNames. It is
  // renewed after the assignment, which may have moved the text.
  m_charNames[code] = own.c_str();
}

const char16_t* CFontMetrics::GetCharNameAt(int code) const {
  return ValidSingleByteCode(code) && m_charNames[code] ? m_charNames[code] : u"";
}

void CFontMetrics::SetSingleByteEncoding(const char16_t* name, bool cp1250) {
  const orvoreport::fonts::GlyphTable& table =
      cp1250 ? orvoreport::fonts::kWinAnsi1250Glyphs : orvoreport::fonts::kWinAnsi1252Glyphs;
  for (int code = 0; code < kSingleByteCodes; ++code) {
    m_unicodes[code] = table[code].unicode;
    m_charNames[code] = table[code].name;
  }
  // Cleared after the loop has pointed every code at the table; the other way round, names set by
  // SetCharNameAt would leave dangling pointers for a while.
  m_ownCharNames.clear();
  m_encoding = name;
}

void CFontMetrics::SetWinAnsiEncoding() { SetSingleByteEncoding(orvoreport::fonts::kWinAnsi1252Name, false); }

void CFontMetrics::SetCP1250Encoding() { SetSingleByteEncoding(orvoreport::fonts::kWinAnsi1250Name, true); }

void CFontMetrics::InitFontInformation() {
  m_fontType = Type1Font;
  m_flags = 0;
  m_ascender = 800;
  m_descender = -200;
  m_capHeight = 700;
  m_xHeight = 0;
  m_fixedPitch = false;
  m_italicAngle = 0;
  m_bbox = {-50, -200, 1000, 900};
  m_stemV = 0;
  m_stemH = 0;
  m_underlinePosition = -100;
  m_underlineThickness = 50;
  // Sets the encoding name alone; the Unicode values and character names per code stay as they
  // were.
  m_encoding = orvoreport::fonts::kWinAnsi1252Name;
}

// Replaces all flags, so the pitch, encoding, angle, stem width and base font name must be set
// first. Exactly one of symbolic and nonsymbolic is set. A fixed-pitch WinAnsi font with angle -12
// and a plain name gets 1 + 32 + 64 = 97.
void CFontMetrics::BuildFontDescriptorFlag() {
  const std::u16string_view name = m_baseFont;
  int flags = 0;
  if (m_fixedPitch) flags |= kFixedPitch;
  if (m_encodingScheme == u"AdobeStandardEncoding" || m_encoding == orvoreport::fonts::kWinAnsi1252Name)
    flags |= kNonsymbolic;
  else
    flags |= kSymbolic;
  if (m_italicAngle < 0) flags |= kItalicFlag;
  if (name.find(u"Caps") != std::u16string_view::npos || name.ends_with(u"SC")) flags |= kSmallCap;
  if (name.find(u"Bold") != std::u16string_view::npos || m_stemV > kForceBoldStemV) flags |= kForceBold;
  m_flags = flags;
}

// The box is in thousandths of the font size. With the defaults -200 and 900, size 12 gives 1100 /
// 1000 * 12 = 13.2.
float CFontMetrics::GetEffectiveFontHeight(float size) const { return (m_bbox[3] - m_bbox[1]) / 1000 * size; }

int CFontMetrics::ConvertTTToPDF(int value) const {
  if (m_unitsPerEm == 0) return -1;
  const float x = static_cast<float>(static_cast<double>(value) * 1000 / m_unitsPerEm);
  // Halves round away from zero: with 2000 units per em, 1 becomes 0.5 and then 1, and -1 becomes
  // -1.
  return static_cast<int>(x < 0 ? std::ceil(x - 0.5f) : std::floor(x + 0.5f));
}

void CFontMetrics::AnsiToUnicode(const char* text, char16_t* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  std::size_t i = 0;
  // Through int8_t, not char, whose signedness differs between targets.
  for (; text && text[i] && i + 1 < size; ++i)
    buffer[i] = static_cast<char16_t>(static_cast<int8_t>(static_cast<unsigned char>(text[i])));
  // The loop keeps one place free for this terminator: a buffer of 4 receives "Ari" from "Arial".
  // A null text gives an empty string.
  buffer[i] = 0;
}

void CFontMetrics::AddFontCharMetricsInfo(CFontCharMetricsInfo* record) { AddRecord(m_charMetrics, record); }
CFontCharMetricsInfo* CFontMetrics::GetFontCharMetricsAt(int index) const { return RecordAt(m_charMetrics, index); }
void CFontMetrics::AddFontTrackKerningData(CFontTrackKerningData* record) { AddRecord(m_trackKerning, record); }
CFontTrackKerningData* CFontMetrics::GetFontTrackKerningDataAt(int index) const {
  return RecordAt(m_trackKerning, index);
}
void CFontMetrics::AddFontPairKerningData(CFontPairKerningData* record) { AddRecord(m_pairKerning, record); }
CFontPairKerningData* CFontMetrics::GetFontPairKerningDataAt(int index) const { return RecordAt(m_pairKerning, index); }
void CFontMetrics::AddFontCompCharData(CFontCompCharData* record) { AddRecord(m_compChars, record); }
CFontCompCharData* CFontMetrics::GetFontCompCharDataAt(int index) const { return RecordAt(m_compChars, index); }

void CFontMetrics::AddLocalizedFontName(const char16_t* name) {
  if (name && *name) m_localizedNames.emplace_back(name);
}

int CFontMetrics::FindLocalizedFontName(const char16_t* name) const {
  if (!name) return -1;
  if (*name == u'@') ++name;  // vertical-writing form of the name
  if (!*name) return -1;
  for (std::size_t i = 0; i < m_localizedNames.size(); ++i) {
    if (m_localizedNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const char16_t* CFontMetrics::GetLocalizedFontNameAt(int index) const {
  return index >= 0 && index < GetLocalizedFontNameCount() ? m_localizedNames[index].c_str() : u"";
}

// The code is stored unshifted, but FindGlyphIndex shifts before it searches, so a symbol font's
// pairs must be added under their high codes.
void CFontMetrics::AddUnicodeToGlyphIndex(uint16_t code, uint16_t glyph) { m_codeToGlyph.Insert(code, glyph); }

bool CFontMetrics::FindGlyphIndex(uint16_t code, uint16_t& glyph) const {
  return m_codeToGlyph.Find(static_cast<uint16_t>(EffectiveCode(code)), glyph);
}

bool CFontMetrics::FindUsedGlyphIndex(uint16_t glyph, uint16_t& subsetGlyph) const {
  return m_usedGlyphs.Find(glyph, subsetGlyph);
}

uint16_t CFontMetrics::MapChar(uint16_t code) {
  // In the other embedding modes the text keeps its codes and nothing is recorded.
  if (m_fontEmbedding != EmbedSubset) return code;
  uint16_t glyph = 0;
  if (!FindGlyphIndex(code, glyph)) glyph = 0;
  uint16_t subsetGlyph = 0;
  if (!FindUsedGlyphIndex(glyph, subsetGlyph)) {
    // After a subset was built the map also holds component glyphs: a new glyph takes a number
    // above all of them, so that no two glyphs share one.
    // Subset numbers are 16-bit; a font that uses up all of them shows the rest as glyph 0.
    if (m_highestSubsetGlyph + 1 >= kCodeCount) return 0;
    // If the highest number so far is 2, the first new glyph gets 3 and the next 4; a character
    // whose glyph was seen before gets its old number back.
    subsetGlyph = static_cast<uint16_t>(++m_highestSubsetGlyph);
    m_usedGlyphs.Insert(glyph, subsetGlyph);
  }
  // A component glyph shown later gets its width entry too.
  m_subsetGlyphs.Insert(subsetGlyph, glyph);
  // Glyph 0 stands for every character the font lacks, so no single code can be recorded for it.
  if (glyph != 0) m_subsetGlyphCodes.Insert(subsetGlyph, code);
  if (m_nextSubsetGlyph <= subsetGlyph) m_nextSubsetGlyph = subsetGlyph + 1;
  return subsetGlyph;
}

// Goes back from the subset number to the original glyph and divides in integers. An advance of
// 1366 at 2048 units per em gives 666, where ConvertTTToPDF would round to 667.
int CFontMetrics::GetWidthOfUsedGlyph(uint16_t subsetGlyph) const {
  const CTrueTypeFile* file = GetTTFile();
  uint16_t glyph = 0;
  if (!file || !file->hmtx || !m_subsetGlyphs.Find(subsetGlyph, glyph) || glyph >= file->hmtx->glyphs.size() ||
      m_unitsPerEm == 0)
    return 0;
  // Cut like the widths the layout measures with, so that the viewer advances text as measured.
  return file->hmtx->glyphs[glyph].advanceWidth * 1000 / m_unitsPerEm;
}

// Fills the buffer with two bytes per code, high byte first, counting from code 0. If code 0x41
// has glyph 0x0123, bytes 130 and 131 become 0x01 and 0x23. Without a Windows cmap the buffer is
// left untouched, and so is the last byte of an odd length.
void CFontMetrics::ConvertAllCodesToGlyphIDs(unsigned char* buffer, int length) const {
  const CTrueTypeFile* file = GetTTFile();
  if (!buffer || !file || !file->cmap || !file->cmap->windows) return;
  const CTrueTypeCMap4& cmap = *file->cmap->windows;
  int segment = 0;
  for (int code = 0; code < length / 2; ++code) {
    const uint16_t glyph = code < kCodeCount ? cmap.GetGlyphIndexFrom(static_cast<uint16_t>(code), segment) : 0;
    buffer[2 * code] = static_cast<unsigned char>(glyph >> 8);
    buffer[2 * code + 1] = static_cast<unsigned char>(glyph);
  }
}
