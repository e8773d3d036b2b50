// The TrueType subset builder: the layout of the subset program, its numbering of composite glyphs,
// the widths of subset glyphs, and FreeType reading every subset glyph as the font's own glyph.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/TrueTypeFontMetrics.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"

namespace orvoreport::fonts {
namespace {

using namespace test;

// Maps characters with MapChar, builds the subset with CreateSubsetFont and takes the resulting
// font program apart byte by byte, then lets FreeType compare its outlines with the font's own.
// MapChar hands out subset glyph numbers from 3 upwards, and the build appends the components that
// composites need. CheckedDirectory verifies the table directory and returns the tables in the
// order of this array, so an index such as tables[6] means loca here; the order is the sorted one
// of the directory, and changing it shifts every index used below.
constexpr const char* kTags[] = {"cvt ", "fpgm", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "prep"};

// Copies the bytes out, so that a subset can still be compared after a later build. Call it after
// CreateSubsetFont, as before that GetFontData answers the whole font.
Bytes SubsetBytes(const CFontMetrics& metrics) {
  const CFontData* data = metrics.GetFontData();
  return Bytes(data->GetData(), data->GetData() + data->GetLength());
}

// Adds big-endian 32-bit words modulo 2^32 and pads a short last word with zeros. The five bytes
// 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001.
uint32_t CheckSum(const Bytes& bytes, std::size_t start, std::size_t length) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? bytes[start + i + k] : 0u);
    sum += word;
  }
  return sum;
}

// The offset counts from the start of the font program, and the length excludes the padding up to
// the next multiple of 4.
struct Table {
  uint32_t offset = 0;
  uint32_t length = 0;
};

// Checks the offset table and the directory and answers the tables by tag index.
std::vector<Table> CheckedDirectory(const Bytes& subset) {
  std::vector<Table> tables;
  EXPECT_EQ(U32(subset, 0), 0x00010000u);
  EXPECT_EQ(U16(subset, 4), 9);
  // The search fields follow from 9 tables: the largest power of two not above 9 is 8, so 8 * 16 =
  // 128, its exponent is 3, and 9 * 16 - 128 = 16 remains.
  EXPECT_EQ(U16(subset, 6), 128);
  EXPECT_EQ(U16(subset, 8), 3);
  EXPECT_EQ(U16(subset, 10), 16);
  EXPECT_EQ(subset.size() % 4, 0u);
  for (int i = 0; i < 9; ++i) {
    const std::size_t entry = 12 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(std::string(subset.begin() + static_cast<long>(entry), subset.begin() + static_cast<long>(entry) + 4),
              kTags[i]);
    const Table table{U32(subset, entry + 8), U32(subset, entry + 12)};
    EXPECT_EQ(table.offset % 4, 0u) << kTags[i];
    // Added in 64 bits, since a 32-bit sum could wrap around and look small enough.
    EXPECT_LE(uint64_t{table.offset} + table.length, subset.size()) << kTags[i];
    uint32_t sum = CheckSum(subset, table.offset, table.length);
    // The adjustment field 8 bytes into head is a whole aligned word, so subtracting it equals
    // summing with 0 in its place.
    if (std::strcmp(kTags[i], "head") == 0) sum -= U32(subset, table.offset + 8);  // taken with 0 there
    EXPECT_EQ(U32(subset, entry + 4), sum) << kTags[i];
    tables.push_back(table);
  }
  // The adjustment is chosen so that the complete file sums to this constant. Any byte changed
  // after it was computed shows here.
  EXPECT_EQ(CheckSum(subset, 0, subset.size()), 0xB1B0AFBAu);
  return tables;
}

class TrueTypeSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestFonts();
    platform::SetSystemDefaultLangID(0x0409);
    font = FileBytes(kDejaVuSans);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a font
    // read in Unicode mode.
    ASSERT_EQ(ReadPooled(metrics, font, true), 1);
  }
  void TearDown() override { platform::SetSystemDefaultLangID(std::nullopt); }

  // EXPECT is used because ASSERT cannot return from a function with a result. A failed lookup is
  // reported and answers 0.
  uint16_t GlyphOf(char16_t code) const {
    uint16_t glyph = 0;
    EXPECT_TRUE(metrics.FindGlyphIndex(code, glyph)) << static_cast<int>(code);
    return glyph;
  }
  // Components get their subset numbers during the build, so ask for them only after
  // CreateSubsetFont.
  uint16_t SubsetNumberOf(uint16_t glyph) const {
    uint16_t subsetGlyph = 0;
    EXPECT_TRUE(metrics.FindUsedGlyphIndex(glyph, subsetGlyph)) << glyph;
    return subsetGlyph;
  }
  // The font program the metrics hold, which the build rewrites only while it runs.
  Bytes SourceBytes() const {
    const CFontData* data = metrics.Source();
    return Bytes(data->GetData(), data->GetData() + data->GetLength());
  }

  // Gives the tests access to the font program itself, which stays separate from the subset that
  // GetFontData answers after a build.
  struct Metrics : CTrueTypeFontMetrics {
    const CFontData* Source() const { return GetFontDataOfFont(); }
  };
  Bytes font;
  Metrics metrics;
};

TEST_F(TrueTypeSubset, TheLetterAAlone) {
  EXPECT_EQ(metrics.MapChar(u'A'), 3);
  metrics.CreateSubsetFont();
  const Bytes subset = SubsetBytes(metrics);
  const std::vector<Table> tables = CheckedDirectory(subset);
  // Glyphs 0 to 3 make four hmtx entries of 4 bytes, and loca has one 4-byte entry more than there
  // are glyphs: 5 * 4 = 20.
  EXPECT_EQ(tables[5].length, 16u);  // hmtx
  EXPECT_EQ(tables[6].length, 20u);  // loca
  EXPECT_EQ(U32(subset, tables[6].offset), 0u);
  EXPECT_EQ(U16(subset, tables[7].offset + 4), 4);  // maxp numGlyphs
  EXPECT_EQ(U16(subset, tables[4].offset + 34), 4);  // hhea numberOfHMetrics
  EXPECT_EQ(U16(subset, tables[3].offset + 50), 1);  // head indexToLocFormat
  // The advance of A (glyph 36) stands at subset glyph 3.
  EXPECT_EQ(U16(subset, tables[5].offset + 12), 1401);
  // DejaVu Sans has cvt, fpgm and prep; they are copied unchanged.
  for (int i : {0, 1, 8}) {
    const std::size_t source = TableOf(font, kTags[i]);
    ASSERT_EQ(tables[i].length, U32(font, DirectoryEntryOf(font, kTags[i]) + 12));
    EXPECT_TRUE(std::equal(subset.begin() + tables[i].offset, subset.begin() + tables[i].offset + tables[i].length,
                           font.begin() + static_cast<long>(source)));
  }
  // A second build without new characters must start from the font again, not from the first
  // subset, and so give identical bytes.
  metrics.CreateSubsetFont();
  EXPECT_TRUE(SubsetBytes(metrics) == subset);
}

TEST_F(TrueTypeSubset, ComponentsOfACompositeGetTheNumbersAfterTheShownGlyphs) {
  EXPECT_EQ(metrics.MapChar(u'Ä'), 3);
  EXPECT_EQ(GlyphOf(u'Ä'), 134);
  metrics.CreateSubsetFont();
  EXPECT_EQ(SubsetNumberOf(36), 4);
  EXPECT_EQ(SubsetNumberOf(5922), 5);
  // The count covers the numbers up to the last shown glyph, 0 to 3. The components 4 and 5 are in
  // the program, where maxp says 6, but not in this count.
  EXPECT_EQ(metrics.GetUsedGlyphsCount(), 4);
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(4), 0);  // a component only: no width entry
  const Bytes subset = SubsetBytes(metrics);
  const std::vector<Table> tables = CheckedDirectory(subset);
  EXPECT_EQ(U16(subset, tables[7].offset + 4), 6);
  // Subset glyph 3 is the composite: its records name 4 and 5.
  const uint32_t glyph3 = tables[2].offset + U32(subset, tables[6].offset + 12);
  // A negative contour count marks a composite glyph.
  EXPECT_LT(static_cast<int16_t>(U16(subset, glyph3)), 0);
  EXPECT_EQ(U16(subset, glyph3 + 12), 4);
  const uint16_t flags = U16(subset, glyph3 + 10);
  // Skips the 10-byte header, the flags and the glyph index, then arguments of 4 or 2 bytes and a
  // transform of 0, 2, 4 or 8 bytes as the flags say. With word arguments and no transform the
  // second record starts at 14 + 4 = 18, and its glyph index follows 2 bytes later.
  const std::size_t second = glyph3 + 14 + ((flags & 1) ? 4 : 2) + ((flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0);
  EXPECT_EQ(U16(subset, second + 2), 5);
  // The component numbers are rewritten in the glyph data during the build, so the font's own
  // numbers must be back afterwards or the next build would follow wrong components.
  EXPECT_TRUE(SourceBytes() == font);
}

