// The GAEB DA XML file writer: whole files against expected files (3.1 with the program's own
// elements, a bid, 3.0), round trips through the reader, well-formedness checked by Xerces-C++,
// schema order, stamping, namespaces, and failed writes that keep the previous file.
#include "gaeb/xml/GXML_Writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include "gaeb/model/GAEB_Field.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/model/GAEB_Support.h"
#include "gaeb/xml/GXML_Classes.h"
#include "gaeb/xml/GXML_SchemaOrder.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "gaeb/model/tests/GAEB_FailingSink.h"
#include "gaeb/xml/tests/GXML_TenderGenerator.h"
#include "gaeb/xml/tests/GXML_TestSupport.h"
#include "gaeb/xml/tests/XmlTestText.h"
#include "platform/codepage.h"

namespace {

// ---------------------------------------------------------------- Xerces-C++

class XercesErrors : public xercesc::HandlerBase {
 public:
  // HandlerBase rethrows a fatal error by default. Noting it instead lets parse() come back
  // normally, with the message and its position kept for the caller.
  void error(const xercesc::SAXParseException& e) override { Note(e); }
  void fatalError(const xercesc::SAXParseException& e) override { Note(e); }
  std::string first;

 private:
  void Note(const xercesc::SAXParseException& e) {
    // Only the first report counts, because later ones are often consequences of it. The emptiness
    // of this string also decides the verdict, so a parse without reports must leave it empty.
    if (!first.empty()) return;
    // transcode allocates the narrow text and hands it to the caller. It is copied into the member
    // before release frees it and sets the pointer to null.
    char* text = xercesc::XMLString::transcode(e.getMessage());
    first = "line " + std::to_string(e.getLineNumber()) + ": " + text;
    xercesc::XMLString::release(&text);
  }
};

// Empty when Xerces-C++ (namespaces on) reads the bytes as well-formed XML, else its first error.
std::string WellFormednessError(const std::string& bytes) {
  // Xerces needs its platform set up before the first of its objects is made. Each call here is
  // paired with the Terminate below, so the function can run many times in one process.
  xercesc::XMLPlatformUtils::Initialize();
  std::string error;
  {
    // The inner block ends the life of parser, handler and input source before Terminate is
    // called, since their destructors still use the library. The error text therefore lives
    // outside the block.
    xercesc::SAXParser parser;
    parser.setDoNamespaces(true);
    // No schema or DTD is consulted: a file may break the GAEB schema and still pass here.
    // Namespace processing stays on, so a prefix without a declaration is reported.
    parser.setValidationScheme(xercesc::SAXParser::Val_Never);
    XercesErrors handler;
    parser.setErrorHandler(&handler);
    // The source reads straight from the string's buffer without copying it, so the bytes must
    // outlive the parse. The last argument is only an identifier for the input, not a file that is
    // opened.
    xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(),
                                     "written");
    try {
      parser.parse(input);
    } catch (...) {
      // Appending, not assigning, keeps an error noted before the throw. If none was noted, the
      // suffix alone makes the result non-empty, so an exception can never pass as well-formed.
      handler.first += " (exception)";
    }
    error = handler.first;
  }
  xercesc::XMLPlatformUtils::Terminate();
  return error;
}

// ---------------------------------------------------------------- fixtures

std::tm FixedClock() {
  // tm counts years from 1900 and months from 0, so month 11 is December and the moment is
  // 2026-12-13 09:05:07. The one-digit hour, minute and second make the expected texts prove the
  // zero padding.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  return t;
}

// Every test gets its own folder and a frozen clock, and leaves the process-wide writer settings
// as it found them. Read and Write check their own success, so a test body can go straight to what
// it compares.
class GxmlWriter : public testing::Test {
 protected:
  void SetUp() override {
    // The writer stamps date and time into the file. Without a fixed clock neither the expected
    // files nor the second write of a round trip could match byte for byte.
    GAEB_SetClock(FixedClock);
    m_folder = GXML_TempFolder();
  }
  void TearDown() override {
    // Clock, writer hooks and converter version are global and would otherwise reach into the next
    // test. The version text, for instance, ends up in the banner of every file written after it
    // was set.
    GAEB_SetClock(nullptr);
    GAEB_ResetWriterHooks();
    GXML_ConverterKit::VersionText = GAEB_String();
  }

  // Options are set before reading, so they are in force for the read as well as for a later
  // write. A failed read is reported, yet the root is still returned and is never null.
  std::unique_ptr<GXML_GAEB> Read(const std::string& path, const char16_t* options = nullptr) {
    auto root = std::make_unique<GXML_GAEB>();
    if (options) root->SetOptions(options);
    EXPECT_TRUE(root->ReadFile(U(path).c_str())) << GXML_MessageList(*root);
    // Messages of the read are dropped so that a later look at the message list shows only what
    // the write added.
    root->ReleaseMessages();
    return root;
  }

  // Writes the root and answers the file's bytes; the file must be well-formed.
  std::string Write(GXML_Root& root, const std::string& name) {
    const std::string path = m_folder + "/" + name;
    EXPECT_TRUE(root.WriteFile(U(path).c_str())) << GXML_MessageList(root);
    std::string bytes = GXML_ReadBytes(path);
    // Each file that goes through this helper is parsed by an independent parser, so even tests
    // that look for one substring also prove the whole file well-formed.
    EXPECT_EQ(WellFormednessError(bytes), "") << name;
    return bytes;
  }

