// The value-holder catalogue of a loaded template: value holders over the zone's three lists, the
// kind-specific answers, zone names, texts, formula keys, graphic sizes and the placement order.
#include "print/report/ReportValueHolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Placeable.h"
#include "print/report/ReportDocument.h"
#include "print/report/ReportRootElement.h"
#include "print/report/ReportZone.h"
#include "print/report/Text.h"
#include "print/report/fonts/FontPool.h"
#include "print/report/tests/ReportFileTestSupport.h"
#include "print/report/tests/TestFonts.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::TempFolder;
using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;

// Null stays apart from the empty text.
std::string Text(const char16_t* text) { return text ? Utf8(text) : "(null)"; }

// Every test of this fixture starts with Katalog.xml loaded into a fresh catalogue. The font pool
// and the exception handler are shared through GetInstance, so they are put back around each test
// to keep one test's state out of the next.
class ReportValueHoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseTestFonts();
    CPFExceptionHandler::GetInstance().Reset();
    Load(u"value-holder-catalogue/Katalog.xml");
  }
  void TearDown() override {
    // TearDown runs before the fixture's members are destroyed, so the pool is emptied while the
    // catalogue and the temporary folder still exist.
    CFontPool::GetInstance().DeleteFontPool();
    CPFExceptionHandler::GetInstance().Reset();
  }
  // Also called by tests in mid-course to replace the template. The font pool folder and the data
  // folder are passed again with each load.
  void Load(const char16_t* relative) {
    const std::u16string path = test::TestDataPath(Utf8(relative));
    // The empty u"" in front turns the macro's narrow literal into a char16_t one when the two are
    // joined. The converted pool path is a temporary and lives only for this call.
    m_catalogue.LoadReport(path.c_str(), Utf16(m_pool.Path()).c_str(), u"" ORVOREPORT_DATA_DIR);
  }

  // Declared ahead of the catalogue and therefore destroyed after it, so the folder outlasts the
  // object that was given its path.
  TempFolder m_pool;
  CReportValueHolders m_catalogue;
};

// Two zones share the name Position, at 0 and 2. The lookup by name answers 0, so the later one
// can be reached by index only.
TEST_F(ReportValueHoldersTest, ZonesAreFoundByIndexAndFirstName) {
  ASSERT_EQ(m_catalogue.GetReportZoneCount(), 3);
  EXPECT_EQ(Text(m_catalogue.GetReportZoneInternalName(0)), "Position");
  EXPECT_EQ(Text(m_catalogue.GetReportZoneInternalName(1)), "Summe");
  EXPECT_EQ(Text(m_catalogue.GetReportZoneInternalName(2)), "Position");
  EXPECT_EQ(m_catalogue.GetReportZoneInternalName(3), nullptr);
  EXPECT_EQ(m_catalogue.GetReportZoneInternalName(-1), nullptr);

  // Names must match exactly: a different case, a trailing blank, the empty text and null all give
  // -1, the same answer as an unknown name.
  const struct {
    const char16_t* name;
    int zone;
  } cases[] = {{u"Position", 0}, {u"Summe", 1}, {u"position", -1},
               {u"Summe ", -1},  {u"", -1},     {nullptr, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(m_catalogue.GetReportZoneNr(c.name), c.zone) << Text(c.name);

  // The catalogue's zones are the loaded document's.
  ASSERT_NE(m_catalogue.GetRootElement(), nullptr);
  const CReportDocument* document = m_catalogue.GetRootElement()->GetReportDocument();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Utf8(document->GetReportZoneAt(2)->GetInternalReportZoneName()), "Position");
}

// One line per value holder: key, number-to-text, formula name and formula, options, sum name,
// dynamic name.
std::string Describe(const CReportValueHolders& catalogue, int zone, int index) {
  // Missing names print as "(null)", which keeps them apart from empty ones. Options of 0 and
  // "digits" alone do not tell a missing value holder from one that has no formula.
  return Text(catalogue.GetReportZoneValueHolderInternalNameAt(zone, index)) + " " +
         (catalogue.GetReportZoneValueHolderNumberToText(zone, index) ? "words" : "digits") + " " +
         Text(catalogue.GetReportZoneValueHolderFormulaNameAt(zone, index)) + "=" +
         Text(catalogue.GetReportZoneValueHolderFormulaAt(zone, index)) + " " +
         std::to_string(catalogue.GetReportZoneValueHolderFormulaOptionsAt(zone, index)) + " " +
         Text(catalogue.GetReportZoneValueHolderSumNameAt(zone, index)) + " " +
         Text(catalogue.GetReportZoneValueHolderDynNameAt(zone, index));
}

// One running index covers the lists one after the other. In zone 0 the indexes 0 and 1 are the
// zone's own, 2 and 3 lie in cells, so the count is 4 and index 4 is the first one outside.
TEST_F(ReportValueHoldersTest, ValueHoldersCountOverTheZoneAndItsTableCells) {
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderCount(0), 4);
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderCount(1), 3);
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderCount(2), 0);
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderCount(3), 0);
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderCount(-1), 0);

  // The one line for whatever does not exist: an index past the end or negative, a zone without
  // value holders, a zone outside the range. None of these raises an exception.
  const std::string none = "(null) digits (null)=(null) 0 (null) (null)";
  const struct {
    int zone;
    int index;
    std::string line;
  } cases[] = {
      // The zone's own two, the one in a table cell, then the formula value holder in a cell.
      {0, 0, "PL.OZ words (null)=(null) 0 (null) (null)"},
      {0, 1, "PL.Logo digits (null)=(null) 0 (null) (null)"},
      {0, 2, "PL.Bild digits (null)=(null) 0 (null) (null)"},
      {0, 3, "PL.Betrag digits Betrag=[PL.Menge]*[PL.EP] 7 (null) (null)"},
      {0, 4, none},
      {0, -1, none},
      {1, 0, "PL.Summe digits (null)=(null) 0 Gesamt (null)"},
      {1, 1, "DY.Zusatz digits (null)=(null) 0 (null) Zusatz"},
      {1, 2, "PL.Netto digits Netto=[PL.Summe]/[PL.Steuer] 2 (null) (null)"},
      {2, 0, none},
      {3, 0, none},
      {-1, 0, none},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Describe(m_catalogue, c.zone, c.index), c.line) << c.zone << "/" << c.index;
  }
}

