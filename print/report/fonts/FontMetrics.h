// CFontMetrics: the metrics of one font, with which the print framework measures and writes text.
// Names, weight and style, the font box and vertical metrics, a width for every 16-bit character
// code, the single-byte encoding in use (a Unicode value and a glyph name per code), the font
// program for embedding, and the glyph bookkeeping that lets the PDF writer embed only the glyphs a
// document uses. Widths and vertical metrics are in thousandths of the em; the italic angle in
// degrees, negative for a forward slant.
//
// The font readers fill the metrics (a reader starts with InitFontInformation and ends with
// BuildFontDescriptorFlag); a font entry owns them. Per-code accessors outside their range
// (0..255 for the encoding tables, 0..65535 for widths) do nothing and answer 0 or "".
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "print/report/ReportExport.h"
#include "print/report/fonts/GlyphIndexMap.h"

class CFontData;
class CTrueTypeFile;
struct CTrueTypeDirEnt;
struct CTrueTypeTabHMtx;
struct CTrueTypeTabLoca;

// One character of an AFM-based font.
class ORVOREPORT_API CFontCharMetricsInfo {
 public:
  struct Ligature {
    std::u16string successor;
    std::u16string ligature;
  };

  int GetCharCode() const { return m_charCode; }
  void SetCharCode(int code) { m_charCode = code; }
  int GetWX() const { return m_wx; }
  void SetWX(int wx) { m_wx = wx; }
  int GetWY() const { return m_wy; }
  void SetWY(int wy) { m_wy = wy; }
  const char16_t* GetCharName() const { return m_charName.c_str(); }
  void SetCharName(const char16_t* name) { m_charName = name ? name : u""; }
  // The glyph box: lower-left x, lower-left y, upper-right x, upper-right y.
  const std::array<float, 4>& GetBBox() const { return m_bbox; }
  void SetBBox(float llx, float lly, float urx, float ury) { m_bbox = {llx, lly, urx, ury}; }
  const std::vector<Ligature>& GetLigatures() const { return m_ligatures; }
  void AddLigature(const char16_t* successor, const char16_t* ligature) {
    m_ligatures.push_back({successor ? successor : u"", ligature ? ligature : u""});
  }

 private:
  int m_charCode = 0;
  int m_wx = 0;
  int m_wy = 0;
  std::u16string m_charName;
  std::array<float, 4> m_bbox{};
  std::vector<Ligature> m_ligatures;
};

// Further sections of an AFM file, kept as they are read: "TrackKern", "KPX"/"KPY" and "CC".
struct ORVOREPORT_API CFontTrackKerningData {
  int degree = 0;
  float minPointSize = 0;
  float minKern = 0;
  float maxPointSize = 0;
  float maxKern = 0;
};

struct ORVOREPORT_API CFontPairKerningData {
  std::u16string first;
  std::u16string second;
  int x = 0;
  int y = 0;
};

struct ORVOREPORT_API CFontCompCharData {
  struct Part {
    std::u16string name;
    int dx = 0;
    int dy = 0;
  };
  std::u16string name;
  std::vector<Part> parts;
};

class ORVOREPORT_API CFontMetrics {
 public:
  enum FontType {
    Type1Font = 0,     // PostScript Type 1 (AFM, PFM, PFA/PFB)
    OpenTypeFont = 1,  // OpenType with CFF outlines
    TrueTypeFont = 2,
    CJKFont = 3,       // built-in CJK metrics
    KnownFont = 4,     // known to the PDF writer; no reader produces it
  };
  enum FontEmbedding {
    EmbedWhole = 0,   // the whole program; a Unicode TrueType font also gets a CIDToGIDMap
    EmbedSubset = 1,  // only the glyphs used (MapChar, CreateSubsetFont)
    EmbedNone = 2,    // base-14 and built-in CJK fonts
  };
  // The character collection of a CID font; its ordering and supplement come from the encoding
  // list's collection names.
  enum CharColl { GB1 = 0, CNS1 = 1, Japan1 = 2, Korea1 = 3, Identity = 4 };

  // The codes of a symbol TrueType font (one with a Windows symbol cmap) live from 0xF000.
  static constexpr int kSymbolCodeBase = 0xF000;
  static constexpr int kCodeCount = 65536;
  static constexpr int kSingleByteCodes = 256;