  // The written bytes equal the expected file; a missing expected file is written beside it
  // as ".actual" for review.
  void ExpectFile(const std::string& bytes, const std::string& expectedName) {
    const std::string expected = kData + "/" + expectedName;
    // Without an expected file the test fails in any case; the bytes go to a different name, so a
    // run can never create its own reference and then pass against it.
    if (!std::filesystem::exists(expected)) {
      GXML_WriteBytes(expected + ".actual", bytes);
      FAIL() << "no expected file " << expected;
    }
    EXPECT_EQ(bytes, GXML_ReadBytes(expected)) << expectedName;
  }

  std::string m_folder;
};

// ---------------------------------------------------------------- whole files

TEST_F(GxmlWriter, OwnDocumentWithProductElementsMatchesTheExpectedFile) {
  auto root = Read(kData + "/writer-tender.x83");
  ExpectFile(Write(*root, "own.tdx"), "writer-tender.tdx");
}

TEST_F(GxmlWriter, BidCarriesOnlyWhatABidMayCarry) {
  auto root = Read(kData + "/writer-tender.x83");
  // Phase 84 turns the tender that was read into a bid. The source file stays the same as in the
  // test above, so differences between the two expected files come from the phase.
  root->Award()->DP()->SetText(u"84");
  const std::string bytes = Write(*root, "bid.x84");
  ExpectFile(bytes, "writer-tender.x84");
  // Left out in a bid: the award's additional text and the award records of AwardInfo.
  EXPECT_EQ(bytes.find("<AddText>"), std::string::npos);
}

TEST_F(GxmlWriter, Version30LeavesOutWhat30DoesNotKnow) {
  auto root = Read(kData + "/writer-tender.x83", u"enableGaebXml30");
  // The added order carries a phase of its own, 93, and must vanish with its whole subtree. The
  // award's phase still governs the file.
  root->AddOrder()->AddDP()->SetText(u"93");
  const std::string bytes = Write(*root, "tender30.x83");
  ExpectFile(bytes, "writer-tender-30.x83");
  EXPECT_EQ(bytes.find("<Order>"), std::string::npos);
  EXPECT_EQ(bytes.find("<UPFracDig>"), std::string::npos);
  EXPECT_NE(bytes.find("<Version>3.0</Version><VersDate>2004-08</VersDate>"), std::string::npos);
  // Text runs and CDATA of markup, and what a table header holds, stay.
  EXPECT_NE(bytes.find("<th>Kopf</th><td>Zelle<br/>zwei</td>"), std::string::npos);
  EXPECT_NE(bytes.find("und lagern, "), std::string::npos);
  // CDATA cannot contain its own end mark, so a text with "]]>" is split after the two brackets.
  // The first section then ends in "]]" followed by the closing "]]>", which is the run of four
  // brackets looked for here.
  EXPECT_NE(bytes.find("<![CDATA[a < b und ]]]]>"), std::string::npos);
}

// Whether an element is open follows its child array, not what of it is written.
TEST_F(GxmlWriter, AnElementWhoseChildrenAreAllLeftOutKeepsStartAndEndTag) {
  // UPFracDig is the only child of PrjInfo and is not written in 3.0. PrjInfo still has a child in
  // the tree, so it becomes "<PrjInfo></PrjInfo>" and not "<PrjInfo/>".
  GXML_GAEB root;
  root.SetOptions(u"enableGaebXml30");
  root.AddPrjInfo()->AddUPFracDig()->SetText(u"3");
  root.AddAward()->AddDP()->SetText(u"83");
  const std::string bytes = Write(root, "left-out.x83");
  EXPECT_NE(bytes.find("<PrjInfo></PrjInfo><Award><DP>83</DP></Award>"), std::string::npos) << bytes;
}

TEST_F(GxmlWriter, AttributeTextsEscapeValuesInStoredOrder) {
  GXML_GAEB root;
  GXML_Object* node = root.CreateChildByName(u"A", nullptr);
  // Attribute b is set before a, so a writer that sorted names would fail. The value holds both
  // characters that would break a quoted attribute, and they come out as hexadecimal references:
  // "<" as &#x3c; and the quote as &#x22;.
  node->SetAttribute(u"b", u"x<\"y\"");
  node->SetAttribute(u"a", u"ä");
  EXPECT_EQ(std::u16string(GXML_AttributeTextWide(node).GetWide()),
            u" b=\"x&#x3c;&#x22;y&#x22;\" a=\"ä\"");
  // The narrow form is UTF-8: the one wide character ä becomes the two bytes C3 A4, while the
  // escapes are the same ASCII text in both forms.
  GAEB_String narrow = GXML_AttributeText(node);
  EXPECT_EQ(std::string(narrow.GetNarrow()), " b=\"x&#x3c;&#x22;y&#x22;\" a=\"\xC3\xA4\"");
}

TEST_F(GxmlWriter, ATextComplementIsSortedOnItsOwn) {
  GXML_GAEB root;
  auto* complement = static_cast<GXML_TextComplement*>(
      root.CreateChildByName(u"TextComplement", nullptr));
  // The parts are added in exactly the reverse of the expected order, so each assertion below
  // fails unless the sorter really moved something. Comparing pointers also shows that nodes are
  // moved, not replaced, and that the member lookups still find them.
  complement->AddComplTail();
  complement->AddComplBody();
  complement->AddComplCaption();
  GXML_SchemaSorter::SortTextComplement(complement);
  GAEB_ChildList children(complement, 1);
  ASSERT_EQ(children.Count(), 3);
  EXPECT_EQ(children.GetAt(0), complement->ComplCaption());
  EXPECT_EQ(children.GetAt(1), complement->ComplBody());
  EXPECT_EQ(children.GetAt(2), complement->ComplTail());
}