TEST_F(TrueTypeSubset, TheComponentsOfAnInnerCompositeComeInALaterPass) {
  metrics.MapChar(u'Ǆ');
  const uint16_t outer = GlyphOf(u'Ǆ');
  const uint16_t inner = GlyphOf(u'Ž');
  const uint16_t z = GlyphOf(u'Z');
  metrics.CreateSubsetFont();
  // Ǆ is D and Ž; Ž is Z and the caron, which the first pass cannot see.
  EXPECT_EQ(SubsetNumberOf(outer), 3);
  EXPECT_GT(SubsetNumberOf(inner), 3);
  // Z is needed only through Ž, so it can get a number only after Ž has one.
  EXPECT_GT(SubsetNumberOf(z), SubsetNumberOf(inner));
  CheckedDirectory(SubsetBytes(metrics));
  EXPECT_TRUE(SourceBytes() == font);
}

TEST_F(TrueTypeSubset, WidthsOfSubsetGlyphsAreCutLikeTheLayoutWidths) {
  const uint16_t aUmlaut = metrics.MapChar(u'ä');
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(aUmlaut), 612);  // advance 1255: rounding would give 613
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(aUmlaut), metrics.GetWidthAt(0xE4));
}

// The same font entry serving a second document after a build.
TEST_F(TrueTypeSubset, ASecondRoundOfMapCharAfterABuild) {
  metrics.MapChar(u'Ä');
  metrics.CreateSubsetFont();
  const uint16_t b = metrics.MapChar(u'B');
  EXPECT_EQ(b, 6);  // 4 and 5 are the components of Ä
  // A is already in the subset as a component of Ä. Showing it keeps the number 4 and supplies the
  // width that was 0 until then.
  EXPECT_EQ(metrics.MapChar(u'A'), 4);
  EXPECT_EQ(metrics.GetUsedGlyphsCount(), 7);
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(4), 684);
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(6), metrics.GetWidthAt(u'B'));
  metrics.CreateSubsetFont();
  const std::vector<Table> tables = CheckedDirectory(SubsetBytes(metrics));
  // Still 7 glyphs, 0 to 6, because showing A added no new one.
  EXPECT_EQ(U16(SubsetBytes(metrics), tables[7].offset + 4), 7);
}

TEST_F(TrueTypeSubset, AnEmptyGlyphTakesTheOffsetOfTheNextOne) {
  const uint16_t space = metrics.MapChar(u' ');
  metrics.MapChar(u'A');
  metrics.CreateSubsetFont();
  const Bytes subset = SubsetBytes(metrics);
  const std::vector<Table> tables = CheckedDirectory(subset);
  const uint32_t loca = tables[6].offset;
  // Equal neighbouring offsets mean a glyph of length 0, which is how loca expresses a glyph
  // without an outline.
  EXPECT_EQ(U32(subset, loca + 4 * space), U32(subset, loca + 4 * (space + 1)));
}

TEST_F(TrueTypeSubset, NoSubsetWithoutTrueTypeTables) {
  CFontMetrics plain;
  plain.SetFontEmbedding(CFontMetrics::EmbedSubset);
  plain.MapChar(65);
  plain.CreateSubsetFont();
  EXPECT_EQ(plain.GetFontData()->GetLength(), 0);
  // For a font type other than TrueType the build leaves the data alone, so the full font is still
  // there.
  metrics.SetFontType(CFontMetrics::OpenTypeFont);
  metrics.CreateSubsetFont();
  EXPECT_EQ(metrics.GetFontData()->GetLength(), static_cast<int>(font.size()));
}

