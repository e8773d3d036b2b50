// The font metrics: defaults, the descriptor flags, widths of symbol fonts, unit conversion, the
// encoding tables, localized names and the subset glyph numbering.
#include "print/report/fonts/FontMetrics.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "print/report/fonts/EncodingTables.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/FontData.h"
#include "print/report/fonts/GlyphIndexMap.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::Utf8;

TEST(FontMetrics, ANewObjectIsAWinAnsiTrueTypeFontEmbeddedWhole) {
  const CFontMetrics metrics;
  EXPECT_EQ(metrics.GetFontType(), CFontMetrics::TrueTypeFont);
  // The number itself is checked because it is what saved documents hold in FontType; renumbering
  // the constants would misread them.
  EXPECT_EQ(metrics.GetFontType(), 2);
  EXPECT_EQ(Utf8(metrics.GetEncoding()), "winansi1252");
  EXPECT_EQ(metrics.GetFirstChar(), 0);
  EXPECT_EQ(metrics.GetLastChar(), 256);
  EXPECT_EQ(metrics.GetBold(), 400);
  EXPECT_FALSE(metrics.GetItalic());
  EXPECT_EQ(metrics.GetFontEmbedding(), CFontMetrics::EmbedWhole);
  // Glyphs 0, 1 and 2 count as used from the start and keep their numbers in a subset, so the
  // first character mapped later gets 3.
  EXPECT_EQ(metrics.GetUsedGlyphsCount(), 3);
  EXPECT_EQ(metrics.GetUnicodeAt(0x80), 0x20AC);
  EXPECT_EQ(Utf8(metrics.GetCharNameAt(0x80)), "Euro");
  EXPECT_EQ(metrics.GetFlags(), 0);
  EXPECT_TRUE(metrics.GetBoldFont());
  EXPECT_TRUE(metrics.GetItalicFont());
  EXPECT_EQ(metrics.GetCharColl(), CFontMetrics::GB1);
  // The constructor supplies an empty buffer, so a new object gives a pointer to zero bytes and
  // not null.
  ASSERT_NE(metrics.GetFontData(), nullptr);
  EXPECT_EQ(metrics.GetFontData()->GetLength(), 0);
  EXPECT_EQ(metrics.GetTTFile(), nullptr);
  for (uint16_t glyph = 0; glyph < 3; ++glyph) {
    // Starts at a number none of the three can have, so a call that returned true without writing
    // would show.
    uint16_t subset = 99;
    EXPECT_TRUE(metrics.FindUsedGlyphIndex(glyph, subset));
    EXPECT_EQ(subset, glyph);
  }
}

TEST(FontMetrics, StandardFontsAreNeverEmbedded) {
  CFontMetrics base14;
  base14.SetBase14Font(true);
  // Asking for a subset after the font was marked as standard has no effect. For the CJK font
  // below the mark alone is enough to replace the initial EmbedWhole.
  base14.SetFontEmbedding(CFontMetrics::EmbedSubset);
  EXPECT_EQ(base14.GetFontEmbedding(), CFontMetrics::EmbedNone);

  CFontMetrics cjk;
  cjk.SetCJKFont(true);
  EXPECT_EQ(cjk.GetFontEmbedding(), CFontMetrics::EmbedNone);
  EXPECT_TRUE(cjk.GetCJKFont());

  CFontMetrics plain;
  // Passing false leaves embedding open, so the later request counts.
  plain.SetBase14Font(false);
  plain.SetFontEmbedding(CFontMetrics::EmbedSubset);
  EXPECT_EQ(plain.GetFontEmbedding(), CFontMetrics::EmbedSubset);
}

