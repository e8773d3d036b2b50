// The encoding list: its built-in entries, look-ups by name, taking entries out, and the
// "EncodingInformation" element of report files.
#include "print/report/fonts/Encodings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "print/report/IDManager.h"
#include "print/report/fonts/EncodingTables.h"
#include "print/report/fonts/tests/FontTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport::fonts {
namespace {

using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// The index must lie inside the list: GetEncodingAt returns null elsewhere, and the result is
// dereferenced at once.
std::string NameAt(CEncodings& list, int index) { return Utf8(list.GetEncodingAt(index)->GetInternalName()); }

// Compares addresses, not names, so it shows which of two entries with the same name a look-up
// returned. It gives -1 for a pointer the list does not hold, such as the null of a failed
// look-up.
int IndexOf(CEncodings& list, const CEncodingInformation* encoding) {
  for (int i = 0; i < list.GetEncodingCount(); ++i) {
    if (list.GetEncodingAt(i) == encoding) return i;
  }
  return -1;
}

TEST(Encodings, ANewListHoldsTheCMapsThenWinAnsiThenFontSpecific) {
  CEncodings list(nullptr);
  // 53 CMaps at 0 to 52, winansi1252 at 53 and fontspecific at 54. Other tests here use these
  // positions as plain numbers, so a change in the built-in entries or their order must be carried
  // over to them.
  ASSERT_EQ(list.GetEncodingCount(), 55);
  for (int i = 0; i < 53; ++i) {
    CEncodingInformation* cmap = list.GetEncodingAt(i);
    EXPECT_EQ(Utf8(cmap->GetInternalName()), Utf8(kPredefinedCMaps[i].name));
    EXPECT_EQ(cmap->GetCharColl(), kPredefinedCMaps[i].charColl);
    // A CMap entry has a name and a collection but no PDF name, and code 65 shows that it names no
    // glyph for a single-byte code either.
    EXPECT_EQ(Utf8(cmap->GetPDFName()), "");
    EXPECT_EQ(Utf8(cmap->GetCharNameAt(65)), "");
  }
  EXPECT_EQ(NameAt(list, 0), "GB-EUC-H");
  EXPECT_EQ(NameAt(list, 53), "winansi1252");
  EXPECT_EQ(Utf8(list.GetEncodingAt(53)->GetPDFName()), "WinAnsiEncoding");
  EXPECT_EQ(NameAt(list, 54), "fontspecific");
  EXPECT_EQ(Utf8(list.GetEncodingAt(54)->GetPDFName()), "FontSpecific");
  for (int i = 0; i < 55; ++i) EXPECT_TRUE(list.GetEncodingAt(i)->GetStandardEncoding()) << i;
  EXPECT_EQ(list.GetEncodingAt(55), nullptr);
  EXPECT_EQ(list.GetEncodingAt(-1), nullptr);
}

TEST(Encodings, HoldsTheFiveCollectionNames) {
  CEncodings list(nullptr);
  EXPECT_EQ(list.GetCharCollNameCount(), 5);
  struct Case {
    CFontMetrics::CharColl charColl;
    const char* ordering;
    int supplement;
  } const cases[] = {{CFontMetrics::GB1, "GB1", 0},
                     {CFontMetrics::CNS1, "CNS1", 1},
                     {CFontMetrics::Japan1, "Japan1", 2},
                     {CFontMetrics::Korea1, "Korea1", 1},
                     {CFontMetrics::Identity, "Identity", 0}};
  for (const Case& c : cases) {
    const CPDFCharCollName* name = list.GetCharCollNameAt(c.charColl);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetCharColl(), c.charColl);
    EXPECT_EQ(Utf8(name->GetOrdering()), c.ordering);
    EXPECT_EQ(name->GetSupplement(), c.supplement);
  }
  // 7 is the number of no collection; the look-up answers null, so callers have to test the
  // result.
  EXPECT_EQ(list.GetCharCollNameAt(static_cast<CFontMetrics::CharColl>(7)), nullptr);
}

