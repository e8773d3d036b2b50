// The GAEB DA XML reader: encodings, mixed content, namespaces, the entry points, and what it
// reports for malformed input (always with line and column, never a crash or a hang).
#include "gaeb/xml/GXML_Reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gaeb/model/GAEB_Classes.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/xml/GXML_Check.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_Visitor.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "gaeb/xml/tests/XmlTestText.h"
#include "platform/codepage.h"

namespace {

// A null pointer becomes the empty text, so comparing the text of a node that has none fails as an
// ordinary mismatch instead of reading through null.
std::string Utf8(const char16_t* text) { return platform::ToUtf8(text ? text : u""); }

// What one read leaves behind. The root is owned here, so every node or message pointer taken from
// it dies with the Result; tests that look at nodes afterwards have to keep the Result in a named
// variable. messages() and dump() are worked out on each call and show the tree as it is then, not
// as it was right after the read.
struct Result {
  std::unique_ptr<GXML_GAEB> root = std::make_unique<GXML_GAEB>();
  bool ok = false;
  std::string messages() const { return GXML_MessageList(*root); }
  std::string dump() const { return GXML_Dump(root.get()); }
};

// Reads a file into a fresh root. The options have to be set before ReadFile so that they govern
// the read; null leaves the root's defaults alone. The Result comes back for a failed read too,
// because many tests look at the partial tree and the messages of a failure.
Result ReadPath(const std::string& path, const char16_t* options = nullptr,
                const char16_t* prefix = u"") {
  Result r;
  if (options) r.root->SetOptions(options);
  r.ok = r.root->ReadFile(U(path).c_str(), prefix);
  return r;
}

// Takes the bytes through a real file, so that the file path of the reader is exercised. The
// folder is made once and shared by all calls, and calls with the same name overwrite each other's
// file; that works because the read is finished before this returns. The write is tested with
// EXPECT, since ASSERT can't be used in a function that returns a value.
Result ReadBytes(const std::string& bytes, const std::string& name = "input.x83") {
  static const std::string folder = GXML_TempFolder();
  const std::string path = folder + "/" + name;
  EXPECT_TRUE(GXML_WriteBytes(path, bytes));
  return ReadPath(path);
}

// Reads from memory with no file involved. The string is built from c_str(), so a text with a NUL
// in it would end there; documents containing NUL go through ReadBytes instead.
Result ParseText(const std::u16string& text, const char16_t* prefix = u"") {
  Result r;
  r.ok = r.root->ParseXmlText(GAEB_String(text.c_str()), prefix);
  return r;
}

// Writes the byte-order mark and then each UTF-16 unit as two bytes. "ä" (0x00E4) becomes E4 00 in
// little-endian and 00 E4 in big-endian order. A surrogate pair needs no special care: its two
// units are written one after the other. The result is full of zero bytes, so it must be handled
// by its length, never as a C string.
std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

// Changes the first occurrence only, and gives the text back unchanged when there is none. A test
// file whose declaration is spelled differently from the searched text would therefore pass
// through with its old encoding name.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Every node below (and with) the start, in document order.
std::vector<GXML_Object*> Nodes(GXML_Object* start) {
  std::vector<GXML_Object*> out, stack{start};
  while (!stack.empty()) {
    GXML_Object* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    // The children go onto the stack last to first, so the first child is popped next. With
    // children A, B, C the stack holds C, B, A; A comes off, its own children go on top of B, and
    // the whole of A is listed before B. The explicit stack also keeps deep trees from using up
    // the call stack. A node without children has a null array.
    if (const GAEB_ChildArray* children = n->GetChildArray())
      for (int i = children->Count() - 1; i >= 0; --i)
        stack.push_back(static_cast<GXML_Object*>(children->GetAt(i)));
  }
  return out;
}

// The greatest GetDepth() among the start and everything below it. The depth is the node's own
// figure, counted from the document's root and not from the start given here.
int MaxDepth(GXML_Object* start) {
  int deepest = 0;
  for (GXML_Object* n : Nodes(start)) deepest = std::max(deepest, n->GetDepth());
  return deepest;
}

// ---------------------------------------------------------------- encodings

TEST(GxmlReaderEncodings, TheSameTenderReadsToTheSameTreeInEveryEncoding) {
  const std::string utf8 = GXML_ReadBytes(kData + "/x83-mixed-content.x83");
  ASSERT_FALSE(utf8.empty());
  const Result reference = ReadBytes(utf8);
  ASSERT_TRUE(reference.ok) << reference.messages();
  // The reference has to be free of messages itself, because the variants below are held to an
  // empty list as well as to its dump.
  ASSERT_EQ(reference.messages(), "");

  // The declaration is changed along with the bytes. The text would otherwise still claim UTF-8
  // while its bytes are in another encoding, and the test would be about a contradiction instead
  // of an encoding.
  const std::u16string asUtf16 = U(Replace(utf8, "encoding=\"UTF-8\"", "encoding=\"UTF-16\""));
  const std::string windows1252 =
      platform::FromUtf16(platform::CodePage::Ansi,
                          U(Replace(utf8, "encoding=\"UTF-8\"", "encoding=\"windows-1252\"")));
  struct Variant {
    const char* name;
    std::string bytes;
  };
  const Variant variants[] = {
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 little-endian", Utf16Bytes(asUtf16, false)},
      {"UTF-16 big-endian", Utf16Bytes(asUtf16, true)},
      {"ISO-8859-1 declared", GXML_ReadBytes(kData + "/x83-latin1-declared.x83")},
      {"windows-1252 declared", windows1252},
  };
  for (const Variant& v : variants) {
    const Result r = ReadBytes(v.bytes);
    EXPECT_TRUE(r.ok) << v.name;
    EXPECT_EQ(r.messages(), "") << v.name;
    EXPECT_EQ(r.dump(), reference.dump()) << v.name;
  }
}

TEST(GxmlReaderEncodings, DeclaredEncodingsAndWhatTheReaderMakesOfThem) {
  struct Case {
    const char* name;
    std::string bytes;  // the document; its text element reads "Maß€"
    std::string messages;
  };
  auto doc = [](const std::string& declaration, const std::string& text) {
    return "<?xml version=\"1.0\"" + declaration + "?>\n<GAEB><PrjInfo><NamePrj>" + text +
           "</NamePrj></PrjInfo></GAEB>";
  };
  // In a message the third number is the index into the message table and the pair after it is
  // line and column; the arguments follow behind the bar. In cp1252 the single byte DF is "ß" and
  // 80 is "€", which is why that case has two bytes where the UTF-8 cases need five. The reported
  // cases still read successfully.
  const Case cases[] = {
      {"no encoding is UTF-8", doc("", "Ma\xC3\x9F\xE2\x82\xAC"), ""},
      {"cp1252 is the ANSI code page", doc(" encoding=\"cp1252\"", "Ma\xDF\x80"), ""},
      {"UTF-16 without its byte-order mark is reported and read as UTF-8",
       doc(" encoding=\"UTF-16\"", "Ma\xC3\x9F\xE2\x82\xAC"), "1 20 144 1:1 | UTF-16\n"},
      {"an unknown encoding is reported and read as UTF-8",
       doc(" encoding=\"KOI8-R\"", "Ma\xC3\x9F\xE2\x82\xAC"), "1 20 144 1:1 | KOI8-R\n"},
  };
  for (const Case& c : cases) {
    const Result r = ReadBytes(c.bytes);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(r.messages(), c.messages) << c.name;
    EXPECT_EQ(Utf8(r.root->PrjInfo()->NamePrj()->GetText()), "Ma\xC3\x9F\xE2\x82\xAC") << c.name;
  }
}

TEST(GxmlReaderEncodings, ABadByteOrReferenceIsReportedWhereItStandsAndReadingGoesOn) {
  // An invalid UTF-8 byte in line 2 and a reference to no character in line 3.
  const Result r = ReadBytes(
      "<?xml version=\"1.0\"?>\n<GAEB><PrjInfo><NamePrj>A\xFF"
      "B</NamePrj>\n"
      "<LblPrj>x &#xD800; y</LblPrj></PrjInfo></GAEB>");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.messages(),
            "1 0 149 2:26 | 0xFF\n"
            "1 116 149 3:9 | &#xD800;\n");
  // EF BF BD is U+FFFD, the replacement character that takes the place of the bad byte. The
  // literal is split before "B" because a \x escape swallows every hex digit after it, and "B" is
  // one; the input above is split for the same reason.
  EXPECT_EQ(Utf8(r.root->PrjInfo()->NamePrj()->GetText()),
            "A\xEF\xBF\xBD"
            "B");
  // D800 is half of a surrogate pair and so no character. Unlike the bad byte, the reference isn't
  // replaced but stays in the text as it was written.
  EXPECT_EQ(Utf8(r.root->PrjInfo()->LblPrj()->GetText()), "x &#xD800; y");
  const GAEB_Error* own = r.root->PrjInfo()->NamePrj()->GetFirstMessage();
  ASSERT_NE(own, nullptr) << "reported on the node being read";
}

