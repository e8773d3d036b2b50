// Invariants of the built-in encoding tables: the single-byte encodings against glibc's iconv and
// against each other, the CMap names and the character collections.
#include "print/report/fonts/EncodingTables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::Utf8;
using test::IconvByte;

// Where an encoding departs from its Windows code page, with the glyph name it carries there.
struct Departure {
  int code;
  // 0 together with an empty name means that the table assigns nothing to the code.
  char16_t unicode;
  const char16_t* name;
};

struct EncodingCase {
  const char* charset;
  const GlyphTable* table;
  std::vector<Departure> departures;
};

// The CP1252 table puts a bullet at 127 and at the codes its code page leaves open, while the
// CP1250 table keeps such codes empty. In both, 160 and 173 become the plain space and hyphen, and
// 181 becomes the Greek letter U+03BC instead of the micro sign U+00B5.
const EncodingCase kEncodingCases[] = {
    {"CP1252",
     &kWinAnsi1252Glyphs,
     {{127, 0x2022, u"bullet"},
      {129, 0x2022, u"bullet"},
      {141, 0x2022, u"bullet"},
      {143, 0x2022, u"bullet"},
      {144, 0x2022, u"bullet"},
      {157, 0x2022, u"bullet"},
      {160, 0x0020, u"space"},
      {173, 0x002D, u"hyphen"},
      {181, 0x03BC, u"mu"}}},
    {"CP1250",
     &kWinAnsi1250Glyphs,
     {{127, 0, u""},
      {129, 0, u""},
      {131, 0, u""},
      {136, 0, u""},
      {144, 0, u""},
      {152, 0, u""},
      {160, 0x0020, u"space"},
      {173, 0x002D, u"hyphen"},
      {181, 0x03BC, u"mu"}}},
};

TEST(EncodingTables, FollowTheirWindowsCodePagesSaveTheListedCodes) {
  // A known answer comes first: 0x80 is the euro sign in CP1252, so an iconv without that charset
  // stops the test here with a clear message instead of failing code by code.
  ASSERT_EQ(IconvByte("CP1252", 0x80), u'\u20AC') << "iconv lacks CP1252";
  for (const EncodingCase& c : kEncodingCases) {
    SCOPED_TRACE(c.charset);
    std::map<int, Departure> departures;
    for (const Departure& d : c.departures) departures.emplace(d.code, d);
    for (int code = 32; code < 256; ++code) {
      const CodeGlyph& glyph = (*c.table)[code];
      if (const auto d = departures.find(code); d != departures.end()) {
        EXPECT_EQ(glyph.unicode, d->second.unicode) << code;
        EXPECT_EQ(Utf8(glyph.name), Utf8(d->second.name)) << code;
      } else {
        const std::optional<char16_t> expected = IconvByte(c.charset, static_cast<unsigned char>(code));
        // This must be an ASSERT, because the optional is dereferenced on the next line. A code
        // that iconv cannot convert has to stand in the departures list.
        ASSERT_TRUE(expected.has_value()) << code << " is undefined in iconv but not listed";
        EXPECT_EQ(glyph.unicode, *expected) << code;
        EXPECT_NE(std::u16string_view(glyph.name), u"") << code;
      }
    }
    // Code pages map the control codes to themselves, so these are checked apart from iconv: the
    // tables give them neither a value nor a name.
    for (int code = 0; code < 32; ++code) {
      EXPECT_EQ((*c.table)[code].unicode, 0) << code;
      EXPECT_EQ(std::u16string_view((*c.table)[code].name), u"") << code;
    }
  }
}

// The capital letters look alike and share code 208, but CP1250 has U+0110 there and CP1252 has
// Eth. Code 240 holds the small letter. A row copied from one table to the other would show up
// here.
TEST(EncodingTables, CroatianDWithStrokeIsNotTheIcelandicEth) {
  EXPECT_EQ(kWinAnsi1250Glyphs[208].unicode, 0x0110);
  EXPECT_EQ(Utf8(kWinAnsi1250Glyphs[208].name), "Dcroat");
  EXPECT_EQ(kWinAnsi1250Glyphs[240].unicode, 0x0111);
  EXPECT_EQ(Utf8(kWinAnsi1250Glyphs[240].name), "dcroat");
  EXPECT_EQ(Utf8(kWinAnsi1252Glyphs[208].name), "Eth");
}

// StandardEncoding has quoteright at 39 and quoteleft at 96, so these two codes tell it apart from
// WinAnsi.
TEST(EncodingTables, WinAnsiNamesArePDFsNotStandardEncodings) {
  EXPECT_EQ(Utf8(kWinAnsi1252Glyphs[39].name), "quotesingle");
  EXPECT_EQ(Utf8(kWinAnsi1252Glyphs[96].name), "grave");
  EXPECT_EQ(Utf8(kWinAnsi1252Glyphs[128].name), "Euro");
  EXPECT_EQ(Utf8(kWinAnsi1250Glyphs[39].name), "quotesingle");
}

