// The TrueType reader on installed faces, files and pooled bytes: names, metrics, encodings,
// widths and glyph maps, collections, and refused or damaged fonts.
#include "print/report/fonts/TrueTypeFontMetrics.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fonts.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/tests/TrueTypeTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::Utf8;
using namespace test;

// Reads DejaVu Sans, Liberation Sans and WenQuanYi Zen Hei through ReadTrueTypeFont and compares
// the result code, names, metrics and glyph maps with fixed numbers or with FreeType. The tests
// reach the reader by installed face name, by file path or by bytes already in its CFontData, and
// a result of 1 means the font was read. Damaged fonts are made by patching a copy of the DejaVu
// bytes in memory. The default language ID and the installed font finder are process-wide state,
// so a test that changes either must put it back.
class TrueTypeReader : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestFonts();
    // 0x0409 is US English. Localized name lookup depends on this ID, so it is pinned here instead
    // of being taken from the machine that runs the test.
    platform::SetSystemDefaultLangID(0x0409);
  }
  void TearDown() override { platform::SetSystemDefaultLangID(std::nullopt); }

  // Reads by face name alone: path and pooled bytes stay out of play, so the result depends on the
  // installed font finder.
  static int ReadInstalled(CTrueTypeFontMetrics& metrics, const char16_t* face, bool unicode = false,
                           int weight = 400, bool italic = false) {
    return metrics.ReadTrueTypeFont(face, nullptr, nullptr, unicode, false, weight, italic);
  }
};

// The same face from its installed font, its file and its pooled bytes.
TEST_F(TrueTypeReader, DejaVuSansSingleByteFromEverySource) {
  enum Source { Installed, File, Pooled };
  // One set of expectations serves all three sources, so a difference between the ways of loading
  // shows up as a failure with the source number in the trace.
  for (Source source : {Installed, File, Pooled}) {
    SCOPED_TRACE(source);
    CTrueTypeFontMetrics metrics;
    int result = 0;
    if (source == Installed) result = ReadInstalled(metrics, u"DejaVu Sans");
    if (source == File) {
      const std::u16string path = orvoxmln::test::Utf16(kDejaVuSans);
      result = metrics.ReadTrueTypeFont(nullptr, path.c_str(), nullptr, false, false, 400, false);
    }
    if (source == Pooled) result = ReadPooled(metrics, FileBytes(kDejaVuSans), false);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(Utf8(metrics.GetBaseFont()), "DejaVu Sans");
    EXPECT_EQ(Utf8(metrics.GetFontFamilyName()), "DejaVu Sans");
    EXPECT_EQ(Utf8(metrics.GetTTName()), "DejaVuSans");
    EXPECT_EQ(Utf8(metrics.GetEncoding()), "winansi1252");
    EXPECT_EQ(Utf8(metrics.GetEncodingScheme()), "AdobeStandardEncoding");
    EXPECT_EQ(metrics.GetFontType(), CFontMetrics::TrueTypeFont);
    EXPECT_EQ(metrics.GetFontEmbedding(), CFontMetrics::EmbedWhole);
    EXPECT_EQ(metrics.GetFirstChar(), 0);
    EXPECT_EQ(metrics.GetLastChar(), 255);
    // In a PDF font descriptor 32 is the nonsymbolic flag and 4 the symbolic one. The single-byte
    // read gives 32, the Unicode read of the same font gives 4.
    EXPECT_EQ(metrics.GetFlags(), 32);
    EXPECT_EQ(metrics.GetStemVW(), 87);
    // The advance of A is 1401 units of 2048 per em: 1401 * 1000 / 2048 = 684.08, kept as 684.
    EXPECT_EQ(metrics.GetWidthAt(65), 684);
    EXPECT_EQ(metrics.GetWidthAt(0xE4), 612);
    EXPECT_EQ(metrics.GetWidthAt(0x80), 636);  // the glyph of U+20AC
    EXPECT_EQ(metrics.GetCapHeight(), 760);   // OS/2 version 1 without PCLT: the ascender
    EXPECT_EQ(metrics.GetAscender(), 760);
    EXPECT_EQ(metrics.GetXHeight(), 501);
    EXPECT_EQ(metrics.GetBBoxLLX(), -1021);
    EXPECT_EQ(metrics.GetBBoxLLY(), -463);
    EXPECT_EQ(metrics.GetBBoxURX(), 1793);
    EXPECT_EQ(metrics.GetBBoxURY(), 1232);
    EXPECT_FALSE(metrics.GetUnicodeFont());
    EXPECT_FALSE(metrics.GetSymbolFont());
    EXPECT_EQ(metrics.GetUnitsPerEm(), 2048);
    EXPECT_GT(metrics.GetWinAscent(), 0);
    EXPECT_GT(metrics.GetHheaAscender(), 0);
    EXPECT_LT(metrics.GetHheaDescender(), 0);
    ASSERT_NE(metrics.GetTTFile(), nullptr);
    // The whole file stays in the font data, and the read leaves its position at the start for
    // whoever reads the data next.
    EXPECT_EQ(metrics.GetFontData()->GetLength(), static_cast<int>(FileBytes(kDejaVuSans).size()));
    EXPECT_EQ(metrics.GetFontData()->Tell(), 0);
  }
}