// Values set beforehand show what InitFontInformation resets and what it leaves: the encoding and
// the flags return to defaults, while the base font name stays.
TEST(FontMetrics, StartsAReadFromTheReadersDefaults) {
  CFontMetrics metrics;
  metrics.SetEncoding(u"cid");
  metrics.SetBaseFont(u"Kept");
  metrics.SetFlags(7);
  metrics.InitFontInformation();
  EXPECT_EQ(metrics.GetFontType(), CFontMetrics::Type1Font);
  EXPECT_EQ(metrics.GetFlags(), 0);
  EXPECT_EQ(metrics.GetAscender(), 800);
  EXPECT_EQ(metrics.GetDescender(), -200);
  EXPECT_EQ(metrics.GetCapHeight(), 700);
  EXPECT_EQ(metrics.GetXHeight(), 0);
  EXPECT_FALSE(metrics.GetFixedPitch());
  EXPECT_EQ(metrics.GetItalicAngle(), 0);
  EXPECT_EQ(metrics.GetBBoxLLX(), -50);
  EXPECT_EQ(metrics.GetBBoxLLY(), -200);
  EXPECT_EQ(metrics.GetBBoxURX(), 1000);
  EXPECT_EQ(metrics.GetBBoxURY(), 900);
  EXPECT_EQ(metrics.GetStemVW() + metrics.GetStemHW(), 0);
  EXPECT_EQ(metrics.GetUnderlinePosition(), -100);
  EXPECT_EQ(metrics.GetUnderlineThickness(), 50);
  EXPECT_EQ(Utf8(metrics.GetEncoding()), "winansi1252");
  EXPECT_EQ(Utf8(metrics.GetBaseFont()), "Kept");
  // The height comes from the font box, not from ascender and descender: (900 + 200) / 1000 * 10
  // is 11, where 800 + 200 would give 10.
  EXPECT_FLOAT_EQ(metrics.GetEffectiveFontHeight(10), 11);
}

TEST(FontMetrics, BuildsTheDescriptorFlags) {
  // Expected flags are sums of the PDF descriptor bits: 1 fixed pitch, 4 symbolic, 32 nonsymbolic,
  // 64 italic, 0x20000 small caps, 0x40000 force bold. Courier-BoldOblique at angle -12 has 1, 32,
  // 64 and 0x40000. A stem of 136 sets force bold and 135 does not, and an angle of 0.5 leaves the
  // italic bit clear.
  struct Case {
    bool fixedPitch;
    const char16_t* encoding;
    const char16_t* scheme;
    float italicAngle;
    const char16_t* baseFont;
    int stemV;
    int flags;
  } const cases[] = {
      {true, u"winansi1252", u"", -12, u"Courier-BoldOblique", 0, 1 + 32 + 64 + 0x40000},
      {false, u"cid", u"", 0, u"MS-Mincho", 0, 4},
      {false, u"winansi1250", u"AdobeStandardEncoding", 0, u"Helvetica", 0, 32},
      {false, u"fontspecific", u"FontSpecific", 0, u"S", 0, 4},  // one letter: no SmallCap
      {false, u"winansi1252", u"", 0, u"", 0, 32},
      {false, u"winansi1252", u"", 0, u"GaramondSC", 0, 32 + 0x20000},
      {false, u"winansi1252", u"", 0, u"Garamond-SmallCapsItalic", 0, 32 + 0x20000},
      {false, u"winansi1252", u"", 0, u"garamond-sc", 0, 32},  // the comparisons are case-sensitive
      {false, u"winansi1252", u"", 0, u"Heavy", 136, 32 + 0x40000},
      {false, u"winansi1252", u"", 0, u"Heavy", 135, 32},
      {false, u"winansi1252", u"", 0.5f, u"bold", 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.baseFont) + " " + Utf8(c.encoding));
    CFontMetrics metrics;
    metrics.SetFixedPitch(c.fixedPitch);
    metrics.SetEncoding(c.encoding);
    metrics.SetEncodingScheme(c.scheme);
    metrics.SetItalicAngle(c.italicAngle);
    metrics.SetBaseFont(c.baseFont);
    metrics.SetStemVW(c.stemV);
    // Filled with bits beforehand, so the build has to replace the old value; merely adding bits
    // to it would fail every row.
    metrics.SetFlags(0x7FFF);
    metrics.BuildFontDescriptorFlag();
    EXPECT_EQ(metrics.GetFlags(), c.flags);
  }
}