// ---------------------------------------------------------------- content

class GxmlReaderContent : public testing::Test {
 protected:
  // Reads the file anew for each test. A fatal failure in SetUp keeps the test body from running,
  // so the tests can rely on a complete tree.
  void SetUp() override {
    result = ReadPath(kData + "/x83-mixed-content.x83");
    ASSERT_TRUE(result.ok) << result.messages();
  }
  // The path starts below the root and names one element per step. "Item#1" picks the second Item,
  // as the count starts at 0. The answer belongs to the root in result, and tests check it against
  // null before they use it.
  GXML_Object* At(const std::string& path) { return GXML_Find(result.root.get(), path); }
  Result result;
};

TEST_F(GxmlReaderContent, MixedContentKeepsEveryTextRunInOrder) {
  GXML_Object* text =
      At("Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item/Description/"
         "CompleteText/DetailTxt/Text");
  ASSERT_NE(text, nullptr);
  // A dump line holds the name, two numbers, the attributes and the element's own text in quotes,
  // with two blanks of indentation per level below the starting node. The first run of a paragraph
  // is its own text; runs behind a child stand as TextNode children, which is what keeps their
  // order. The last paragraph shows that "]" and "]]" inside a CDATA section don't end it.
  const char* expected =
      "Text #256 (20066)\n"
      "  p #78 (20068) \"Boden lösen\"\n"
      "    br #84 (20070)\n"
      "    TextNode #270 (20001) \"und seitlich lagern, \"\n"
      "    span #80 (20069) style=\"font-weight:bold;\" \"Klasse 3–5\"\n"
      "    TextNode #270 (20001) \" nach DIN 18300.\"\n"
      "  p #78 (20068) \"Hinweis\"\n"
      "    Comment #272 (20003) \" intern \"\n"
      "    TextNode #270 (20001) \"für Bieter: Preis in € je m³.\"\n"
      "  p #78 (20068)\n"
      "    CDDATA #271 (20002) \"a < b ] und ]] bleiben\"\n";
  EXPECT_EQ(GXML_Dump(text), expected);
}

TEST_F(GxmlReaderContent, ACommentInAValueLeavesTheValueItsOwnText) {
  GXML_Object* qty = At("Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item/Qty");
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(GXML_Dump(qty),
            "Qty #209 (20112) \"125.500\"\n"
            "  Comment #272 (20003) \" geschätzt \"\n");
}

TEST_F(GxmlReaderContent, PrefixesAttributesAndCommentsBeforeTheRoot) {
  // A comment in front of the root element has no element to belong to, so the reader puts it into
  // the root as its first child, ahead of the elements.
  GXML_GAEB* root = result.root.get();
  EXPECT_EQ(Utf8(root->GetAttribute(u"xmlns:orvo")), "urn:tendiro:test");
  GXML_Object* first = static_cast<GXML_Object*>(root->GetChildArray()->GetAt(0));
  EXPECT_EQ(GXML_Dump(first),
            "Comment #272 (20003) \" Ausschreibung Kita Süd, kleine Leistungsbeschreibung \"\n");
  EXPECT_EQ(GXML_Dump(At("GAEBInfo/Tendiro")),
            "Tendiro #0 (20000) ns1:orvo build=\"7\" mode=\"import\" \"Testdaten\"\n");
  GXML_Object* category = At("Award/BoQ/BoQBody/BoQCtgy");
  EXPECT_EQ(Utf8(category->GetAttribute(u"ID")), "C1");
  EXPECT_EQ(Utf8(category->GetAttribute(u"RNoPart")), "01");
  // Nodes hold their position counted from 0, while the message list prints positions counted from
  // 1: a message at this element would show 26:9.
  EXPECT_EQ(category->GetLine(), 25) << "the position of its \"<\", counted from 0";
  EXPECT_EQ(category->GetColumn(), 8);
  EXPECT_EQ(GXML_Dump(At("Award/BoQ/BoQBody/BoQCtgy/BoQBody/Itemlist/Item#1")),
            "Item #141 (20052) ID=\"I2\" RNoPart=\"0020\"\n"
            "  Qty #209 (20112) \"12.000\"\n"
            "  QU #213 (20093) \"m\"\n"
            "  Note #0 (20000) ns1:orvo text=\"sagt \"ja\"\"\n");
  EXPECT_EQ(Utf8(At("PrjInfo/LblPrj")->GetText()), "Erweiterung & Umbau");
}

