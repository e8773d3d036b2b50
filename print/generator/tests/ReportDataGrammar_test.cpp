// The print-data grammar read against the recording generator: what is handed over, in which order
// and with which values, and what the reader keeps for the generator after the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/generator/ReportData.h"
#include "print/generator/tests/RecordingGenerator.h"
#include "print/report/Metadata.h"
#include "print/report/PFException.h"
#include "print/report/tests/ReportTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using Log = std::vector<std::string>;

// Each body lands one level below the root, after a VersionNr of 1. That element adds nothing to
// the recorded log, so an expected log holds only what the body causes, and a test may still read
// the version back as 1.
std::string PrintData(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ReportData><VersionNr>1</VersionNr>" + body +
         "</ReportData>\n";
}

// The generator is declared before the reader because the reader takes its address when it is
// built. Members are destroyed in reverse order, so the generator also outlives the reader.
struct ReadFile {
  RecordingGenerator generator;
  CReportData reader{&generator};

  // Template zones: the names given, or any name when none are.
  explicit ReadFile(const std::vector<std::string>& zones = {}) {
    // The generator gets the reader back so that a "print" line can show the values the reader
    // holds at the moment of the call.
    generator.LogValuesOf(&reader);
    // With no names every lookup finds a zone. With names, any other name is unknown, and the
    // reader skips such a zone together with its values.
    if (zones.empty()) generator.KnowEveryZone();
    for (const auto& zone : zones) generator.AddZone(zone);
  }
  // The first header is off by default, so a header group shows up in the log only after a page
  // break, unless a test asks for it.
  void Read(const std::string& body, bool printFirstHeader = false) {
    reader.StartReportWithDataFile(WriteDataFile("grammar.prn", PrintData(body)).c_str(),
                                   printFirstHeader);
  }
};

// One body with the exact calls it must cause. The name becomes part of the test's name.
struct GrammarCase {
  const char* name;
  std::string body;
  Log expected;
  std::vector<std::string> zones;  // empty: every name is a template zone
};

class Grammar : public ::testing::TestWithParam<GrammarCase> {};

// The whole log is compared at once, so a missing call, an extra call or a changed order fails
// just as a wrong value does.
TEST_P(Grammar, HandsOverInFileOrder) {
  const GrammarCase& c = GetParam();
  ReadFile file(c.zones);
  file.Read(c.body);
  EXPECT_EQ(file.generator.log, c.expected);
}

