// The print data of priced bills: zones, value holders and their order, read back from the
// written file with a parser the builder does not share.
#include "app/core/LVPCallback.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/core/Application.h"
#include "app/core/LVPrintKeys.h"
#include "app/core/ModelAccess.h"
#include "app/core/NumberTexts.h"
#include "app/core/tests/CoreTestSupport.h"
#include "app/core/tests/PrintDataReader.h"
#include "gaeb/model/GAEB_Object.h"
#include "gaeb/model/GAEB_Root.h"
#include "gaeb/xml/GXML_TextConverter.h"
#include "platform/codepage.h"
#include "platform/locale.h"

namespace {

// The switches of one Print run, with the defaults the tests start from, so a case sets just the
// values it is about. Nearly all go to the LVPCallback constructor by position. The neighbouring
// parameters are all bool, so a swapped pair would compile without a word; keep the order in Print
// in step with the constructor.
struct CallbackOptions {
  bool longText = false;  // long texts need the text converter; most cases look at other values
  bool shortText = true;
  bool prices = true;
  bool signature = true;
  bool items = true;
  bool summary = true;
  bool pageBreakPerCategory = false;
  bool shortOz = false;
  // Used twice in Print: handed to the builder and also the condition for calling WriteTitlePage.
  bool projectPage = true;
  bool preambleTexts = true;
  // Not a constructor argument: Print reads it to decide on WriteContents. With it off, TocHeader,
  // TocLevel and StartToc are absent from the outline, which keeps the expected text of a layout
  // test short.
  bool contents = true;
  bool filterPriceShares = false;
  bool filterSubcontractor = false;
};

// Stands in for a progress display and keeps each reported position in call order, so a test can
// check both the values and how often the builder reports. The arguments of SetRange are ignored.
class RecordingProgress : public GAEB_Progress {
 public:
  int SetRange(int, int) override { return 100; }
  int SetPos(int position) override {
    positions.push_back(position);
    return 1;
  }
  std::vector<int> positions;
};

// What a run leaves behind: both files as parsed back from disk, and the builder's own verdict on
// unreadable fragments, taken before writing. The path is kept for tests that must see the raw
// text, since parsing has already resolved the character references.
struct PrintRun {
  PrintData list;
  PrintData titlePage;
  bool unreadable = false;
  std::string listPath;
};

// One folder per test name, so different tests do not overwrite each other's files. Several Print
// calls within one test do share it: the later run replaces the files, while the PrintData of the
// earlier one is already in memory. Needs a running test, as current_test_info() is null outside
// one.
std::string TempFolder() {
  const std::string folder = std::filesystem::temp_directory_path().string() + "/lvp-" +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::create_directories(folder);
  return folder;
}

// Gives a work tree its root name and the two leading elements, which is why the expected outlines
// start with "VersionNr Codepage". Print calls it for both trees before the first zone is written;
// later, these elements would no longer stand in front.
void NameWorkTree(GXML_GAEB& tree) {
  tree.SetNamespace(2, GAEB_String(u""));
  tree.SetName(u"ReportData");
  tree.ParseInnerXml(u"<VersionNr>1</VersionNr><Codepage>unicode</Codepage>");
}

// One print run as the print job drives the builder: count, title page, contents, walk,
// summary, closing zones, both trees written.
PrintRun Print(GXML_GAEB* root, const CallbackOptions& o, GAEB_Progress* progress = nullptr,
               LVPFontSource* fonts = nullptr) {
  PrintRun run;
  // A missing bill yields an empty run instead of a crash, so a test has to assert its root itself
  // to get a clear message.
  if (!root) return run;
  // The categories are counted in a walk of their own, because the builder takes the total in its
  // constructor and needs it to turn finished categories into a percentage.
  CountLVBereich counter;
  root->Walk(&counter);
  LVPCallback builder(o.longText, o.shortText, o.prices, o.signature, u"Angebot A&B", o.items, o.summary,
                      o.pageBreakPerCategory, o.shortOz, o.projectPage, o.preambleTexts, progress, counter.count,
                      o.filterPriceShares, o.filterSubcontractor);
  // Set before the walk, since that is when fonts are asked for. Null is allowed: GetFontInfo then
  // answers with an empty name and size 0.
  builder.printGenerator = fonts;
  NameWorkTree(builder.MainTree());
  NameWorkTree(builder.TitleTree());
  if (o.projectPage) builder.WriteTitlePage(root);
  if (o.contents) builder.WriteContents(root);
  root->Walk(&builder);
  // Has to come after the walk and before the closing zones, so that the totals stand ahead of the
  // closing text and the signature line even when the bill ends with an item.
  builder.WriteSummaryOnce(root, builder.title);
  builder.WriteClosingZones(root);
  run.unreadable = builder.HasUnreadableFragment();
  const std::string folder = TempFolder();
  run.listPath = folder + "/tendiro.prn";
  const std::string titlePath = folder + "/tendiroD.prn";
  // EXPECT rather than ASSERT here and below: the ASSERT macros return without a value and so do
  // not compile in a function that returns a PrintRun. A failed write is recorded and the run goes
  // on to the reader.
  EXPECT_TRUE(builder.MainTree().WriteFile(platform::FromUtf8(run.listPath).c_str()));
  EXPECT_TRUE(builder.TitleTree().WriteFile(platform::FromUtf8(titlePath).c_str()));
  run.list = ReadPrintData(run.listPath);
  run.titlePage = ReadPrintData(titlePath);
  EXPECT_TRUE(run.list.ok) << run.list.error;
  EXPECT_TRUE(run.titlePage.ok) << run.titlePage.error;
  return run;
}

// The position zone whose "PL.OZ" is that text.
const PrintElement* ZoneOfOz(const PrintData& data, const std::string& oz) {
  // The first match in file order wins, and null means there is none. The pointer leads into the
  // given data, so the PrintRun must outlive it. The text must match exactly, including the
  // padding blanks, as in "1.  10.A".
  for (const PrintElement* zone : data.Zones("position"))
    if (zone->Value("PL.OZ") == oz) return zone;
  return nullptr;
}

// Blanks stand between the numbers and not at the ends, so {33, 66, 100} becomes "33 66 100" and
// an empty vector becomes an empty text.
std::string Joined(const std::vector<int>& values) {
  std::string out;
  for (int value : values) out += (out.empty() ? "" : " ") + std::to_string(value);
  return out;
}

// A bill of `top` top-level categories with `sub` sub-categories each, one item in every
// category without sub-categories.
std::string Categories(int top, int sub) {
  std::string body;
  // Numbering starts at 1 on each level, so sub-categories of different parents share their own
  // part and differ in the full number. Categories(3, 2) gives 3 + 3 * 2 = 9 categories with 6
  // items; Categories(3, 0) gives 3 categories with 3 items.
  for (int t = 1; t <= top; ++t) {
    body += "<BoQCtgy RNoPart=\"" + std::to_string(t) + "\"><BoQBody>";
    for (int s = 1; s <= sub; ++s)
      body += "<BoQCtgy RNoPart=\"" + std::to_string(s) +
              "\"><BoQBody><Itemlist><Item RNoPart=\"1\"/></Itemlist></BoQBody></BoQCtgy>";
    if (sub == 0) body += "<Itemlist><Item RNoPart=\"1\"/></Itemlist>";
    body += "</BoQBody></BoQCtgy>";
  }
  return body;
}

}  // namespace