// One fragment read into a host element; the dump of the host's children and the messages.
struct FragmentCase {
  const char* name;
  const char16_t* fragment;
  bool preserve;
  const char* children;
  const char* messages;
};

// Taken together the cases fix where text goes: a run becomes the element's own text as long as no
// child element and no earlier run precedes it. So in "a<br/>b" the "b" becomes a TextNode, and in
// "<br/>b" too, although the paragraph has no other text. Comments and CDATA sections don't count
// as child elements: "<!--c-->1.000" still gives the value 1.000.
class GxmlReaderFragments : public testing::TestWithParam<FragmentCase> {};

TEST_P(GxmlReaderFragments, ReadsAsExpected) {
  const FragmentCase& c = GetParam();
  GXML_GAEB root;
  // Both settings are named outright, so no case depends on the default.
  root.SetOptions(c.preserve ? u"xmlPreserveOn" : u"xmlPreserveOff");
  // The chain of parents built here shows up in the expected messages as
  // GAEB.Award.BoQ.BoQBody.Itemlist.Item. Adding or dropping a level means changing those texts as
  // well.
  GXML_Itemlist* list = root.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist();
  GXML_Item* item = list->AddItem();
  EXPECT_TRUE(item->ParseInnerXml(c.fragment));
  std::string dump = GXML_Dump(item);
  // Removes everything up to and including the first line break. If there were none, find() would
  // give npos, npos + 1 wraps round to 0, and nothing would be erased.
  dump.erase(0, dump.find('\n') + 1);  // the host's own line
  EXPECT_EQ(dump, c.children);
  EXPECT_EQ(GXML_MessageList(root), c.messages);
}

// An unknown element gives one warning for itself and none for what lies inside it, and everything
// below a foreign element is foreign too, even a Qty. With preserving off, blanks are folded, yet
// a line feed written as a reference stays. Positions count from the start of the fragment: in
// "<Qty>1</QU>" the start tag takes five columns and the text one, so the wrong end tag is at 1:7.
INSTANTIATE_TEST_SUITE_P(
    Table, GxmlReaderFragments,
    testing::Values(
        FragmentCase{"TextBehindAnElementIsATextNode", u"<BidComm><p>a<br/>b</p></BidComm>", true,
                     "  BidComm #231 (20067)\n"
                     "    p #78 (20130) \"a\"\n"
                     "      br #84 (20070)\n"
                     "      TextNode #270 (20001) \"b\"\n",
                     ""},
        FragmentCase{"EvenWhenTheElementComesFirst", u"<BidComm><p><br/>b</p></BidComm>", true,
                     "  BidComm #231 (20067)\n"
                     "    p #78 (20130)\n"
                     "      br #84 (20070)\n"
                     "      TextNode #270 (20001) \"b\"\n",
                     ""},
        FragmentCase{"TextBehindACommentIsKept", u"<BidComm><p>a<!--c-->b</p></BidComm>", true,
                     "  BidComm #231 (20067)\n"
                     "    p #78 (20130) \"a\"\n"
                     "      Comment #272 (20003) \"c\"\n"
                     "      TextNode #270 (20001) \"b\"\n",
                     ""},
        FragmentCase{"ACommentIsNoElementChild", u"<Qty><!--c-->1.000</Qty>", true,
                     "  Qty #209 (20112) \"1.000\"\n"
                     "    Comment #272 (20003) \"c\"\n",
                     ""},
        FragmentCase{"TextBehindCdataIsKept", u"<QU><![CDATA[<m>]]>2</QU>", true,
                     "  QU #213 (20093) \"2\"\n"
                     "    CDDATA #271 (20002) \"<m>\"\n",
                     ""},
        FragmentCase{"BlanksBetweenElementsLeaveNoNode", u"\n  <Qty>1</Qty>\n\t <QU>m</QU>\n", true,
                     "  Qty #209 (20112) \"1\"\n"
                     "  QU #213 (20093) \"m\"\n",
                     ""},
        FragmentCase{"PreserveKeepsBreaksTabsAndBlanks", u"<QU>\r\n a\tb \r\n</QU>", true,
                     "  QU #213 (20093) \"\\n a\\tb \\n\"\n", ""},
        FragmentCase{"OtherwiseTheyBecomeOneTrimmedLine", u"<QU>\r\n a\tb \r\n</QU>", false,
                     "  QU #213 (20093) \"a b\"\n", ""},
        FragmentCase{"AnEncodedLineFeedSurvivesTrimming", u"<QU> a&#xA;b </QU>", false,
                     "  QU #213 (20093) \"a\\nb\"\n", ""},
        FragmentCase{"ReferencesAndEntitiesAreDecoded", u"<QU>&amp;&lt;&#xE4;&#228;&#x20AC;</QU>",
                     true, "  QU #213 (20093) \"&<ää€\"\n", ""},
        FragmentCase{"TabsAndLineBreaksSeparateAttributes",
                     u"<Qty\tstyle=\"x\"\r\nclass='y'\rlang=z>1</Qty>", true,
                     "  Qty #209 (20112) style=\"x\" class=\"y\" lang=\"z\" \"1\"\n",
                     "2 23 126 1:1 | style | http://www.gaeb.de/GAEB_DA_XML/200407 | "
                     "GAEB.Award.BoQ.BoQBody.Itemlist.Item.Qty\n"
                     "2 23 126 1:1 | class | http://www.gaeb.de/GAEB_DA_XML/200407 | "
                     "GAEB.Award.BoQ.BoQBody.Itemlist.Item.Qty\n"
                     "2 23 126 1:1 | lang | http://www.gaeb.de/GAEB_DA_XML/200407 | "
                     "GAEB.Award.BoQ.BoQBody.Itemlist.Item.Qty\n"},
        FragmentCase{"AQuotedGreaterThanDoesNotEndTheTag",
                     u"<BidComm><p><span style=\"a>b\">x</span></p></BidComm>", true,
                     "  BidComm #231 (20067)\n"
                     "    p #78 (20130)\n"
                     "      span #80 (20069) style=\"a>b\" \"x\"\n",
                     ""},
        FragmentCase{"AnEmptyElementEqualsStartAndEndTag",
                     u"<RefRNo IDRef=\"I9\"/><RefRNo IDRef=\"I9\"></RefRNo>", true,
                     "  RefRNo #206 (20115) IDRef=\"I9\"\n"
                     "  RefRNo #206 (20115) IDRef=\"I9\"\n",
                     ""},
        FragmentCase{"APrefixedElementIsKeptWithoutWarning", u"<x:Foo a=\"1\">t<x:Bar/></x:Foo>",
                     true,
                     "  Foo #0 (20000) ns1:x a=\"1\" \"t\"\n"
                     "    Bar #0 (20000) ns1:x\n",
                     ""},
        FragmentCase{"AnUnknownElementIsKeptWithAWarning", u"<Foo><Bar/></Foo>", true,
                     "  Foo #0 (20000) ns2:\n"
                     "    Bar #0 (20000) ns2:\n",
                     "2 22 127 1:1 | Foo | http://www.gaeb.de/GAEB_DA_XML/200407 | "
                     "GAEB.Award.BoQ.BoQBody.Itemlist.Item\n"},
        FragmentCase{"AnElementWithItsOwnNamespaceIsForeign",
                     u"<Foo xmlns=\"urn:other\"><Qty>1</Qty></Foo>", true,
                     "  Foo #0 (20000) ns2: xmlns=\"urn:other\"\n"
                     "    Qty #0 (20000) ns2: \"1\"\n",
                     ""},
        FragmentCase{"AWrongEndTagEndsTheElementAndIsReported", u"<Qty>1</QU><QU>m</QU>", true,
                     "  Qty #209 (20112) \"1\"\n"
                     "  QU #213 (20093) \"m\"\n",
                     "1 21 130 1:7 | Qty | /QU | GAEB.Award.BoQ.BoQBody.Itemlist.Item.Qty\n"}),
    [](const testing::TestParamInfo<FragmentCase>& info) { return std::string(info.param.name); });