// FreeType reads each subset glyph as the font glyph it stands for, point for point.
void ExpectSameOutlines(const Bytes& fontBytes, long faceIndex, const CFontMetrics& metrics) {
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face original = nullptr;
  FT_Face subset = nullptr;
  const Bytes subsetBytes = SubsetBytes(metrics);
  // FreeType reads from these buffers without copying them, so both vectors must outlive the faces
  // opened on them.
  ASSERT_EQ(FT_New_Memory_Face(library, fontBytes.data(), static_cast<FT_Long>(fontBytes.size()), faceIndex, &original), 0);
  ASSERT_EQ(FT_New_Memory_Face(library, subsetBytes.data(), static_cast<FT_Long>(subsetBytes.size()), 0, &subset), 0);
  // The font glyph of each subset glyph.
  std::vector<long> fontGlyphOf(static_cast<std::size_t>(subset->num_glyphs), -1);
  for (long g = 0; g < original->num_glyphs; ++g) {
    uint16_t number = 0;
    if (metrics.FindUsedGlyphIndex(static_cast<uint16_t>(g), number) && number < fontGlyphOf.size())
      fontGlyphOf[number] = g;
  }
  int compared = 0;
  for (FT_Long s = 0; s < subset->num_glyphs; ++s) {
    const long glyph = fontGlyphOf[static_cast<std::size_t>(s)];
    ASSERT_GE(glyph, 0) << s;
    // Unscaled and unhinted coordinates are exact font units. FreeType also assembles composites
    // while loading, so a wrongly numbered component shows up as different points.
    const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING;
    ASSERT_EQ(FT_Load_Glyph(original, static_cast<FT_UInt>(glyph), flags), 0) << glyph;
    // This copy still points into the glyph slot of the original face. It stays valid across the
    // next load only because the subset has a face and slot of its own.
    const FT_Outline a = original->glyph->outline;
    const FT_Pos advance = original->glyph->metrics.horiAdvance;
    ASSERT_EQ(FT_Load_Glyph(subset, static_cast<FT_UInt>(s), flags), 0) << s;
    const FT_Outline b = subset->glyph->outline;
    EXPECT_EQ(subset->glyph->metrics.horiAdvance, advance) << s;
    ASSERT_EQ(a.n_points, b.n_points) << s;
    ASSERT_EQ(a.n_contours, b.n_contours) << s;
    for (int p = 0; p < a.n_points; ++p) {
      EXPECT_EQ(a.points[p].x, b.points[p].x) << s << " point " << p;
      EXPECT_EQ(a.points[p].y, b.points[p].y) << s << " point " << p;
      // Bit 0 of a tag tells whether the point lies on the curve.
      EXPECT_EQ(a.tags[p] & 1, b.tags[p] & 1) << s << " point " << p;
    }
    for (int c = 0; c < a.n_contours; ++c) EXPECT_EQ(a.contours[c], b.contours[c]);
    ++compared;
  }
  EXPECT_GT(compared, 3);
  FT_Done_Face(subset);
  FT_Done_Face(original);
  FT_Done_FreeType(library);
}

TEST_F(TrueTypeSubset, FreeTypeReadsEverySubsetGlyphAsTheFontGlyph) {
  // The text mixes plain letters, accented composites, the nested Ǆ, a ligature and characters
  // outside Latin-1. The repeated space must simply keep its number.
  for (char16_t code : std::u16string(u"Tendiro Äöüß € Ǆ ﬁ Ω")) metrics.MapChar(code);
  metrics.CreateSubsetFont();
  CheckedDirectory(SubsetBytes(metrics));
  ExpectSameOutlines(font, 0, metrics);
}

TEST_F(TrueTypeSubset, ACollectionFaceWithoutFpgmAndPrep) {
  const Bytes collection = FileBytes(kWenQuanYi);
  Metrics zenHei;
  ASSERT_EQ(ReadPooled(zenHei, collection, true, u"WenQuanYi Zen Hei"), 1);
  for (char16_t code : std::u16string(u"文泉驿正黑 Tendiro")) zenHei.MapChar(code);
  zenHei.CreateSubsetFont();
  const Bytes subset = SubsetBytes(zenHei);
  const std::vector<Table> tables = CheckedDirectory(subset);
  // Tables the font does not have keep their directory entry with length 0, so the directory still
  // lists nine tables.
  EXPECT_EQ(tables[1].length, 0u);  // fpgm
  EXPECT_EQ(tables[8].length, 0u);  // prep
  // The original is opened as face 0 of the collection, while the subset is a font program of its
  // own.
  ExpectSameOutlines(collection, 0, zenHei);
  const CFontData* source = zenHei.Source();
  EXPECT_TRUE(Bytes(source->GetData(), source->GetData() + source->GetLength()) == collection);
}

}  // namespace
}  // namespace orvoreport::fonts