  CFontMetrics();
  virtual ~CFontMetrics();
  CFontMetrics(const CFontMetrics&) = delete;
  CFontMetrics& operator=(const CFontMetrics&) = delete;

  // The TrueType tables of the font; none for these metrics.
  virtual CTrueTypeFile* GetTTFile() const { return nullptr; }

  void SetFontType(FontType type) { m_fontType = type; }
  FontType GetFontType() const { return m_fontType; }
  void SetCharColl(CharColl charColl) { m_charColl = charColl; }
  CharColl GetCharColl() const { return m_charColl; }
  void SetBaseFont(const char16_t* name) { m_baseFont = name ? name : u""; }
  const char16_t* GetBaseFont() const { return m_baseFont.c_str(); }
  void SetTTName(const char16_t* name) { m_ttName = name ? name : u""; }
  const char16_t* GetTTName() const { return m_ttName.c_str(); }
  void SetEncoding(const char16_t* name) { m_encoding = name ? name : u""; }
  const char16_t* GetEncoding() const { return m_encoding.c_str(); }
  void SetEncodingScheme(const char16_t* scheme) { m_encodingScheme = scheme ? scheme : u""; }
  const char16_t* GetEncodingScheme() const { return m_encodingScheme.c_str(); }
  void SetFlags(int flags) { m_flags = flags; }
  int GetFlags() const { return m_flags; }
  void SetUnitsPerEm(uint16_t units) { m_unitsPerEm = units; }
  uint16_t GetUnitsPerEm() const { return m_unitsPerEm; }
  void SetItalicAngle(float angle) { m_italicAngle = angle; }
  float GetItalicAngle() const { return m_italicAngle; }
  void SetFixedPitch(bool fixed) { m_fixedPitch = fixed; }
  bool GetFixedPitch() const { return m_fixedPitch; }
  void SetBBoxLLX(float value) { m_bbox[0] = value; }
  void SetBBoxLLY(float value) { m_bbox[1] = value; }
  void SetBBoxURX(float value) { m_bbox[2] = value; }
  void SetBBoxURY(float value) { m_bbox[3] = value; }
  float GetBBoxLLX() const { return m_bbox[0]; }
  float GetBBoxLLY() const { return m_bbox[1]; }
  float GetBBoxURX() const { return m_bbox[2]; }
  float GetBBoxURY() const { return m_bbox[3]; }
  void SetUnderlinePosition(int value) { m_underlinePosition = value; }
  int GetUnderlinePosition() const { return m_underlinePosition; }
  void SetUnderlineThickness(int value) { m_underlineThickness = value; }
  int GetUnderlineThickness() const { return m_underlineThickness; }
  void SetCapHeight(int value) { m_capHeight = value; }
  int GetCapHeight() const { return m_capHeight; }
  void SetXHeight(int value) { m_xHeight = value; }
  int GetXHeight() const { return m_xHeight; }
  void SetAscender(int value) { m_ascender = value; }
  int GetAscender() const { return m_ascender; }
  void SetDescender(int value) { m_descender = value; }
  int GetDescender() const { return m_descender; }
  void SetStemVW(int value) { m_stemV = value; }
  int GetStemVW() const { return m_stemV; }
  void SetStemHW(int value) { m_stemH = value; }
  int GetStemHW() const { return m_stemH; }
  void SetFirstChar(int code) { m_firstChar = code; }
  int GetFirstChar() const { return m_firstChar; }
  void SetLastChar(int code) { m_lastChar = code; }
  int GetLastChar() const { return m_lastChar; }
  void SetUnicodeFont(bool unicode) { m_unicodeFont = unicode; }
  bool GetUnicodeFont() const { return m_unicodeFont; }
  void SetBold(int weight) { m_weight = weight; }
  int GetBold() const { return m_weight; }
  void SetItalic(bool italic) { m_italic = italic; }
  bool GetItalic() const { return m_italic; }
  void SetFontFamilyName(const char16_t* name) { m_familyName = name ? name : u""; }
  const char16_t* GetFontFamilyName() const { return m_familyName.c_str(); }
  void SetSymbolFont(bool symbol) { m_symbolFont = symbol; }
  bool GetSymbolFont() const { return m_symbolFont; }
  // False when bold (italic) was asked for but the program is not: the PDF writer then names the
  // style itself.
  void SetBoldFont(bool boldDesign) { m_boldDesign = boldDesign; }
  bool GetBoldFont() const { return m_boldDesign; }
  void SetItalicFont(bool italicDesign) { m_italicDesign = italicDesign; }
  bool GetItalicFont() const { return m_italicDesign; }
  // The base font names of the style variants, recorded on the regular font.
  void SetFontBoldName(const char16_t* name) { m_boldName = name ? name : u""; }
  const char16_t* GetFontBoldName() const { return m_boldName.c_str(); }
  void SetFontItalicName(const char16_t* name) { m_italicName = name ? name : u""; }
  const char16_t* GetFontItalicName() const { return m_italicName.c_str(); }
  void SetFontBoldItalicName(const char16_t* name) { m_boldItalicName = name ? name : u""; }
  const char16_t* GetFontBoldItalicName() const { return m_boldItalicName.c_str(); }