// The fragment is 39 characters long: 12 for Qty, 13 for the Description tag and 14 for the
// CompleteText tag. The appended end tag therefore starts at column 40, where it is reported as
// the wrong one, and the text runs out 15 characters later, at column 55.
TEST(GxmlReaderFragmentsEnd, ACutOffFragmentKeepsWhatWasReadAndAnswersFalse) {
  GXML_GAEB root;
  GXML_Object* item = root.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
  EXPECT_FALSE(item->ParseInnerXml(u"<Qty>1</Qty><Description><CompleteText>"));
  EXPECT_NE(static_cast<GXML_Item*>(item)->Qty(), nullptr);
  EXPECT_NE(static_cast<GXML_Item*>(item)->Description(), nullptr);
  // The appended end tag closes the innermost element, which is reported; the rest is cut off.
  EXPECT_EQ(GXML_MessageList(root),
            "1 21 130 1:40 | CompleteText | /internaldata | "
            "GAEB.Award.BoQ.BoQBody.Itemlist.Item.Description.CompleteText\n"
            "1 20 159 1:55 | Der Text endet vorzeitig (Zeile 1, Spalte 55).\n");
}

// ---------------------------------------------------------------- namespaces and prefixes

TEST(GxmlReaderNamespaces, BothSchemaVersionsReadWithoutAnyMessage) {
  for (const char* file : {"x83-namespace-200407.x83", "x93-namespace-200706.x93"}) {
    Result r = ReadPath(kData + "/" + file);
    EXPECT_TRUE(r.ok) << file;
    // Looked at before Check runs, so the empty list speaks for the reader alone.
    EXPECT_EQ(r.messages(), "") << file;
    for (GXML_Object* n : Nodes(r.root.get())) EXPECT_EQ(GXML_NamespaceKind(n), 0) << file;
    EXPECT_EQ(r.root->Check(1), 0) << file << "\n" << r.messages();
  }
}

TEST(GxmlReaderNamespaces, AnotherNamespaceMakesTheWholeDocumentForeign) {
  Result r = ReadPath(kData + "/x83-foreign-namespace.x83");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.messages(), "");
  // Not just the root: the foreign default namespace is inherited by every node, and none of them
  // causes a warning, because foreign content is expected to be unknown.
  for (GXML_Object* n : Nodes(r.root.get()))
    EXPECT_EQ(GXML_NamespaceKind(n), 2) << Utf8(n->GetNamePointer());
}

// The prefix given to the read is dropped from element names whatever its case, which is why
// "G:Award" counts as Award with the prefix "g". Other prefixes stay foreign. The element x:Foo is
// the last child of the root, so its line can simply be appended to the dump of the plain
// document.
TEST(GxmlReaderNamespaces, TheDefaultPrefixReadsAsNone) {
  const Result plain = ParseText(u"<?xml version=\"1.0\"?><GAEB><Award><DP>83</DP></Award></GAEB>");
  const Result prefixed = ParseText(
      u"<?xml version=\"1.0\"?><g:GAEB><G:Award><g:DP>83</g:DP></g:Award><x:Foo/></g:GAEB>", u"g");
  EXPECT_TRUE(prefixed.ok);
  EXPECT_EQ(prefixed.messages(), "");
  EXPECT_EQ(prefixed.dump(), plain.dump() + "  Foo #0 (20000) ns1:x\n");
}

// The read goes on and succeeds. The root object is the one the caller made, so it takes over the
// name found and is marked as foreign; the warning is given once, for the root, and not again for
// the Award inside it.
TEST(GxmlReaderNamespaces, ARootElementOfAnotherNameIsReportedAndNamesTheRoot) {
  const Result r = ParseText(u"<?xml version=\"1.0\"?>\n<Tender><Award/></Tender>");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(Utf8(r.root->GetNamePointer()), "Tender");
  EXPECT_EQ(GXML_NamespaceKind(r.root.get()), 2);
  EXPECT_EQ(r.messages(),
            "2 22 127 2:1 | Tender | http://www.gaeb.de/GAEB_DA_XML/200407 "
            "http://www.gaeb.de/GAEB_DA_XML/200706\n");
}

// ---------------------------------------------------------------- malformed files

struct FileCase {
  const char* file;
  bool ok;
  const char* messages;
};

class GxmlReaderMalformed : public testing::TestWithParam<FileCase> {};

