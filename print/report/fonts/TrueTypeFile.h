// The parsed tables of one TrueType font: its table directory and the records the font metrics,
// the subset builder and the CIDToGIDMap read. Every record reads itself from the current position
// of the font data buffer; offsets are positions in that buffer (the start of the font file, or of
// the whole collection for a face inside one).
//
// Font files are outside input. The buffer's reads raise "WrongParameter" for bytes it does not
// hold; the records add the checks the buffer cannot make (counts against table lengths, glyph
// ids against the glyph count) and raise "IncorrectTrueTypeFile".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "print/report/ReportExport.h"

class CFontData;

struct ORVOREPORT_API CTrueTypeDirEnt {
  char tag[5] = {};
  uint32_t checksum = 0;
  uint32_t offset = 0;
  uint32_t length = 0;
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabHead {
  uint32_t version = 0, fontRevision = 0, checkSumAdjustment = 0, magicNumber = 0;
  uint16_t flags = 0, unitsPerEm = 0;
  int64_t created = 0, modified = 0;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  uint16_t macStyle = 0, lowestRecPPEM = 0;
  int16_t fontDirectionHint = 0, indexToLocFormat = 0, glyphDataFormat = 0;
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabHhea {
  uint32_t version = 0;
  int16_t ascender = 0, descender = 0, lineGap = 0;
  uint16_t advanceWidthMax = 0;
  int16_t minLeftSideBearing = 0, minRightSideBearing = 0, xMaxExtent = 0;
  int16_t caretSlopeRise = 0, caretSlopeRun = 0, caretOffset = 0;
  int16_t reserved[4] = {};
  int16_t metricDataFormat = 0;
  uint16_t numberOfHMetrics = 0;
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabMaxp {
  uint32_t version = 0;
  uint16_t numGlyphs = 0;
  uint16_t further[13] = {};  // the maxima of version 1.0, read whatever the version
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabPost {
  uint32_t version = 0;
  float italicAngle = 0;
  int16_t underlinePosition = 0, underlineThickness = 0;
  uint32_t isFixedPitch = 0, minMemType42 = 0, maxMemType42 = 0, minMemType1 = 0, maxMemType1 = 0;
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabOS2 {
  uint16_t version = 0;
  int16_t xAvgCharWidth = 0;
  uint16_t usWeightClass = 0, usWidthClass = 0, fsType = 0;
  int16_t subAndSuperscript[8] = {};
  int16_t yStrikeoutSize = 0, yStrikeoutPosition = 0, sFamilyClass = 0;
  uint8_t panose[10] = {};
  uint32_t ulUnicodeRange[4] = {};
  char achVendID[4] = {};
  uint16_t fsSelection = 0, usFirstCharIndex = 0, usLastCharIndex = 0;
  int16_t sTypoAscender = 0, sTypoDescender = 0, sTypoLineGap = 0;
  uint16_t usWinAscent = 0, usWinDescent = 0;
  uint32_t ulCodePageRange1 = 0, ulCodePageRange2 = 0;
  int16_t sxHeight = 0, sCapHeight = 0;
  uint16_t usDefaultChar = 0, usBreakChar = 0, usMaxContext = 0;
  void Read(CFontData& data);
};

struct ORVOREPORT_API CTrueTypeTabPCLT {
  int16_t xHeight = 0, capHeight = 0;
  // `offset` is the table's start.
  void Read(CFontData& data, uint32_t offset);
};

// Name IDs 0 to 6, each once in US English and once in the system's default language.
struct ORVOREPORT_API CTrueTypeTabName {
  static constexpr int kNameCount = 7;
  uint16_t format = 0, count = 0, stringOffset = 0;
  std::u16string english[kNameCount];
  std::u16string localized[kNameCount];
  // `offset` and `length` are the table's; `languageId` the system's default language.
  void Read(CFontData& data, uint32_t offset, uint32_t length, uint16_t languageId);
};

// The Windows cmap subtable, read as format 4.
class ORVOREPORT_API CTrueTypeCMap4 {
 public:
  uint16_t encodingId = 0;  // 0 symbol, 1 Unicode
  uint16_t format = 0, length = 0, language = 0, segCountX2 = 0, searchRange = 0, entrySelector = 0,
           rangeShift = 0;
  std::vector<uint16_t> endCode, startCode, idDelta, idRangeOffset, glyphIdArray;

  // `end` is the end of the cmap table: the subtable may not reach beyond it.
  void Read(CFontData& data, uint32_t end);
  // The glyph of a 16-bit code; 0 when no segment covers it.
  uint16_t GetGlyphIndex(uint16_t code) const;
  uint16_t GetFirstCode() const;
  // The end code of the last segment before the final 0xFFFF one.
  uint16_t GetLastCode() const;
  int SegmentCount() const { return segCountX2 / 2; }
  // GetGlyphIndex with the segment search starting at `segment`, which is left at the segment
  // found: ascending codes take one pass over the segments.
  uint16_t GetGlyphIndexFrom(uint16_t code, int& segment) const;
  // After GetGlyphIndexFrom(code, segment): the last code of the run from `code` that every later
  // ascending call answers with glyph 0 without moving on (the gap before the segment, or all codes
  // past the last one); below `code` when `code` lies in the segment.
  int GapEndFrom(uint16_t code, int segment) const {
    if (segment >= SegmentCount()) return 0xFFFF;
    if (code >= startCode[segment]) return code - 1;
    return startCode[segment] - 1 < endCode[segment] ? startCode[segment] - 1 : endCode[segment];
  }
};

// Inline: a reader asks it for every code of the font in turn.
inline uint16_t CTrueTypeCMap4::GetGlyphIndexFrom(uint16_t code, int& segment) const {
  const int segCount = SegmentCount();
  if (segment < 0) segment = 0;
  while (segment < segCount && endCode[segment] < code) ++segment;
  // A code above every segment has no glyph.
  if (segment >= segCount || code < startCode[segment]) return 0;
  if (idRangeOffset[segment] == 0) return static_cast<uint16_t>(code + idDelta[segment]);
  const int64_t index =
      int64_t{idRangeOffset[segment] / 2} + (code - startCode[segment]) - (segCount - segment);
  if (index < 0 || index >= static_cast<int64_t>(glyphIdArray.size())) return 0;
  const uint16_t glyph = glyphIdArray[static_cast<std::size_t>(index)];
  return glyph == 0 ? 0 : static_cast<uint16_t>(glyph + idDelta[segment]);
}

// The Macintosh subtable (format 0 or 6): read and kept.
struct ORVOREPORT_API CTrueTypeCMap0_6 {
  uint16_t length = 0, language = 0, firstCode = 0, entryCount = 0;
  std::vector<uint16_t> glyphs;
  void Read(CFontData& data, uint16_t format, uint32_t end);
};

struct ORVOREPORT_API CTrueTypeTabCMap {
  uint16_t version = 0, numTables = 0;
  std::unique_ptr<CTrueTypeCMap4> windows;
  std::unique_ptr<CTrueTypeCMap0_6> macintosh;
  void Read(CFontData& data, uint32_t offset, uint32_t length);
};

struct ORVOREPORT_API CTrueTypeGlyphEntry {
  uint16_t advanceWidth = 0;
  int16_t leftSideBearing = 0;
  uint32_t glyfOffset = 0;
};

struct ORVOREPORT_API CTrueTypeTabHMtx {
  std::vector<CTrueTypeGlyphEntry> glyphs;
  void Read(CFontData& data, uint32_t offset, uint32_t length, uint16_t numberOfHMetrics, uint16_t numGlyphs);
};

struct ORVOREPORT_API CTrueTypeTabLoca {
  uint32_t finalOffset = 0;  // the end of the last glyph in glyf
  // Puts the per-glyph offsets into the glyph entries; every value must lie within glyf.
  void Read(CFontData& data, uint32_t offset, uint32_t length, bool longFormat, CTrueTypeTabHMtx& hmtx,
            uint32_t glyfLength);
};

class ORVOREPORT_API CTrueTypeFile {
 public:
  CTrueTypeFile() = default;
  virtual ~CTrueTypeFile();
  CTrueTypeFile(const CTrueTypeFile&) = delete;
  CTrueTypeFile& operator=(const CTrueTypeFile&) = delete;

  // Reads the table count at `directory` + 4 and the entries from `directory` + 12. Every table
  // must lie inside the data.
  void ReadDirectory(CFontData& data, uint32_t directory);
  // The first entry with the 4-character tag, or null.
  const CTrueTypeDirEnt* FindTable(const char* tag) const;

  // Where the glyph's description lies in the data (start and length, 0 for an empty glyph); false
  // for a glyph the font does not have. Needs the glyf, hmtx and loca tables.
  bool GlyphSpan(uint16_t glyph, uint32_t& start, uint32_t& length) const;
  // A description with a negative contour count is a composite glyph.
  bool IsComposite(const CFontData& data, uint16_t glyph) const;
  // The positions of the glyphIndex fields of a composite glyph's component records, in order; false
  // when a record leaves the glyph's bytes.
  bool ComponentPositions(const CFontData& data, uint16_t glyph, std::vector<int>& positions) const;
  // Every composite glyph's records stay in its bytes and name glyphs the font has.
  void CheckComposites(const CFontData& data) const;

  // Whether the data is a font collection (it starts with "ttcf").
  static bool IsCollection(const CFontData& data);
  // The program of this face alone, for a face read from a collection: its tables copied from
  // `source` in tag order under a single-font header, with new offsets and head's
  // checkSumAdjustment computed anew. `target` starts empty.
  void WriteSingleFont(const CFontData& source, CFontData& target) const;

  std::vector<CTrueTypeDirEnt> directory;
  std::unique_ptr<CTrueTypeTabCMap> cmap;
  std::unique_ptr<CTrueTypeTabHead> head;
  std::unique_ptr<CTrueTypeTabHhea> hhea;
  std::unique_ptr<CTrueTypeTabHMtx> hmtx;
  std::unique_ptr<CTrueTypeTabMaxp> maxp;
  std::unique_ptr<CTrueTypeTabName> name;
  std::unique_ptr<CTrueTypeTabPost> post;
  std::unique_ptr<CTrueTypeTabOS2> os2;
  bool hasCff = false;
  uint32_t cffOffset = 0, cffLength = 0;
  std::unique_ptr<CTrueTypeTabLoca> loca;
  bool hasGlyf = false;
  std::unique_ptr<CTrueTypeTabPCLT> pclt;
  uint32_t glyfOffset = 0;
};