  // A base-14 or CJK font is never embedded: setting either flag sets the embedding to EmbedNone,
  // and a base-14 font keeps it whatever is set later.
  void SetBase14Font(bool base14);
  bool GetBase14Font() const { return m_base14Font; }
  void SetCJKFont(bool cjk);
  bool GetCJKFont() const { return m_cjkFont; }
  void SetFontEmbedding(FontEmbedding embedding);
  FontEmbedding GetFontEmbedding() const { return m_fontEmbedding; }

  // Inline: a reader sets the width of every code of the font. The table grows to the highest
  // code set that differs from the width of all codes: most fonts stop at 255, and a full table
  // is 128 KB for every font read.
  void SetWidthAt(int code, uint16_t width) {
    if (code < 0 || code >= kCodeCount) return;
    const auto index = static_cast<std::size_t>(code);
    if (index >= m_widths.size()) {
      if (width == m_widthOfAllCodes) return;
      m_widths.resize(std::max<std::size_t>(index + 1, kSingleByteCodes), m_widthOfAllCodes);
    }
    m_widths[index] = width;
  }
  // Gives every code this width (0 at the start), as a CJK font's fixed pitch does.
  void SetWidthOfAllCodes(uint16_t width) {
    m_widths.clear();
    m_widthOfAllCodes = width;
  }
  // For a symbol font a code below 0xF000 is looked up at code + 0xF000.
  uint16_t GetWidthAt(int code) const;

  // The subset program once built for a Unicode font, else the font program.
  CFontData* GetFontData() const;
  // Frees the previous program when the metrics owned it.
  void SetFontData(CFontData* data, bool owned);

  void SetUnicodeAt(int code, uint16_t value);
  uint16_t GetUnicodeAt(int code) const;
  void SetCharNameAt(int code, const char16_t* name);
  const char16_t* GetCharNameAt(int code) const;
  // Fill the per-code tables from "winansi1252" or "winansi1250" and name that encoding.
  void SetWinAnsiEncoding();
  void SetCP1250Encoding();

  // The values a reader starts from; fields not named here stay.
  void InitFontInformation();
  // Recomputes the PDF font-descriptor flags from pitch, encoding, slant and name.
  void BuildFontDescriptorFlag();
  float GetEffectiveFontHeight(float size) const;
  // A TrueType design value in thousandths of the em, rounded half away from zero; -1 while the
  // units per em are unknown.
  int ConvertTTToPDF(int value) const;

  // Widens a narrow text byte by byte, each byte taken as signed (0x80 gives 0xFF80), into a buffer
  // of `size` characters, cut so that it ends with its terminating zero.
  static void AnsiToUnicode(const char* text, char16_t* buffer, std::size_t size);
  template <std::size_t N>
  static void AnsiToUnicode(const char* text, char16_t (&buffer)[N]) {
    AnsiToUnicode(text, buffer, N);
  }