TEST_F(TrueTypeReader, UnicodeReadMapsEveryCodeAsFreeTypeDoes) {
  CTrueTypeFontMetrics metrics;
  ASSERT_EQ(ReadInstalled(metrics, u"DejaVu Sans", true), 1);
  EXPECT_EQ(Utf8(metrics.GetEncoding()), "cid");
  EXPECT_EQ(Utf8(metrics.GetEncodingScheme()), "Identity-H");
  EXPECT_EQ(metrics.GetCharColl(), CFontMetrics::Identity);
  EXPECT_EQ(metrics.GetFontEmbedding(), CFontMetrics::EmbedSubset);
  EXPECT_TRUE(metrics.GetUnicodeFont());
  EXPECT_EQ(metrics.GetFlags(), 4);
  EXPECT_EQ(metrics.GetFirstChar(), 0);
  EXPECT_EQ(metrics.GetLastChar(), 0xFFFD);

  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
  // Two bytes for each of 65536 codes. The 0xAA filling makes an entry that was not written read
  // as 0xAAAA, so codes without a glyph must be written as 0 explicitly to pass.
  std::vector<unsigned char> cidToGid(0x20000, 0xAA);
  metrics.ConvertAllCodesToGlyphIDs(cidToGid.data(), static_cast<int>(cidToGid.size()));
  int mapped = 0;
  for (FT_ULong code = 0; code <= 0xFFFD; ++code) {
    const FT_UInt expected = FT_Get_Char_Index(face, code);
    uint16_t glyph = 0;
    // FreeType answers 0 for a code without a glyph, while FindGlyphIndex answers false, so false
    // is turned into 0 before the two are compared.
    const bool found = metrics.FindGlyphIndex(static_cast<uint16_t>(code), glyph);
    EXPECT_EQ(found ? glyph : 0u, expected) << code;
    // The map is big-endian: code 65 has its high byte at index 130 and its low byte at 131.
    EXPECT_EQ(cidToGid[2 * code] << 8 | cidToGid[2 * code + 1], static_cast<int>(expected)) << code;
    if (expected == 0) continue;
    ++mapped;
    // Without scaling FreeType reports the advance in font units, so the integer division by 2048
    // below cuts the fraction just as the reader's widths do.
    ASSERT_EQ(FT_Load_Glyph(face, expected, FT_LOAD_NO_SCALE), 0);
    EXPECT_EQ(metrics.GetWidthAt(static_cast<int>(code)), face->glyph->metrics.horiAdvance * 1000 / 2048) << code;
  }
  // Keeps the loop from passing when hardly any code has a glyph and the width check is skipped
  // nearly throughout.
  EXPECT_GT(mapped, 5000);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

TEST_F(TrueTypeReader, LiberationSansAndItsAlias) {
  for (const char16_t* face : {u"Liberation Sans", u"Arial", u"arial"}) {
    CTrueTypeFontMetrics metrics;
    ASSERT_EQ(ReadInstalled(metrics, face), 1) << Utf8(face);
    EXPECT_EQ(Utf8(metrics.GetBaseFont()), "Liberation Sans");
    // From version 2 on the OS/2 table has its own cap height field, so this value is not the
    // ascender fallback seen with DejaVu Sans.
    EXPECT_EQ(metrics.GetCapHeight(), 688);  // OS/2 version 3
    EXPECT_EQ(metrics.GetXHeight(), 528);
  }
}

TEST_F(TrueTypeReader, ParametersAndFacesThatCannotBeRead) {
  struct Case {
    const char16_t* face;
    const char16_t* path;
    bool reuse;
    int result;
  };
  // The codes separate the causes: -1 for an unusable name or path argument, -2 for a path that
  // yields no font bytes, -3 for a face that is not found. An empty path counts as a bad argument,
  // whereas /dev/null is a usable path with nothing in it.
  const Case cases[] = {
      {u"NoSuchFace", nullptr, false, -3},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", nullptr, false, -1},  // 32 characters
      {u"", nullptr, false, -1},
      {nullptr, nullptr, false, -1},
      {nullptr, u"", false, -1},
      {nullptr, u"/nonexistent/font.ttf", false, -2},
      {nullptr, u"/dev/null", false, -2},
  };
  for (const Case& c : cases) {
    CTrueTypeFontMetrics metrics;
    EXPECT_EQ(metrics.ReadTrueTypeFont(c.face, c.path, nullptr, false, c.reuse, 400, false), c.result)
        << (c.face ? Utf8(c.face) : "") << " " << (c.path ? Utf8(c.path) : "");
  }
  // The other side of the length limit: one character fewer than the refused name gets as far as
  // the lookup, so the result changes from -1 to -3.
  CTrueTypeFontMetrics metrics;  // 31 characters are allowed and merely not found
  EXPECT_EQ(ReadInstalled(metrics, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"), -3);
}

TEST_F(TrueTypeReader, TheInstalledFontFinderDecidesTheResult) {
  struct Case {
    platform::InstalledFont font;
    int result;
  };
  // A finder that reports Found is not enough, since the bytes are judged too. 64 bytes of x pass
  // the length check but are no font, giving -5. The last case is a 12-byte collection header with
  // a face count of 0, so the face cannot be found in it and the result is -3.
  const Case cases[] = {
      {{platform::InstalledFont::NoMemory, {}}, -4},
      {{platform::InstalledFont::NotFound, {}}, -3},
      {{platform::InstalledFont::Found, {0, 1, 0, 0, 0}}, -3},  // fewer than 10 bytes
      {{platform::InstalledFont::Found, Bytes(64, 'x')}, -5},
      {{platform::InstalledFont::Found, Bytes{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0}}, -3},
  };
  for (const Case& c : cases) {
    // The lambda refers to an element of the local array, so it must be replaced before the test
    // returns.
    platform::SetInstalledFontFinder([&](const platform::InstalledFontRequest&) { return c.font; });
    CTrueTypeFontMetrics metrics;
    EXPECT_EQ(ReadInstalled(metrics, u"DejaVu Sans"), c.result);
  }
  platform::SetInstalledFontFinder({});
}

TEST_F(TrueTypeReader, WeightAndItalic) {
  CTrueTypeFontMetrics bold;
  ASSERT_EQ(ReadInstalled(bold, u"DejaVu Sans", false, 700), 1);
  EXPECT_EQ(Utf8(bold.GetBaseFont()), "DejaVu Sans Bold");
  EXPECT_TRUE(bold.GetBoldFont());
  EXPECT_EQ(bold.GetBold(), 700);
  EXPECT_EQ(bold.GetStemVW(), 165);  // from usWeightClass 700

  // No bold design is found for this face, so GetBoldFont stays false, yet the stem width is the
  // same 165 as for the real bold font. The two answers must not be derived from each other.
  CTrueTypeFontMetrics zenHei;
  ASSERT_EQ(ReadInstalled(zenHei, u"WenQuanYi Zen Hei", true, 700), 1);
  EXPECT_FALSE(zenHei.GetBoldFont());
  EXPECT_EQ(zenHei.GetStemVW(), 165);

  CTrueTypeFontMetrics semiBold;  // below 700 the design is never taken as bold
  ASSERT_EQ(ReadInstalled(semiBold, u"DejaVu Sans", false, 600), 1);
  EXPECT_FALSE(semiBold.GetBoldFont());

  // Despite its name this is the upright read. It is the baseline that shows flag 64 comes from
  // the italic request and not from the font.
  CTrueTypeFontMetrics italic;
  ASSERT_EQ(ReadPooled(italic, FileBytes(kDejaVuSans), false), 1);
  CTrueTypeFontMetrics slanted;
  slanted.GetFontData()->AddFontMemData(FileBytes(kDejaVuSans).data(), static_cast<int>(FileBytes(kDejaVuSans).size()));
  // The fifth argument makes the reader use the bytes added just above. The design is upright, so
  // GetItalicFont is false, while the request alone sets GetItalic, the angle of -12 and the
  // italic flag: 32 | 64 = 96.
  ASSERT_EQ(slanted.ReadTrueTypeFont(u"DejaVu Sans", nullptr, nullptr, false, true, 400, true), 1);
  EXPECT_EQ(slanted.GetItalicAngle(), -12);
  EXPECT_FALSE(slanted.GetItalicFont());
  EXPECT_TRUE(slanted.GetItalic());
  EXPECT_EQ(slanted.GetFlags(), 32 | 64);
  EXPECT_EQ(italic.GetFlags() & 64, 0);
}

TEST_F(TrueTypeReader, CollectionFaceByLocalizedName) {
  const Bytes collection = FileBytes(kWenQuanYi);
  {
    // 0x0804 is Chinese (PRC). The ID has to be set before the lookup, because the face is asked
    // for by its Chinese name; the leading @ does not prevent the match, and the base font still
    // comes out under its English name.
    platform::SetSystemDefaultLangID(0x0804);
    CFontData data;
    data.AddFontMemData(collection.data(), static_cast<int>(collection.size()));
    EXPECT_EQ(CTrueTypeFontMetrics::FindFontInCollection(u"@文泉驿等宽正黑", data), 340);
    CTrueTypeFontMetrics metrics;
    ASSERT_EQ(ReadInstalled(metrics, u"@文泉驿等宽正黑", true), 1);
    EXPECT_EQ(Utf8(metrics.GetBaseFont()), "WenQuanYi Zen Hei Mono");
    EXPECT_EQ(metrics.FindLocalizedFontName(u"@文泉驿等宽正黑"), 0);
    EXPECT_EQ(metrics.GetFontData()->GetLength(), static_cast<int>(collection.size()));
    EXPECT_EQ(metrics.GetFontData()->Tell(), 0);
  }
  // With the German ID the same name in the same collection matches nothing, and the read ends as
  // for an unknown face.
  platform::SetSystemDefaultLangID(0x0407);
  CTrueTypeFontMetrics metrics;
  EXPECT_EQ(ReadInstalled(metrics, u"@文泉驿等宽正黑", true), -3);
  CFontData single;
  const Bytes font = FileBytes(kDejaVuSans);
  single.AddFontMemData(font.data(), static_cast<int>(font.size()));
  // Moves away from the start first, so that the position 0 checked below proves a rewind even
  // when the data is no collection and the answer is -1.
  single.Seek(100);
  EXPECT_EQ(CTrueTypeFontMetrics::FindFontInCollection(u"DejaVu Sans", single), -1);
  EXPECT_EQ(single.Tell(), 0);
}

TEST_F(TrueTypeReader, PatchedTablesAndEmbeddingPermissions) {
  const Bytes original = FileBytes(kDejaVuSans);
  // Overwrites the four tag bytes in the table directory only. The table's data stays where it is
  // but can no longer be found under its old name.
  auto renamed = [&](const char* tag, const char* to) {
    Bytes bytes = original;
    std::copy(to, to + 4, bytes.begin() + static_cast<long>(DirectoryEntryOf(bytes, tag)));
    return bytes;
  };
  // fsType stands 8 bytes into OS/2. The directory's checksum is not updated, and the cases that
  // expect 1 show that the read does not depend on it.
  auto withFsType = [&](uint16_t fsType) {
    Bytes bytes = original;
    PutU16(bytes, TableOf(bytes, "OS/2") + 8, fsType);
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    int result;
  };
  // Bit 0x0002 alone forbids embedding and gives -7, but a more permissive bit beside it wins:
  // 0x0006 adds 0x0004 and 0x000A adds 0x0008, and both are read. 0x0200 in 0x0202 grants nothing
  // of that kind, so it stays at -7.
  const std::vector<Case> cases = {
      {"bhed", renamed("head", "bhed"), -6},    {"no post", renamed("post", "xost"), -3},
      {"no OS/2", renamed("OS/2", "xS/2"), -3}, {"fsType 2", withFsType(0x0002), -7},
      {"fsType 4", withFsType(0x0004), 1},      {"fsType 0", withFsType(0x0000), 1},
      {"fsType 0x0202", withFsType(0x0202), -7}, {"fsType 6", withFsType(0x0006), 1},
      {"fsType 0x000A", withFsType(0x000A), 1},
  };
  for (const Case& c : cases) {
    CTrueTypeFontMetrics metrics;
    EXPECT_EQ(ReadPooled(metrics, c.bytes, false), c.result) << c.what;
  }
}

// The Windows cmap record's encoding ID 0 makes a symbol font, whose codes live from 0xF000.
TEST_F(TrueTypeReader, SymbolEncodingOfTheWindowsCmap) {
  Bytes bytes = FileBytes(kDejaVuSans);
  const std::size_t cmap = TableOf(bytes, "cmap");
  bool patched = false;
  for (int i = 0; i < U16(bytes, cmap + 2); ++i) {
    // A cmap header has 4 bytes and each encoding record 8: platform ID, encoding ID and a 32-bit
    // subtable offset. Platform 3 with encoding 1 is the Windows Unicode record.
    const std::size_t record = cmap + 4 + 8 * static_cast<std::size_t>(i);
    if (U16(bytes, record) == 3 && U16(bytes, record + 2) == 1) {
      PutU16(bytes, record + 2, 0);
      patched = true;
    }
  }
  ASSERT_TRUE(patched);
  CTrueTypeFontMetrics metrics;
  ASSERT_EQ(ReadPooled(metrics, bytes, false), 1);
  EXPECT_EQ(Utf8(metrics.GetEncoding()), "fontspecific");
  EXPECT_EQ(Utf8(metrics.GetEncodingScheme()), "FontSpecific");
  EXPECT_TRUE(metrics.GetSymbolFont());
  EXPECT_EQ(metrics.GetFlags() & 4, 4);
  // usFirstCharIndex 0x20 puts the font's codes at 0x00..0xFF.
  EXPECT_EQ(metrics.GetWidthAt(65), 684);
  // Code 65 and code 0xF041 must reach the same glyph, since text may carry either form for a
  // symbol font.
  EXPECT_EQ(metrics.GetWidthAt(0xF000 + 65), 684);
  uint16_t glyph = 0;
  EXPECT_TRUE(metrics.FindGlyphIndex(65, glyph));
  EXPECT_EQ(glyph, 36);
}

TEST_F(TrueTypeReader, DamagedCopiesAreRefusedWithoutReadingOutside) {
  const Bytes original = FileBytes(kDejaVuSans);
  // Each case starts from a fresh copy, so the damages never add up.
  auto patched = [&](auto change) {
    Bytes bytes = original;
    change(bytes);
    return bytes;
  };
  const std::size_t cmap = TableOf(original, "cmap");
  std::size_t windows = 0;
  for (int i = 0; i < U16(original, cmap + 2); ++i) {
    const std::size_t record = cmap + 4 + 8 * static_cast<std::size_t>(i);
    // The subtable offset counts from the start of cmap, not from the start of the file.
    if (U16(original, record) == 3 && U16(original, record + 2) == 1) windows = cmap + U32(original, record + 4);
  }
  ASSERT_NE(windows, 0u);
  const int segCount = U16(original, windows + 6) / 2;
  // In a format 4 subtable 14 header bytes, three arrays of 2 bytes per segment and a 2-byte pad
  // come before idRangeOffset, hence 16 + 6 * segCount.
  const std::size_t idRangeOffsets = windows + 16 + 6 * static_cast<std::size_t>(segCount);
  std::size_t rangedSegment = 0;  // a segment that reads glyphIdArray
  // An idRangeOffset of 0 means the glyph comes from idDelta alone. Only a segment with another
  // value can be made to point outside glyphIdArray.
  for (int s = 0; s < segCount && !rangedSegment; ++s)
    if (U16(original, idRangeOffsets + 2 * s) != 0) rangedSegment = idRangeOffsets + 2 * static_cast<std::size_t>(s);
  const bool longLoca = U16(original, TableOf(original, "head") + 50) == 1;
  const uint32_t glyfLength = U32(original, DirectoryEntryOf(original, "glyf") + 12);

  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each entry breaks one length, offset, count or index that the reader has to check before using
  // it. The list is built before rangedSegment is asserted, which is why the lambda that uses it
  // tests it for 0.
  const std::vector<Case> cases = {
      {"truncated", Bytes(original.begin(), original.begin() + static_cast<long>(original.size() / 2))},
      {"header only", Bytes(original.begin(), original.begin() + 20)},
      {"table past the end",
       patched([](Bytes& b) { PutU32(b, DirectoryEntryOf(b, "hmtx") + 8, static_cast<uint32_t>(b.size() - 4)); })},
      {"huge table count", patched([](Bytes& b) { PutU16(b, 4, 0xFFFF); })},
      {"glyphIdArray index outside",
       patched([&](Bytes& b) { if (rangedSegment) PutU16(b, rangedSegment, 0xFFFE); })},
      {"cmap subtable past cmap", patched([&](Bytes& b) { PutU16(b, windows + 2, 0xFFFF); })},
      {"loca past glyf",
       patched([&](Bytes& b) {
         const std::size_t loca = TableOf(b, "loca");
         // Long loca entries hold byte offsets, short ones half of them. Adding 2 to the halved
         // length therefore means the same 4 bytes past the end of glyf.
         if (longLoca) PutU32(b, loca + 4 * 40, glyfLength + 4);
         else PutU16(b, loca + 2 * 40, static_cast<uint16_t>(glyfLength / 2 + 2));
       })},
      {"hmtx count above the glyphs", patched([](Bytes& b) { PutU16(b, TableOf(b, "hhea") + 34, 0xFFFF); })},
      {"units per em 0", patched([](Bytes& b) { PutU16(b, TableOf(b, "head") + 18, 0); })},
      {"component past the glyphs",
       patched([&](Bytes& b) {
         const std::size_t loca = TableOf(b, "loca");
         // The count in maxp is the first invalid index, because glyphs are numbered from 0 to the
         // count minus 1.
         const uint32_t at = longLoca ? U32(b, loca + 4 * 134) : U16(b, loca + 2 * 134) * 2u;
         // Glyph 134 (Ä) is composite; its first record's glyphIndex follows the header and flags.
         PutU16(b, TableOf(b, "glyf") + at + 12, U16(b, TableOf(b, "maxp") + 4));
       })},
      {"name strings outside", patched([](Bytes& b) { PutU16(b, TableOf(b, "name") + 4, 0xFFF0); })},
  };
  ASSERT_NE(rangedSegment, 0u);
  for (const Case& c : cases) {
    // Both modes are tried because they build their encodings and widths differently, and the
    // damage has to be noticed in either.
    for (bool unicode : {false, true}) {
      CTrueTypeFontMetrics metrics;
      const int result = ReadPooled(metrics, c.bytes, unicode);
      // Either refusal is accepted, as the damage may hide a table or contradict one. A result of
      // 1 fails the test.
      EXPECT_TRUE(result == -5 || result == -3) << c.what << " gave " << result;
    }
  }
}

TEST_F(TrueTypeReader, ACmapWithoutAWindowsSubtableIsIncorrect) {
  Bytes bytes = FileBytes(kDejaVuSans);
  const std::size_t cmap = TableOf(bytes, "cmap");
  for (int i = 0; i < U16(bytes, cmap + 2); ++i) {
    const std::size_t record = cmap + 4 + 8 * static_cast<std::size_t>(i);
    // The other platforms' records and all subtables stay intact, so the font still has a cmap,
    // merely none for Windows. That gives -5, unlike a table that cannot be found, which gives -3.
    if (U16(bytes, record) == 3) PutU16(bytes, record, 7);
  }
  CTrueTypeFontMetrics metrics;
  EXPECT_EQ(ReadPooled(metrics, bytes, false), -5);
}

}  // namespace
}  // namespace orvoreport::fonts