// The order of the keys counts. In zone 0 the two variables of PL.Betrag's formula come first and
// the hierarchy key last; in zone 1 it stands ahead of the variables of PL.Netto. That zone has
// both a sum and a formula and still lists the hierarchy key once.
TEST_F(ReportValueHoldersTest, FormulaKeysAndTextsAreTheZones) {
  // Worked out by the load: the variables of the formulas, in the cell too, and the hierarchy key
  // that formulas and sums outside a footer read.
  const std::vector<std::vector<std::string>> keys = {
      {"PL.Menge", "PL.EP", "PL.Hierarchie"}, {"PL.Hierarchie", "PL.Summe", "PL.Steuer"}, {}, {}};
  // Zone 3 is one past the last zone. It lists nothing, just as the existing zone 2 does, so a
  // count of 0 does not tell the two apart.
  for (int zone = 0; zone < 4; ++zone) {
    std::vector<std::string> listed;
    for (int i = 0; i < m_catalogue.GetReportZoneFormulaValueHolderKeyCount(zone); ++i)
      listed.push_back(Text(m_catalogue.GetReportZoneFormulaValueHolderKeyAt(zone, i)));
    EXPECT_EQ(listed, keys[static_cast<std::size_t>(zone)]) << zone;
  }
  EXPECT_EQ(m_catalogue.GetReportZoneFormulaValueHolderKeyAt(0, 99), nullptr);
  EXPECT_EQ(m_catalogue.GetReportZoneFormulaValueHolderKeyAt(3, 0), nullptr);

  const struct {
    int zone;
    int count;
    const char* first;
  } texts[] = {{0, 1, "Artikel"},
               {1, 0, "(null)"},
               {2, 1, "Zweite Position"},
               {3, 0, "(null)"},
               {-1, 0, "(null)"}};
  for (const auto& c : texts) {
    EXPECT_EQ(m_catalogue.GetReportZoneTextCount(c.zone), c.count) << c.zone;
    EXPECT_EQ(Text(m_catalogue.GetReportZoneTextAt(c.zone, 0)), c.first) << c.zone;
    // The count is also the first index past the end: for zone 0 index 0 gives "Artikel" and index
    // 1 gives null.
    EXPECT_EQ(m_catalogue.GetReportZoneTextAt(c.zone, c.count), nullptr) << c.zone;
  }
}

// The sizes come back through reference parameters that are written only when the key is found, so
// a caller has to look at the returned bool before using them.
TEST_F(ReportValueHoldersTest, GraphicSizesComeFromTheZonesOwnGraphicValueHolders) {
  const struct {
    int zone;
    const char16_t* key;
    bool found;
    float width;
    float height;
  } cases[] = {
      {0, u"PL.Logo", true, 30.5f, 12.25f},
      {0, u"PL.Bild", false, -1, -1},  // the graphic value holder in a table cell
      {0, u"PL.OZ", false, -1, -1},    // not a graphic value holder
      {0, u"pl.logo", false, -1, -1},
      {1, u"PL.Logo", false, -1, -1},
      {3, u"PL.Logo", false, -1, -1},
      {-1, u"PL.Logo", false, -1, -1},
      {0, nullptr, false, -1, -1},
  };
  for (const auto& c : cases) {
    // Set anew for each case: -1 must still be there after a miss, and a size left from the case
    // before would hide a wrong write.
    float width = -1;
    float height = -1;
    EXPECT_EQ(m_catalogue.GetGraphicValueHolderDimensions(c.zone, c.key, width, height), c.found)
        << c.zone << " " << Text(c.key);
    // Exact comparison works here, since 30.5 and 12.25 have exact float representations.
    EXPECT_EQ(width, c.width) << Text(c.key);
    EXPECT_EQ(height, c.height) << Text(c.key);
  }
}