  // The AFM record lists; the metrics own what is added (null is ignored). An index outside the
  // list gives null.
  void AddFontCharMetricsInfo(CFontCharMetricsInfo* record);
  void RemoveAllFontCharMetricsInfo() { m_charMetrics.clear(); }
  int GetFontCharMetricsCount() const { return static_cast<int>(m_charMetrics.size()); }
  CFontCharMetricsInfo* GetFontCharMetricsAt(int index) const;
  void AddFontTrackKerningData(CFontTrackKerningData* record);
  int GetFontTrackKerningDataCount() const { return static_cast<int>(m_trackKerning.size()); }
  CFontTrackKerningData* GetFontTrackKerningDataAt(int index) const;
  void AddFontPairKerningData(CFontPairKerningData* record);
  int GetFontPairKerningDataCount() const { return static_cast<int>(m_pairKerning.size()); }
  CFontPairKerningData* GetFontPairKerningDataAt(int index) const;
  void AddFontCompCharData(CFontCompCharData* record);
  int GetFontCompCharDataCount() const { return static_cast<int>(m_compChars.size()); }
  CFontCompCharData* GetFontCompCharDataAt(int index) const;

  // The family's names in other languages. Null or empty names are not added; duplicates are.
  void AddLocalizedFontName(const char16_t* name);
  // The index of the first name equal to `name` (case-sensitive, one leading "@" skipped), or -1.
  int FindLocalizedFontName(const char16_t* name) const;
  int GetLocalizedFontNameCount() const { return static_cast<int>(m_localizedNames.size()); }
  // "" for an index outside the list.
  const char16_t* GetLocalizedFontNameAt(int index) const;
  const std::vector<std::u16string>& GetLocalizedNames() const { return m_localizedNames; }

  // Code to glyph of a TrueType font; a code already mapped keeps its first glyph.
  void AddUnicodeToGlyphIndex(uint16_t code, uint16_t glyph);
  // For a symbol font a code below 0xF000 is looked up at code + 0xF000.
  bool FindGlyphIndex(uint16_t code, uint16_t& glyph) const;
  bool FindUsedGlyphIndex(uint16_t glyph, uint16_t& subsetGlyph) const;
  // With subset embedding: the subset glyph number of the code's glyph, handed out from 3 in the
  // order of first use (a code without a glyph gives glyph 0); otherwise the code itself.
  uint16_t MapChar(uint16_t code);
  // Subset glyph numbers handed out so far, glyphs 0, 1 and 2 included.
  int GetUsedGlyphsCount() const { return m_nextSubsetGlyph; }
  // Subset glyph number to the first character code MapChar showed with it (glyph 0, which every
  // character without a glyph shares, has none): the text a viewer extracts from a subset font.
  const CGlyphIndexMap& GetUsedGlyphCodes() const { return m_subsetGlyphCodes; }
  // The width of a subset glyph from the font's horizontal metrics, cut to whole thousandths like
  // the widths the layout measures with; 0 for a number MapChar did not hand out and for metrics
  // without TrueType tables.
  int GetWidthOfUsedGlyph(uint16_t subsetGlyph) const;
  // Fills a CIDToGIDMap of length / 2 big-endian glyph ids from the font's Windows cmap; leaves the
  // buffer alone for metrics without TrueType tables.
  void ConvertAllCodesToGlyphIDs(unsigned char* buffer, int length) const;

  // Builds the subset program of a TrueType font from the used-glyph map: glyphs 0, 1, 2, the
  // glyphs MapChar handed out and the components of composite glyphs, numbered as MapChar numbered
  // them. Nothing for other fonts or without parsed tables. The font's own bytes are as before.
  void CreateSubsetFont();

 protected:
  // The font program itself, also for a Unicode font whose subset is built.
  CFontData* GetFontDataOfFont() const;