TEST_P(GxmlReaderMalformed, ReportsWithLineAndColumn) {
  const FileCase& c = GetParam();
  const std::string path = kData + "/" + c.file;
  Result r = ReadPath(path);
  EXPECT_EQ(r.ok, c.ok);
  std::string expected = c.messages;
  const std::string token = "$PATH";
  // Replaces the token until none is left. The search starts from the front each time, so the path
  // itself must not contain the token, or the loop wouldn't end.
  for (std::size_t at; (at = expected.find(token)) != std::string::npos;)
    expected.replace(at, token.size(), path);
  EXPECT_EQ(r.messages(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, GxmlReaderMalformed,
    testing::Values(FileCase{"wrong-end-tag.x83", true,
                             "1 21 130 4:11 | DP | /Dp | GAEB.Award.DP\n"},
                    // The declaration is optional.
                    FileCase{"no-declaration.x83", true, ""},
                    // A file that opened is never reported as one that could not be opened.
                    FileCase{"truncated-in-item.x83", false,
                             "1 20 159 12:63 | Die Datei endet vorzeitig (Zeile 12, Spalte 63).\n"},
                    FileCase{"no-root-element.x83", false,
                             "1 20 159 3:1 | Die Datei endet vorzeitig (Zeile 3, Spalte 1).\n"},
                    FileCase{"doctype-before-root.x83", true,
                             "2 20 159 2:1 | Die Dokumenttypdeklaration wird nicht ausgewertet.\n"},
                    FileCase{"empty-root.x83", true, ""}),
    [](const testing::TestParamInfo<FileCase>& info) {
      // Test names may hold only letters, digits and underscores, so the extension is cut off and
      // the hyphens are dropped: "no-root-element.x83" becomes "norootelement". Two files that
      // differ only in these parts would get the same name, which gtest rejects.
      std::string name;
      for (const char* p = info.param.file; *p && *p != '.'; ++p)
        if (*p != '-') name += *p;
      return name;
    });

TEST(GxmlReaderMalformedTree, InputWithoutMarkupIsNoXmlAndSaysWhy) {
  struct Case {
    std::string bytes;
    const char* messages;  // the reason follows "XML Fehler: ", where the input ended
  };
  const Case cases[] = {
      {"", "1 20 159 1:1 | XML Fehler: Die Datei ist keine gültige XML Datei. Sie ist leer.\n"},
      {"  \n  kein XML\n",
       "1 20 159 3:1 | XML Fehler: Die Datei ist keine gültige XML Datei. Sie enthält kein Element.\n"},
  };
  for (const Case& c : cases) {
    const Result r = ReadBytes(c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages(), c.messages) << c.bytes;
    EXPECT_EQ(r.root->GetChildArray(), nullptr) << "nothing is read";
  }
}

TEST(GxmlReaderMalformedTree, TheDeclarationIsOptional) {
  // Blanks, a byte-order mark or a comment may stand in front of the root element, with or without
  // a declaration, and none of these is worth a message.
  const std::string cases[] = {
      "<GAEB><PrjInfo/></GAEB>",
      "  \r\n\t<GAEB><PrjInfo/></GAEB>",
      "\xEF\xBB\xBF<GAEB><PrjInfo/></GAEB>",
      "<!-- zuerst ein Kommentar -->\n<GAEB><PrjInfo/></GAEB>",
      "<?xml version=\"1.0\"?>\n<GAEB><PrjInfo/></GAEB>",
  };
  for (const std::string& bytes : cases) {
    const Result r = ReadBytes(bytes);
    EXPECT_TRUE(r.ok) << bytes;
    EXPECT_EQ(r.messages(), "") << bytes;
    EXPECT_NE(r.root->PrjInfo(), nullptr) << bytes;
  }
}

TEST(GxmlReaderMalformedTree, ATruncatedFileKeepsWhatWasRead) {
  Result r = ReadPath(kData + "/truncated-in-item.x83");
  GXML_Object* qty = GXML_Find(r.root.get(), "Award/BoQ/BoQBody/Itemlist/Item/Qty");
  ASSERT_NE(qty, nullptr);
  // The input ends in the middle of this number. The text read up to there is still given to its
  // element, and the element stays in the tree although its end tag never came.
  EXPECT_EQ(Utf8(qty->GetText()), "1.0");
  EXPECT_EQ(Utf8(r.root->PrjInfo()->NamePrj()->GetText()), "Halle");
}

// A "GAEB" element inside the document stays part of it: a read cut off inside it is reported in
// the document's list, not in a list of its own.
TEST(GxmlReaderMalformedTree, AGaebElementInsideTheDocumentReportsToTheDocument) {
  Result r = ReadPath(kData + "/gaeb-inside-element-cut-off.x83");
  EXPECT_FALSE(r.ok);
  // Searches for the one message instead of comparing the whole list, because what matters is that
  // the document's own list contains it.
  EXPECT_NE(r.messages().find("Die Datei endet vorzeitig (Zeile 5, Spalte 1)"), std::string::npos) << r.messages();
  GXML_Object* inner = GXML_Find(r.root.get(), "Award/DP/GAEB");
  ASSERT_NE(inner, nullptr) << r.dump();
  EXPECT_EQ(inner->GetXmlRoot(), r.root.get());
  EXPECT_NE(GXML_Find(inner, "PrjInfo/NamePrj"), nullptr) << r.dump();
}

TEST(GxmlReaderMalformedTree, ADoctypeIsKeptAsACommentInEveryEncodingAndNothingIsFetched) {
  const std::string utf8 = GXML_ReadBytes(kData + "/doctype-before-root.x83");
  const std::string variants[] = {
      utf8,
      Utf16Bytes(U(Replace(utf8, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"")), false),
      Utf16Bytes(U(Replace(utf8, "encoding=\"UTF-8\"", "encoding=\"UTF-16\"")), true),
      platform::FromUtf16(platform::CodePage::Ansi,
                          U(Replace(utf8, "encoding=\"UTF-8\"", "encoding=\"cp1252\""))),
  };
  for (const std::string& bytes : variants) {
    Result r = ReadBytes(bytes);
    EXPECT_TRUE(r.ok);
    // The same position in all four encodings: columns count characters, not bytes, and a
    // byte-order mark doesn't shift them.
    EXPECT_EQ(r.messages(), "2 20 159 2:1 | Die Dokumenttypdeklaration wird nicht ausgewertet.\n");
    GXML_Object* first = static_cast<GXML_Object*>(r.root->GetChildArray()->GetAt(0));
    EXPECT_EQ(first->GetTypeId(), GXML_Comment::kTypeId);
    // The entity's value contains a ">" within quotes. Finding the entry whole shows that this
    // character doesn't end the declaration early.
    EXPECT_NE(Utf8(first->GetText()).find("<!ENTITY firma \"Muster & Co > GmbH\">"),
              std::string::npos);
    ASSERT_NE(r.root->PrjInfo(), nullptr);
    EXPECT_EQ(Utf8(r.root->PrjInfo()->NamePrj()->GetText()), "&firma;") << "entities stay unexpanded";
  }
}

// Nesting far deeper than the limit: reported at its line, the deep part skipped to its end,
// the rest of the file read, and every recursive operation of the model survives the tree.
TEST(GxmlReaderMalformedTree, TenThousandLevelsAreCutAtTheDepthLimit) {
  constexpr int kLevels = 10000;
  std::string deep = "<?xml version=\"1.0\"?>\n<GAEB>\n";
  for (int i = 0; i < kLevels; ++i) deep += "<a>";
  deep += "x";
  for (int i = 0; i < kLevels; ++i) deep += "</a>";
  deep += "\n<Award><DP>83</DP></Award></GAEB>\n";
  Result r = ReadBytes(deep);
  // Skipping content makes the read answer false even though it ran to the end of the file and
  // kept the rest.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(MaxDepth(r.root.get()), GAEB_MAX_TREE_DEPTH);
  ASSERT_NE(r.root->Award(), nullptr) << "reading goes on behind the skipped part";
  EXPECT_EQ(Utf8(r.root->Award()->DP()->GetText()), "83");
  const std::string messages = r.messages();
  EXPECT_NE(messages.find("1 20 159 3:766 | Das Element \"a\" liegt tiefer als 256 Ebenen"),
            std::string::npos)
      << messages;
  EXPECT_EQ(messages.find("1 16 14 "), std::string::npos) << "the file opened\n" << messages;

  struct Counter : GXML_Callback {
    int OnComment(GXML_Object*, const char16_t*) override { return 0; }
    // Returns a value that grows with each element. The expected count shows that the walk carries
    // on whatever positive value it gets.
    int OnStart(GXML_Object*, const char16_t*) override { return ++starts; }
    int OnEnd(GXML_Object*, const char16_t*) override { return 0; }
    int starts = 0;
  } counter;
  r.root->Walk(&counter);
  EXPECT_EQ(counter.starts, GAEB_MAX_TREE_DEPTH + 2);  // root, 255 levels of "a", Award, DP
  GXML_Visitor visitor;
  EXPECT_EQ(r.root->Accept(&visitor), 0);
  r.root->Check(1);
  EXPECT_EQ(r.root->GetPlainText(3).GetLength(), 2u);  // "83"; the skipped "x" is gone
  r.root.reset();                                      // the destructor recurses once per level too
}

TEST(GxmlReaderMalformedTree, ATagBeyondItsLimitEndsTheRead) {
  std::string text = "<?xml version=\"1.0\"?>\n<GAEB><PrjInfo a=\"";
  text.append(GXML_MAX_TAG_LENGTH, 'x');
  text += "\"/></GAEB>";
  const Result r = ReadBytes(text);
  EXPECT_FALSE(r.ok);
  // The first 17 characters cover the numbers, the position and the beginning of the text, which
  // leaves the rest of the wording and the limit's value out of the test.
  EXPECT_EQ(r.messages().substr(0, 17), "1 20 159 2:7 | Ei");
}

TEST(GxmlReaderMalformedTree, AttributesBeyondTheirLimitAreLeftOut) {
  // A foreign element: no warning for each undeclared attribute.
  std::string text = "<?xml version=\"1.0\"?><GAEB><Award xmlns=\"urn:x\"";
  // Adds nine attributes more than the limit allows; with xmlns that makes ten too many. The
  // excess costs one message at the start tag, 1:28, behind the 21 characters of the declaration
  // and the six of the root's tag, and the read still succeeds.
  for (int i = 1; i < GXML_MAX_ATTRIBUTES + 10; ++i) text += " a" + std::to_string(i) + "=\"1\"";
  text += "><DP>83</DP></Award></GAEB>";
  const Result r = ParseText(U(text));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.root->Award()->GetAttributeCount(), GXML_MAX_ATTRIBUTES);
  EXPECT_EQ(r.messages(), "2 20 159 1:28 | Das Element \"Award\" hat mehr als " +
                              std::to_string(GXML_MAX_ATTRIBUTES) +
                              " Attribute; die weiteren werden übergangen.\n");
}

TEST(GxmlReaderMalformedTree, FindingsBeyondTheirLimitEndInOneNote) {
  std::string text = "<?xml version=\"1.0\"?><GAEB>";
  // Each unknown element would bring a warning of its own, 500 more than the list takes. The limit
  // applies to the messages and not to the tree.
  for (int i = 0; i < GAEB_MAX_READER_MESSAGES + 500; ++i) text += "<x/>";
  text += "</GAEB>";
  const Result r = ParseText(U(text));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.root->GetChildArray()->Count(), GAEB_MAX_READER_MESSAGES + 500) << "all are kept";
  // The one above the limit is the closing note.
  EXPECT_EQ(r.root->CountMessages(), GAEB_MAX_READER_MESSAGES + 1);
  GAEB_String last;
  // The first record's tail leads straight to the last one, so the list needn't be walked.
  r.root->GetMessages()->tail->FormatText(last);
  EXPECT_EQ(Utf8(last.GetWide()), Utf8(GAEB_TEXT_TOO_MANY_MESSAGES));
}