// The kinds are asked one after the other, and an element that claims none of them would print
// "?", which no expected list contains.
std::string Describe(const CReportOrderedElement& element) {
  if (element.IsValueHolder()) return "VH " + Utf8(element.GetValueHolderKey());
  if (element.IsText()) return "Tx " + Utf8(element.GetTextContent());
  return element.IsOtherElement() ? "other" : "?";
}

// The eight entries are the zone's four value holders, its one text and three other elements. This
// index is a different one from the value holder index: PL.Logo is value holder 1 but stands at
// place 2 here.
TEST_F(ReportValueHoldersTest, OrderedElementsComeInTheZonesPlacementOrder) {
  // The text stands behind the value holder it is placed below; table cells before their elements.
  const std::vector<std::string> expected = {"VH PL.OZ", "Tx Artikel",  "VH PL.Logo",
                                             "other",    "other",       "VH PL.Bild",
                                             "other",    "VH PL.Betrag"};
  ASSERT_EQ(m_catalogue.GetReportZoneOrderedElementCount(0), static_cast<int>(expected.size()));
  const CReportZone& zone = *m_catalogue.GetRootElement()->GetReportDocument()->GetReportZoneAt(0);
  const CReportOrderedElement* answer = nullptr;
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    const CReportOrderedElement& element = m_catalogue.GetReportZoneOrderedElementAt(0, i);
    EXPECT_EQ(Describe(element), expected[static_cast<std::size_t>(i)]) << i;
    const CPlaceable* placed = zone.GetOrderedElementAt(i);
    // Each place is checked against the zone's own order. Value holders and texts are both CText
    // objects there, graphic ones included, so the cast fails exactly for the elements reported as
    // other.
    EXPECT_EQ(element.IsOtherElement(), dynamic_cast<const CText*>(placed) == nullptr) << i;
    // Always the catalogue's one element, overwritten by each call.
    if (answer) {
      EXPECT_EQ(&element, answer);
    }
    answer = &element;
  }

  // Past the end, and for a zone outside the range, the element stays as the last call left it.
  const CReportOrderedElement before = m_catalogue.GetReportZoneOrderedElementAt(0, 0);
  // With eight elements, 8 is the first index past the end. The returned element looks like a
  // valid answer, so callers have to keep to the count and cannot detect the end from the element.
  EXPECT_EQ(Describe(m_catalogue.GetReportZoneOrderedElementAt(0, 8)), "VH PL.OZ");
  EXPECT_EQ(Describe(m_catalogue.GetReportZoneOrderedElementAt(0, -1)), "VH PL.OZ");
  EXPECT_EQ(Describe(m_catalogue.GetReportZoneOrderedElementAt(3, 0)), "VH PL.OZ");
  EXPECT_EQ(m_catalogue.GetReportZoneOrderedElementCount(3), 0);
  // A copy keeps its fields when the catalogue's element moves on.
  EXPECT_EQ(Describe(m_catalogue.GetReportZoneOrderedElementAt(2, 0)), "Tx Zweite Position");
  // This was copied from the returned reference before the call for zone 2 overwrote the shared
  // element; a reference kept in its place would now show the text.
  EXPECT_EQ(Describe(before), "VH PL.OZ");
  // Zone 1 has three value holders and no texts, so 3 leaves no room for other elements.
  EXPECT_EQ(m_catalogue.GetReportZoneOrderedElementCount(1), 3);
}

// The template itself loads, and its zone and text counts can be read. The failure comes only when
// the placement order is asked for, through the count as well as through the element access.
TEST_F(ReportValueHoldersTest, AnOrderThatCannotBeMadeIsRaised) {
  Load(u"value-holder-catalogue/self-relation.xml");
  ASSERT_EQ(m_catalogue.GetReportZoneCount(), 1);
  EXPECT_EQ(m_catalogue.GetReportZoneTextCount(0), 1);
  // The second attempt must fail like the first: a failed ordering may not leave a partial order
  // behind that the next call takes for a finished one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      m_catalogue.GetReportZoneOrderedElementCount(0);
      ADD_FAILURE() << "no exception";
    } catch (const CPFException& e) {
      // Caught by hand because the error number is checked too, which EXPECT_THROW alone cannot
      // do.
      EXPECT_EQ(e.GetErrorNr(), 3007);
    }
  }
  EXPECT_THROW(m_catalogue.GetReportZoneOrderedElementAt(0, 0), CPFException);
}