// ---------------------------------------------------------------- value formats

TEST(LVPCallbackFormats, DatesTimesAndStandardNumbers) {
  // The three formatters share one signature, so a function pointer lets them share one table.
  // Missing date and time parts come out as zeros and short ones are padded: "2010-3" has no day
  // and gives "00.03.2010". A standard number is cut into groups of 2 and 3 digits, a slash, 3
  // digits and then pairs. The slash is there even when the second group is short, as "0123"
  // shows.
  struct Case {
    std::u16string (*format)(const std::u16string&);
    std::u16string input;
    std::string expected;
  } cases[] = {
      {FormatDateText, u"2010-03-05", "05.03.2010"},
      {FormatDateText, u"", "00.00.0000"},
      {FormatDateText, u"2010-3", "00.03.2010"},
      {FormatTimeText, u"14:30:00", "14:30"},
      {FormatTimeText, u"7:05", "07:05"},
      {FormatTimeText, u"", "00:00"},
      {FormatStlNo, u"01234567890123456", "Stl-Nr 01 234 / 567 89 01 23 45 6"},
      {FormatStlNo, u"0123", "Stl-Nr 01 23 /"},
      {FormatStlNo, u"012345678", "Stl-Nr 01 234 / 567 8"},
      {FormatStlNo, u"", "Stl-Nr"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.format(c.input)), c.expected) << Utf8(c.input);
}

TEST(LVPCallbackFormats, UnitPriceDecimalsAndHoursUnderGermanSeparators) {
  // The separators are set by hand so that the results do not hang on the language settings of the
  // machine running the test.
  platform::SetLocaleSeparators({u',', u'.'});
  // Two decimals are the minimum, and a third one raises the count to 3, where it stops: "12,3449"
  // gives 3, not 4. The rows with a point show that it is read as a decimal mark too, although the
  // comma is the one set above; "12.125" would otherwise have no decimals at all.
  struct Case {
    std::u16string price;
    std::string rd;
  } cases[] = {{u"12,34", "2"}, {u"12,345", "3"}, {u"12,3449", "3"}, {u"12.5", "2"}, {u"12.125", "3"}, {u"", "2"}};
  for (const Case& c : cases) EXPECT_EQ(Utf8(UnitPriceDecimals(c.price)), c.rd) << Utf8(c.price);

  // The unit label decides how TimeQu is read. In minutes, 30 / 60 = 0,50 hours per unit, times
  // the quantity 4 gives 2,00. In hours, 1.5 is taken as it stands and 4 * 1.5 gives 6,00. The
  // results use the decimal comma set above.
  struct HoursCase {
    std::string unit;
    std::string timeQu;
    std::string expected;
  } hours[] = {
      {"<LblTime>minuten</LblTime>", "30", "<VH ID=\"PL.StdEinheit\">0,50</VH><VH ID=\"PL.Stunden\">2,00</VH>"},
      {"<LblTime>Stunden</LblTime>", "1.5", "<VH ID=\"PL.StdEinheit\">1,50</VH><VH ID=\"PL.Stunden\">6,00</VH>"},
      {"", "30", ""},  // without a time unit the bid has no time values
  };
  for (const HoursCase& c : hours) {
    auto root = BoQDocument(
        "<Itemlist><Item ID=\"I\" RNoPart=\"1\"><Qty>4</Qty><TimeQu>" + c.timeQu + "</TimeQu></Item></Itemlist>", c.unit);
    ASSERT_TRUE(root);
    EXPECT_EQ(Utf8(MakeHoursVHs(root->FindById(u"I"))), c.expected) << c.unit;
  }
  // Takes back the setting from the top of the test, so that later tests in the same process do
  // not run under it.
  platform::ReloadLocaleSeparators();
}

TEST(LVPCallbackFormats, ValueTextsAreEscapedAndKeepOnlyXmlCharacters) {
  // Five characters become hexadecimal references: ampersand, both angle brackets and both quote
  // marks. Whatever XML 1.0 does not allow is dropped without a replacement: control characters
  // other than tab, CR and LF, lone surrogates, U+FFFE and U+FFFF. The zero character is appended
  // separately because a plain literal would end at it when converted to a string.
  struct Case {
    std::u16string text;
    std::u16string expected;
  } cases[] = {
      {u"A&B <1>", u"A&#x26;B &#x3c;1&#x3e;"},
      {u"\"it's\"", u"&#x22;it&#x27;s&#x22;"},
      {std::u16string(u"a\u0001b\u001fc") + char16_t(0), u"abc"},
      {u"tab\tcr\rlf\n", u"tab\tcr\rlf\n"},
      {std::u16string(u"x") + char16_t(0xD800) + u"y", u"xy"},  // lone high surrogate
      {std::u16string(u"x") + char16_t(0xDC00) + u"y", u"xy"},  // lone low surrogate
      {u"\U0001F600", u"\U0001F600"},                           // a pair stays
      {u"a\uFFFEb\uFFFF", u"ab"},
      {u"Grüße", u"Grüße"},
  };
  // The label is the expected text, because some inputs hold lone surrogates, which have no valid
  // UTF-8 form.
  for (const Case& c : cases) EXPECT_EQ(PrintValueText(c.text), c.expected) << Utf8(c.expected);
}

