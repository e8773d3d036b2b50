// The TrueType subset builder of CFontMetrics: a complete font program holding only the glyphs a
// document used, numbered as MapChar numbered them, with composite glyphs pointing at the subset
// numbers of their components.
#include <algorithm>
#include <vector>

#include "print/report/fonts/FontData.h"
#include "print/report/fonts/FontMetrics.h"
#include "print/report/fonts/TrueTypeFile.h"

namespace {

constexpr int kTableCount = 9;
// Directory order, which is the tags' sorted order.
constexpr const char* kTags[kTableCount] = {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"};
enum TableIndex { Cvt, Fpgm, Glyf, Head, Hhea, Hmtx, Loca, Maxp, Prep };
// The last two subset-builder positions: head's checkSumAdjustment and the start of loca.
constexpr int kCheckSumAdjustmentSlot = 9;
constexpr int kLocaSlot = 10;
constexpr int kHeadCheckSumAdjustment = 8;
constexpr int kHeadIndexToLocFormat = 50;
constexpr int kHheaNumberOfHMetrics = 34;
constexpr int kMaxpNumGlyphs = 4;

}  // namespace

void CFontMetrics::CreateSubsetFont() {
  const CTrueTypeFile* file = GetTTFile();
  if (m_fontType != TrueTypeFont || !file || !file->hmtx || !file->loca) return;
  m_subsetFontData = std::make_unique<CFontData>(true);
  CFontData& source = *GetFontDataOfFont();
  source.ResetFontPos();
  m_remapUndo.clear();
  const CTrueTypeDirEnt* glyf = file->FindTable("glyf");
  if (!glyf) {
    m_subsetFontData.reset();
    return;
  }
  try {
    ScanGlyphs(source, *glyf, *file->hmtx);
    CreateTTDirectory();
    CreateHead(source, file->FindTable("head"));
    CreateHhea(source, file->FindTable("hhea"));
    CreateHmtx(source, file->FindTable("hmtx"), *file->hmtx);
    CreateMaxp(source, file->FindTable("maxp"));
    CreateCvt(source, file->FindTable("cvt "));
    CreateFpgm(source, file->FindTable("fpgm"));
    CreatePrep(source, file->FindTable("prep"));
    CreateLoca(source, file->FindTable("loca"));
    CreateGlyf(source, *glyf, *file->hmtx, *file->loca);
    m_subsetFontData->CreatePad4();
    m_subsetFontData->CreateCheckSumAdjustment(m_subsetPositions[kCheckSumAdjustmentSlot]);
  } catch (...) {
    // The font's own bytes must not keep subset numbers, whatever stopped the build.
    ResetMapIndex(source);
    m_subsetFontData.reset();
    throw;
  }
  ResetMapIndex(source);
}

void CFontMetrics::ScanGlyphs(CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt& glyfEntry,
                              [[maybe_unused]] const CTrueTypeTabHMtx& hmtx) {
  const CTrueTypeFile& file = *GetTTFile();
  // Numbers continue above every number handed out, also after an earlier build.
  int next = m_highestSubsetGlyph + 1;
  std::vector<uint16_t> composites;
  // Each pass looks only at the glyphs the previous pass added: the components of the others are
  // in the map already, so the numbering is that of full passes, at the cost of one look per glyph.
  // A component joins the map as soon as it is found, which also keeps it from being found twice.
  std::vector<uint16_t> toScan;
  m_usedGlyphs.ForEach([&](uint16_t glyph, uint16_t) { toScan.push_back(glyph); });
  std::vector<uint16_t> found;
  std::vector<uint16_t> included;
  while (!toScan.empty()) {
    for (uint16_t glyph : toScan) {
      if (!file.IsComposite(source, glyph)) continue;
      composites.push_back(glyph);
      GetIncludedGlyphs(source, glyfEntry, hmtx, glyph, included);
      for (std::size_t i = 1; i < included.size(); ++i) {
        const uint16_t component = included[i];
        if (next >= kCodeCount || !m_usedGlyphs.Insert(component, static_cast<uint16_t>(next))) continue;
        // Kept at once: a scan stopped by a damaged glyph leaves no number to be handed out twice.
        m_highestSubsetGlyph = next++;
        found.push_back(component);
      }
    }
    toScan.swap(found);
    found.clear();
    std::sort(toScan.begin(), toScan.end());
  }
  // Every glyph is scanned once: the composites are distinct.
  std::sort(composites.begin(), composites.end());
  for (uint16_t glyph : composites) RemapComposite(source, glyfEntry, hmtx, glyph);
}

void CFontMetrics::GetIncludedGlyphs(CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt& glyfEntry,
                                     [[maybe_unused]] const CTrueTypeTabHMtx& hmtx, uint16_t glyph,
                                     std::vector<uint16_t>& glyphs) const {
  glyphs.assign(1, glyph);
  std::vector<int> positions;
  // The reader refused fonts whose records leave their glyph; a damaged record ends the list.
  GetTTFile()->ComponentPositions(source, glyph, positions);
  for (int position : positions) glyphs.push_back(source.GetUShortAtPos(position));
}

void CFontMetrics::RemapComposite(CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt& glyfEntry,
                                  [[maybe_unused]] const CTrueTypeTabHMtx& hmtx, uint16_t glyph) {
  std::vector<int> positions;
  GetTTFile()->ComponentPositions(source, glyph, positions);
  for (int position : positions) {
    const uint16_t component = source.GetUShortAtPos(position);
    uint16_t subsetGlyph = 0;
    if (!FindUsedGlyphIndex(component, subsetGlyph)) return;
    m_remapUndo.emplace_back(position, component);
    source.WriteUShortAtPos(position, subsetGlyph);
  }
}

void CFontMetrics::ResetMapIndex(CFontData& source) {
  // Backwards: a position rewritten twice gets the value it held first.
  for (auto undo = m_remapUndo.rbegin(); undo != m_remapUndo.rend(); ++undo)
    source.WriteUShortAtPos(undo->first, undo->second);
  m_remapUndo.clear();
}

void CFontMetrics::CreateTTDirectory() {
  CFontData& subset = *m_subsetFontData;
  subset.WriteUInt(0x00010000);
  subset.WriteUShort(kTableCount);
  subset.WriteUShort(128);  // searchRange: 16 × the largest power of 2 up to 9
  subset.WriteUShort(3);    // entrySelector
  subset.WriteUShort(16);   // rangeShift: 16 × 9 - searchRange
  for (int i = 0; i < kTableCount; ++i) {
    subset.WriteBytes(kTags[i], 4);
    m_subsetPositions[i] = static_cast<int>(subset.Tell());
    subset.Skip(12);
  }
}

namespace {

// Fills a table's directory entry: checksum over its bytes as they now are, start, unpadded length.
void FinishEntry(CFontData& subset, int checksumField, int start, int length) {
  subset.WriteUIntAtPos(checksumField, subset.GetLongCheckSum(start, length));
  subset.WriteUIntAtPos(checksumField + 4, static_cast<uint32_t>(start));
  subset.WriteUIntAtPos(checksumField + 8, static_cast<uint32_t>(length));
}

// Copies a table of the font at a multiple of 4 and answers its start; a table the font lacks is
// an entry of length 0.
int CopyTable(const CFontData& source, const CTrueTypeDirEnt* entry, CFontData& subset) {
  subset.CreatePad4();
  const int start = static_cast<int>(subset.Tell());
  if (entry) source.CopyBytesAtPos(static_cast<int>(entry->offset), static_cast<int>(entry->length), &subset);
  return start;
}

int LengthOf(const CTrueTypeDirEnt* entry) { return entry ? static_cast<int>(entry->length) : 0; }

}  // namespace

void CFontMetrics::CreateHead(CFontData& source, const CTrueTypeDirEnt* entry) {
  CFontData& subset = *m_subsetFontData;
  const int start = CopyTable(source, entry, subset);
  // Zero while the checksums are taken, as TrueType requires; set last over the whole subset.
  subset.WriteUIntAtPos(start + kHeadCheckSumAdjustment, 0);
  subset.WriteUShortAtPos(start + kHeadIndexToLocFormat, 1);
  m_subsetPositions[kCheckSumAdjustmentSlot] = start + kHeadCheckSumAdjustment;
  FinishEntry(subset, m_subsetPositions[Head], start, LengthOf(entry));
}

void CFontMetrics::CreateHhea(CFontData& source, const CTrueTypeDirEnt* entry) {
  CFontData& subset = *m_subsetFontData;
  const int start = CopyTable(source, entry, subset);
  subset.WriteUShortAtPos(start + kHheaNumberOfHMetrics, static_cast<uint16_t>(m_highestSubsetGlyph + 1));
  FinishEntry(subset, m_subsetPositions[Hhea], start, LengthOf(entry));
}

void CFontMetrics::CreateHmtx([[maybe_unused]] CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt* entry,
                             const CTrueTypeTabHMtx& hmtx) {
  CFontData& subset = *m_subsetFontData;
  subset.CreatePad4();
  const int start = static_cast<int>(subset.Tell());
  const int count = m_highestSubsetGlyph + 1;
  std::vector<unsigned char> table(static_cast<std::size_t>(count) * 4, 0);
  m_usedGlyphs.ForEach([&](uint16_t glyph, uint16_t subsetGlyph) {
    // Glyphs 1 and 2 of a font with fewer glyphs stay empty.
    if (glyph >= hmtx.glyphs.size()) return;
    const CTrueTypeGlyphEntry& metrics = hmtx.glyphs[glyph];
    unsigned char* at = table.data() + 4 * subsetGlyph;
    at[0] = static_cast<unsigned char>(metrics.advanceWidth >> 8);
    at[1] = static_cast<unsigned char>(metrics.advanceWidth);
    at[2] = static_cast<unsigned char>(static_cast<uint16_t>(metrics.leftSideBearing) >> 8);
    at[3] = static_cast<unsigned char>(metrics.leftSideBearing);
  });
  subset.WriteBytes(table.data(), static_cast<int>(table.size()));
  FinishEntry(subset, m_subsetPositions[Hmtx], start, static_cast<int>(table.size()));
}

void CFontMetrics::CreateMaxp(CFontData& source, const CTrueTypeDirEnt* entry) {
  CFontData& subset = *m_subsetFontData;
  const int start = CopyTable(source, entry, subset);
  subset.WriteUShortAtPos(start + kMaxpNumGlyphs, static_cast<uint16_t>(m_highestSubsetGlyph + 1));
  FinishEntry(subset, m_subsetPositions[Maxp], start, LengthOf(entry));
}

void CFontMetrics::CreateCvt(CFontData& source, const CTrueTypeDirEnt* entry) {
  const int start = CopyTable(source, entry, *m_subsetFontData);
  FinishEntry(*m_subsetFontData, m_subsetPositions[Cvt], start, LengthOf(entry));
}

void CFontMetrics::CreateFpgm(CFontData& source, const CTrueTypeDirEnt* entry) {
  const int start = CopyTable(source, entry, *m_subsetFontData);
  FinishEntry(*m_subsetFontData, m_subsetPositions[Fpgm], start, LengthOf(entry));
}

void CFontMetrics::CreatePrep(CFontData& source, const CTrueTypeDirEnt* entry) {
  const int start = CopyTable(source, entry, *m_subsetFontData);
  FinishEntry(*m_subsetFontData, m_subsetPositions[Prep], start, LengthOf(entry));
}

void CFontMetrics::CreateLoca([[maybe_unused]] CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt* entry) {
  CFontData& subset = *m_subsetFontData;
  subset.CreatePad4();
  const int start = static_cast<int>(subset.Tell());
  const int length = (m_highestSubsetGlyph + 1) * 4 + 4;
  m_subsetPositions[kLocaSlot] = start;
  subset.WriteUIntAtPos(m_subsetPositions[Loca] + 4, static_cast<uint32_t>(start));
  subset.WriteUIntAtPos(m_subsetPositions[Loca] + 8, static_cast<uint32_t>(length));
  subset.Skip(length);
}

void CFontMetrics::CreateGlyf(CFontData& source, [[maybe_unused]] const CTrueTypeDirEnt& glyfEntry,
                              [[maybe_unused]] const CTrueTypeTabHMtx& hmtx,
                              [[maybe_unused]] const CTrueTypeTabLoca& loca) {
  CFontData& subset = *m_subsetFontData;
  const CTrueTypeFile& file = *GetTTFile();
  subset.CreatePad4();
  const int glyfStart = static_cast<int>(subset.Tell());
  const int count = m_highestSubsetGlyph + 1;
  std::vector<uint16_t> fontGlyphs(static_cast<std::size_t>(count), 0);
  m_usedGlyphs.ForEach([&](uint16_t glyph, uint16_t subsetGlyph) { fontGlyphs[subsetGlyph] = glyph; });
  const int locaStart = m_subsetPositions[kLocaSlot];
  int largestEnd = 0;
  for (int s = 0; s < count; ++s) {
    uint32_t start = 0, length = 0;
    if (!file.GlyphSpan(fontGlyphs[s], start, length)) length = 0;
    const int at = static_cast<int>(subset.Tell()) - glyfStart;
    if (length > 0) source.CopyBytesAtPos(static_cast<int>(start), static_cast<int>(length), &subset);
    subset.WriteUIntAtPos(locaStart + 4 * s, static_cast<uint32_t>(at));
    largestEnd = std::max(largestEnd, at + static_cast<int>(length));
  }
  const int glyfLength = static_cast<int>(subset.Tell()) - glyfStart;
  FinishEntry(subset, m_subsetPositions[Glyf], glyfStart, glyfLength);
  subset.WriteUIntAtPos(locaStart + 4 * count, static_cast<uint32_t>(largestEnd));
  subset.WriteUIntAtPos(m_subsetPositions[Loca], subset.GetLongCheckSum(locaStart, 4 * count + 4));
}
