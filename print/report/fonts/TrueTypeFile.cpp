/*
 * Decodes the big-endian tables of a TrueType font from a font data buffer into plain records and
 * checks counts, offsets and glyph ids on the way. Reading starts with the directory, whose
 * entries are bounded by the buffer; records such as head and hhea then read on from a position
 * the caller has set. The horizontal metrics must be read before loca, which stores its offsets in
 * the glyph entries that hmtx created. Glyph spans and the composite check work on that shared
 * list together with the glyf position and flag, which the caller sets. The last part writes one
 * face out as a font of its own.
 */
#include "print/report/fonts/TrueTypeFile.h"

#include <algorithm>
#include <cstring>

#include "print/report/PFExceptionHandler.h"
#include "print/report/PFMessageKeys.h"
#include "print/report/fonts/FontData.h"

namespace {

[[noreturn]] void Incorrect() { CPFExceptionHandler::GetInstance().ThrowException(PFKey::IncorrectTrueTypeFile); }

// A range of `count` bytes from `offset` must end at or before `end`.
void Require(uint64_t offset, uint64_t count, uint64_t end) {
  // The sum is taken in 64 bits, so two 32-bit values from a file cannot wrap round to a small
  // number and pass. A range that ends exactly at `end` is accepted.
  if (offset + count > end) Incorrect();
}

void SeekTo(CFontData& data, uint64_t offset) {
  // The check comes before the cast: the buffer's length is an int, so an offset that passes fits
  // an int too. Seeking to the very end is allowed; only a read from there has no bytes.
  Require(offset, 0, static_cast<uint64_t>(data.GetLength()));
  data.Seek(static_cast<int>(offset));
}

// The `count` bytes from `offset`, which must lie inside the data: tables read in bulk take their
// values straight from the bytes instead of one checked read per value.
const unsigned char* HeldBytes(const CFontData& data, uint64_t offset, uint64_t count) {
  // This one check stands for all `count` bytes. The callers walk the returned pointer unchecked,
  // so they must stay within the count they asked for.
  Require(offset, count, static_cast<uint64_t>(data.GetLength()));
  return data.GetData() + offset;
}

uint16_t U16(const unsigned char* at) { return static_cast<uint16_t>(at[0] << 8 | at[1]); }

uint32_t U32(const unsigned char* at) {
  // The bytes are widened before the shift: a plain byte promotes to signed int, where a top byte
  // of 0x80 or more shifted by 24 would reach the sign bit.
  return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

std::vector<uint16_t> ReadUShorts(CFontData& data, int count) {
  // `count` must not be negative, as the cast would turn it into a huge size; the cmap reader
  // checks its lengths before it calls.
  std::vector<uint16_t> values(static_cast<std::size_t>(count));
  for (uint16_t& value : values) value = data.GetUShort();
  return values;
}

}  // namespace

void CTrueTypeDirEnt::Read(CFontData& data) {
  data.ReadBytes(tag, 4);
  // The terminator only makes the tag usable as a C string; the lookups and the sort compare
  // exactly four bytes.
  tag[4] = 0;
  checksum = data.GetUInt();
  offset = data.GetUInt();
  length = data.GetUInt();
}

void CTrueTypeTabHead::Read(CFontData& data) {
  version = data.GetUInt();
  fontRevision = data.GetUInt();
  checkSumAdjustment = data.GetUInt();
  magicNumber = data.GetUInt();
  flags = data.GetUShort();
  unitsPerEm = data.GetUShort();
  created = static_cast<int64_t>(uint64_t{data.GetUInt()} << 32 | data.GetUInt());
  modified = static_cast<int64_t>(uint64_t{data.GetUInt()} << 32 | data.GetUInt());
  xMin = data.GetShort();
  yMin = data.GetShort();
  xMax = data.GetShort();
  yMax = data.GetShort();
  macStyle = data.GetUShort();
  lowestRecPPEM = data.GetUShort();
  fontDirectionHint = data.GetShort();
  indexToLocFormat = data.GetShort();
  glyphDataFormat = data.GetShort();
}

void CTrueTypeTabHhea::Read(CFontData& data) {
  version = data.GetUInt();
  ascender = data.GetShort();
  descender = data.GetShort();
  lineGap = data.GetShort();
  advanceWidthMax = data.GetUShort();
  minLeftSideBearing = data.GetShort();
  minRightSideBearing = data.GetShort();
  xMaxExtent = data.GetShort();
  caretSlopeRise = data.GetShort();
  caretSlopeRun = data.GetShort();
  caretOffset = data.GetShort();
  for (int16_t& value : reserved) value = data.GetShort();
  metricDataFormat = data.GetShort();
  numberOfHMetrics = data.GetUShort();
}

void CTrueTypeTabMaxp::Read(CFontData& data) {
  version = data.GetUInt();
  numGlyphs = data.GetUShort();
  // Version 0.5 (CFF fonts) ends after numGlyphs; its further fields stay 0.
  if (data.Tell() + 26 > data.GetLength()) return;
  for (uint16_t& value : further) value = data.GetUShort();
}

void CTrueTypeTabPost::Read(CFontData& data) {
  version = data.GetUInt();
  // The angle is a signed 16.16 fixed-point number: 0xFFF40000 is -786432, and divided by 65536
  // that gives -12 degrees.
  italicAngle = static_cast<float>(data.GetInt() / 65536.0);
  underlinePosition = data.GetShort();
  underlineThickness = data.GetShort();
  isFixedPitch = data.GetUInt();
  minMemType42 = data.GetUInt();
  maxMemType42 = data.GetUInt();
  minMemType1 = data.GetUInt();
  maxMemType1 = data.GetUInt();
}

void CTrueTypeTabOS2::Read(CFontData& data) {
  version = data.GetUShort();
  xAvgCharWidth = data.GetShort();
  usWeightClass = data.GetUShort();
  usWidthClass = data.GetUShort();
  fsType = data.GetUShort();
  for (int16_t& value : subAndSuperscript) value = data.GetShort();
  yStrikeoutSize = data.GetShort();
  yStrikeoutPosition = data.GetShort();
  sFamilyClass = data.GetShort();
  data.ReadBytes(panose, sizeof panose);
  for (uint32_t& value : ulUnicodeRange) value = data.GetUInt();
  data.ReadBytes(achVendID, sizeof achVendID);
  fsSelection = data.GetUShort();
  usFirstCharIndex = data.GetUShort();
  usLastCharIndex = data.GetUShort();
  sTypoAscender = data.GetShort();
  sTypoDescender = data.GetShort();
  sTypoLineGap = data.GetShort();
  usWinAscent = data.GetUShort();
  usWinDescent = data.GetUShort();
  // Version 0 ends before the code page ranges and version 1 before the heights, so reading on
  // would take bytes of whatever follows the table. The fields not read keep their 0, and
  // FillMetrics tests the version before it uses the heights.
  if (version != 0) {
    ulCodePageRange1 = data.GetUInt();
    ulCodePageRange2 = data.GetUInt();
  }
  if (version >= 2) {
    sxHeight = data.GetShort();
    sCapHeight = data.GetShort();
    usDefaultChar = data.GetUShort();
    usBreakChar = data.GetUShort();
    usMaxContext = data.GetUShort();
  }
}

void CTrueTypeTabPCLT::Read(CFontData& data, uint32_t offset) {
  // The two heights are fetched by position from the table's start, so the caller need not seek
  // first.
  xHeight = data.GetShortAtPos(static_cast<int>(offset + 10));
  capHeight = data.GetShortAtPos(static_cast<int>(offset + 16));
}

void CTrueTypeTabName::Read(CFontData& data, uint32_t offset, uint32_t length, uint16_t languageId) {
  const uint64_t end = uint64_t{offset} + length;
  format = data.GetUShort();
  count = data.GetUShort();
  stringOffset = data.GetUShort();
  // The position is now just behind the 6-byte header, and a name record takes 12 bytes. The whole
  // record list is checked against the table's end before the loop starts.
  Require(data.Tell(), uint64_t{count} * 12, end);
  for (int i = 0; i < count; ++i) {
    const uint16_t platformId = data.GetUShort();
    const uint16_t encodingId = data.GetUShort();
    const uint16_t language = data.GetUShort();
    const uint16_t nameId = data.GetUShort();
    const uint16_t byteLength = data.GetUShort();
    const uint16_t at = data.GetUShort();
    // Only platform 3 with encoding 0 or 1 is taken, whose strings are 16-bit units. The test on
    // nameId also keeps the two arrays from being indexed past their 7 slots.
    if (nameId >= kNameCount || platformId != 3 || encodingId > 1) continue;
    std::u16string* slot = nullptr;
    // A slot is filled only while it is empty, so the first record with text wins and later
    // duplicates are passed over.
    if (language == 0x0409 && english[nameId].empty()) slot = &english[nameId];
    else if (language == languageId && localized[nameId].empty()) slot = &localized[nameId];
    // Both slots at once when the system language is US English.
    std::u16string* second = language == languageId && language == 0x0409 && localized[nameId].empty()
                                 ? &localized[nameId]
                                 : nullptr;
    if (!slot && !second) continue;
    // The string's place adds up from three parts: the table's start, the string storage within
    // the table, and the string within the storage.
    const uint64_t start = uint64_t{offset} + stringOffset + at;
    Require(start, byteLength, end);
    std::u16string text;
    // An odd last byte is dropped: a length of 5 reads the units at 0 and 2 and stops. The units
    // are read by position, because the sequential position must stay on the next name record.
    for (int k = 0; k + 1 < byteLength; k += 2)
      text.push_back(static_cast<char16_t>(data.GetUShortAtPos(static_cast<int>(start + k))));
    if (slot) *slot = text;
    if (second) *second = text;
  }
}

void CTrueTypeCMap4::Read(CFontData& data, uint32_t end) {
  // The position must be at the format field: the subtable's length counts from there.
  const uint64_t start = static_cast<uint64_t>(data.Tell());
  format = data.GetUShort();
  if (format != 4) Incorrect();
  length = data.GetUShort();
  language = data.GetUShort();
  segCountX2 = data.GetUShort();
  searchRange = data.GetUShort();
  entrySelector = data.GetUShort();
  rangeShift = data.GetUShort();
  const int segCount = segCountX2 / 2;
  // Header, four arrays and the reserved pad must fit in the subtable, the subtable in cmap.
  if (segCount == 0 || uint64_t{length} < 16u + 8u * segCount) Incorrect();
  // The check above wants room for 14 header bytes, the 2-byte pad and four 2-byte arrays. With 3
  // segments that is 16 + 24 = 40 bytes.
  Require(start, length, end);
  endCode = ReadUShorts(data, segCount);
  data.Skip(2);  // reservedPad
  startCode = ReadUShorts(data, segCount);
  idDelta = ReadUShorts(data, segCount);
  idRangeOffset = ReadUShorts(data, segCount);
  // What the fixed parts leave of the subtable is the glyph array. A length of 60 with 3 segments
  // leaves 20 bytes, so 10 entries; the length check above keeps this count from going negative.
  glyphIdArray = ReadUShorts(data, (length - 16 - 8 * segCount) / 2);
  // Every code of a segment that reads glyphIdArray must land inside it.
  for (int segment = 0; segment < segCount; ++segment) {
    // An offset of 0 means the glyph comes from idDelta alone, and a segment that starts after its
    // end covers no code. Neither reads the glyph array.
    if (idRangeOffset[segment] == 0 || startCode[segment] > endCode[segment]) continue;
    // idRangeOffset counts bytes from its own place in its array, so the words left in that array
    // are taken off to get an index into glyphIdArray. With 3 segments, segment 1 and offset 4
    // give 4/2 - 2 = 0, the first entry. GetGlyphIndexFrom uses the same formula.
    const int64_t first = int64_t{idRangeOffset[segment] / 2} - (segCount - segment);
    const int64_t last = first + (endCode[segment] - startCode[segment]);
    if (first < 0 || last >= static_cast<int64_t>(glyphIdArray.size())) Incorrect();
  }
}

uint16_t CTrueTypeCMap4::GetGlyphIndex(uint16_t code) const {
  // The search starts at segment 0 on every call, so codes may come in any order, at the cost of a
  // walk over the segments.
  int segment = 0;
  return GetGlyphIndexFrom(code, segment);
}

uint16_t CTrueTypeCMap4::GetFirstCode() const { return startCode.empty() ? 0 : startCode.front(); }

// The last segment is taken to be the 0xFFFF terminator and left out. With fewer than two segments
// there is no real one, and the answer is 0.
uint16_t CTrueTypeCMap4::GetLastCode() const { return endCode.size() < 2 ? 0 : endCode[endCode.size() - 2]; }

void CTrueTypeCMap0_6::Read(CFontData& data, uint16_t format, uint32_t end) {
  // The caller has already consumed the 2-byte format, so the subtable starts two bytes back.
  const uint64_t start = static_cast<uint64_t>(data.Tell()) - 2;
  length = data.GetUShort();
  language = data.GetUShort();
  if (format == 0) {
    firstCode = 0;
    entryCount = 256;
    // Format 0 is a 6-byte header followed by one glyph byte for each of the 256 codes, 262 bytes
    // in all.
    Require(start, 6 + 256, end);
    glyphs.resize(256);
    for (uint16_t& glyph : glyphs) {
      uint8_t byte = 0;
      data.ReadBytes(&byte, 1);
      glyph = byte;
    }
    return;
  }
  firstCode = data.GetUShort();
  entryCount = data.GetUShort();
  Require(start, 10 + uint64_t{entryCount} * 2, end);
  // The codes below firstCode get glyph 0, so that the vector is indexed by the code itself. With
  // firstCode 32 and 3 entries it holds 35 values, and code 32 is at index 32.
  glyphs.assign(firstCode, 0);
  for (int i = 0; i < entryCount; ++i) glyphs.push_back(data.GetUShort());
}

void CTrueTypeTabCMap::Read(CFontData& data, uint32_t offset, uint32_t length) {
  const uint64_t end = uint64_t{offset} + length;
  version = data.GetUShort();
  numTables = data.GetUShort();
  Require(data.Tell(), uint64_t{numTables} * 8, end);
  for (int i = 0; i < numTables; ++i) {
    const uint16_t platformId = data.GetUShort();
    const uint16_t encodingId = data.GetUShort();
    const uint32_t subtable = data.GetUInt();
    // Reading a subtable moves the position away from the record list, so the place of the next
    // record is kept here and restored at the end of the pass.
    const long next = data.Tell();
    const uint64_t at = uint64_t{offset} + subtable;
    Require(at, 2, end);
    const uint16_t format = data.GetUShortAtPos(static_cast<int>(at));
    // Macintosh subtables in other formats are passed over without an error, while a Windows
    // subtable that is not format 4 raises.
    if (platformId == 1 && encodingId == 0 && (format == 0 || format == 6)) {
      SeekTo(data, at + 2);
      macintosh = std::make_unique<CTrueTypeCMap0_6>();
      macintosh->Read(data, format, static_cast<uint32_t>(end));
    } else if (platformId == 3 && encodingId <= 1) {
      SeekTo(data, at);
      auto subtableRecord = std::make_unique<CTrueTypeCMap4>();
      // The encoding stands in the cmap record, not in the subtable, so it has to be handed over
      // here.
      subtableRecord->encodingId = encodingId;
      subtableRecord->Read(data, static_cast<uint32_t>(end));
      // The subtable is stored only once it has been read completely. When several records
      // qualify, the last one stays.
      windows = std::move(subtableRecord);
    }
    data.Seek(static_cast<int>(next));
  }
}

void CTrueTypeTabHMtx::Read(CFontData& data, uint32_t offset, uint32_t length, uint16_t numberOfHMetrics,
                            uint16_t numGlyphs) {
  // The first record count must be at least 1, since the remaining glyphs copy the last full
  // record, and at most numGlyphs, or the loop below would write past the vector. It also means
  // that a table read successfully has at least one glyph.
  if (numberOfHMetrics == 0 || numberOfHMetrics > numGlyphs) Incorrect();
  // A full record takes 4 bytes, a bare side bearing 2: with 3 full records and 5 glyphs the table
  // needs 12 + 4 = 16 bytes.
  const uint64_t size = uint64_t{numberOfHMetrics} * 4 + static_cast<uint64_t>(numGlyphs - numberOfHMetrics) * 2;
  Require(offset, size, uint64_t{offset} + length);
  // The bytes are taken from the current position, while the check above counts from `offset`; the
  // caller must have placed the position at the table's start.
  const unsigned char* at = HeldBytes(data, static_cast<uint64_t>(data.Tell()), size);
  glyphs.resize(numGlyphs);
  for (int i = 0; i < numberOfHMetrics; ++i, at += 4) {
    glyphs[i].advanceWidth = U16(at);
    glyphs[i].leftSideBearing = static_cast<int16_t>(U16(at + 2));
  }
  // The glyphs after the last full record share its advance and carry only their side bearing.
  for (int i = numberOfHMetrics; i < numGlyphs; ++i, at += 2) {
    glyphs[i].advanceWidth = glyphs[numberOfHMetrics - 1].advanceWidth;
    glyphs[i].leftSideBearing = static_cast<int16_t>(U16(at));
  }
  data.Skip(static_cast<int>(size));
}

void CTrueTypeTabLoca::Read(CFontData& data, uint32_t offset, uint32_t length, bool longFormat,
                            CTrueTypeTabHMtx& hmtx, uint32_t glyfLength) {
  // The glyph count comes from the hmtx entries, so hmtx must have been read first. loca has one
  // value more than there are glyphs, the end of the last one.
  const std::size_t count = hmtx.glyphs.size();
  const uint64_t size = (count + 1) * (longFormat ? 4 : 2);
  Require(offset, size, uint64_t{offset} + length);
  const unsigned char* at = HeldBytes(data, static_cast<uint64_t>(data.Tell()), size);
  auto value = [&](std::size_t i) -> uint32_t {
    // The short format stores half the offset: a stored 291 means byte 582.
    return longFormat ? U32(at + 4 * i) : uint32_t{U16(at + 2 * i)} * 2;
  };
  uint32_t previous = 0;
  // The loop runs one step past the last glyph. The extra value is checked like the others but
  // goes to finalOffset instead of a glyph entry. Equal neighbours are allowed and mean an empty
  // glyph.
  for (std::size_t i = 0; i <= count; ++i) {
    const uint32_t current = value(i);
    // A glyph ending before it starts would give a negative length.
    if (current > glyfLength || current < previous) Incorrect();
    if (i < count) hmtx.glyphs[i].glyfOffset = current;
    previous = current;
  }
  finalOffset = previous;
  data.Skip(static_cast<int>(size));
}

CTrueTypeFile::~CTrueTypeFile() = default;

void CTrueTypeFile::ReadDirectory(CFontData& data, uint32_t at) {
  const uint64_t size = static_cast<uint64_t>(data.GetLength());
  SeekTo(data, uint64_t{at} + 4);
  const uint16_t count = data.GetUShort();
  // A directory entry takes 16 bytes and the list starts 12 bytes into the font; the three search
  // fields in between are not read.
  Require(uint64_t{at} + 12, uint64_t{count} * 16, size);
  SeekTo(data, uint64_t{at} + 12);
  directory.clear();
  directory.resize(count);
  for (CTrueTypeDirEnt& entry : directory) {
    entry.Read(data);
    // From here on an entry's offset and length lie within the buffer, so later code may cast them
    // to int.
    Require(entry.offset, entry.length, size);
  }
}

// `tag` must have four characters, with blanks as padding, as in "CFF ". The pointer goes into
// `directory` and is void once the directory is read again.
const CTrueTypeDirEnt* CTrueTypeFile::FindTable(const char* tag) const {
  for (const CTrueTypeDirEnt& entry : directory) {
    if (std::memcmp(entry.tag, tag, 4) == 0) return &entry;
  }
  return nullptr;
}

bool CTrueTypeFile::GlyphSpan(uint16_t glyph, uint32_t& start, uint32_t& length) const {
  if (!hasGlyf || !hmtx || !loca || glyph >= hmtx->glyphs.size()) return false;
  const uint32_t offset = hmtx->glyphs[glyph].glyfOffset;
  // A glyph ends where the next one starts, and the last glyph at finalOffset. With starts 0, 120,
  // 120 and a final offset of 300, glyph 1 is empty and glyph 2 has 180 bytes.
  const uint32_t end = glyph + 1u < hmtx->glyphs.size() ? hmtx->glyphs[glyph + 1u].glyfOffset : loca->finalOffset;
  start = glyfOffset + offset;
  length = end - offset;  // the loca values ascend: the reader checked them
  return true;
}

bool CTrueTypeFile::IsComposite(const CFontData& data, uint16_t glyph) const {
  uint32_t start = 0, length = 0;
  // An empty glyph has no header; reading one would read the next glyph's.
  if (!GlyphSpan(glyph, start, length) || length < 10) return false;
  // The first field of the glyph header is the signed contour count.
  return data.GetShortAtPos(static_cast<int>(start)) < 0;
}

bool CTrueTypeFile::ComponentPositions(const CFontData& data, uint16_t glyph, std::vector<int>& positions) const {
  positions.clear();
  uint32_t start = 0, length = 0;
  if (!GlyphSpan(glyph, start, length)) return false;
  const uint64_t end = uint64_t{start} + length;
  // Every record is read within the glyph, and the glyph within the data.
  if (end > static_cast<uint64_t>(data.GetLength())) return false;
  const unsigned char* bytes = data.GetData();
  // The component records follow the 10-byte glyph header. A glyph shorter than that fails the
  // first check in the loop.
  uint64_t at = uint64_t{start} + 10;
  uint16_t flags = 0;
  do {
    // Flags and glyph index take 4 bytes and must be present before they are read. A record is at
    // least 6 bytes long, so the loop moves forward on each pass and ends at the latest at the
    // glyph's end.
    if (at + 4 > end) return false;
    flags = U16(bytes + at);
    positions.push_back(static_cast<int>(at + 2));
    at += 4;
    // The flags give the rest of the record's size. Flags 0x0029 mean word arguments, one scale
    // and a further record: 4 + 4 + 2 = 10 bytes. At most one of the three scale forms is counted.
    at += (flags & 0x0001) ? 4 : 2;  // ARG_1_AND_2_ARE_WORDS
    if (flags & 0x0008) at += 2;  // WE_HAVE_A_SCALE
    else if (flags & 0x0040) at += 4;  // WE_HAVE_AN_X_AND_Y_SCALE
    else if (flags & 0x0080) at += 8;  // WE_HAVE_A_TWO_BY_TWO
    if (at > end) return false;
  } while (flags & 0x0020);  // MORE_COMPONENTS
  return true;
}

void CTrueTypeFile::CheckComposites(const CFontData& data) const {
  // Without these tables the check does nothing, so the caller must set hasGlyf and glyfOffset
  // before calling it.
  if (!hasGlyf || !hmtx || !loca) return;
  const std::vector<CTrueTypeGlyphEntry>& glyphs = hmtx->glyphs;
  const std::size_t count = glyphs.size();
  // The loca values ascend and lie inside glyf, and glyf inside the data (both checked on reading):
  // every glyph's bytes are held. Only the sign of each contour count is read, one cache line per
  // glyph spread over the whole table, so the lines a few glyphs ahead are requested early.
  const unsigned char* glyf = data.GetData() + glyfOffset;
  constexpr std::size_t kAhead = 16;
  // One vector serves all glyphs, since ComponentPositions clears it first; this saves an
  // allocation per composite.
  std::vector<int> positions;
  for (std::size_t glyph = 0; glyph < count; ++glyph) {
    if (glyph + kAhead < count) __builtin_prefetch(glyf + glyphs[glyph + kAhead].glyfOffset);
    const uint32_t offset = glyphs[glyph].glyfOffset;
    const uint32_t end = glyph + 1 < count ? glyphs[glyph + 1].glyfOffset : loca->finalOffset;
    // An empty glyph has no header; a negative contour count (top bit set) marks a composite.
    if (end - offset < 10 || glyf[offset] < 0x80) continue;
    if (!ComponentPositions(data, static_cast<uint16_t>(glyph), positions)) Incorrect();
    for (int position : positions) {
      // The component's glyph id is read back from its position. An id equal to the count is
      // already one too many.
      if (U16(data.GetData() + position) >= count) Incorrect();
    }
  }
}

bool CTrueTypeFile::IsCollection(const CFontData& data) {
  // The length is tested first, so that the comparison cannot read beyond a shorter buffer.
  return data.GetLength() >= 4 && std::memcmp(data.GetData(), "ttcf", 4) == 0;
}

void CTrueTypeFile::WriteSingleFont(const CFontData& source, CFontData& target) const {
  // Pointers are sorted, not entries: the method is const, and the directory keeps the order of
  // the file.
  std::vector<const CTrueTypeDirEnt*> tables;
  for (const CTrueTypeDirEnt& entry : directory) tables.push_back(&entry);
  std::sort(tables.begin(), tables.end(),
            [](const CTrueTypeDirEnt* a, const CTrueTypeDirEnt* b) { return std::memcmp(a->tag, b->tag, 4) < 0; });
  const auto count = static_cast<uint16_t>(tables.size());
  uint16_t entrySelector = 0;
  while (count >= (2u << entrySelector)) ++entrySelector;
  // The search range is 16 times the largest power of two not above the count. Ten tables give
  // selector 3, range 128 and a remaining shift of 160 - 128 = 32.
  const auto searchRange = static_cast<uint16_t>(count > 0 ? 16u << entrySelector : 0u);
  target.WriteUInt(hasCff ? 0x4F54544Fu : 0x00010000u);  // "OTTO" or TrueType outlines
  target.WriteUShort(count);
  target.WriteUShort(searchRange);
  target.WriteUShort(count > 0 ? entrySelector : 0);
  target.WriteUShort(static_cast<uint16_t>(count * 16u - searchRange));
  const int entries = target.GetLength();
  // Room for the 16-byte entries is reserved with zeros, because a table's offset is known only
  // when the table is appended. The loop below fills them in.
  for (std::size_t i = 0; i < 4 * tables.size(); ++i) target.WriteUInt(0);
  int headAt = -1;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const CTrueTypeDirEnt& table = *tables[i];
    const int at = target.GetLength();
    // The table is copied unchanged, so its old checksum stays valid and only the offset is new.
    // The recorded length leaves out the padding.
    source.CopyBytesAtPos(static_cast<int>(table.offset), static_cast<int>(table.length), &target);
    target.CreatePad4();
    const int entry = entries + static_cast<int>(i) * 16;
    for (int k = 0; k < 4; ++k) target.WriteByteAtPos(entry + k, static_cast<uint8_t>(table.tag[k]));
    target.WriteUIntAtPos(entry + 4, table.checksum);
    target.WriteUIntAtPos(entry + 8, static_cast<uint32_t>(at));
    target.WriteUIntAtPos(entry + 12, table.length);
    // The adjustment field is at bytes 8 to 11 of head, so a shorter table has none to rewrite.
    if (std::memcmp(table.tag, "head", 4) == 0 && table.length >= 12) headAt = at;
  }
  if (headAt >= 0) {
    // The adjustment counts over this font alone; the head table's own checksum leaves it out.
    target.WriteUIntAtPos(headAt + 8, 0);
    // This comes last because the sum covers the header, the entries and the tables; a later write
    // to `target` would make it stale.
    target.CreateCheckSumAdjustment(headAt + 8);
  }
}