// ---------------------------------------------------------------- counting and progress

TEST(LVPCallback, CountsCategoriesAndReportsProgressPerCategory) {
  auto nested = BoQDocument(Categories(3, 2));
  ASSERT_TRUE(nested);
  CountLVBereich counter;
  nested->Walk(&counter);
  // Categories of both levels count: 3 at the top plus 3 * 2 below them.
  EXPECT_EQ(counter.count, 9);

  auto flat = BoQDocument(Categories(3, 0));
  RecordingProgress progress;
  const PrintRun run = Print(flat.get(), CallbackOptions{}, &progress);
  // One report per finished category, as a whole percentage rounded down: 1 of 3 is 33, 2 of 3 is
  // 66, 3 of 3 is 100.
  EXPECT_EQ(Joined(progress.positions), "33 66 100");
  EXPECT_EQ(run.list.Zones("hierarchie1").size(), 3u);
}

// ---------------------------------------------------------------- categories

TEST(LVPCallback, CategoryLevelsOneToFiveAndASixth) {
  std::string body = "<Itemlist><Item RNoPart=\"1\"/></Itemlist>";
  // Built from the inside out: each pass wraps the body so far, so the loop runs downwards to make
  // level 1 the outermost category and leave the single item inside level 6.
  for (int level = 6; level >= 1; --level)
    body = "<BoQCtgy RNoPart=\"" + std::to_string(level) + "\"><LblTx><p>Stufe " + std::to_string(level) +
           "</p></LblTx><BoQBody>" + body + "</BoQBody></BoQCtgy>";
  auto root = BoQDocument(body);
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  // Categories open from the outside in and close from the inside out. Levels 1 to 5 have numbered
  // zones, while the sixth falls back to the plain "hierarchie" and "summenzeile", so the
  // unnumbered sum line is the first to appear after the item.
  EXPECT_EQ(run.list.Outline(),
            "VersionNr Codepage TocHeader TocLevel StartToc header:lvKopf lvKopf hierarchie1 hierarchie2 hierarchie3 "
            "hierarchie4 hierarchie5 hierarchie position summenzeile summenzeile5 summenzeile4 summenzeile3 "
            "summenzeile2 summenzeile1 header:zusammenstellungKopf break zusammenstellungTitel zusammenstellungBeginn1 "
            "zusammenstellungEnde_LV summe schlusstextKurz unterschriftzeile");
  for (int level = 1; level <= 5; ++level) {
    const auto zones = run.list.Zones("hierarchie" + std::to_string(level));
    ASSERT_EQ(zones.size(), 1u);
    // The contents level is one more than the category level: level 1 carries "2" and level 5
    // carries "6".
    const std::string toc = std::to_string(level + 1);
    EXPECT_EQ(zones[0]->Holder("PL.OZ")->attributes.at("Toc"), toc);
    EXPECT_EQ(zones[0]->Holder("PL.Kurztext")->attributes.at("Toc"), toc);
    EXPECT_EQ(zones[0]->Value("PL.Kurztext"), "Stufe " + std::to_string(level));
  }
  const auto sixth = run.list.Zones("hierarchie");
  ASSERT_EQ(sixth.size(), 1u);
  // Looked up with count, because the attribute is expected to be missing here and at would throw.
  // Categories below the fifth level carry no contents mark.
  EXPECT_EQ(sixth[0]->Holder("PL.OZ")->attributes.count("Toc"), 0u);
  EXPECT_EQ(sixth[0]->Holder("PL.Kurztext")->attributes.count("Toc"), 0u);
}

TEST(LVPCallback, PageBreakPerCategoryComesBetweenFinishedCategories) {
  auto root = BoQDocument(Categories(2, 0));
  CallbackOptions options;
  options.pageBreakPerCategory = true;
  options.contents = false;
  const PrintRun run = Print(root.get(), options);
  // Two categories give one break between them and none after the last. The second break in the
  // text belongs to the summary and follows its header.
  EXPECT_EQ(run.list.Outline(),
            "VersionNr Codepage header:lvKopf lvKopf hierarchie1 position summenzeile1 break hierarchie1 position "
            "summenzeile1 header:zusammenstellungKopf break zusammenstellungTitel zusammenstellungBeginn1 "
            "zusammenstellungEnde_LV summe schlusstextKurz unterschriftzeile");
}

// ---------------------------------------------------------------- items and markup items