// A symbol font keeps its characters from 0xF000 up. Once marked as one, a lower code is looked up
// at code + 0xF000, so 0x41 reads the width stored at 0xF041, while 0xF041 itself is not shifted
// again.
TEST(FontMetrics, ASymbolFontFindsSingleByteCodesInItsPrivateRange) {
  CFontMetrics metrics;
  metrics.SetWidthAt(0xF041, 611);
  metrics.SetWidthAt(0x42, 222);
  metrics.AddUnicodeToGlyphIndex(0xF041, 36);
  EXPECT_EQ(metrics.GetWidthAt(0x41), 0);
  uint16_t glyph = 0;
  EXPECT_FALSE(metrics.FindGlyphIndex(0x41, glyph));

  metrics.SetSymbolFont(true);
  EXPECT_EQ(metrics.GetWidthAt(0x41), 611);
  EXPECT_EQ(metrics.GetWidthAt(0xF041), 611);
  // The width 222 stored at 0x42 can no longer be reached: the lookup goes to 0xF042, where
  // nothing was set.
  EXPECT_EQ(metrics.GetWidthAt(0x42), 0);
  // 0x1000 + 0xF000 is 0x10000, one past the last code, so the shifted value needs its own range
  // check.
  EXPECT_EQ(metrics.GetWidthAt(0x1000), 0);  // shifted past the table
  EXPECT_EQ(metrics.GetWidthAt(0xEFFF), 0);
  EXPECT_TRUE(metrics.FindGlyphIndex(0x41, glyph));
  EXPECT_EQ(glyph, 36);
}

TEST(FontMetrics, KeepsItsOwnCopyOfANameSetAlone) {
  CFontMetrics metrics;
  std::u16string name = u"firstLongGlyphName";
  metrics.SetCharNameAt(65, name.c_str());
  // Overwrites or releases the characters behind the pointer given above. Had the metrics kept
  // that pointer, the next check would read something else.
  name.assign(40, u'x');
  EXPECT_EQ(Utf8(metrics.GetCharNameAt(65)), "firstLongGlyphName");
  metrics.SetCharNameAt(65, u"second");
  EXPECT_EQ(Utf8(metrics.GetCharNameAt(65)), "second");
  // Changing the name of one code leaves its neighbour with the name from the encoding.
  EXPECT_EQ(Utf8(metrics.GetCharNameAt(66)), "B");
}