// ---------------------------------------------------------------- round trips

struct RoundTrip {
  // The name of a file in the data folder, or the word "generated", for which the test writes a
  // tender into its own folder first.
  const char* file;
  const char16_t* options;
};

// Inheriting from the fixture gives each parameter a fresh folder and the fixed clock, which the
// comparison of first and second write depends on.
class GxmlWriterRoundTrip : public GxmlWriter, public testing::WithParamInterface<RoundTrip> {};

// Reading a written file gives the tree that was written (the writer's own changes are made
// before the first write), and a second write gives the same bytes.
TEST_P(GxmlWriterRoundTrip, ReReadEqualsTheWrittenTreeAndASecondWriteTheSameBytes) {
  std::string source = GetParam().file;
  if (source == "generated") {
    source = m_folder + "/generated.x83";
    ASSERT_TRUE(GXML_WriteTenderFile(source, 60));
  } else {
    source = kData + "/" + source;
  }
  auto root = Read(source, GetParam().options);
  // This write also stamps and sorts the tree in memory. The dump of root must therefore be taken
  // after it, or the re-read tree would differ by those changes.
  const std::string first = Write(*root, "first.x83");
  auto again = Read(m_folder + "/first.x83", GetParam().options);
  // The reader keeps a banner as a comment among the root's children; the writer leaves it
  // out again.
  for (GXML_GAEB* tree : {root.get(), again.get()}) {
    // Both trees are cleaned, since the source may itself be a file that carries a banner. The
    // type is checked before the text, so an element that merely mentions the address stays, as
    // does any other comment.
    GAEB_ChildList children(tree, 1);
    for (int i = 0; i < children.Count(); ++i) {
      auto* child = static_cast<GXML_Object*>(children.GetAt(i));
      if (child->GetTypeId() == GXML_Comment::kTypeId &&
          std::u16string(child->GetText()).find(u"kestrak.de") != std::u16string::npos)
        tree->RemoveChild(child);
    }
  }
  EXPECT_EQ(GXML_Dump(again.get()), GXML_Dump(root.get()));
  // The second write starts from the tree without its banner comment. Equal bytes show that the
  // writer adds its banner anew and that stamping an already stamped GAEBInfo changes nothing.
  EXPECT_EQ(Write(*again, "second.x83"), first);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GxmlWriterRoundTrip,
                         testing::Values(RoundTrip{"writer-tender.x83", nullptr},
                                         RoundTrip{"x83-mixed-content.x83", nullptr},
                                         RoundTrip{"x93-namespace-200706.x93", nullptr},
                                         RoundTrip{"generated", nullptr}));

TEST_F(GxmlWriter, PrettyPrintIndentsByDepthAndEndsEveryLineWithCrLf) {
  GXML_GAEB root;
  root.SetOptions(u"xmlPrettyPrintOn");
  // The text carries a bare line feed in the middle. It must come out as CR LF like the line ends
  // the writer adds, and no indentation may be put inside the text, where it would change the
  // value.
  root.AddPrjInfo()->AddNamePrj()->SetText(u"A\nB");
  const std::string bytes = Write(root, "pretty.x83");
  // The comparison starts at the root tag and leaves the head to its own test. Each level adds one
  // blank, an element with only text stays on one line, and GAEBInfo appears although the test
  // never added it.
  EXPECT_EQ(bytes.substr(bytes.find("<GAEB")),
            "<GAEB xmlns=\"unknown\">\r\n"
            " <GAEBInfo>\r\n"
            "  <Version>3.1</Version>\r\n"
            "  <VersDate>2007-06</VersDate>\r\n"
            "  <Date>2026-12-13</Date>\r\n"
            "  <Time>09:05:07</Time>\r\n"
            "  <ProgSystem>/ GXML Kestrak V3.11 R20090216</ProgSystem>\r\n"
            " </GAEBInfo>\r\n"
            " <PrjInfo>\r\n"
            "  <NamePrj>A\r\nB</NamePrj>\r\n"
            " </PrjInfo>\r\n"
            "</GAEB>\r\n");
}

TEST_F(GxmlWriter, PrettyPrintedFilesOfEveryKindAreWellFormed) {
  // Two option sets times two phases give four kinds of file. Write does the well-formedness
  // check, so the line below only has to confirm that the indentation took effect.
  for (const char16_t* options : {u"xmlPrettyPrintOn", u"xmlPrettyPrintOn enableGaebXml30"}) {
    for (const char16_t* phase : {u"83", u"84"}) {
      auto root = Read(kData + "/writer-tender.x83", options);
      root->Award()->DP()->SetText(phase);
      const std::string bytes = Write(*root, "pretty.x8x");
      EXPECT_NE(bytes.find("\r\n <PrjInfo>\r\n  <NamePrj>"), std::string::npos) << bytes;
    }
  }
}