TEST(Encodings, FindsNamesExactlyAndTheCP1250EncodingOnlyOnceAdded) {
  CEncodings list(nullptr);
  EXPECT_EQ(IndexOf(list, list.FindEncoding(u"winansi1252")), 53);
  EXPECT_EQ(IndexOf(list, list.FindEncoding(u"Identity-V")), 52);
  // The comparison is exact: another letter case misses, and so does a trailing space on the next
  // line.
  EXPECT_EQ(list.FindEncoding(u"WinAnsi1252"), nullptr);
  EXPECT_EQ(list.FindEncoding(u"winansi1252 "), nullptr);
  EXPECT_EQ(list.FindEncoding(nullptr), nullptr);
  EXPECT_EQ(list.FindEncoding(u"winansi1250"), nullptr);
  // Adding it twice leaves one entry: 55 built-in ones and this one make 56.
  list.AddCP1250Encoding();
  list.AddCP1250Encoding();
  EXPECT_EQ(list.GetEncodingCount(), 56);
  CEncodingInformation* cp1250 = list.FindEncoding(u"winansi1250");
  ASSERT_NE(cp1250, nullptr);
  EXPECT_EQ(IndexOf(list, cp1250), 55);
  // PDF predefines no encoding for CP1250, so unlike winansi1252 the entry has no PDF name, yet it
  // carries the standard flag.
  EXPECT_EQ(Utf8(cp1250->GetPDFName()), "");
  EXPECT_TRUE(cp1250->GetStandardEncoding());
}

TEST(Encodings, TheBuiltInTablesAreTheTablesOfTheirCodePages) {
  CEncodings list(nullptr);
  list.AddCP1250Encoding();
  for (const auto& [name, table] : {std::pair{u"winansi1252", &kWinAnsi1252Glyphs}, std::pair{u"winansi1250", &kWinAnsi1250Glyphs}}) {
    const CEncodingInformation* encoding = list.FindEncoding(name);
    for (int code = 0; code < 256; ++code) {
      EXPECT_EQ(encoding->GetUnicodeAt(code), (*table)[code].unicode) << Utf8(name) << " " << code;
      EXPECT_EQ(Utf8(encoding->GetCharNameAt(code)), Utf8((*table)[code].name)) << Utf8(name) << " " << code;
    }
  }
  // fontspecific maps each code to itself and names no glyph: 65 gives the value 65 and an empty
  // name.
  const CEncodingInformation* fontSpecific = list.FindEncoding(u"fontspecific");
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(fontSpecific->GetUnicodeAt(code), code);
    EXPECT_EQ(Utf8(fontSpecific->GetCharNameAt(code)), "");
  }
}

// A built-in table's names are read from the static table until one is set on its own; then that
// entry alone holds the change, and a copy made earlier or another list keeps the table's names.
TEST(Encodings, ANameSetOnABuiltInTableChangesThatEntryOnly) {
  CEncodings list(nullptr);
  CEncodings other(nullptr);
  CEncodingInformation* winAnsi = list.FindEncoding(u"winansi1252");
  ASSERT_NE(winAnsi, nullptr);
  // Taken before the change, so that a name table shared between copies would be noticed when the
  // original is altered.
  const CEncodingInformation copyBefore(*winAnsi);
  winAnsi->SetCharNameAt(65, u"changed");
  // 256 is one past the last code. The call is ignored, and the loop below reads an empty name
  // there in all four encodings.
  winAnsi->SetCharNameAt(256, u"outside");
  CEncodingInformation copyAfter(*winAnsi);
  struct Case {
    const CEncodingInformation* encoding;
    const char* at65;
  } const cases[] = {{winAnsi, "changed"},
                     {&copyAfter, "changed"},
                     {&copyBefore, "A"},
                     {other.FindEncoding(u"winansi1252"), "A"}};
  // Comparing all 256 codes, not just 65, shows that the step from the static table to names of
  // the entry's own loses no neighbouring name and leaves the Unicode values alone.
  for (const Case& c : cases) {
    for (int code = 0; code < 256; ++code) {
      const std::string expected = code == 65 ? c.at65 : Utf8(kWinAnsi1252Glyphs[static_cast<std::size_t>(code)].name);
      EXPECT_EQ(Utf8(c.encoding->GetCharNameAt(code)), expected) << c.at65 << " " << code;
      EXPECT_EQ(c.encoding->GetUnicodeAt(code), kWinAnsi1252Glyphs[static_cast<std::size_t>(code)].unicode) << code;
    }
    EXPECT_EQ(Utf8(c.encoding->GetCharNameAt(256)), "");
  }
  // A later table replaces every name, also the one set on its own.
  copyAfter.SetGlyphTable(kWinAnsi1250Glyphs);
  // Code 65 is A again, so the earlier "changed" does not shine through the new table.
  for (int code = 0; code < 256; ++code)
    EXPECT_EQ(Utf8(copyAfter.GetCharNameAt(code)), Utf8(kWinAnsi1250Glyphs[static_cast<std::size_t>(code)].name)) << code;
}