TEST(LVPCallback, ItemZonesOfEveryKind) {
  auto root = ReadFixture("print/item-kinds.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  // One row is one value holder of one zone. The index n tells holders with the same ID apart, as
  // for the two PL.ZSum of "1. 110": first the base of 1000.00, then the markup of 5 percent on
  // it, 50.000000. The reader gives "-" for a holder the zone does not have, and an empty text for
  // one that is present but empty, so the two must not be mixed up in the expected values.
  struct Case {
    std::string oz;
    std::string id;
    int n;
    std::string value;
  } cases[] = {
      {"1.  10.A", "PL.grundposition", 0, "2"},
      {"1.  10.A", "PL.GPos", 0, "2"},
      {"1.  10.A", "PL.StlNr", 0, "Stl-Nr 01 234 / 567 89 01 23 45 6"},
      {"1.  10.A", "PL.TlkNr", 0, "7.1"},
      {"1.  10.A", "PL.Kurztext", 0, "A&B <1>"},
      {"1.  10.A", "PL.BezEPAnt6", 0, "Fracht"},
      {"1.  10.A", "PL.EPAnt1", 0, "10.500000"},
      {"1.  10.A", "PL.EPAnt6", 0, "0.000000"},
      {"1.  10.A", "PL.EPAnt7", 0, "-"},
      {"1.  10.A", "PL.EP", 0, "12.5"},
      {"1.  10.A", "PL.GB", 0, "50.00"},
      {"1.  10.A", "PL.KgrNr", 0, "310"},
      {"1.  10.A", "PL.TxtKgrNr", 0, "Kostengruppen"},
      {"1.  20", "PL.GPosZ", 0, "1"},
      {"1.  20", "PL.nurEP", 0, "1"},
      {"1.  20", "PL.GB", 0, "-"},
      {"1.  30", "PL.alternativposition", 0, "1 zu 2"},
      {"1.  30", "PL.WPos", 0, "1"},
      {"1.  30", "PL.WGPos", 0, "2"},
      {"1.  30", "PL.WPosB", 0, "1"},
      {"1.  30", "PL.GB", 0, "11.00"},
      {"1.  40", "PL.alternativposition", 0, "3 zu 2"},
      {"1.  40", "PL.WPosB", 0, "-"},
      {"1.  40", "PL.nurEP", 0, "1"},
      {"1.  50", "PL.bedarfsposition", 0, "mit GB"},
      {"1.  50", "PL.BPosMGB", 0, "1"},
      {"1.  50", "PL.NUKennz", 0, "1"},
      {"1.  50", "PL.GB", 0, "13.00"},
      {"1.  60", "PL.bedarfsposition", 0, "ohne GB"},
      {"1.  60", "PL.BPosOGB", 0, "1"},
      {"1.  60", "PL.nurEP", 0, "1"},
      {"1.  70", "PL.PosEntf", 0, "1"},
      {"1.  70", "PL.nurEP", 0, "1"},
      {"1.  80", "PL.EP", 0, "Enthalten"},
      {"1.  80", "PL.EFB2", 0, "16.125"},
      {"1.  90", "PL.BzgOZ", 0, "1.  10.A"},
      {"1.  90", "PL.Frm_Flag", 0, "1"},
      {"1.  90", "PL.NlProz", 0, "3"},
      {"1.  90", "PL.MitNl", 0, "1"},
      {"1. 100", "PL.ZuschlagY", 0, "1"},
      {"1. 100", "PL.ZOZListe", 0, "1.  10.A"},
      {"1. 110", "PL.ZuschlagA", 0, "1"},
      {"1. 110", "PL.ZOZListe", 0, "1.  90,1.  80,1.  70,1.  60,1.  50,1.  40,1.  30,1.  20,1.  10.A"},
      {"1. 110", "PL.ZSum", 0, "1000.00"},
      {"1. 110", "PL.ZProz", 0, "5"},
      {"1. 110", "PL.ZSum", 1, "50.000000"},
      {"1. 110", "PL.WEKurs", 0, "EUR"},
      {"1. 120", "PL.ZuschlagP", 0, "1"},
      {"1. 120", "PL.ZOZListe", 0, "1.  30,OZ:nicht gefunden!"},
      // A base markup item keeps its total unless it is rejected, as in the sums.
      {"1. 130", "PL.grundposition", 0, "3"},
      {"1. 130", "PL.MitGB", 0, "1"},
      {"1. 130", "PL.GB", 0, "2.00"},
      {"1. 130", "PL.OhneGB", 0, "-"},
      {"1. 140", "PL.OhneGB", 0, "1"},
      {"1. 140", "PL.nurEP", 0, "1"},
      {"1. 140", "PL.GPosZ", 0, "-"},
      {"1. 150", "PL.alternativposition", 0, "2 zu 0"},
      {"1. 150", "PL.WGPos", 0, ""},
      {"1. 150", "PL.OhneGB", 0, "1"},
  };
  // A missing zone ends the test, as the next line would follow a null pointer. A wrong value is
  // just recorded, so one run shows all differing rows up to there.
  for (const Case& c : cases) {
    const PrintElement* zone = ZoneOfOz(run.list, c.oz);
    ASSERT_NE(zone, nullptr) << c.oz;
    EXPECT_EQ(zone->Value(c.id, c.n), c.value) << c.oz << " " << c.id;
  }
  // The order of the first item's value holders, then its two sub-descriptions.
  EXPECT_EQ(ZoneOfOz(run.list, "1.  10.A")->Ids(),
            "PL.OZ PL.grundposition PL.GPos PL.NUKennz PL.TlkNr PL.StlNr PL.Kurztext PL.StdEinheit PL.Stunden "
            "PL.BezEPAnt1 PL.BezEPAnt2 PL.BezEPAnt3 PL.BezEPAnt4 PL.BezEPAnt5 PL.BezEPAnt6 PL.EPAnt1 PL.EPAnt2 "
            "PL.EPAnt3 PL.EPAnt4 PL.EPAnt5 PL.EPAnt6 PL.Menge PL.ME PL.EP PL.EFB2 PL.OhneNl PL.GB PL.KgrNr PL.TxtKgrNr");
  // Sub-descriptions have no PL.OZ and so cannot be found by ZoneOfOz. They are taken by index
  // instead, relying on their standing directly behind the first item; the size check guards the
  // indexes.
  const auto positions = run.list.Zones("position");
  ASSERT_GE(positions.size(), 3u);
  EXPECT_EQ(positions[1]->Ids(), "PL.UB PL.UbNr PL.Kurztext PL.UBEP PL.Menge PL.ME");
  EXPECT_EQ(positions[1]->Value("PL.Menge"), "2.000");
  EXPECT_EQ(positions[2]->Ids(), "PL.UB PL.UbNr");
  // Rd follows the unit price's third decimal.
  EXPECT_EQ(ZoneOfOz(run.list, "1.  10.A")->Holder("PL.EP")->attributes.at("Rd"), "2");
  EXPECT_EQ(ZoneOfOz(run.list, "1.  90")->Holder("PL.EP")->attributes.at("Rd"), "3");
  EXPECT_EQ(ZoneOfOz(run.list, "1.  10.A")->Holder("PL.EPAnt2")->attributes.at("Rd"), "3");
}

TEST(LVPCallback, NoBreakSpaceStandsForAMissingGroup) {
  // A category and an item keep their serial number under different element names, ALNBSerNo and
  // ALNSerNo. Here each has the number 0 and no group number beside it, the case in which the
  // group's text has nothing to show.
  auto root = BoQDocument(
      "<BoQCtgy RNoPart=\"1\"><ALNBSerNo>0</ALNBSerNo><BoQBody><Itemlist>"
      "<Item RNoPart=\"1\"><ALNSerNo>0</ALNSerNo></Item>"
      "<MarkupItem RNoPart=\"2\"><ALNSerNo>0</ALNSerNo></MarkupItem></Itemlist></BoQBody></BoQCtgy>");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  // U+00A0 written as its two UTF-8 bytes, because the parsed values are compared as UTF-8.
  const std::string nbsp = "\xc2\xa0";
  ASSERT_EQ(run.list.Zones("hierarchie1").size(), 1u);
  EXPECT_EQ(run.list.Zones("hierarchie1")[0]->Value("PL.grundposition"), nbsp);
  const auto positions = run.list.Zones("position");
  ASSERT_EQ(positions.size(), 2u);
  EXPECT_EQ(positions[0]->Value("PL.grundposition"), nbsp);
  EXPECT_EQ(positions[0]->Value("PL.GPos"), nbsp);
  EXPECT_EQ(positions[1]->Value("PL.grundposition"), "");  // a markup item leaves it empty
}

TEST(LVPCallback, PricesOffGiveTwelveFullStops) {
  auto root = ReadFixture("print/item-kinds.x84");
  ASSERT_TRUE(root);
  CallbackOptions options;
  options.prices = false;
  const PrintRun run = Print(root.get(), options);
  // The placeholder takes the place of amounts and percentages, leaving room to fill them in by
  // hand. Since it is not a number, the Num attribute has to go with the price. Quantities,
  // labels, flags and the currency stay as they are, which the checks below hold apart from the
  // prices.
  const std::string dots = "............";
  const PrintElement* item = ZoneOfOz(run.list, "1.  10.A");
  ASSERT_NE(item, nullptr);
  for (const char* id : {"PL.EP", "PL.EFB2", "PL.GB", "PL.EPAnt1", "PL.EPAnt6"}) {
    EXPECT_EQ(item->Value(id), dots) << id;
    EXPECT_EQ(item->Holder(id)->attributes.count("Num"), 0u) << id;
  }
  EXPECT_EQ(item->Value("PL.Menge"), "4.000");
  EXPECT_EQ(item->Value("PL.BezEPAnt1"), "Lohn");
  EXPECT_EQ(ZoneOfOz(run.list, "1.  90")->Value("PL.NlProz"), dots);
  EXPECT_EQ(ZoneOfOz(run.list, "1.  90")->Value("PL.NlProz_Flag"), "1");
  const PrintElement* markup = ZoneOfOz(run.list, "1. 110");
  EXPECT_EQ(markup->Value("PL.ZSum", 0), dots);
  EXPECT_EQ(markup->Value("PL.ZSum", 1), dots);
  EXPECT_EQ(markup->Value("PL.ZProz"), dots);
  EXPECT_EQ(markup->Value("PL.WEKurs"), "EUR");
  // The zone consists of totals, so without prices it is left out altogether instead of being
  // filled with dots.
  EXPECT_TRUE(run.list.Zones("summe").empty());
}

TEST(LVPCallback, FiltersPickTheirItems) {
  auto root = ReadFixture("print/item-kinds.x84");
  ASSERT_TRUE(root);
  // Each filter is tried alone on the same bill. The subcontractor filter leaves "1.  50", the
  // item whose PL.NUKennz is 1 in the test of the item kinds.
  struct Case {
    bool priceShares;
    bool subcontractor;
    std::string positions;
  } cases[] = {
      {true, false, "1.  10.A - -"},  // the item with price shares and its sub-descriptions
      {false, true, "1.  50"},
  };
  for (const Case& c : cases) {
    CallbackOptions options;
    options.filterPriceShares = c.priceShares;
    options.filterSubcontractor = c.subcontractor;
    const PrintRun run = Print(root.get(), options);
    std::string positions;
    // The zones are joined in file order, and one without PL.OZ adds "-". That makes "1.  10.A -
    // -" an item followed by its two sub-descriptions, so the text shows that they stay with their
    // item.
    for (const PrintElement* zone : run.list.Zones("position"))
      positions += (positions.empty() ? "" : " ") + zone->Value("PL.OZ");
    EXPECT_EQ(positions, c.positions);
  }
}

TEST(LVPCallback, ShortOzTakesTheLinesOwnPart) {
  auto root = ReadFixture("print/item-kinds.x84");
  ASSERT_TRUE(root);
  CallbackOptions options;
  // In the short form the own part is filled up with zeros, "0010.A", where the full number pads
  // with blanks, "1.  10.A". The list of a markup item follows the short form too, unlike the
  // reference in PL.BzgOZ. The ten characters compared at the end are its first two entries with
  // their commas.
  options.shortOz = true;
  const PrintRun run = Print(root.get(), options);
  EXPECT_EQ(run.list.Zones("hierarchie1")[0]->Value("PL.OZ"), "01");
  EXPECT_NE(ZoneOfOz(run.list, "0010.A"), nullptr);
  const PrintElement* referring = ZoneOfOz(run.list, "0090");
  ASSERT_NE(referring, nullptr);
  EXPECT_EQ(referring->Value("PL.BzgOZ"), "1.  10.A");  // a reference always names the full OZ
  EXPECT_EQ(ZoneOfOz(run.list, "0110")->Value("PL.ZOZListe").substr(0, 10), "0090,0080,");
}

// ---------------------------------------------------------------- texts, summary, title page

TEST(LVPCallback, TextsCategoriesAndTotalsMatchTheGoldenFiles) {
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  const std::pair<const PrintData*, std::string> files[] = {
      {&run.list, "texts-categories-and-totals.prn"}, {&run.titlePage, "texts-categories-and-totalsD.prn"}};
  // Both files are compared as canonical element lines rather than byte by byte, and the golden
  // files go through the same reader as the written ones.
  for (const auto& [data, golden] : files) {
    const PrintData expected = ReadPrintData(CoreData("print/" + golden));
    ASSERT_TRUE(expected.ok) << expected.error;
    const auto want = CanonicalLines(expected.root);
    const auto got = CanonicalLines(data->root);
    // Runs to the longer of the two lists, so a missing or surplus tail is also noticed and shows
    // up as "(end)". The assertion stops at the first difference, because after one inserted line
    // all later ones would be shifted.
    for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
      const std::string w = i < want.size() ? want[i] : "(end)";
      const std::string g = i < got.size() ? got[i] : "(end)";
      ASSERT_EQ(g, w) << golden << ", element line " << i + 1;
    }
  }
}