// Order matters: the common width replaces the 700 set earlier at 0x41, while the 500 set
// afterwards at 0x300 stays. The codes on both sides, 0x2FF and 0x301, must still give 1000, as
// must the whole range up to 0xFFFF; beyond it the answer is 0.
TEST(FontMetrics, AWidthOfAllCodesHoldsWhereNoOtherWasSet) {
  CFontMetrics metrics;
  metrics.SetWidthAt(0x41, 700);
  metrics.SetWidthOfAllCodes(1000);
  metrics.SetWidthAt(0x300, 500);
  metrics.SetWidthAt(0x20, 1000);
  const struct {
    int code;
    uint16_t width;
  } cases[] = {{0, 1000}, {0x20, 1000}, {0x41, 1000}, {0x2FF, 1000}, {0x300, 500},
               {0x301, 1000}, {0xFFFF, 1000}, {0x10000, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(metrics.GetWidthAt(c.code), c.width) << c.code;
}

TEST(FontMetrics, IgnoresCodesOutsideItsTables) {
  CFontMetrics metrics;
  metrics.SetWidthAt(0xFFFF, 5);
  EXPECT_EQ(metrics.GetWidthAt(0xFFFF), 5);
  // Writing outside the table is dropped without an error and reading there gives 0, on both sides
  // of the range.
  for (int code : {-1, 65536, 1 << 20}) {
    metrics.SetWidthAt(code, 9);
    EXPECT_EQ(metrics.GetWidthAt(code), 0) << code;
  }
  test::ExpectOnlySingleByteCodesKept(metrics);
}

TEST(FontMetrics, ConvertsDesignUnitsRoundingHalvesAwayFromZero) {
  // The result is value * 1000 / unitsPerEm, rounded. With 2000 units, 1 gives 0.5 and becomes 1,
  // and -1 becomes -1; with 2048 units, 3 gives 1.46 and becomes 1. An em of 0 units gives -1
  // instead of a division by zero.
  struct Case {
    uint16_t unitsPerEm;
    int value;
    int result;
  } const cases[] = {
      {2048, 1024, 500}, {2048, -1, 0}, {2048, 3, 1}, {0, 1024, -1},   {2000, 1, 1},
      {2000, -1, -1},    {2048, -3, -1}, {1000, -1500, -1500}, {2048, 2048, 1000},
  };
  for (const Case& c : cases) {
    CFontMetrics metrics;
    metrics.SetUnitsPerEm(c.unitsPerEm);
    EXPECT_EQ(metrics.ConvertTTToPDF(c.value), c.result) << c.value << " of " << c.unitsPerEm;
  }
}

// The code-to-glyph table answers as a map of codes would: a code mapped to glyph 0 is found, a
// repeated code keeps its first glyph, the ends of the code range and the bit-word edges hold.
TEST(FontMetrics, TheCodeToGlyphTableAnswersLikeAMap) {
  CFontMetrics metrics;
  uint16_t glyph = 7;
  EXPECT_FALSE(metrics.FindGlyphIndex(0, glyph));  // nothing mapped yet
  // A failed lookup leaves the caller's variable as it was.
  EXPECT_EQ(glyph, 7);
  // 63 and 64, and 127 and 128, lie on either side of a 64-bit word edge. 63 and 0xFFFF come twice
  // with different glyphs, and 0 and 0xFFFE map to glyph 0, which must not be taken for unmapped.
  const std::pair<uint16_t, uint16_t> added[] = {{0, 0},      {63, 5},   {64, 6},     {65, 0xFFFF}, {0xFFFF, 12},
                                                 {0xFFFE, 0}, {63, 99},  {0xFFFF, 1}, {127, 3},     {128, 4}};
  std::map<uint16_t, uint16_t> expected;
  for (const auto& [code, target] : added) {
    metrics.AddUnicodeToGlyphIndex(code, target);
    // std::map::emplace ignores a key it already has, which is the same first-one-stays rule the
    // table must follow.
    expected.emplace(code, target);
  }
  // The counter is an int because a uint16_t would wrap from 65535 to 0 and never end the loop.
  for (int code = 0; code < CFontMetrics::kCodeCount; ++code) {
    glyph = 7;
    const auto found = expected.find(static_cast<uint16_t>(code));
    // Fatal, so that a broken table stops at the first wrong code instead of reporting thousands.
    ASSERT_EQ(metrics.FindGlyphIndex(static_cast<uint16_t>(code), glyph), found != expected.end()) << code;
    EXPECT_EQ(glyph, found != expected.end() ? found->second : 7) << code;
  }
}

// The paged map visits its entries in ascending key order across pages and bit words, and a key
// inserted twice keeps its first value.
TEST(GlyphIndexMap, InsertsOnceAndVisitsInKeyOrder) {
  CGlyphIndexMap map;
  // Added out of order on purpose. 255 and 256 lie next to each other across a multiple of 256, 63
  // and 64 across a bit word, and 256 comes again with the value 9, which has to be refused.
  const std::pair<uint16_t, uint16_t> added[] = {{0xFFFF, 1}, {256, 2}, {0, 3},   {255, 4},
                                                 {64, 0},     {63, 5},  {256, 9}, {0x8000, 6}};
  std::map<uint16_t, uint16_t> expected;
  // Insert reports whether the key was new, just as emplace does in its second member; the
  // repeated 256 must give false in both.
  for (const auto& [key, value] : added) EXPECT_EQ(map.Insert(key, value), expected.emplace(key, value).second) << key;
  std::vector<std::pair<uint16_t, uint16_t>> visited;
  map.ForEach([&](uint16_t key, uint16_t value) { visited.emplace_back(key, value); });
  // std::map iterates in ascending key order, so copying it gives the expected visit order.
  const std::vector<std::pair<uint16_t, uint16_t>> inOrder(expected.begin(), expected.end());
  EXPECT_EQ(visited, inOrder);
  // Key 64 holds the value 0, so presence has to be recorded apart from the value.
  EXPECT_TRUE(map.Contains(64));
  EXPECT_FALSE(map.Contains(65));
  EXPECT_FALSE(map.Contains(0x7FFF));
}

TEST(FontMetrics, MapsCharactersToSubsetGlyphsInTheOrderOfFirstUse) {
  CFontMetrics whole;
  whole.AddUnicodeToGlyphIndex(u'A', 36);
  // With the whole font embedded, characters keep their codes and no subset number is used up.
  EXPECT_EQ(whole.MapChar(u'A'), u'A');
  EXPECT_EQ(whole.GetUsedGlyphsCount(), 3);

  CFontMetrics subset;
  subset.SetFontEmbedding(CFontMetrics::EmbedSubset);
  subset.AddUnicodeToGlyphIndex(u'A', 36);
  subset.AddUnicodeToGlyphIndex(u'B', 37);
  subset.AddUnicodeToGlyphIndex(u'B', 99);  // the first glyph of a code stays
  subset.AddUnicodeToGlyphIndex(u'C', 1);
  // The first free number is 3, so glyph 36 becomes 3 and glyph 37 becomes 4. Asking for A again
  // finds its number and takes no new one.
  EXPECT_EQ(subset.MapChar(u'A'), 3);
  EXPECT_EQ(subset.MapChar(u'B'), 4);
  EXPECT_EQ(subset.MapChar(u'A'), 3);
  EXPECT_EQ(subset.MapChar(u'Z'), 0);  // no glyph: glyph 0, which keeps its number
  // Glyph 1 is among the three present from the start, so it keeps its number. With A and B added
  // the count is 3 + 2 = 5.
  EXPECT_EQ(subset.MapChar(u'C'), 1);
  EXPECT_EQ(subset.GetUsedGlyphsCount(), 5);
  uint16_t number = 0;
  EXPECT_TRUE(subset.FindUsedGlyphIndex(37, number));
  EXPECT_EQ(number, 4);
  // Glyph 99 came only from the repeated mapping of B, which was ignored, so it never entered the
  // subset.
  EXPECT_FALSE(subset.FindUsedGlyphIndex(99, number));
}

TEST(FontMetrics, HasNoSubsetWidthsOrGlyphMapWithoutATrueTypeFile) {
  CFontMetrics metrics;
  metrics.SetFontEmbedding(CFontMetrics::EmbedSubset);
  metrics.AddUnicodeToGlyphIndex(u'A', 36);
  // Numbering needs only the code-to-glyph table, so it works without a TrueType file; the widths
  // and the glyph map do not.
  EXPECT_EQ(metrics.MapChar(u'A'), 3);
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(3), 0);
  EXPECT_EQ(metrics.GetWidthOfUsedGlyph(200), 0);
  // The fill pattern shows whether the call wrote at all: without a file the caller's buffer must
  // stay untouched, so it should be initialised beforehand.
  std::vector<unsigned char> map(16, 0xAA);
  metrics.ConvertAllCodesToGlyphIDs(map.data(), static_cast<int>(map.size()));
  EXPECT_EQ(map, std::vector<unsigned char>(16, 0xAA));
}

TEST(FontMetrics, SwitchesBetweenTheTwoWindowsEncodings) {
  // A separate encoding list serves as the reference, so the metrics are compared with the tables
  // and not with themselves.
  CEncodings list(nullptr);
  list.AddCP1250Encoding();
  CFontMetrics metrics;
  struct Case {
    void (CFontMetrics::*set)();
    const char16_t* name;
  } const cases[] = {{&CFontMetrics::SetCP1250Encoding, u"winansi1250"},
                     {&CFontMetrics::SetWinAnsiEncoding, u"winansi1252"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    // Changes one name before each switch, to show that the switch reloads the whole table and
    // drops changes made to single codes.
    metrics.SetCharNameAt(65, u"changed");
    (metrics.*c.set)();
    EXPECT_EQ(Utf8(metrics.GetEncoding()), Utf8(c.name));
    const CEncodingInformation* encoding = list.FindEncoding(c.name);
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(metrics.GetUnicodeAt(code), encoding->GetUnicodeAt(code)) << code;
      EXPECT_EQ(Utf8(metrics.GetCharNameAt(code)), Utf8(encoding->GetCharNameAt(code))) << code;
    }
  }
  metrics.SetCP1250Encoding();
  // 240 and 208 are places where the two code pages differ: 1250 has the d with stroke there, 1252
  // the eth.
  EXPECT_EQ(metrics.GetUnicodeAt(240), 0x0111);
  EXPECT_EQ(Utf8(metrics.GetCharNameAt(208)), "Dcroat");
}

// A byte from 0x80 up is widened with its sign: 0x80 is -128 and becomes 0xFF80, not 0x0080. Text
// beyond ASCII therefore does not come out as Latin-1.
TEST(FontMetrics, WidensBytesAsSignedValues) {
  char16_t wide[8];
  CFontMetrics::AnsiToUnicode("A\x80\xFFz", wide);
  EXPECT_EQ(std::u16string(wide), (std::u16string{u'A', 0xFF80, 0xFFFF, u'z'}));
  char16_t small[3];
  // The size of the target array limits the copy: of four letters two fit into three places, the
  // last being kept for the terminator.
  CFontMetrics::AnsiToUnicode("ABCD", small);
  EXPECT_EQ(std::u16string(small), u"AB");
  CFontMetrics::AnsiToUnicode(nullptr, small);
  EXPECT_EQ(std::u16string(small), u"");
}

TEST(FontMetrics, FindsLocalizedNamesExactlyWithOneLeadingAtSkipped) {
  CFontMetrics metrics;
  // The cast gives the null the same pointer type as the literals, without which the list would
  // have no common type.
  for (const char16_t* name : {u"Name", u"", static_cast<const char16_t*>(nullptr), u"ＭＳ 明朝", u"Name"})
    metrics.AddLocalizedFontName(name);
  EXPECT_EQ(metrics.GetLocalizedFontNameCount(), 3);  // empty names are not added, duplicates are
  EXPECT_EQ(Utf8(metrics.GetLocalizedFontNameAt(1)), "ＭＳ 明朝");
  // An index past the end gives an empty string here, unlike the record getters, which give null.
  EXPECT_EQ(Utf8(metrics.GetLocalizedFontNameAt(3)), "");
  EXPECT_EQ(metrics.GetLocalizedNames().size(), 3u);
  // Exactly one @ is skipped, so @@Name is searched as @Name and not found. Case counts, and of
  // two equal names the lower index is returned.
  struct Case {
    const char16_t* query;
    int index;
  } const cases[] = {
      {u"@Name", 0}, {u"Name", 0}, {u"@ＭＳ 明朝", 1}, {u"name", -1}, {u"@@Name", -1},
      {u"@", -1},    {u"", -1},    {nullptr, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(metrics.FindLocalizedFontName(c.query), c.index) << Utf8(c.query);
}

TEST(FontMetrics, OwnsTheRecordsItIsGiven) {
  CFontMetrics metrics;
  // The metrics own each record after the Add call, so the test deletes none and must not pass one
  // record to two objects.
  auto* first = new CFontCharMetricsInfo;
  first->SetCharName(u"A");
  first->AddLigature(u"f", u"fi");
  metrics.AddFontCharMetricsInfo(first);
  metrics.AddFontCharMetricsInfo(new CFontCharMetricsInfo);
  // A null record is passed over, which leaves the count at 2.
  metrics.AddFontCharMetricsInfo(nullptr);
  metrics.AddFontTrackKerningData(new CFontTrackKerningData{1, 6, 0, 72, -0.5f});
  metrics.AddFontPairKerningData(new CFontPairKerningData{u"A", u"V", -80, 0});
  metrics.AddFontCompCharData(new CFontCompCharData{u"Aacute", {{u"A", 0, 0}, {u"acute", 194, 214}}});
  EXPECT_EQ(metrics.GetFontCharMetricsCount(), 2);
  EXPECT_EQ(metrics.GetFontCharMetricsAt(0), first);
  EXPECT_EQ(metrics.GetFontCharMetricsAt(2), nullptr);
  EXPECT_EQ(metrics.GetFontCharMetricsAt(-1), nullptr);
  EXPECT_EQ(Utf8(first->GetLigatures().at(0).ligature.c_str()), "fi");
  EXPECT_EQ(metrics.GetFontTrackKerningDataCount(), 1);
  EXPECT_EQ(metrics.GetFontPairKerningDataAt(0)->x, -80);
  EXPECT_EQ(metrics.GetFontCompCharDataAt(0)->parts.size(), 2u);
  EXPECT_EQ(metrics.GetFontCompCharDataAt(1), nullptr);
}

TEST(FontMetrics, FreesOnlyTheFontDataItOwns) {
  // Declared before the metrics and so destroyed after them; a borrowed buffer has to outlive the
  // object that points to it.
  CFontData borrowed;
  CFontMetrics metrics;
  metrics.SetFontData(new CFontData, true);  // frees the constructor's buffer
  metrics.SetFontData(&borrowed, false);     // frees the owned one, keeps the borrowed
  EXPECT_EQ(metrics.GetFontData(), &borrowed);
  metrics.SetFontData(&borrowed, false);
  EXPECT_EQ(metrics.GetFontData(), &borrowed);
  metrics.SetUnicodeFont(true);  // no subset built yet: still the font program
  EXPECT_EQ(metrics.GetFontData(), &borrowed);
  // The same owned buffer given again stays alive and owned once.
  auto* owned = new CFontData;
  metrics.SetFontData(owned, true);
  metrics.SetFontData(owned, true);
  // Writes to the buffer after it was set twice. Had the second call freed it as the old one, this
  // would touch freed memory.
  owned->WriteByte(1);
  EXPECT_EQ(metrics.GetFontData()->GetLength(), 1);
}

}  // namespace
}  // namespace orvoreport::fonts