TEST(Encodings, AnEntryTakenOutBelongsToTheCallerAndIsNotAddedAgain) {
  CEncodings list(nullptr);
  // RemoveEncodingAt hands the entry over, and the unique_ptr deletes it. A caller that drops the
  // returned pointer leaks the encoding.
  std::unique_ptr<CEncodingInformation> winAnsi(list.RemoveEncodingAt(53));
  ASSERT_NE(winAnsi, nullptr);
  EXPECT_EQ(Utf8(winAnsi->GetInternalName()), "winansi1252");
  EXPECT_EQ(list.GetEncodingCount(), 54);
  // The entries behind the gap move down by one, fontspecific from 54 to 53, so indexes kept from
  // before a removal no longer fit.
  EXPECT_EQ(NameAt(list, 53), "fontspecific");
  list.AddWinAnsiEncoding();  // added once in the list's life
  EXPECT_EQ(list.FindEncoding(u"winansi1252"), nullptr);
  // With 54 entries left the last valid index is 53. An index outside the list gives null and
  // removes nothing.
  EXPECT_EQ(list.RemoveEncodingAt(54), nullptr);
  EXPECT_EQ(list.RemoveEncodingAt(-1), nullptr);

  // Emptied, the list does not bring WinAnsi back either.
  while (list.GetEncodingCount() > 0) std::unique_ptr<CEncodingInformation>(list.RemoveEncodingAt(0));
  EXPECT_EQ(list.FindEncoding(u"winansi1252"), nullptr);
  EXPECT_EQ(list.GetEncodingAt(0), nullptr);
  EXPECT_EQ(list.GetEncodingCount(), 0);
}

TEST(Encodings, AnEncodingAddedUnderATakenNameIsNeverFound) {
  CEncodings list(nullptr);
  // Not deleted in this test: AddEncoding passes the object to the list, just as RemoveEncodingAt
  // passes one back to the caller.
  auto* late = new CEncodingInformation(&list);
  late->SetInternalName(u"winansi1252");
  list.AddEncoding(late);
  // A null is dropped and not counted, so the count is 55 + 1 = 56.
  list.AddEncoding(nullptr);
  EXPECT_EQ(list.GetEncodingCount(), 56);
  EXPECT_EQ(list.GetEncodingAt(55), late);
  // A look-up returns the first of two equal names, so the built-in entry at 53 hides the one at
  // 55. To replace a built-in encoding, the old entry has to be taken out first.
  EXPECT_EQ(IndexOf(list, list.FindEncoding(u"winansi1252")), 53);
  EXPECT_EQ(late->GetOwner(), &list);
}

TEST(EncodingInformation, StartsEmptyAndIgnoresCodesOutsideItsTable) {
  // An encoding may stand on its own, without an owning list.
  CEncodingInformation encoding(nullptr);
  EXPECT_EQ(Utf8(encoding.GetInternalName()), "");
  EXPECT_FALSE(encoding.GetStandardEncoding());
  EXPECT_EQ(encoding.GetUnicodeAt(65), 0);
  test::ExpectOnlySingleByteCodesKept(encoding);
}

// The children of a saved element as "name=text" lines.
std::vector<std::string> ChildrenOf(const orvoxmln::CXMLNode* element) {
  std::vector<std::string> children;
  // The array of children ends with a null pointer, so an element without children gives an empty
  // vector.
  for (orvoxmln::CXMLNode** child = element->GetChildren(); *child; ++child)
    children.push_back(Utf8((*child)->GetTagName()) + "=" + Utf8((*child)->GetTextChildValue()));
  return children;
}