TEST(LVPCallback, SummaryTotalsAndTextElements) {
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  const auto end = run.list.Zones("zusammenstellungEnde_LV");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]->Ids(),
            "PL.Kurztext PL.Summe PL.NlProz PL.NlProz_Flag PL.NlAbs PL.SumNl PL.Mwst PL.MwstAbs PL.BruttoBetrag");
  // The figures hang together: 980 remains after the discount of 20, 186.20 is 19 percent of 980,
  // and 980 + 186.20 = 1166.20.
  EXPECT_EQ(end[0]->Value("PL.NlAbs"), "20.000000");
  EXPECT_EQ(end[0]->Value("PL.MwstAbs"), "186.200000");
  EXPECT_EQ(end[0]->Value("PL.BruttoBetrag"), "1166.200000");
  const auto sum = run.list.Zones("summe");
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(sum[0]->Value("PL.LVSumNl"), "980");
  EXPECT_EQ(sum[0]->Value("PL.LVSumBrutto"), "1166.200000");
  // The deselected category has no line; the rejected base category has no sum.
  const auto lines = run.list.Zones("zusammenstellungZeile_1");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2]->Value("PL.OZ"), "4");
  EXPECT_EQ(lines[2]->Value("PL.Summe"), "-");
  // As many category zones in the list as lines in the summary: the deselected category is missing
  // from both.
  EXPECT_EQ(run.list.Zones("hierarchie1").size(), 3u);
  // One header per kind of text element; the summary stands before the first trailing text.
  const std::string outline = run.list.Outline();
  const size_t preamble = outline.find("header:textelementKopf textelementKopf textelement header:lvKopf break");
  EXPECT_NE(preamble, std::string::npos);
  const size_t trailer = outline.find("summe header:textelementKopf textelement textelement schlusstextKurz");
  EXPECT_NE(trailer, std::string::npos);
  // Searching from one character past the first header finds the next one. It must be the one in
  // the trailing part, whose match begins with "summe ", six characters before the header. An
  // extra header anywhere between the two would be found earlier and fail the test.
  EXPECT_EQ(outline.find("header:textelementKopf", preamble + 1), trailer + 6);
}