TEST_F(GxmlWriter, HeadDeclaresUtf8AndCarriesTheBannerWithTheConverterVersion) {
  GXML_GAEB root;
  std::string bytes = Write(root, "head.x83");
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                        "<!-- GXML Kestrak V3.11 R20090216;  http://www.kestrak.de  -->\r\n"
                        "<GAEB xmlns=\"unknown\"><GAEBInfo>",
                        0),
            0u)
      << bytes;
  // The version is global, not part of the root, so the same root written again shows the longer
  // banner. TearDown clears it.
  GXML_ConverterKit::VersionText = GAEB_String(u"3.1.0.12");
  bytes = Write(root, "head.x83");
  EXPECT_NE(bytes.find("http://www.kestrak.de \r\n gtcConverter.dll used version 3.1.0.12  -->\r\n"),
            std::string::npos)
      << bytes;
}

// ---------------------------------------------------------------- stamping

TEST_F(GxmlWriter, ProgSystemKeepsTheOwnPartAndEndsInTheLibrarysName) {
  // The appended part from the slash on is 30 characters long and the whole may have 60, so 30
  // remain for the program's own name. The 40-character name is cut to 30 and fills the limit
  // exactly; the one with 29 stays whole and gives 59. An existing slash marks where the own part
  // ends, so an older ending is replaced instead of growing with each write.
  const struct {
    const char16_t* before;
    const char16_t* after;
  } cases[] = {
      {u"", u"/ GXML Kestrak V3.11 R20090216"},
      {u"Tool X/ GXML Kestrak V3.11 R20090216", u"Tool X/ GXML Kestrak V3.11 R20090216"},
      {u"Tool X/ old banner", u"Tool X/ GXML Kestrak V3.11 R20090216"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd",
       u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123/ GXML Kestrak V3.11 R20090216"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012/ GXML Kestrak V3.11 R20090216"},
  };
  for (const auto& c : cases) {
    GXML_GAEB root;
    GXML_GAEBInfo* info = root.AddGAEBInfo();
    info->AddProgSystem()->SetText(c.before);
    GXML_StampGAEBInfo(info, 31);
    EXPECT_EQ(std::u16string(info->ProgSystem()->GetText()), c.after);
    EXPECT_LE(std::u16string(info->ProgSystem()->GetText()).size(), 60u);
  }
  GXML_GAEB root;
  GXML_GAEBInfo* info = root.AddGAEBInfo();
  info->AddVersion()->SetText(u"9.9");
  // With a version number the stamp does not handle, the Version text stays and no VersDate is
  // created. Date and time are stamped all the same.
  GXML_StampGAEBInfo(info, 12);
  EXPECT_EQ(std::u16string(info->Version()->GetText()), u"9.9") << "other versions are left alone";
  EXPECT_EQ(info->VersDate(), nullptr);
  EXPECT_EQ(std::u16string(info->Date()->GetText()), u"2026-12-13");
  EXPECT_EQ(std::u16string(info->Time()->GetText()), u"09:05:07");
}

// ---------------------------------------------------------------- schema order

TEST_F(GxmlWriter, SchemaOrderPutsMembersFirstAndKeepsTheRestBehindInTheirOrder) {
  GXML_GAEB root;
  GXML_Award* award = root.AddAward();
  // The award's children are added as NotifSite, CnstSite, NotifSite, DP, BoQ. DP has to move to
  // the front, while the two kinds of site keep their order among each other instead of being
  // grouped by name.
  award->AddNotifSite()->AddNotifSiteName()->SetText(u"N1");
  GXML_CnstSite* site = award->AddCnstSite();
  site->AddCnstSiteName()->SetText(u"S1");
  site->AddAddress()->AddCity()->SetText(u"Ort");
  award->AddNotifSite();
  award->AddDP();
  GXML_Item* item = award->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
  item->AddTextNode()->SetText(u"t");
  item->AddUP();
  item->CreateQualifiedChild(u"orvo:X", u"x");
  item->AddQty();
  // Only the first Qty is pulled forward. This one is treated like a child the row does not name,
  // so it ends behind TextNode and X, in the order in which they were added.
  item->AddQty();  // a second child of a member gathered once
  item->AddQU();
  GXML_SchemaSorter::Sort(&root);
  auto names = [](GXML_Object* node) {
    std::string out;
    GAEB_ChildList children(node, 1);
    for (int i = 0; i < children.Count(); ++i) {
      // The name pointer gives the local name without prefix, which is why the child created as
      // orvo:X appears as plain X in the expected lists.
      out += platform::ToUtf8(children.GetAt(i)->GetNamePointer());
      out += ' ';
    }
    return out;
  };
  EXPECT_EQ(names(award), "DP NotifSite CnstSite NotifSite BoQ ");
  EXPECT_EQ(names(site), "Address CnstSiteName ");
  EXPECT_EQ(names(item), "Qty QU UP TextNode X Qty ");
}