// ---------------------------------------------------------------- the entry points

struct RecordingProgress : GAEB_Progress {
  int SetRange(int low, int high) override {
    // Packs both ends into one number, so a single vector records calls and values: a range from 0
    // to 100 is noted as 100, one from 1 to 100 would be 1100.
    ranges.push_back(low * 1000 + high);
    return 1;
  }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<int> ranges, positions;
};

TEST(GxmlReadFile, ReportsAWrongOrUnreadablePath) {
  // An empty path and a path that can't be opened are told apart by their message numbers, 11 and
  // 14; the second one also names the path.
  Result empty = ReadPath("");
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.messages(), "1 16 11 1:1\n");
  const std::string missing = kData + "/does-not-exist.x83";
  Result absent = ReadPath(missing);
  EXPECT_FALSE(absent.ok);
  EXPECT_EQ(absent.messages(), "1 16 14 1:1 | " + missing + "\n");
}

TEST(GxmlReadFile, ProgressRunsToAHundredAndIsForgotten) {
  const std::string path = GXML_TempFolder() + "/tender.x83";
  ASSERT_TRUE(GXML_WriteTenderFile(path, 300));
  GXML_GAEB root;
  // Declared after the root and so destroyed before it. That is why the root has to have dropped
  // its pointer by the end of the read, which the test checks below.
  RecordingProgress progress;
  root.progress = &progress;
  EXPECT_TRUE(root.ReadFile(U(path).c_str(), u""));
  EXPECT_EQ(root.progress, nullptr);
  EXPECT_EQ(progress.ranges, std::vector<int>{100});
  ASSERT_GT(progress.positions.size(), 50u) << "about one step per percent";
  EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
  EXPECT_EQ(progress.positions.back(), 100);
}