// One glyph name stands for one character and one character has one glyph name, across both
// encodings: a name put in the wrong row breaks one of the two.
TEST(EncodingTables, NamesAndUnicodeValuesCorrespondOneToOne) {
  std::map<std::u16string_view, char16_t> unicodeOfName;
  std::map<char16_t, std::u16string_view> nameOfUnicode;
  for (const GlyphTable* table : {&kWinAnsi1252Glyphs, &kWinAnsi1250Glyphs}) {
    for (int code = 0; code < 256; ++code) {
      const CodeGlyph& glyph = (*table)[code];
      const std::u16string_view name = glyph.name;
      if (name.empty()) {
        EXPECT_EQ(glyph.unicode, 0) << code;
        continue;
      }
      // emplace keeps an entry that is already there, so byName points at the first pairing seen
      // for the name. The bullet at 127 and again at 129 passes, since both rows carry U+2022; a
      // second row with another value fails.
      const auto [byName, newName] = unicodeOfName.emplace(name, glyph.unicode);
      EXPECT_EQ(byName->second, glyph.unicode) << code << " " << Utf8(glyph.name);
      // The same check in the other direction: U+0020 stands at 32 and at 160, and both rows must
      // call it space.
      const auto [byUnicode, newUnicode] = nameOfUnicode.emplace(glyph.unicode, name);
      EXPECT_EQ(Utf8(std::u16string(byUnicode->second).c_str()), Utf8(glyph.name)) << code;
    }
  }
  // ASCII letters and digits carry their own names.
  for (char16_t c = u'A'; c <= u'Z'; ++c) EXPECT_EQ(unicodeOfName[std::u16string_view(&c, 1)], c);
  // operator[] gives 0 for a name it does not hold, so a digit absent from both tables fails the
  // comparison.
  EXPECT_EQ(unicodeOfName[u"zero"], u'0');
  EXPECT_EQ(unicodeOfName[u"nine"], u'9');
}

TEST(EncodingTables, OnlyTheSubstitutedCodesRepeatAName) {
  for (const EncodingCase& c : kEncodingCases) {
    SCOPED_TRACE(c.charset);
    std::map<std::u16string_view, int> uses;
    // Codes without a glyph all count under the empty name, which is why that name is left out
    // below.
    for (const CodeGlyph& glyph : *c.table) ++uses[glyph.name];
    std::set<std::u16string_view> repeated;
    for (const auto& [name, count] : uses) {
      if (count > 1 && !name.empty()) repeated.insert(name);
    }
    // The space stands at 32 and 160 and the hyphen at 45 and 173 in both tables. The bullet
    // repeats in CP1252 only, as the open codes of CP1250 stay empty.
    const std::set<std::u16string_view> expected = c.table == &kWinAnsi1252Glyphs
                                                       ? std::set<std::u16string_view>{u"bullet", u"space", u"hyphen"}
                                                       : std::set<std::u16string_view>{u"space", u"hyphen"};
    EXPECT_EQ(repeated, expected);
  }
}

TEST(EncodingTables, CMapsAreGroupedByCollectionWithUniqueNames) {
  EXPECT_EQ(std::size(kPredefinedCMaps), 53u);
  std::set<std::u16string_view> names;
  std::map<int, int> perCollection;
  int previous = 0;
  for (const PredefinedCMap& cmap : kPredefinedCMaps) {
    const std::u16string_view name = cmap.name;
    EXPECT_TRUE(names.insert(name).second) << Utf8(cmap.name);
    EXPECT_TRUE(name.ends_with(u"-H") || name.ends_with(u"-V") || name == u"H" || name == u"V") << Utf8(cmap.name);
    // As charColl may never fall from one row to the next, each collection forms one unbroken run.
    // The run lengths expected below add up to the table size: 12 + 12 + 18 + 9 + 2 = 53.
    EXPECT_GE(cmap.charColl, previous) << Utf8(cmap.name);
    previous = cmap.charColl;
    ++perCollection[cmap.charColl];
  }
  EXPECT_EQ(perCollection, (std::map<int, int>{{0, 12}, {1, 12}, {2, 18}, {3, 9}, {4, 2}}));
  EXPECT_EQ(Utf8(kPredefinedCMaps[0].name), "GB-EUC-H");
}

TEST(EncodingTables, CollectionsAreNumberedInOrderWithUniqueOrderings) {
  std::set<std::u16string_view> orderings;
  int value = 0;
  for (const CharCollection& collection : kCharCollections) {
    // value++ ties each number to its position, 0 to 4. After the loop value is the number of
    // collections and serves as the upper bound for the CMaps.
    EXPECT_EQ(collection.charColl, value++);
    EXPECT_TRUE(orderings.insert(collection.ordering).second);
    EXPECT_GE(collection.supplement, 0);
  }
  EXPECT_EQ(value, 5);
  // Every CMap names a collection of the list.
  for (const PredefinedCMap& cmap : kPredefinedCMaps) EXPECT_LT(cmap.charColl, value) << Utf8(cmap.name);
}

}  // namespace
}  // namespace orvoreport::fonts