// Children already in order are left alone; a foreign child between members still goes behind
// them, and a second child of a member gathered once stays where it stands.
TEST_F(GxmlWriter, SchemaOrderOfChildrenThatMostlyStandInOrder) {
  struct Case {
    std::vector<std::string> children;
    const char* sorted;
  };
  // In the fifth case UP stands behind the second Qty. It is gathered to its place after QU, and
  // the surplus Qty thereby becomes last without being moved itself.
  const Case cases[] = {
      {{"Qty", "QU", "UP"}, "Qty QU UP "},
      {{"Qty", "QU", "UP", "TextNode", "X"}, "Qty QU UP TextNode X "},
      {{"Qty", "TextNode", "QU", "UP"}, "Qty QU UP TextNode "},
      {{"X", "Qty", "QU"}, "Qty QU X "},
      {{"Qty", "QU", "Qty", "UP"}, "Qty QU UP Qty "},
      {{"Qty", "UP", "QU"}, "Qty QU UP "},
  };
  for (const Case& c : cases) {
    GXML_GAEB root;
    GXML_Item* item = root.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
    std::string given;
    for (const std::string& name : c.children) {
      given += name + " ";
      if (name == "Qty") item->AddQty();
      else if (name == "QU") item->AddQU();
      else if (name == "UP") item->AddUP();
      else if (name == "TextNode") item->AddTextNode()->SetText(u"t");
      else item->CreateQualifiedChild(u"orvo:X", u"x");
    }
    GXML_SchemaSorter::Sort(&root);
    std::string out;
    GAEB_ChildList children(item, 1);
    for (int i = 0; i < children.Count(); ++i) out += platform::ToUtf8(children.GetAt(i)->GetNamePointer()) + " ";
    EXPECT_EQ(out, c.sorted) << given;
    // The member lookups follow the moves.
    ASSERT_NE(item->Qty(), nullptr) << given;
    // With two Qty children the lookup must still answer the one that now stands first. The cast
    // brings both pointers to the common base type so that they can be compared.
    EXPECT_EQ(static_cast<GAEB_ObjectBase*>(item->Qty()), children.GetAt(0)) << given;
  }
}

// Each row names members of its class in the class's declaration order (the one exception is
// the article, whose outline stands ahead of quantity and unit).
TEST(GxmlWriterSchemaOrder, RowsFollowTheDeclarationOrderOfTheirClass) {
  for (const GXML_SortRow& row : GXML_SortRows()) {
    const GXML_ClassInfo* info = GXML_FindClassInfo(row.typeId);
    ASSERT_NE(info, nullptr) << row.typeId;
    // Starting at -1 lets the first declared member, at position 0, pass the strict comparison.
    int last = -1;
    for (const GXML_SortStep& step : row.steps) {
      // A step can name two members that are gathered together; 0 means there is no second one.
      for (int number : {step.number, step.also}) {
        if (!number) continue;
        int position = -1;
        for (std::size_t m = 0; m < info->members.size(); ++m)
          if (info->members[m].number == number) position = static_cast<int>(m);
        // A number the class does not declare leaves the position at -1 and stops the test here.
        // The check comes before the exception for the article, so its row too must name existing
        // members.
        ASSERT_GE(position, 0) << platform::ToUtf8(info->name) << " has no member " << number;
        if (row.typeId == GXML_Article::kTypeId) continue;
        // Strictly greater also rules out that a row names the same member twice.
        EXPECT_GT(position, last) << platform::ToUtf8(info->name) << " member " << number;
        last = position;
      }
    }
  }
}

// ---------------------------------------------------------------- namespaces and comments

TEST_F(GxmlWriter, ForeignElementsAreLeftOutOrDeclaredByOption) {
  auto root = Read(kData + "/writer-tender.x83", u"xmlOnlyGaebSchemaOut");
  std::string bytes = Write(*root, "only.x83");
  // The colon matters: it finds elements and attributes with the prefix, but would not match a
  // declaration of the form xmlns:orvo=.
  EXPECT_EQ(bytes.find("orvo:"), std::string::npos);
  EXPECT_NE(bytes.find("xsi:schemaLocation"), std::string::npos);
  // The same root is written a second time with other options. This only works if the first write
  // skipped the foreign elements without removing them from the tree.
  root->SetOptions(u"xmlAllSchemaOut xmlNoSchemaNameOutput");
  bytes = Write(*root, "all.x83");
  // The GAEB-only write kept the declarations it did not need on the document.
  EXPECT_NE(bytes.find("<GAEB xsi:schemaLocation=\"http://www.gaeb.de/GAEB_DA_XML/200407 "
                       "GAEB_DA_XML_83_3.1.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:orvo=\"urn:tendiro:document\">"),
            std::string::npos)
      << bytes.substr(0, 400);
  EXPECT_NE(bytes.find("<orvo:ItemEditable>1</orvo:ItemEditable>"), std::string::npos);
}

TEST_F(GxmlWriter, AForeignRootIsWrittenAsTheDocumentsRoot) {
  auto root = Read(kData + "/x83-foreign-namespace.x83", u"xmlOnlyGaebSchemaOut");
  const std::string bytes = Write(*root, "foreign.x83");
  // The closing bracket is part of the search text, so the root tag may carry the GAEB namespace
  // and no further declaration or attribute behind it.
  EXPECT_NE(bytes.find("<GAEB xmlns=\"http://www.gaeb.de/GAEB_DA_XML/200407\">"), std::string::npos)
      << bytes;
}

// ---------------------------------------------------------------- damaged input

// The reader keeps what it can of a damaged file, names that XML does not allow included; what
// it kept is written as a well-formed file.
TEST_F(GxmlWriter, WhatTheReaderKeptOfDamagedTendersIsWrittenWellFormed) {
  // A fixed seed makes all 120 rounds damage the tender in the same way on each run, so a failure
  // can be repeated.
  std::mt19937 random(20261213);
  const std::string tender = GXML_GenerateTender(3);
  const std::string input = m_folder + "/damaged.x83";
  for (int round = 0; round < 120; ++round) {
    ASSERT_TRUE(GXML_WriteBytes(input, GXML_DamageBytes(GXML_DamageBytes(tender, random), random)));
    GXML_GAEB root;
    // The result is ignored on purpose: a damaged file may well be refused. What counts is that
    // whatever the root holds afterwards, even very little, can be written.
    root.ReadFile(U(input).c_str());
    Write(root, "rewritten.x83");
  }
}