TEST(GxmlReadFile, AGaeb2000FileGoesToItsReaderOnlyWhenSwitchedOn) {
  const std::string path = kData + "/gaeb2000-tender.p83";
  // Without the option the file is read as XML, and as it contains no markup it fails like any
  // other plain text.
  Result asXml = ReadPath(path);
  EXPECT_FALSE(asXml.ok);
  EXPECT_EQ(asXml.messages(),
            "1 20 159 6:1 | XML Fehler: Die Datei ist keine gültige XML Datei. Sie enthält kein Element.\n");
  // Without the text converter kit the conversion says so once and keeps plain texts.
  GXML_SetConverterKitSearchPath(GXML_TempFolder());
  Result viaGaeb = ReadPath(path, u"enableGaeb2000");
  GXML_SetConverterKitSearchPath("");
  EXPECT_TRUE(viaGaeb.ok);
  EXPECT_EQ(viaGaeb.messages(), "1 24 156 0:0\n") << "no XML reading was tried";
  EXPECT_NE(viaGaeb.root->GAEBInfo(), nullptr) << "read and converted";
}

TEST(GxmlReadFile, TheReadSwitchesOnKeepingUnknownElementsAndObjects) {
  Result r = ReadPath(kData + "/empty-root.x83");
  EXPECT_TRUE(r.root->GetOptions().anyElement);
  EXPECT_TRUE(r.root->GetOptions().anyObject);
}

// In a file, a UTF-16 declaration without a byte-order mark is reported; here the text is wide
// already, so the same declaration is fine.
TEST(GxmlParseXmlText, ReadsATextAndNamesItInItsMessages) {
  const Result ok =
      ParseText(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><GAEB><PrjInfo/></GAEB>");
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.messages(), "") << "a wide text may declare UTF-16";
  EXPECT_NE(ok.root->PrjInfo(), nullptr);
  EXPECT_TRUE(ParseText(u"<GAEB/>").ok) << "the declaration is optional";
  const Result bad = ParseText(u"");
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.messages(), "1 20 159 1:1 | XML Fehler: Die Zeichenfolgen ist kein gültiges XML. Sie ist leer.\n");
}

TEST(GxmlMessageText, AnswersTheTableEntryOrTheEmptyText) {
  GXML_GAEB root;
  EXPECT_EQ(Utf8(root.GetMessageText(149).GetWide()), "Falsches Zeichen '%s'.");
  // A number without an entry and a number below zero both give the empty text instead of reading
  // outside the table.
  EXPECT_EQ(root.GetMessageText(158).GetLength(), 0u);
  EXPECT_EQ(root.GetMessageText(-3).GetLength(), 0u);
}

TEST(GxmlCopyMessages, AppendsCopiesOfTheGaebRootsRecordsInOrder) {
  GAEB_GAEB source;
  // The line and column passed in count from 0: 3 and 4 are listed as 4:5, and 7 and 8 as 8:9. The
  // text "LV" isn't part of the listed message.
  GAEB_ReportMessage(&source, nullptr, 1, 15, 3, 4, GAEB_String(u"LV"), 5, GAEB_String(u"X"));
  GAEB_ReportMessage(&source, nullptr, 2, 16, 7, 8, GAEB_String(u"LV"), 14, GAEB_String(u"a.p83"));
  GXML_GAEB target;
  target.ParseXmlText(GAEB_String(u""));  // one record of its own first
  GXML_CopyMessages(target, source);
  EXPECT_EQ(GXML_MessageList(target),
            "1 20 159 1:1 | XML Fehler: Die Zeichenfolgen ist kein gültiges XML. Sie ist leer.\n"
            "1 15 5 4:5 | X\n"
            "2 16 14 8:9 | a.p83\n");
  // Starts at the second record, as the first is the target's own. The copies must point to the
  // target as their root and to no object, since they outlive the tree they came from.
  for (const GAEB_Error* e = target.GetMessages()->next; e; e = e->next) {
    EXPECT_EQ(e->root, &target);
    EXPECT_EQ(e->object, nullptr) << "the source's objects die with it";
  }
}

// ---------------------------------------------------------------- a generated tender

TEST(GxmlReaderTender, AGeneratedTenderReadsCleanAndWhole) {
  GXML_TenderCounts counts;
  const std::string text = GXML_GenerateTender(240, &counts);
  EXPECT_EQ(counts.items, 240);
  const Result fromFile = ReadBytes(text, "tender.x83");
  ASSERT_TRUE(fromFile.ok) << fromFile.messages();
  EXPECT_EQ(fromFile.messages(), "");
  EXPECT_EQ(fromFile.root->Check(1), 0) << fromFile.messages();

  // Counts the nodes in the tree independently and compares them with what the generator says it
  // wrote, so an element that is lost or read as another type shows up.
  GXML_TenderCounts seen;
  for (GXML_Object* n : Nodes(fromFile.root.get())) {
    switch (n->GetTypeId()) {
      case GXML_BoQCtgy::kTypeId:
        ++seen.categories;
        break;
      case GXML_Item::kTypeId:
        ++seen.items;
        break;
      case GXML_MarkupItem::kTypeId:
        ++seen.markupItems;
        break;
      case GXML_SubDescr::kTypeId:
        ++seen.subDescriptions;
        break;
      case GXML_TextComplement::kTypeId:
        ++seen.textComplements;
        break;
    }
  }
  EXPECT_EQ(seen.categories, counts.categories);
  EXPECT_EQ(seen.items, counts.items);
  EXPECT_EQ(seen.markupItems, counts.markupItems);
  EXPECT_EQ(seen.subDescriptions, counts.subDescriptions);
  EXPECT_EQ(seen.textComplements, counts.textComplements);
  // The product is above zero only if none of the three counts is zero; otherwise the comparisons
  // above could hold with 0 on both sides.
  EXPECT_GT(counts.markupItems * counts.subDescriptions * counts.textComplements, 0);

  const Result fromText = ParseText(U(text));
  EXPECT_TRUE(fromText.ok);
  // The file and the text must give the same tree, so the two entry points can't drift apart
  // unnoticed.
  EXPECT_EQ(fromText.dump(), fromFile.dump());
}

}  // namespace