TEST(LVPCallback, TitlePageFigures) {
  // The first row is plain: 19 percent of 1000.00 is 190. The second covers rounding: 0.005
  // without tax becomes a gross of 0.01, so the half cent goes up to a full cent, although the
  // text is written with six decimals.
  struct Case {
    std::string totals;
    std::string tax;
    std::string gross;
  } cases[] = {
      {"<Totals><Total>1000.00</Total><VAT>19</VAT></Totals>", "190.000000", "1190.000000"},
      {"<Totals><Total>0.005</Total><VAT>0</VAT></Totals>", "0.000000", "0.010000"},
  };
  for (const Case& c : cases) {
    auto root = BoQDocument("", c.totals);
    ASSERT_TRUE(root);
    const PrintRun run = Print(root.get(), CallbackOptions{});
    const auto sum = run.titlePage.Zones("DeckblattSum");
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(sum[0]->Value("PL.MwstAbs"), c.tax);
    EXPECT_EQ(sum[0]->Value("PL.LVSumBrutto"), c.gross);
  }
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  const auto cover = run.titlePage.Zones("Deckblatt");
  ASSERT_EQ(cover.size(), 1u);
  EXPECT_EQ(cover[0]->Value("PL.ListenBez1"), "Angebot A&B");
  EXPECT_EQ(cover[0]->Value("PL.PrjName"), "Halle <Nord>");
  EXPECT_EQ(cover[0]->Value("PL.PrjBez"), "P-7  ");  // the cover keeps trailing blanks
  EXPECT_EQ(cover[0]->Value("PL.VergArt"), "Offenes Verfahren");
  EXPECT_EQ(cover[0]->Value("PL.ErDatum"), "05.03.2010");
  EXPECT_EQ(cover[0]->Value("PL.ErUhrzeit"), "14:30");
  // The form of a date that is not there, the same text FormatDateText gives for an empty input.
  EXPECT_EQ(cover[0]->Value("PL.ZusEnde"), "00.00.0000");
  // The project data is repeated in the list's page headers, so each header that has content is
  // checked. The count below keeps the loop honest: with no header at all, its expectations would
  // never run.
  int headers = 0;
  for (const PrintElement& child : run.list.root.children)
    if (child.name == "ReportHeader" && !child.children.empty()) {
      EXPECT_EQ(child.children[0].Value("PL.PrjBez"), "P-7") << child.children[0].Key();  // trimmed in lists
      EXPECT_EQ(child.children[0].Value("PL.PrjName"), "Halle <Nord>");
      ++headers;
    }
  EXPECT_EQ(headers, 4);
  EXPECT_EQ(run.titlePage.Outline(), "VersionNr Codepage Deckblatt DeckblattPos DeckblattSum break");
  // Escaped in the written file, not just well-formed by luck.
  std::ifstream file(run.listPath);
  std::stringstream text;
  text << file.rdbuf();
  // Checked in the raw text, because the reader turns the reference back into an ampersand and so
  // cannot show how it was written. The file is the one from the latest run, since the earlier
  // runs of this test used the same path.
  EXPECT_NE(text.str().find("Angebot A&#x26;B"), std::string::npos);
}

TEST(LVPCallback, ContentsStandBeforeTheListAndStartOnTheActivePage) {
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  const PrintRun run = Print(root.get(), CallbackOptions{});
  // Searching backwards from position 0 can match nowhere but at the start, so this is a test for
  // a prefix: contents first, then the first text element.
  EXPECT_EQ(run.list.Outline().rfind("VersionNr Codepage TocHeader TocLevel StartToc header:textelementKopf", 0), 0u);
  // Counts the two elements met, one StartToc and one TocHeader. Without it, the loop would pass
  // on a list that has neither.
  int seen = 0;
  for (const PrintElement& child : run.list.root.children) {
    if (child.name == "StartToc") {
      EXPECT_EQ(child.text, "0");
      ++seen;
    }
    if (child.name == "TocHeader") {
      ASSERT_EQ(child.children.size(), 2u);
      EXPECT_EQ(child.children[1].Ids(), "PL.ListenBez1 PL.PrjName PL.PrjBez PL.LVName PL.LVBez");
      ++seen;
    }
  }
  EXPECT_EQ(seen, 2);
}