TEST_F(GxmlWriter, NamesXmlDoesNotAllowAreMadeValidWithAWarning) {
  GXML_GAEB root;
  GXML_Object* node = root.CreateChildByName(u"a=b", nullptr);
  // Made valid, "x<" and "x>" both become x_, which the third attribute already uses. An element
  // must not have the same attribute twice, so only the one really named x_ is written, with value
  // 3.
  node->SetAttribute(u"x<", u"1");
  node->SetAttribute(u"x>", u"2");
  node->SetAttribute(u"x_", u"3");
  // One colon separates prefix and local name; a second one is not allowed in a qualified name and
  // becomes an underscore, giving p:q_r.
  node->SetAttribute(u"p:q:r", u"4");
  root.CreateQualifiedChild(u"9x:1y", nullptr);
  GAEB_String out;
  root.ToXmlString(out);
  EXPECT_EQ(platform::ToUtf8(out.GetWide()),
            "<GAEB><a_b x_=\"3\" p:q_r=\"4\"/><_9x:_1y/></GAEB>");
  // Each of the two elements gives one warning with the first character that does not fit: 0x3D is
  // "=", 0x39 is the digit 9, which may not begin a name. The attributes and the second digit add
  // no message.
  EXPECT_EQ(GXML_MessageList(root),
            "2 18 149 0:0 | 0x3D\n"
            "2 18 149 0:0 | 0x39\n");
}

// ---------------------------------------------------------------- failures