// A fragment reads to the same children and messages whichever form it is handed over in: as a
// C string, as a wide or a narrow text, or as a string the reader takes over.
TEST(GxmlReaderFragmentsForms, EveryFormOfAFragmentReadsAlike) {
  const char16_t* const fragments[] = {
      u"<Qty>1.500</Qty><QU>m\u00B2</QU><Description><CompleteText><DetailTxt><Text><p>a &amp; "
      u"b<br/>c</p></Text></DetailTxt></CompleteText></Description>",
      u"<Qty>1</Qty><Description><CompleteText>",
      u"<QU>m</QU><Unbekannt x=\"1\">text</Unbekannt>",
      u""};
  for (const char16_t* fragment : fragments) {
    std::vector<std::string> results;
    // A fresh root for each form, so that neither children nor messages carry over from the form
    // before.
    for (int form = 0; form < 4; ++form) {
      GXML_GAEB root;
      GXML_Item* item = root.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
      bool complete = false;
      if (form == 0) {
        complete = item->ParseInnerXml(fragment);
      } else if (form == 1) {
        complete = item->ParseInnerXml(GAEB_String(fragment));
      } else if (form == 2) {
        GAEB_String narrow(fragment);
        // Turns the string's own content into its narrow form. The assertion after it makes sure
        // the narrow way is really taken and the case isn't a second run of the wide one. The
        // fragments use only characters that the ANSI code page has, so nothing is lost on the
        // way.
        narrow.GetNarrow();
        ASSERT_TRUE(narrow.IsNarrow());
        complete = item->ParseInnerXml(narrow);
      } else {
        // A temporary, so the reader can take over its storage instead of copying it.
        complete = item->ParseInnerXml(std::u16string(fragment));
      }
      // The answer, the tree and the messages go into one text, so a single comparison covers all
      // three. The forms are compared with the first one, not with a fixed expectation.
      results.push_back((complete ? "complete\n" : "cut off\n") + GXML_Dump(item) +
                        GXML_MessageList(root));
    }
    for (int form = 1; form < 4; ++form)
      EXPECT_EQ(results[form], results[0]) << "form " << form << ": " << Utf8(fragment);
  }
}

// ---------------------------------------------------------------- runs read in one go

// Texts and tags are taken straight from the UTF-8 buffer in runs; everything else goes character
// by character. Where a run ends (a buffer end inside a multi-byte character, a CR LF, a reference,
// a section, a NUL, a bad byte, the end of a cut file) the tree, the messages and their lines and
// columns must be what the character-by-character reading of the same document in UTF-16 gives,
// and the same whether the file's buffer ends there or the bytes are read as one block.
TEST(GxmlReaderRuns, CutsAtEveryPlaceReadLikeTheCharacterByCharacterReading) {
  struct Case {
    const char* name;
    std::string body;  // in UTF-8; put at the awkward place
    bool utf16;        // representable in UTF-16 (no bad bytes)
  };
  // The case with NUL gives its length, 17, because a string made from the bare literal would end
  // at the first NUL. The case with bad bytes has no UTF-16 counterpart and is compared only
  // between file and block.
  const Case cases[] = {
      {"multi-byte characters", "<p>St\xC3\xA4rke \xE2\x82\xAC \xF0\x9D\x84\x9E 45</p>", true},
      {"CR LF in text and tag", "<p a=\"1\r\n2\"\r\n b='x'>eins\r\nzwei\r\n</p>\r\n", true},
      {"references", "<p x=\"&amp;&#228;\">a &lt; b &#x20AC;&#228;</p>", true},
      {"CDATA and comment", "<p><![CDATA[a]]b<c>]]><!-- x -- y -->z</p>", true},
      {"declaration and instruction", "<!ELEMENT q><?pi x?><p>t</p>", true},
      {"NUL in text and tag", std::string("<p a=\"1\0\">x\0y</p>", 17), true},
      {"blanks and tabs", "<p>\t</p><span> </span>\n  \t<p/>", true},
      {"end tag mismatch", "<p><span>a</p></span>", true},
      {"bad bytes", "<p a=\"\xC3(\">x\xFF\xE2\x82y\xF0</p>", false},
  };
  // The head opens a comment that is filled up with "x" and closed again by the middle part. The
  // filler can thus have any length without changing the elements of the document.
  const std::string head = "<?xml version=\"1.0\"?>\n<!--";
  const std::string middle = "-->\n<GAEB><Award a=\"1\">\n";
  const std::string tail = "\n</Award></GAEB>\n";
  // Has to match the size of the buffer the reader fills from a file. With another size the test
  // would still pass, but its cuts would no longer fall on the end of a buffer.
  constexpr std::size_t kBuffer = 1 << 16;
  auto describe = [](const Result& r) {
    return std::string(r.ok ? "ok\n" : "failed\n") + r.dump() + r.messages();
  };
  for (const Case& c : cases) {
    // With 0 the body starts exactly behind the first buffer; with its full size it ends exactly
    // at the buffer's end, and with one more a byte of what follows still fits in. Each value
    // between splits the body at another byte, so every place in it meets the boundary once.
    for (std::size_t before = 0; before <= c.body.size() + 1; ++before) {
      // The body starts `before` bytes in front of the end of the file's first buffer.
      const std::size_t pad = kBuffer - before - head.size() - middle.size();
      const std::string document = head + std::string(pad, 'x') + middle +
                                   c.body + tail;
      ASSERT_EQ(document.compare(kBuffer - before, c.body.size(), c.body), 0);
      // Whole, and cut off inside the body.
      for (std::size_t cut : {document.size(), kBuffer - before + c.body.size() / 2,
                              kBuffer - before + c.body.size() - 1}) {
        // Cut only between characters: UTF-16 holds no half of one.
        while (c.utf16 && cut < document.size() && (document[cut] & 0xC0) == 0x80) --cut;
        // For UTF-16 cases the cut has been moved back over continuation bytes, those of the form
        // 10xxxxxx. A cut in front of the last byte of "€" (E2 82 AC) moves back to before E2, so
        // the character is left out whole. The case with bad bytes keeps its cut where it falls,
        // even inside a character.
        const std::string bytes = document.substr(0, cut);
        const std::string where = std::string(c.name) + ", " + std::to_string(before) +
                                  " bytes before the buffer end, cut at " + std::to_string(cut);
        const std::string fromFile = describe(ReadBytes(bytes));
        Result block;
        // Reads the same bytes as one block, so no buffer ends inside the body. A difference from
        // the file's result points to the handling of the boundary.
        block.ok = block.root->ReadBytes(bytes, u"");
        EXPECT_EQ(describe(block), fromFile) << where;
        if (c.utf16) {
          // UTF-16 (and what was cut into half a character) is read character by character.
          EXPECT_EQ(describe(ReadBytes(Utf16Bytes(U(bytes), false))), fromFile) << where;
        }
      }
    }
  }
}