// Each code gets a value of its own, from 0x400 (1024) for code 0 to 0x4FF (1279) for code 255, so
// that a shift by one place in the file would be noticed.
CEncodingInformation CustomEncoding() {
  CEncodingInformation encoding(nullptr);
  encoding.SetInternalName(u"kyrillisch");
  encoding.SetPDFName(u"Differences");
  for (int code = 0; code < 256; ++code) {
    encoding.SetUnicodeAt(code, static_cast<unsigned short>(0x400 + code));
    // Multiples of 3, from 0 to 255, stay without a name. Such gaps must survive the file too, or
    // the names behind them would slip to lower codes.
    if (code % 3 != 0) encoding.SetCharNameAt(code, Utf16("g" + std::to_string(code)).c_str());
  }
  return encoding;
}

TEST(EncodingInformation, SavesBothNamesAndAllCodesAndLoadsThemBack) {
  CEncodingInformation encoding = CustomEncoding();
  auto document = orvoxmln::test::NewDocument();
  orvoxmln::CXMLNode* root = document->CreateRoot(u"ReportLayout");
  CIDManager ids;
  EXPECT_TRUE(encoding.Save(root, ids));

  // Through the file's text, as a report is saved and opened again.
  auto reloaded = orvoxmln::test::LoadTree(orvoxmln::test::Saved(*document, true));
  // The elements are nodes of the reloaded tree, so that document has to stay alive until the last
  // Load below.
  orvoxmln::CXMLNode** elements = reloaded->GetRoot()->GetChildren();
  ASSERT_NE(elements[0], nullptr);
  ASSERT_EQ(elements[1], nullptr);
  EXPECT_EQ(Utf8(elements[0]->GetTagName()), "EncodingInformation");
  const std::vector<std::string> children = ChildrenOf(elements[0]);
  // Two names, then a run of 256 values from index 2, then a run of 256 glyph names from index
  // 258. The elements carry no code; their position in the run gives it, which is why codes
  // without a glyph are written as empty elements.
  ASSERT_EQ(children.size(), 2u + 256 + 256);
  EXPECT_EQ(children[0], "InternalName=kyrillisch");
  EXPECT_EQ(children[1], "PDFName=Differences");
  EXPECT_EQ(children[2], "Unicodes=1024");
  EXPECT_EQ(children[2 + 255], "Unicodes=1279");
  EXPECT_EQ(children[2 + 256], "CharNames=");  // code 0 has no glyph
  // 255 is divisible by 3, so its element is empty, while 254 on the next line has a name.
  EXPECT_EQ(children[2 + 256 + 255], "CharNames=");
  EXPECT_EQ(children[2 + 256 + 254], "CharNames=g254");

  CEncodingInformation loaded(nullptr);
  loaded.SetStandardEncoding(true);
  EXPECT_TRUE(loaded.Load(elements[0], ids));
  EXPECT_EQ(Utf8(loaded.GetInternalName()), "kyrillisch");
  EXPECT_EQ(Utf8(loaded.GetPDFName()), "Differences");
  EXPECT_TRUE(loaded.GetStandardEncoding());  // Load leaves the flag as it found it
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(loaded.GetUnicodeAt(code), encoding.GetUnicodeAt(code)) << code;
    EXPECT_EQ(Utf8(loaded.GetCharNameAt(code)), Utf8(encoding.GetCharNameAt(code))) << code;
  }
  // The object above started with the flag on; this one starts with it off, which shows that Load
  // does not switch it on either.
  CEncodingInformation fresh(nullptr);
  fresh.Load(elements[0], ids);
  EXPECT_FALSE(fresh.GetStandardEncoding());
}

TEST(EncodingInformation, AListOfBuiltInsSavesNothing) {
  CEncodings list(nullptr);
  list.AddCP1250Encoding();
  auto document = orvoxmln::test::NewDocument();
  orvoxmln::CXMLNode* root = document->CreateRoot(u"ReportDocument");
  CIDManager ids;
  // Save returns true for a built-in entry although it writes no element, so the result does not
  // tell whether anything was stored.
  for (int i = 0; i < list.GetEncodingCount(); ++i) EXPECT_TRUE(list.GetEncodingAt(i)->Save(root, ids));
  EXPECT_EQ(root->GetFirstChild(), nullptr);
}