// A text value is logged as "a=x" and a number with its precision after a slash: 1.5 with Rd="3"
// is "b=1.50/3". A trailing H marks a zone handed over as header, and a bookmark reads
// title|depth|destination. In the footer case "footer f" comes at once, because a footer goes out
// when its element ends, while "header h" waits for PageBreak; PageBreakNoHeader then gives a bare
// "break". A group without an InternalKey keeps an empty name, hence "header " with nothing after
// it.
const GrammarCase kGrammarCases[] = {
    {"ZoneWithoutKeyTakesThePreviousName",
     "<ReportZone><InternalKey>pos</InternalKey></ReportZone><ReportZone><VH "
     "ID=\"a\">x</VH></ReportZone>",
     {"print pos", "print pos a=x"},
     {}},
    {"LaterOfInternalAndEquivalentKeyWins",
     "<ReportZone><InternalKey>k1</InternalKey><EquivalentInternalKey>k2</EquivalentInternalKey></"
     "ReportZone>"
     "<ReportZone><EquivalentInternalKey>k3</EquivalentInternalKey><InternalKey>k4</InternalKey></"
     "ReportZone>",
     {"print k2", "print k4"},
     {}},
    {"FirstValueOfAKeyWins",
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\">x</VH><VH ID=\"a\">y</VH>"
     "<VH ID=\"b\" Num=\"D\" Rd=\"3\">1.5</VH><VH ID=\"b\" Num=\"D\" "
     "Rd=\"1\">2.5</VH></ReportZone>",
     {"print z a=x b=1.50/3"},
     {}},
    {"RdAbsentOrEmptyGivesTwoDecimalsAndLowerCaseNumIsText",
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\" Num=\"D\">3.25</VH><VH ID=\"b\" "
     "Num=\"D\" Rd=\"\">1</VH>"
     "<VH ID=\"c\" Num=\"d\">7.5</VH><VH ID=\"d\" Num=\"D\">kein</VH><VH ID=\"e\" "
     "Num=\"D\"/></ReportZone>",
     {"print z a=3.25/2 b=1.00/2 c=7.5 d=0.00/2 e=0.00/2"},
     {}},
    {"HeaderOnlyAsFirstAttributeWithOne",
     "<ReportZone Header=\"1\"><InternalKey>z</InternalKey></ReportZone>"
     "<ReportZone x=\"0\" Header=\"1\"><InternalKey>z</InternalKey></ReportZone>"
     "<ReportZone Header=\"yes\"><InternalKey>z</InternalKey></ReportZone>",
     {"print z H", "print z", "print z"},
     {}},
    {"OnlyANonZeroIntegerSwitchesTheWatermarkOn",
     "<WMI>1</WMI><WMI>true</WMI><WMT>2</WMT><WMT>0</WMT><WMT/>",
     {"wmi on", "wmi off", "wmt on", "wmt off", "wmt off"},
     {}},
    {"BookmarkWithoutDepthHasDepthMinusOne",
     "<Bookmark><BkTitle>T</BkTitle></Bookmark>"
     "<Bookmark><BkDepth>2</BkDepth><BkTitle>U</BkTitle><BkNamedDestination>d</"
     "BkNamedDestination></Bookmark>"
     "<Bookmark/>",
     {"bookmark T|-1|", "bookmark U|2|d", "bookmark |-1|"},
     {}},
    {"FooterPrintsWhenItEndsHeaderAfterPageBreak",
     "<ReportHeader><InternalKey>h</InternalKey><ReportZone><InternalKey>hz</InternalKey></"
     "ReportZone></ReportHeader>"
     "<ReportFooter><InternalKey>f</InternalKey></ReportFooter><ReportZone><InternalKey>z</"
     "InternalKey></ReportZone>"
     "<PageBreak/><PageBreakNoHeader/>",
     {"footer f", "print z", "break", "header h", "break"},
     {}},
    {"PageBreakWithoutHeaderGroupPrintsNoHeader", "<PageBreak/>", {"break"}, {}},
    {"StartTocWithoutTextGivesZero", "<StartToc/><StartToc>3</StartToc>", {"toc 0", "toc 3"}, {}},
    {"TocAttributeEntersTheContents",
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\" Toc=\"2\">x</VH><VH ID=\"b\" "
     "Toc=\"0\">y</VH></ReportZone>"
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\">x</VH></ReportZone>",
     {"print z a=x toca=2 b=y", "print z a=x"},
     {}},
    {"TextOfSpacesIsAValue",
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\"> </VH><VH ID=\"b\">\n  </VH><VH "
     "ID=\"c\">A&amp;B</VH>"
     "</ReportZone>",
     {"print z a=  b= c=A&B"},
     {}},
    {"UnknownElementsAreSkippedTheirChildrenRead",
     "<Foo bar=\"1\"><ReportZone><InternalKey>z</InternalKey><Baz>x</Baz><VH ID=\"a\" "
     "Q=\"1\">v</VH></ReportZone></Foo>",
     {"print z a=v"},
     {}},
    {"UnknownZoneIsSkippedWithItsValues",
     "<ReportZone><InternalKey>ghost</InternalKey><VH ID=\"a\">g</VH><VH ID=\"b\" "
     "Num=\"D\">9</VH></ReportZone>"
     "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\">z</VH></ReportZone>",
     {"print z a=z"},
     {"z"}},
    {"ContentsLevelValuesAreNoZoneValues",
     "<TocLevel><InternalKey>t1</InternalKey><VH ID=\"a\">PL.OZ</VH></TocLevel>"
     "<ReportZone><InternalKey>z</InternalKey></ReportZone>",
     {"print z"},
     {}},
    {"GroupZoneValuesAreNoBodyValues",
     "<ReportHeader><ReportZone><InternalKey>hz</InternalKey><VH "
     "ID=\"a\">h</VH></ReportZone></ReportHeader>"
     "<ReportZone><InternalKey>z</InternalKey></ReportZone><PageBreak/>",
     {"print z", "break", "header "},
     {}},
};

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Grammar, ::testing::ValuesIn(kGrammarCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The group is read before any body zone, yet it prints only once the first zone arrives. Zone b
// follows on the same page and brings no second header.
TEST(ReportData, FirstHeaderPrintsBeforeTheFirstBodyZoneOnly) {
  ReadFile file;
  file.Read(
      "<ReportHeader><InternalKey>h</InternalKey></ReportHeader>"
      "<ReportZone><InternalKey>a</InternalKey></ReportZone><ReportZone><InternalKey>b</"
      "InternalKey></ReportZone>",
      true);
  EXPECT_EQ(file.generator.log, (Log{"header h", "print a", "print b"}));
}

// Four groups are read: h with zone one, h with two and three, g with four, and h with five. Only
// the last h and g may remain.
TEST(ReportData, SecondGroupOfOneNameReplacesTheFirst) {
  ReadFile file;
  file.Read(
      "<ReportHeader><InternalKey>h</InternalKey><ReportZone><InternalKey>one</InternalKey>"
      "<VH ID=\"a\">1</VH><VH ID=\"a\">2</VH><VH ID=\"n\" Num=\"D\" Rd=\"3\" "
      "LogF=\"Arial\">4.5</VH>"
      "</ReportZone></ReportHeader>"
      "<ReportHeader><InternalKey>h</InternalKey><ReportZone><InternalKey>two</InternalKey></"
      "ReportZone>"
      "<ReportZone><InternalKey>three</InternalKey></ReportZone></ReportHeader>"
      "<ReportHeader><InternalKey>g</InternalKey><ReportZone><InternalKey>four</InternalKey></"
      "ReportZone>"
      "</ReportHeader><ReportHeader><InternalKey>h</InternalKey><ReportZone><InternalKey>five</"
      "InternalKey>"
      "<VH ID=\"a\">x</VH><VH ID=\"n\" Num=\"D\" Rd=\"3\">4.5</VH></ReportZone></ReportHeader>");
  CHeaderData* h = file.reader.GetReportHeaderAt(u"h");
  ASSERT_NE(h, nullptr);
  // The active header is the group read last, not the first one read under another name.
  EXPECT_EQ(file.reader.GetActiveHeader(), h);
  EXPECT_TRUE(file.reader.GetHeaderChange());
  // Merging the groups would leave one, two, three and five here. A count of 1 shows that the
  // later group replaces the earlier one completely.
  ASSERT_EQ(h->GetReportZoneDataCount(), 1);
  CReportZoneData* zone = h->GetReportZoneData(u"five");
  ASSERT_NE(zone, nullptr);
  // The first h group also had a value for this key, "1". Reading "x" shows that nothing of the
  // replaced zone is left over.
  EXPECT_EQ(Utf8(zone->GetValueAt(u"a")), "x");
  ASSERT_NE(zone->GetDoubleAt(u"n"), nullptr);
  // The precision comes from Rd="3", so zones inside a group read their number attributes just as
  // body zones do.
  EXPECT_EQ(zone->GetDoubleAt(u"n")->GetPrecision(), 3);
  EXPECT_EQ(file.reader.GetKeyLogfont(u"n"), nullptr);  // group zones drop fonts
  ASSERT_NE(file.reader.GetReportHeaderAt(u"g"), nullptr);
  // Headers and footers are looked up apart from each other: the name h exists as a header but
  // finds no footer.
  EXPECT_EQ(file.reader.GetReportFooterAt(u"h"), nullptr);
  EXPECT_EQ(file.reader.GetActiveFooter(), nullptr);
  // Reading a header group prints nothing by itself. Without a first header or a page break, the
  // generator is not called at all.
  EXPECT_TRUE(file.generator.log.empty());
}

// The header, title and levels of the contents stay with the reader for the generator to fetch
// later. Only StartToc causes a call while the file is read.
TEST(ReportData, ContentsDefinitionIsKeptForTheGenerator) {
  ReadFile file;
  file.Read(
      "<TocHeader><InternalKey>th</InternalKey><ReportZone><InternalKey>kopf</InternalKey>"
      "<VH ID=\"PL.LVName\">LV</VH></ReportZone></TocHeader>"
      "<TocTitle><ReportZone><InternalKey>titel</InternalKey></ReportZone></TocTitle>"
      "<TocLevel><InternalKey>level1</InternalKey><VH ID=\"PL.TocChapterKey\">PL.OZ</VH>"
      "<VH ID=\"PL.TocChapterKey\">PL.Other</VH><VH "
      "ID=\"PL.TocTextKey\">PL.Kurztext</VH></TocLevel>"
      "<TocLevel><InternalKey>level2</InternalKey></TocLevel><StartToc>1</StartToc>");
  ASSERT_NE(file.reader.GetTocHeader(), nullptr);
  EXPECT_EQ(Utf8(file.reader.GetTocHeader()->GetInternalKey()), "th");
  ASSERT_NE(file.reader.GetTocHeader()->GetReportZoneData(u"kopf"), nullptr);
  EXPECT_EQ(Utf8(file.reader.GetTocHeader()->GetReportZoneData(u"kopf")->GetValueAt(u"PL.LVName")),
            "LV");
  ASSERT_NE(file.reader.GetTocTitle(), nullptr);
  // The title group has no InternalKey of its own. Its key reads as empty text, and its zone is
  // kept all the same.
  EXPECT_EQ(Utf8(file.reader.GetTocTitle()->GetInternalKey()), "");
  EXPECT_EQ(file.reader.GetTocTitle()->GetReportZoneDataCount(), 1);
  ASSERT_EQ(file.reader.GetTocLevelCount(), 2);
  CTocEntry* first = file.reader.GetTocLevelAt(0);
  EXPECT_EQ(Utf8(first->GetInternalKey()), "level1");
  ASSERT_NE(first->FindEntry(u"PL.TocChapterKey"), nullptr);
  // Within a level the first value of a key wins, as it does in a zone: PL.OZ stays although
  // PL.Other follows under the same ID.
  EXPECT_EQ(Utf8(first->FindEntry(u"PL.TocChapterKey")->GetValue()), "PL.OZ");
  // A key the level does not define gives null, so a caller has to check before reading the value.
  EXPECT_EQ(first->FindEntry(u"PL.TocPageNrKey"), nullptr);
  EXPECT_EQ(Utf8(file.reader.GetTocLevelAt(1)->GetInternalKey()), "level2");
  EXPECT_EQ(file.reader.GetTocLevelAt(7), file.reader.GetTocLevelAt(1));  // past the end: the last
  EXPECT_EQ(file.reader.GetStartToc(), 1);
  EXPECT_EQ(file.generator.log, (Log{"toc 1"}));
}

// Past the end the reader answers the last level, but with no levels at all there is no last one
// and it answers null. The header and the metadata are null too when the file has none.
TEST(ReportData, WithoutContentsLevelsThereIsNoLevel) {
  ReadFile file;
  file.Read("<Codepage>unicode</Codepage>");
  EXPECT_EQ(file.reader.GetTocLevelAt(0), nullptr);
  EXPECT_EQ(file.reader.GetTocHeader(), nullptr);
  EXPECT_EQ(file.reader.GetMetadata(), nullptr);
  EXPECT_EQ(Utf8(file.reader.GetCodepage()), "unicode");
  // The body gives no version; this 1 comes from the wrapper that PrintData puts around it.
  EXPECT_EQ(file.reader.GetVersionNr(), 1);
}

// The rule here is the opposite of the one for values. Key a prints its first value, x, but keeps
// the colour and font of its second element. These attributes are stored per key for the whole
// file, not per zone.
TEST(ReportData, LastColourFontAndPictureSizeOfAKeyWinForTheWholeFile) {
  ReadFile file;
  file.Read(
      "<ReportZone><InternalKey>z</InternalKey>"
      "<VH ID=\"a\" CRef=\"1,2,3\" LogF=\"Arial,10\" GW=\"1440\" GH=\"2880\">x</VH>"
      "<VH ID=\"a\" CRef=\"4,5,6\" LogF=\"Courier,12\" GS=\"1.25\">y</VH>"
      "<VH ID=\"b\" GW=\"100\" GH=\"0\" GS=\"0\">p</VH><VH ID=\"c\" GW=\"100\" "
      "GH=\"50\">q</VH></ReportZone>"
      "<ReportZone><InternalKey>z</InternalKey><VH ID=\"c\" CRef=\"\" "
      "LogF=\"\">r</VH></ReportZone>");
  EXPECT_EQ(Utf8(file.reader.GetKeyColorref(u"a")), "4,5,6");
  EXPECT_EQ(Utf8(file.reader.GetKeyLogfont(u"a")), "Courier,12");
  // The first element gave a full size of 1440 by 2880. The later scale replaces it, and the
  // leading @ tells a scale from a "width,height" pair.
  EXPECT_EQ(Utf8(file.reader.GetAdditionalDataAt(u"a")), "@1.25");
  EXPECT_EQ(file.reader.GetAdditionalDataAt(u"b"), nullptr);  // neither a full size nor a scale
  // Both sides are non-zero, so the pair is kept. The c in the second zone carries no size and
  // leaves the earlier one standing.
  EXPECT_EQ(Utf8(file.reader.GetAdditionalDataAt(u"c")), "100,50");
  // An empty CRef counts as absent and makes no entry.
  EXPECT_EQ(file.reader.GetKeyColorref(u"c"), nullptr);
  EXPECT_EQ(file.generator.log, (Log{"print z a=x b=p c=q", "print z c=r"}));
}

// German writes a decimal comma. A conversion that followed the locale would stop at the point and
// read 0.5 as 0.
TEST(ReportData, NumbersAndScalesAreReadWithAPointWhateverTheLocale) {
  orvoreport::test::TestLocale locale("de_DE.UTF-8");
  if (!locale.Installed()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  ReadFile file;
  file.Read(
      "<ReportZone><InternalKey>z</InternalKey><VH ID=\"a\" Num=\"D\" Rd=\"3\">1234.5</VH>"
      "<VH ID=\"p\" GS=\"0.5\">bild</VH></ReportZone>");
  // The expected text ends before the decimal sign, so it does not depend on how the locale writes
  // one. The scale below checks the fraction.
  EXPECT_EQ(file.generator.log, (Log{"print z a=1234/3"}));
  EXPECT_EQ(Utf8(file.reader.GetAdditionalDataAt(u"p")), "@0.5");
}

// Title, Keyword and KeyValuePair count only between the Metadata tags. The same elements placed
// before them must leave no trace.
TEST(ReportData, MetadataIsReadOnlyInsideMetadata) {
  ReadFile file;
  file.Read(
      "<Title>lost</Title><Keyword>lost</Keyword><KeyValuePair><Key>k</Key><Value>v</Value></"
      "KeyValuePair>"
      "<Metadata><Title>first</Title></Metadata>"
      "<Metadata><Title>T1</Title><Title>T2</Title><Author>A</Author><Subject>S</Subject>"
      "<Creator>C</Creator><Keyword>k1</Keyword><Keyword>k2</Keyword>"
      "<KeyValuePair><Key>Projekt</Key><Value>Halle</Value></KeyValuePair><Key>stray</Key></"
      "Metadata>");
  CMetadata* metadata = file.reader.GetMetadata();
  ASSERT_NE(metadata, nullptr);
  // The last Title wins, both over T1 in the same block and over "first" in the block before.
  EXPECT_EQ(Utf8(metadata->GetTitle()), "T2");
  EXPECT_EQ(Utf8(metadata->GetAuthor()), "A");
  EXPECT_EQ(Utf8(metadata->GetSubject()), "S");
  EXPECT_EQ(Utf8(metadata->GetCreator()), "C");
  // Keywords add up instead of replacing each other. The "lost" one outside the block is not among
  // the two.
  ASSERT_EQ(metadata->GetKeywordCount(), 2);
  EXPECT_EQ(Utf8(metadata->GetKeywordAt(1)), "k2");
  // The Key after the pair stands in no KeyValuePair and adds no entry.
  ASSERT_EQ(metadata->GetKeyValuePairCount(), 1);
  EXPECT_EQ(Utf8(metadata->GetValueAtKey(u"Projekt")), "Halle");
}

// A file the reader cannot take raises the message file's "IncorrectReportDataFile".
struct BadFile {
  const char* name;
  std::string bytes;  // empty: no file at all
};

class BadPrintData : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadPrintData, RaisesIncorrectReportDataFile) {
  // The expected number and German wording come from the message file, so the handler has to know
  // it before the reader raises anything.
  UseMessageFile();
  ReadFile file;
  std::u16string path = WriteDataFile("bad.prn", GetParam().bytes);
  // The helper always writes a file. For the missing case it is removed again, and the path is
  // extended to a name that was never written.
  if (GetParam().bytes.empty()) {
    std::filesystem::remove(Utf8(path.c_str()));
    path += u"-missing";
  }
  // The exception is caught by hand because its number, text and family are checked, which
  // EXPECT_THROW alone would not allow.
  try {
    file.reader.StartReportWithDataFile(path.c_str(), false);
    ADD_FAILURE() << "no exception";
  } catch (const CPFException& e) {
    EXPECT_EQ(e.GetErrorNr(), 4001);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever follows the first sentence may vary.
    EXPECT_EQ(Utf8(e.GetErrorMessage()).rfind("Die Druckdaten-Datei kann nicht gelesen werden.", 0),
              0u)
        << Utf8(e.GetErrorMessage());
    EXPECT_EQ(orvoreport::test::FamilyOf(e), u"PrintGeneratorException");
  }
}

// The root adds a level of its own: Nested(n) puts the innermost Foo at depth n + 1.
std::string Nested(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) open += "<Foo>", close += "</Foo>";
  return PrintData(open + close);
}