TEST_F(GxmlWriter, AFailedWriteKeepsThePreviousFileAndReportsMessage33) {
  const std::string path = m_folder + "/bid.x84";
  ASSERT_TRUE(GXML_WriteBytes(path, "old content"));
  // An unusual mode is set so that the last check can tell kept permissions from those a newly
  // created file would get.
  chmod(path.c_str(), 0640);
  // The growing budgets let the write fail at once, near the beginning and far into the file. The
  // largest one is paired with a failing close, because an error can also surface only when the
  // file is closed. The last case repeats an early failure for the 3.0 output.
  const struct {
    std::size_t budget;
    bool failClose;
    const char16_t* options;
  } cases[] = {{0, false, nullptr},
               {100, false, nullptr},
               {200000, false, nullptr},
               {1 << 24, true, nullptr},
               {100, false, u"enableGaebXml30"}};
  for (const auto& c : cases) {
    // The failure is in force only for this pass of the loop, as the successful write after the
    // loop shows. It does not disturb the parsing below.
    GAEB_FailingWrites failing(c.budget, c.failClose);
    GXML_GAEB root;
    if (c.options) root.SetOptions(c.options);
    ASSERT_TRUE(root.ParseXmlText(GAEB_String(U(GXML_GenerateTender(300)).c_str())));
    root.ReleaseMessages();
    EXPECT_FALSE(root.WriteFile(U(path).c_str())) << c.budget;
    EXPECT_EQ(GXML_MessageList(root), "1 18 33 0:0\n") << c.budget;
    EXPECT_EQ(GXML_ReadBytes(path), "old content");
    int files = 0;
    // The folder holds nothing but the old file before the write, so any second entry would be a
    // leftover of the failed attempt.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder)) ++files;
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
  }
  GXML_GAEB root;
  ASSERT_TRUE(root.WriteFile(U(path).c_str()));
  EXPECT_NE(GXML_ReadBytes(path).find("<GAEB"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask strips the file type bits from st_mode and leaves the permission bits set above.
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
}

TEST_F(GxmlWriter, AnUnopenableTargetGivesMessage34AndAnEmptyPathNothing) {
  GXML_GAEB root;
  EXPECT_FALSE(root.WriteFile(U(m_folder + "/no/such/folder/x.x83").c_str()));
  // A target that cannot be opened has its own number, distinct from 33 for a write that failed on
  // the way. The empty and the null path below return false without a message, so the count stays
  // at 1.
  EXPECT_EQ(GXML_MessageList(root), "1 18 34 0:0\n");
  EXPECT_FALSE(root.WriteFile(u""));
  EXPECT_FALSE(root.WriteFile(nullptr));
  EXPECT_EQ(root.CountMessages(), 1);
}

// The prefix walk also gives the progress total: the count of CountObjects, also where an XML
// node holds fields or a compound node of another model (whose own children count, unwalked).
struct ForeignNode : GAEB_Object {
  // An object that is no XML node, placed among XML children to reach the branch where the walk
  // cannot go on as usual.
  int GetTypeId() const override { return 200; }
};

TEST_F(GxmlWriter, ThePrefixWalkCountsWhatCountObjectsCounts) {
  std::vector<std::unique_ptr<GXML_GAEB>> roots;
  roots.push_back(Read(kData + "/writer-tender.x83"));
  roots.push_back(std::make_unique<GXML_GAEB>());
  ASSERT_TRUE(roots.back()->ParseXmlText(GAEB_String(U(GXML_GenerateTender(40)).c_str())));
  // The third tree is built by hand, because reading XML does not produce such mixtures: foreign
  // nodes nested three deep, a field inside one of them, a field directly in the item, and an
  // ordinary prefixed element behind them that must still be reached.
  roots.push_back(std::make_unique<GXML_GAEB>());
  {
    GXML_Item* item = roots.back()->AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
    item->AddQty()->SetText(u"1");
    auto* other = new ForeignNode;
    item->AddChild(other);
    auto* below = new ForeignNode;
    other->AddChild(below);
    below->AddChild(new ForeignNode);
    other->AddChild(new alphanum);
    item->AddChild(new alphanum);
    item->CreateQualifiedChild(u"orvo:X", u"x");
  }
  for (std::size_t r = 0; r < roots.size(); ++r) {
    ASSERT_NE(roots[r], nullptr) << r;
    // Each tree gets a new context, so nothing noted for one root carries over to the next.
    GXML_WriteContext context(false, false, true);
    EXPECT_EQ(context.MarkUsedPrefixes(roots[r].get()), roots[r]->CountObjects()) << r;
    EXPECT_GT(roots[r]->CountObjects(), 3) << r;
  }
  GXML_WriteContext context(false, false, true);
  EXPECT_EQ(context.MarkUsedPrefixes(nullptr), 0);
  // The sorting walk runs in a second loop because it reorders the trees. It must give the same
  // total as the plain walk: sorting moves children but neither loses nor adds one.
  for (std::size_t r = 0; r < roots.size(); ++r) {
    GXML_WriteContext below(false, false, true);
    EXPECT_EQ(below.SortAndMarkBelow(roots[r].get()), roots[r]->CountObjects()) << r;
  }
}

// A file write puts the tree into schema order in the walk that notes the prefixes: they are
// declared in the order the sorted tree first uses them, the root's own first, and a root
// attribute that the write drops as a declaration declares nothing.
TEST_F(GxmlWriter, AWriteDeclaresPrefixesInTheOrderOfTheSortedTree) {
  const std::vector<std::vector<std::string>> cases = {
      {"X", "Qty", "QU"}, {"Qty", "X", "QU"}, {"QU", "X", "Qty"}, {"Qty", "QU", "X"}};
  for (const auto& children : cases) {
    const std::string given = children[0] + " " + children[1] + " " + children[2];
    GXML_GAEB root;
    root.SetAttribute(u"xsi:schemaLocation", u"s");
    // This name has zz as its prefix but looks like a declaration behind it. The write drops it,
    // so zz must not be counted as used.
    root.SetAttribute(u"zz:xmlns:q", u"q");
    GXML_Item* item = root.AddAward()->AddBoQ()->AddBoQBody()->AddItemlist()->AddItem();
    for (const std::string& name : children) {
      // The three prefixes are used in different ways: on an attribute, on a nested child and on
      // the element itself. Sorted, the item reads Qty, QU, X, so the declarations must come as
      // abc, def, orvo for each of the four starting orders.
      if (name == "Qty") item->AddQty()->SetAttribute(u"abc:y", u"1");
      else if (name == "QU") item->AddQU()->CreateQualifiedChild(u"def:Z", u"z");
      else item->CreateQualifiedChild(u"orvo:X", u"x");
    }
    const std::string bytes = Write(root, "prefixes.x83");
    const std::size_t tagStart = bytes.find("<GAEB");
    const std::size_t tagEnd = bytes.find('>', tagStart);
    ASSERT_NE(tagEnd, std::string::npos) << given;
    const std::string tag = bytes.substr(tagStart, tagEnd - tagStart);
    const std::size_t xsi = tag.find("xmlns:xsi="), abc = tag.find("xmlns:abc="),
                      def = tag.find("xmlns:def="), orvo = tag.find("xmlns:orvo=");
    // One check for npos is enough. It is the largest value of its type, so if xsi, abc or def
    // were missing, the chain of comparisons below would fail by itself.
    ASSERT_NE(orvo, std::string::npos) << given << ": " << tag;
    EXPECT_LT(xsi, abc) << given << ": " << tag;
    EXPECT_LT(abc, def) << given << ": " << tag;
    EXPECT_LT(def, orvo) << given << ": " << tag;
    EXPECT_EQ(tag.find("xmlns:zz"), std::string::npos) << given << ": " << tag;
    const std::size_t qty = bytes.find("<Qty"), qu = bytes.find("<QU"), x = bytes.find("<orvo:X");
    EXPECT_LT(qty, qu) << given;
    EXPECT_LT(qu, x) << given;
  }
}

// The walk before a write finds for each description what HasBidderTextComplement's own search
// answers: complements found in detail and outline text, of either spelling of the kind, but
// neither below formatted text nor below another complement. A bid write leaves out the
// descriptions that answer no.
TEST_F(GxmlWriter, TheWalkKnowsWhichDescriptionsHoldABiddersComplement) {
  struct Case {
    const char* inner;  // the description's content
    bool expected;
  };
  const std::string bidder = "<TextComplement Kind=\"Bidder\"><ComplBody>t</ComplBody></TextComplement>";
  const std::string owner = "<TextComplement Kind=\"Owner\"><ComplBody>t</ComplBody></TextComplement>";
  const std::string inDetail = "<CompleteText><DetailTxt><Text><p>a</p></Text>" + bidder + "</DetailTxt></CompleteText>";
  const std::string lower = "<CompleteText><DetailTxt>" + std::string("<TextComplement Kind=\"bidder\"/>") +
                            "</DetailTxt></CompleteText>";
  const std::string ofOwner = "<CompleteText><DetailTxt>" + owner + "</DetailTxt></CompleteText>";
  const std::string inText = "<CompleteText><DetailTxt><Text>" + bidder + "</Text></DetailTxt></CompleteText>";
  const std::string inOutline =
      "<CompleteText><OutlineText><OutlTxt><TextOutlTxt>x</TextOutlTxt>" + bidder + "</OutlTxt></OutlineText></CompleteText>";
  const std::string inComplement = "<CompleteText><DetailTxt><TextComplement Kind=\"Owner\">" + bidder +
                                   "</TextComplement></DetailTxt></CompleteText>";
  // The rows cover, in order: no complement, one in detail text, the lower-case kind without
  // content, the owner's, one below formatted text, one in outline text, and a bidder's nested in
  // an owner's.
  const Case cases[] = {{"<CompleteText><DetailTxt><Text><p>a</p></Text></DetailTxt></CompleteText>", false},
                        {inDetail.c_str(), true},       {lower.c_str(), true},
                        {ofOwner.c_str(), false},       {inText.c_str(), false},
                        {inOutline.c_str(), true},      {inComplement.c_str(), false}};
  std::string xml = "<GAEB><Award><DP>84</DP><BoQ><BoQBody><Itemlist>";
  // Each item gets an ID built from its row number, I0 to I6, by which it is found again in the
  // written bytes.
  for (std::size_t c = 0; c < std::size(cases); ++c)
    xml += "<Item ID=\"I" + std::to_string(c) + "\"><Qty>1</Qty><Description>" + cases[c].inner +
           "</Description></Item>";
  xml += "</Itemlist></BoQBody></BoQ></Award></GAEB>";
  GXML_GAEB root;
  ASSERT_TRUE(root.ParseXmlText(GAEB_String(U(xml).c_str())));
  std::vector<GXML_Object*> descriptions;
  std::vector<GXML_Object*> pending{&root};
  while (!pending.empty()) {
    GXML_Object* node = pending.back();
    pending.pop_back();
    if (node->GetTypeId() == GXML_Description::kTypeId) descriptions.push_back(node);
    GAEB_ChildList children(node, 1);
    // The stack gives back last what was pushed first, so children are pushed from the last to the
    // first. Nodes are then visited in document order and descriptions[d] belongs to cases[d].
    // Children that are not XML nodes give null and are skipped.
    for (int i = children.Count() - 1; i >= 0; --i)
      if (GXML_Object* child = GXML_AsXml(children.GetAt(i))) pending.push_back(child);
  }
  ASSERT_EQ(descriptions.size(), std::size(cases));
  GXML_BidderComplements answers;
  GXML_WriteContext below(false, false, true);
  below.SortAndMarkBelow(&root, &answers);
  // The walk only collects; Finish has to come after it and before the first question to the
  // answers.
  answers.Finish();
  for (std::size_t d = 0; d < descriptions.size(); ++d) {
    const bool searched = descriptions[d]->HasBidderTextComplement();
    EXPECT_EQ(answers.Answer(descriptions[d]), searched ? 1 : 0) << d;
    EXPECT_EQ(searched, cases[d].expected) << d;
  }
  // A node that is not a description is answered with -1, which keeps "not known" apart from the
  // plain no, 0.
  EXPECT_EQ(answers.Answer(&root), -1);
  const std::string bytes = Write(root, "complements.x84");
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const std::size_t at = bytes.find("ID=\"I" + std::to_string(c) + "\"");
    ASSERT_NE(at, std::string::npos) << c;
    const std::size_t description = bytes.find("<Description", at);
    // If the item's description was left out, the search runs on to the next item's or to npos.
    // Both lie behind this item's end tag, so the comparison is true only for a description inside
    // the item.
    EXPECT_EQ(description < bytes.find("</Item>", at), cases[c].expected) << c;
  }
}

// ---------------------------------------------------------------- progress

class WriteProgressRecorder : public GAEB_Progress {
 public:
  // The recorder keeps each call instead of showing it, so that the test can judge the whole
  // sequence after the write.
  int SetRange(int low, int high) override {
    ranges.push_back({low, high});
    return 1;
  }
  int SetPos(int pos) override {
    positions.push_back(pos);
    return 1;
  }
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;
};

TEST_F(GxmlWriter, ProgressRisesToOneHundredAndTheRootForgetsItsProgressObject) {
  // An empty root is the edge case where there is almost nothing to count: the progress must still
  // set its range once and reach 100.
  for (int items : {0, 200}) {
    GXML_GAEB root;
    if (items) {
      ASSERT_TRUE(root.ParseXmlText(GAEB_String(U(GXML_GenerateTender(items)).c_str())));
    }
    // The recorder is declared after the root and is destroyed before it. The root must therefore
    // have let go of the pointer by the end of the write, which the null check below confirms.
    WriteProgressRecorder progress;
    root.progress = &progress;
    Write(root, "progress.x83");
    EXPECT_EQ(root.progress, nullptr);
    ASSERT_EQ(progress.ranges.size(), 1u);
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 100);
    // is_sorted accepts equal neighbours, so a position may be reported twice but never go back.
    EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
    EXPECT_LE(*std::max_element(progress.positions.begin(), progress.positions.end()), 100);
    if (items) {
      EXPECT_GT(progress.positions.size(), 20u);
    }
  }
}

}  // namespace