struct LoadCase {
  const char* what;
  // The text between the tags of the EncodingInformation element; an empty string gives an element
  // without children.
  std::string children;
  const char* internalName;
  const char* pdfName;
  // Only the codes listed here and in names are compared; the others are not looked at.
  std::vector<std::pair<int, int>> unicodes;  // code, value
  std::vector<std::pair<int, const char*>> names;
};

// The range is half open: from 0 to 258 gives 258 elements with the texts 0 to 257.
std::string Repeat(const std::string& element, int from, int to) {
  std::string out;
  for (int i = from; i < to; ++i) out += "<" + element + ">" + std::to_string(i) + "</" + element + ">";
  return out;
}

// The order is InternalName, PDFName, Unicodes, CharNames, and each part may be absent. A child
// that fits none of the parts still to come ends the reading without an error. In the second case
// PDFName stands behind a value, so it is ignored together with the glyph name after it.
TEST(EncodingInformation, LoadsChildrenInTheirOrderAndStopsAtTheFirstOutOfPlace) {
  // In the 16-bit case 70000 wraps to 70000 - 65536 = 4464, text without digits gives 0, and "
  // 42x" gives 42. In the surplus case values 256 and 257 are dropped; of the 257 names, 1000 goes
  // to code 0, 1255 to code 255, and 1256 is dropped. The closing value 9 comes after the names,
  // so code 0 keeps its 0.
  const LoadCase cases[] = {
      {"tables without names", "<Unicodes>65</Unicodes><Unicodes>66</Unicodes><CharNames>A</CharNames>", "", "",
       {{0, 65}, {1, 66}, {2, 0}}, {{0, "A"}, {1, ""}}},
      {"a name out of place ends the reading",
       "<InternalName>x</InternalName><Unicodes>7</Unicodes><PDFName>P</PDFName><CharNames>a</CharNames>", "x", "",
       {{0, 7}}, {{0, ""}}},
      {"an unknown child ends the reading",
       "<InternalName>x</InternalName><PDFName>P</PDFName><Foo/><Unicodes>7</Unicodes>", "x", "P", {{0, 0}}, {}},
      {"names before values end the reading", "<CharNames>a</CharNames><Unicodes>7</Unicodes>", "", "", {{0, 0}},
       {{0, "a"}}},
      {"values are read as 16-bit numbers",
       "<Unicodes>70000</Unicodes><Unicodes>abc</Unicodes><Unicodes> 42x</Unicodes>", "", "",
       {{0, 4464}, {1, 0}, {2, 42}}, {}},
      {"surplus codes are dropped and the names behind them read",
       Repeat("Unicodes", 0, 258) + Repeat("CharNames", 1000, 1257) + "<Unicodes>9</Unicodes>", "", "",
       {{0, 0}, {255, 255}}, {{0, "1000"}, {255, "1255"}}},
      {"an empty element", "", "", "", {{0, 0}}, {{0, ""}}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto document = orvoxmln::test::LoadTree("<EncodingInformation>" + c.children + "</EncodingInformation>");
    CEncodingInformation encoding(nullptr);
    // The element says nothing about a collection, so Load must keep the one set before it.
    encoding.SetCharColl(CFontMetrics::Korea1);
    CIDManager ids;
    // The result is true even for an empty element and for one whose reading stopped early, so it
    // cannot be used to find ignored children.
    EXPECT_TRUE(encoding.Load(document->GetRoot(), ids));
    EXPECT_EQ(Utf8(encoding.GetInternalName()), c.internalName);
    EXPECT_EQ(Utf8(encoding.GetPDFName()), c.pdfName);
    for (const auto& [code, value] : c.unicodes) EXPECT_EQ(encoding.GetUnicodeAt(code), value) << code;
    for (const auto& [code, name] : c.names) EXPECT_EQ(Utf8(encoding.GetCharNameAt(code)), name) << code;
    EXPECT_EQ(encoding.GetCharColl(), CFontMetrics::Korea1);
  }
}

}  // namespace
}  // namespace orvoreport::fonts