TEST(LVPCallback, ClosingZoneFollowsTheTextOptions) {
  auto root = BoQDocument("");
  ASSERT_TRUE(root);
  // The short closing text needs short texts on and long texts off; the other two rows with a
  // signature get the long one, even the row with both kinds switched off. Without a signature,
  // both the closing text and the signature line drop out and the list ends with its totals.
  struct Case {
    bool signature;
    bool shortText;
    bool longText;
    std::string closing;
  } cases[] = {
      {true, true, true, "summe schlusstextLang unterschriftzeile"},
      {true, true, false, "summe schlusstextKurz unterschriftzeile"},
      {true, false, false, "summe schlusstextLang unterschriftzeile"},
      {false, true, false, "zusammenstellungEnde_LV summe"},
  };
  for (const Case& c : cases) {
    CallbackOptions options;
    options.signature = c.signature;
    options.shortText = c.shortText;
    options.longText = c.longText;
    const std::string outline = Print(root.get(), options).list.Outline();
    // Keeps the subtraction below from wrapping around: a shorter outline would give a huge start
    // position, and substr would throw instead of reporting a failure.
    ASSERT_GE(outline.size(), c.closing.size());
    EXPECT_EQ(outline.substr(outline.size() - c.closing.size()), c.closing);
  }
}

TEST(LVPCallback, DescriptionsUnderAnUnknownObjectArePrintedOnceEach) {
  // A block the model keeps without knowing it: its type id is the unknown object's.
  class UnknownObject : public GXML_Object {
   public:
    // The type id is what makes the walk treat this block as an unknown object, so the test needs
    // no real element that the model does not know.
    int GetTypeId() const override { return GAEB_TYPE_UNKNOWN_OBJECT; }
  };
  auto root = BoQDocument("<Itemlist><Item RNoPart=\"1\"/></Itemlist>");
  ASSERT_TRUE(root);
  auto* unknown = new UnknownObject;
  unknown->SetName(u"Block");
  root->AddChild(unknown);
  unknown->ParseInnerXml(
      u"<Description><CompleteText><OutlineText><OutlTxt><TextOutlTxt><p>eins</p></TextOutlTxt></OutlTxt>"
      u"</OutlineText></CompleteText></Description>"
      u"<Description><CompleteText><OutlineText><OutlTxt><TextOutlTxt><p>zwei</p></TextOutlTxt></OutlTxt>"
      u"</OutlineText></CompleteText></Description>");
  const PrintRun run = Print(root.get(), CallbackOptions{});
  // The texts are collected in file order. A description reached both through the block and on its
  // own would show up twice, for example as "eins eins zwei", and a lost one would leave a gap.
  std::string texts;
  for (const PrintElement* zone : run.list.Zones("textelement")) texts += zone->Value("PL.Kurztext") + " ";
  EXPECT_EQ(texts, "eins zwei ");
}

TEST(LVPCallback, ControlCharactersInATextDoNotLoseTheItem) {
  auto root = BoQDocument(
      "<Itemlist><Item ID=\"I\" RNoPart=\"1\"><Description><CompleteText><OutlineText><OutlTxt><TextOutlTxt>"
      "<p>Text</p></TextOutlTxt></OutlTxt></OutlineText></CompleteText></Description></Item></Itemlist>");
  ASSERT_TRUE(root);
  // Goes down along the first child until a node has no children. That is the innermost node of
  // the short text, the place where the characters themselves are kept.
  GXML_Object* paragraph = root->FindById(u"I")->FindChild(u"Description", 0);
  while (paragraph && core::ChildCount(paragraph) > 0) paragraph = core::ChildAt(paragraph, 0);
  ASSERT_NE(paragraph, nullptr);
  // Set in the tree and not in the source, because an XML parser has to reject U+0007 and the bill
  // would never load. The second character is a lone high surrogate at the end of the text.
  paragraph->SetText((u"Beton\u0007 C25" + std::u16string(1, char16_t(0xD800))).c_str());

  const PrintRun run = Print(root.get(), CallbackOptions{});
  EXPECT_FALSE(run.unreadable);
  const auto positions = run.list.Zones("position");
  ASSERT_EQ(positions.size(), 1u);
  // Dropped, not replaced: no stray mark in the printed text.
  EXPECT_EQ(positions[0]->Value("PL.Kurztext"), "Beton C25");
}

TEST(LVPCallback, FontOfALongTextComesFromTheTemplate) {
  class Template : public LVPFontSource {
   public:
    // Answers for one key and refuses the others. Each question is noted first, whatever the
    // answer. Mind the order: the key is the first parameter and the zone the second, while the
    // note reads zone/key.
    bool GetFontInfoFromValueHolder(const std::u16string& key, const std::u16string& zone, std::u16string& name,
                                    double& size) override {
      asked += Utf8(zone) + "/" + Utf8(key) + " ";
      if (key != u"PL.Langtext") return false;
      name = u"Arial";
      size = 9;
      return true;
    }
    std::string asked;
  };
  LVPCallback builder(true, true, true, true, u"", true, true, false, false, false, true, nullptr, 0, false, false);
  // Start values that no answer gives, so the checks can tell a reset from variables left
  // untouched.
  std::u16string name = u"x";
  double size = 1;
  builder.GetFontInfo(u"PL.Langtext", u"position", name, size);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(size, 0);
  Template fonts;
  builder.printGenerator = &fonts;
  builder.GetFontInfo(u"PL.Langtext", u"position", name, size);
  EXPECT_EQ(name, u"Arial");
  EXPECT_EQ(size, 9);
  // The variables still hold Arial and 9 from the call before. A refused key must clear them, or a
  // text would be set in the font of the one printed before it.
  builder.GetFontInfo(u"PL.text", u"textelement", name, size);
  EXPECT_EQ(name, u"");
  EXPECT_EQ(size, 0);

  // A remark's long text asks for "PL.Text", a performance description's for "PL.Langtext", both
  // in the zone "position".
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  LVPCallback walker(true, false, true, true, u"", true, true, false, false, false, true, nullptr, 0, false, false);
  // Drops the notes of the direct calls above, so that what follows comes from the walk alone.
  fonts.asked.clear();
  walker.printGenerator = &fonts;
  root->Walk(&walker);
  EXPECT_EQ(fonts.asked, "position/PL.Text position/PL.Text position/PL.Langtext ");
}