// The cut at 80 falls inside a tag. The declaration with its line break takes 39 characters, the
// root tag and the version element bring that to 75, and the last five are "<Repo".
// Nested(MaxNesting) goes one level past MaxNesting because of the root.
const BadFile kBadFiles[] = {
    {"Missing", ""},
    {"NotWellFormed",
     PrintData("<ReportZone><InternalKey>z</InternalKey></ReportZone").substr(0, 80)},
    {"UnclosedElement", "<ReportData><ReportZone><InternalKey>z</InternalKey>"},
    {"NotXml", "Kein XML"},
    {"NestedTooDeep", Nested(CReportData::MaxNesting)},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadPrintData, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// The root, ReportZone and InternalKey add three levels to the MaxNesting - 4 Foo elements, so the
// deepest element lies at MaxNesting - 1.
TEST(ReportData, DeepNestingWithinTheLimitIsRead) {
  ReadFile file;
  std::string open, close;
  for (int i = 0; i < CReportData::MaxNesting - 4; ++i) open += "<Foo>", close += "</Foo>";
  file.Read(open + "<ReportZone><InternalKey>z</InternalKey></ReportZone>" + close);
  EXPECT_EQ(file.generator.log, (Log{"print z"}));
}

// A zone goes to the generator as soon as its element ends, not after the whole file has been
// checked. The later error cannot take it back, so a caller must expect partial output.
TEST(ReportData, ZonesHandedOverBeforeAnErrorStayHandedOver) {
  UseMessageFile();
  ReadFile file;
  const std::u16string path = WriteDataFile(
      "cut.prn", "<ReportData><ReportZone><InternalKey>z</InternalKey></ReportZone><Report");
  EXPECT_THROW(file.reader.StartReportWithDataFile(path.c_str(), false), CPFException);
  EXPECT_EQ(file.generator.log, (Log{"print z"}));
}

// What the generator raises while a zone is handed over reaches the caller unchanged.
struct ThrowingGenerator : RecordingGenerator {
  // The number differs from the reader's own 4001, so an exception that was caught and replaced on
  // the way would be noticed.
  void PrintZoneXML(CNextZoneData&) override { throw CPFException(4711, u"Zone fehlt"); }
};

// ReadFile holds a plain RecordingGenerator by value, so the parts are set up by hand here, again
// with the generator first. Every zone must be known, or the reader would skip z and nothing would
// be thrown.
TEST(ReportData, GeneratorExceptionsPassUnchanged) {
  ThrowingGenerator generator;
  generator.KnowEveryZone();
  CReportData reader(&generator);
  const std::u16string path = WriteDataFile(
      "throw.prn", PrintData("<ReportZone><InternalKey>z</InternalKey></ReportZone>"));
  try {
    reader.StartReportWithDataFile(path.c_str(), false);
    ADD_FAILURE() << "no exception";
  } catch (const CPFException& e) {
    EXPECT_EQ(e.GetErrorNr(), 4711);
  }
}

// The print data that the bid printing writes reads without fault.
TEST(ReportData, BidPrintingOutputReads) {
  // Counts the files read, so that a folder without print data fails the test instead of passing
  // with no checks made.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PRINT_DATA_GOLDEN)) {
    if (entry.path().extension() != ".prn") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    // Each file gets a new reader and log, so no headers, keys or calls carry over from the one
    // before.
    ReadFile file;
    EXPECT_NO_THROW(
        file.reader.StartReportWithDataFile(Utf16(entry.path().string()).c_str(), true));
    EXPECT_FALSE(file.generator.log.empty());
    // The zone name follows "print " directly. Two blanks in a row mean that a zone with values
    // was handed over without a name.
    for (const std::string& call : file.generator.log)
      EXPECT_NE(call.rfind("print  ", 0), 0u) << call;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace orvogenerator::test