// A new element counts as a value holder with an empty key. A null argument changes neither the
// kind nor the stored text, so after the text "Menge" a null key still leaves "Tx Menge".
TEST(ReportOrderedElement, SettersChooseTheKindAndPassOverNull) {
  CReportOrderedElement element;
  EXPECT_TRUE(element.IsValueHolder());
  EXPECT_EQ(Utf8(element.GetValueHolderKey()), "");
  element.SetTextContent(u"Menge");
  EXPECT_EQ(Describe(element), "Tx Menge");
  element.SetValueHolderKey(nullptr);
  EXPECT_EQ(Describe(element), "Tx Menge");
  element.SetValueHolderKey(u"PL.EP");
  EXPECT_EQ(Describe(element), "VH PL.EP");
  element.SetTextContent(nullptr);
  EXPECT_EQ(Describe(element), "VH PL.EP");
  // Key and text are stored separately: choosing the value holder kind leaves the earlier text in
  // place, so only the kind says which of the two applies.
  EXPECT_EQ(Utf8(element.GetTextContent()), "Menge");

  CReportOrderedElement copy(element);
  element.SetOtherElement();
  EXPECT_EQ(Describe(element), "other");
  EXPECT_EQ(Describe(copy), "VH PL.EP");
  // Assignment carries over the kind and the key together. The key PL.EP is still readable
  // although the kind is now other.
  copy = element;
  EXPECT_EQ(Describe(copy), "other");
  EXPECT_EQ(Utf8(copy.GetValueHolderKey()), "PL.EP");
}

TEST_F(ReportValueHoldersTest, ALoadSetsTheFoldersAndReplacesTheTemplate) {
  std::string pool = m_pool.Path();
  // The pool path is expected to end in a slash, added only if the temporary folder's path lacks
  // one.
  if (pool.back() != '/') pool += '/';
  EXPECT_EQ(Utf8(CFontPool::GetInstance().GetFontPoolPath()), pool);
  EXPECT_EQ(Utf8(CPFExceptionHandler::GetInstance().GetExceptionNamePath()),
            ORVOREPORT_DATA_DIR "/");

  // The old root is freed by the load and its address may come back: the zones tell them apart.
  ASSERT_EQ(m_catalogue.GetReportZoneCount(), 3);
  Load(u"template/Angebot.xml");
  ASSERT_EQ(m_catalogue.GetReportZoneCount(), 2);
  // Summe is zone 1 in the fixture's first template as well, so this lookup alone would not prove
  // the change; the count going from 3 to 2 does.
  EXPECT_EQ(m_catalogue.GetReportZoneNr(u"Summe"), 1);
  // The report file alone: no layout is read.
  EXPECT_EQ(m_catalogue.GetRootElement()->GetReportLayout(), nullptr);

  // A failed load leaves no zones behind.
  EXPECT_THROW(Load(u"value-holder-catalogue/fehlt.xml"), CPFXMLException);
  EXPECT_EQ(m_catalogue.GetReportZoneCount(), 0);
  // Summe was found at 1 before the failed load, so -1 shows that the lookup does not fall back on
  // the earlier template.
  EXPECT_EQ(m_catalogue.GetReportZoneNr(u"Summe"), -1);
  EXPECT_EQ(m_catalogue.GetReportZoneValueHolderInternalNameAt(0, 0), nullptr);
}

// Uses no fixture, so nothing has been loaded. Every question must be answered without a root
// element: counts are 0, names null, lookups -1.
TEST(ReportValueHolders, AnEmptyCatalogueAnswersNothing) {
  CReportValueHolders catalogue;
  float width = 1;
  float height = 2;
  EXPECT_EQ(catalogue.GetRootElement(), nullptr);
  EXPECT_EQ(catalogue.GetReportZoneCount(), 0);
  EXPECT_EQ(catalogue.GetReportZoneNr(u"Position"), -1);
  EXPECT_EQ(catalogue.GetReportZoneValueHolderCount(0), 0);
  EXPECT_EQ(catalogue.GetReportZoneInternalName(0), nullptr);
  EXPECT_FALSE(catalogue.GetGraphicValueHolderDimensions(0, u"PL.Logo", width, height));
  // The width keeps the 1 it was given, as with any key that is not found.
  EXPECT_EQ(width, 1);
  EXPECT_EQ(catalogue.GetReportZoneOrderedElementCount(0), 0);
  // The element access returns a reference and so has to give something even here: the catalogue's
  // element in its initial kind, a value holder. Only the count of 0 says there is nothing to
  // read.
  EXPECT_TRUE(catalogue.GetReportZoneOrderedElementAt(0, 0).IsValueHolder());
}

}  // namespace
}  // namespace orvoreport