  // The steps of CreateSubsetFont; `source` is the font program.
  void ScanGlyphs(CFontData& source, const CTrueTypeDirEnt& glyfEntry, const CTrueTypeTabHMtx& hmtx);
  void GetIncludedGlyphs(CFontData& source, const CTrueTypeDirEnt& glyfEntry, const CTrueTypeTabHMtx& hmtx,
                         uint16_t glyph, std::vector<uint16_t>& glyphs) const;
  void RemapComposite(CFontData& source, const CTrueTypeDirEnt& glyfEntry, const CTrueTypeTabHMtx& hmtx,
                      uint16_t glyph);
  void CreateTTDirectory();
  void CreateHead(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateHhea(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateHmtx(CFontData& source, const CTrueTypeDirEnt* entry, const CTrueTypeTabHMtx& hmtx);
  void CreateMaxp(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateCvt(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateFpgm(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreatePrep(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateLoca(CFontData& source, const CTrueTypeDirEnt* entry);
  void CreateGlyf(CFontData& source, const CTrueTypeDirEnt& glyfEntry, const CTrueTypeTabHMtx& hmtx,
                  const CTrueTypeTabLoca& loca);
  // Writes the rewritten component glyph ids back and empties the undo list.
  void ResetMapIndex(CFontData& source);

  // The TrueType reader keeps its open file here while it reads; -1 when none.
  int m_fileHandle = -1;
  // While the subset builder runs: the checksum fields of the nine table-directory entries, the
  // head table's checkSumAdjustment and the start of the loca table.
  std::array<int, 11> m_subsetPositions{};
  // Positions in the font program with the 16-bit values they held before the subset builder
  // rewrote them, in the order rewritten.
  std::vector<std::pair<int, uint16_t>> m_remapUndo;
  std::unique_ptr<CFontData> m_subsetFontData;

 private:
  static bool ValidSingleByteCode(int code) { return code >= 0 && code < kSingleByteCodes; }
  int EffectiveCode(int code) const;
  void SetSingleByteEncoding(const char16_t* name, bool cp1250);

  uint16_t m_unitsPerEm = 0;
  std::u16string m_baseFont;
  std::u16string m_encoding;
  int m_flags = 0;
  FontType m_fontType = TrueTypeFont;
  std::u16string m_encodingScheme;
  float m_italicAngle = 0;
  bool m_fixedPitch = false;
  std::array<float, 4> m_bbox{};
  int m_underlinePosition = 0;
  int m_underlineThickness = 0;
  int m_capHeight = 0;
  int m_xHeight = 0;
  int m_ascender = 0;
  int m_descender = 0;
  int m_stemV = 0;
  int m_stemH = 0;
  std::vector<std::unique_ptr<CFontCharMetricsInfo>> m_charMetrics;
  std::vector<std::unique_ptr<CFontTrackKerningData>> m_trackKerning;
  std::vector<std::unique_ptr<CFontPairKerningData>> m_pairKerning;
  std::vector<std::unique_ptr<CFontCompCharData>> m_compChars;
  int m_firstChar = 0;
  int m_lastChar = 256;  // one past the single-byte codes
  std::vector<uint16_t> m_widths;  // up to the highest code set; measuring is one indexed read
  uint16_t m_widthOfAllCodes = 0;  // of the codes past m_widths
  // An empty program of its own is made on first use: a font list makes metrics for each of its
  // built-in fonts, which never have one, and its first allocation is 64 KB.
  mutable CFontData* m_fontData = nullptr;
  mutable std::unique_ptr<CFontData> m_ownedFontData;  // m_fontData when the metrics own it
  mutable bool m_fontDataChosen = false;              // made, or given by SetFontData
  bool m_base14Font = false;
  bool m_cjkFont = false;
  std::u16string m_ttName;
  std::array<uint16_t, kSingleByteCodes> m_unicodes{};
  // Into the static encoding tables, or into m_ownCharNames for a name set on its own: a font list
  // makes metrics for each of its built-in fonts, and 256 copied names cost more than the rest.
  std::array<const char16_t*, kSingleByteCodes> m_charNames{};
  std::map<int, std::u16string> m_ownCharNames;
  bool m_unicodeFont = false;
  CharColl m_charColl = GB1;
  CGlyphIndexMap m_codeToGlyph;
  CGlyphIndexMap m_usedGlyphs;    // font glyph to subset number
  CGlyphIndexMap m_subsetGlyphs;  // subset number to font glyph
  CGlyphIndexMap m_subsetGlyphCodes;  // subset number to the first code shown with it
  int m_nextSubsetGlyph = 3;
  int m_highestSubsetGlyph = 2;  // the highest number in the used-glyph map
  FontEmbedding m_fontEmbedding = EmbedWhole;
  std::u16string m_boldName;
  std::u16string m_italicName;
  std::u16string m_boldItalicName;
  int m_weight = 400;
  bool m_italic = false;
  std::u16string m_familyName;
  std::vector<std::u16string> m_localizedNames;
  bool m_symbolFont = false;
  bool m_boldDesign = true;
  bool m_italicDesign = true;
};