TEST(LVPCallback, RemarksAndPerformanceDescriptionsUnderEachFilter) {
  auto root = ReadFixture("print/texts-categories-and-totals.x84");
  ASSERT_TRUE(root);
  // The bill holds one remark directly in a category and further texts inside an item list. Either
  // filter, or switching the items off, removes those of the item list and leaves the first.
  struct Case {
    bool priceShares;
    bool subcontractor;
    bool items;
    std::string texts;
  } cases[] = {
      {false, false, true, "Hinweis im Bereich|Hinweis unter Positionen|Beton|Beton C25|"},
      {true, false, true, "Hinweis im Bereich|"},  // a remark outside an item list is always printed
      {false, true, true, "Hinweis im Bereich|"},
      {false, false, false, "Hinweis im Bereich|"},
  };
  for (const Case& c : cases) {
    CallbackOptions options;
    options.filterPriceShares = c.priceShares;
    options.filterSubcontractor = c.subcontractor;
    options.items = c.items;
    const PrintRun run = Print(root.get(), options);
    std::string texts;
    // Items share the zone "position" with remarks and performance descriptions. What tells them
    // apart is the PL.OZ holder, which those texts do not have.
    for (const PrintElement* zone : run.list.Zones("position"))
      if (zone->Holder("PL.OZ") == nullptr) texts += zone->Value("PL.Kurztext") + "|";
    EXPECT_EQ(texts, c.texts) << c.priceShares << c.subcontractor << c.items;
  }
}

namespace {

// Every zone the print data names, with the value-holder keys it fills. A contents level names
// its zone's keys as the texts of its three reserved value holders.
LVPZoneKeys ZonesAndKeys(const PrintElement& element) {
  // The same zone occurs many times in a list, so the keys of all its occurrences are merged into
  // one set. The entry is created even when a zone has no holders, so its name is still checked.
  // Elements that are neither a contents level nor a zone, such as headers, are searched
  // recursively for the zones inside them.
  LVPZoneKeys out;
  for (const PrintElement& child : element.children) {
    if (child.name == "TocLevel") {
      auto& keys = out[platform::FromUtf8(child.Key())];
      for (const PrintElement* holder : child.ValueHolders()) keys.insert(platform::FromUtf8(holder->text));
    } else if (child.name == "ReportZone") {
      auto& keys = out[platform::FromUtf8(child.Key())];
      for (const PrintElement* holder : child.ValueHolders())
        keys.insert(platform::FromUtf8(holder->attributes.at("ID")));
    } else {
      for (auto& [zone, keys] : ZonesAndKeys(child)) out[zone].insert(keys.begin(), keys.end());
    }
  }
  return out;
}

// What the data names beyond the contract, one "zone/key" (or "zone") per line.
std::string OutsideContract(const PrintData& data, const LVPZoneKeys& contract) {
  // Works in one direction: what is written must be in the contract, while contract entries that
  // no bill uses are not reported. An unknown zone is named once, without its keys. An empty
  // result means that everything is covered.
  std::string outside;
  for (const auto& [zone, keys] : ZonesAndKeys(data.root)) {
    const auto known = contract.find(zone);
    if (known == contract.end()) {
      outside += Utf8(zone) + "\n";
      continue;
    }
    for (const std::u16string& key : keys)
      if (!known->second.count(key)) outside += Utf8(zone) + "/" + Utf8(key) + "\n";
  }
  return outside;
}

}  // namespace

TEST(LVPCallback, EveryZoneAndKeyWrittenIsInTheTemplateContract) {
  // Long texts through the text converter kit, which the application object keeps: it goes with
  // the application object before the kit is unloaded.
  struct ConverterKit {
    // Being the first local object of the test, the kit is the last to be destroyed, after the
    // bills. Its destructor also runs when an assertion leaves the test early.
    ConverterKit() { GXML_SetConverterKitSearchPath(CORE_TEXT_KIT); }
    ~ConverterKit() {
      ResetTheApp();
      GXML_SetConverterKitSearchPath("");
    }
  } kit;
  // The fonts the builder asks the list template for.
  FontRequestRecorder asked;
  // Six nested categories around one item, to reach the numbered zones as well as the plain ones
  // used from the sixth level on.
  std::string deep = "<Itemlist><Item RNoPart=\"1\"/></Itemlist>";
  for (int level = 6; level >= 1; --level)
    deep = "<BoQCtgy RNoPart=\"" + std::to_string(level) + "\"><BoQBody>" + deep + "</BoQBody></BoQCtgy>";
  std::vector<std::unique_ptr<GXML_GAEB>> bills;
  for (const char* fixture :
       {"print/item-kinds.x84", "print/texts-categories-and-totals.x84", "bids/Einfamilienhaus.x84"})
    bills.push_back(ReadFixture(fixture));
  bills.push_back(BoQDocument(deep));
  for (const auto& bill : bills) {
    ASSERT_TRUE(bill);
    // The two low bits choose the variant: bit 0 switches long texts on and short texts off, bit 1
    // switches prices off. So 0 is short with prices, 1 long with prices, 2 short without prices
    // and 3 long without prices.
    for (int variant = 0; variant < 4; ++variant) {
      CallbackOptions options;
      options.longText = variant & 1;
      options.prices = !(variant & 2);
      options.shortText = !options.longText;
      const PrintRun run = Print(bill.get(), options, nullptr, &asked);
      EXPECT_EQ(OutsideContract(run.list, ListZoneKeys()), "") << variant;
      EXPECT_EQ(OutsideContract(run.titlePage, TitlePageZoneKeys()), "") << variant;
      // An empty list would pass the contract check for lack of anything to compare.
      EXPECT_FALSE(ZonesAndKeys(run.list.root).empty());
    }
  }
  // Checked once over the requests of all runs, as the recorder is shared by them. The zone is
  // looked up before its keys, because at throws for a zone the contract does not know.
  std::string askedOutside;
  for (const auto& [zone, keys] : asked.asked)
    for (const std::u16string& key : keys)
      if (!ListZoneKeys().count(zone) || !ListZoneKeys().at(zone).count(key))
        askedOutside += Utf8(zone) + "/" + Utf8(key) + "\n";
  EXPECT_EQ(askedOutside, "");
  // Proves that fonts were asked for at all; otherwise the check above would hold for an empty
  // record.
  EXPECT_FALSE(asked.asked.empty());
}
