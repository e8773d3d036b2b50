// The records carried between the print-data reader and the generator.
#include <gtest/gtest.h>

#include <string>

#include "print/dom/ShapeElements.h"
#include "print/generator/XMLAttributeHelper.h"
#include "print/generator/ZoneData.h"
#include "print/xml/XMLDocument.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvogenerator::test {
namespace {

using orvoxmln::test::Utf8;

TEST(CTableIdentifier, RowsGrowWithEmptySlotsAndCollectTheirCellsExtents) {
  CTableIdentifier table;
  // The cells live in the test, and the table is handed their addresses only.
  IDOMRectangle left;
  left.SetPosition(DOMDimension(10, 100));
  left.SetDirection(DOMDimension(50, 12));
  IDOMRectangle right;
  right.SetPosition(DOMDimension(60, 100));
  right.SetDirection(DOMDimension(40, 20));

  // Starting with row 2 in an empty table creates slots 0 to 2, but only slot 2 gets a tracker.
  // The two before it stay null until a cell is added to them.
  table.AddElementToRow(2, &left);
  ASSERT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(table.GetRowExtentAt(0), nullptr);
  EXPECT_EQ(table.GetRowExtentAt(1), nullptr);
  table.AddElementToRow(2, &right);
  const CMinMaxIdentifier* row = table.GetRowExtentAt(2);
  ASSERT_NE(row, nullptr);
  // The cells cover x from 10 to 10 + 50 = 60 and from 60 to 60 + 40 = 100, so the row runs from
  // 10 to 100. Its height is that of the taller cell, 20 rather than 12.
  EXPECT_FLOAT_EQ(row->GetXMin(), 10);
  EXPECT_FLOAT_EQ(row->GetXMax(), 100);
  EXPECT_FLOAT_EQ(row->GetHeight(), 20);

  table.AddElementToRow(0, &left);  // an empty slot gets its tracker
  ASSERT_NE(table.GetRowExtentAt(0), nullptr);
  EXPECT_FLOAT_EQ(table.GetRowExtentAt(0)->GetWidth(), 50);
  table.AddElementToRow(-1, &left);
  // A null element is ignored before the table grows; otherwise index 5 would raise the count from
  // 3 to 6.
  table.AddElementToRow(5, nullptr);
  EXPECT_EQ(table.GetRowCount(), 3);
  EXPECT_EQ(table.GetRowExtentAt(3), nullptr);
  EXPECT_EQ(table.GetRowExtentAt(-1), nullptr);
}

TEST(CReportZoneData, FirstValueAndPrecisionOfAKeyStay) {
  CReportZoneData zone;
  zone.AddKeyValue(u"a", u"eins");
  zone.AddKeyValue(u"a", u"zwei");
  zone.AddKeyDouble(u"n", 1.5, 3);
  // Both the number and its decimals of the first call stay; the later call changes neither.
  zone.AddKeyDouble(u"n", 2.5, 1);
  EXPECT_EQ(Utf8(zone.GetValueAt(u"a")), "eins");
  EXPECT_EQ(zone.GetValueAt(u"b"), nullptr);
  ASSERT_NE(zone.GetDoubleAt(u"n"), nullptr);
  EXPECT_EQ(zone.GetDoubleAt(u"n")->GetDouble(), 1.5);
  EXPECT_EQ(zone.GetDoubleAt(u"n")->GetPrecision(), 3);
  // A repeated key is not counted again. Texts and numbers are counted and cleared separately.
  EXPECT_EQ(zone.GetKeyValueCount(), 1);
  EXPECT_EQ(zone.GetKeyDoubleCount(), 1);
  zone.ClearMap();
  zone.ClearDoubleMap();
  EXPECT_EQ(zone.GetValueAt(u"a"), nullptr);
  EXPECT_EQ(zone.GetDoubleAt(u"n"), nullptr);
}

TEST(CHeaderData, FindsZonesByIndexAndName) {
  CHeaderData group;
  auto* first = new CReportZoneData;
  first->SetInternalKey(u"kopf");
  auto* second = new CReportZoneData;
  second->SetInternalKey(u"kopf");
  group.AddReportZoneData(first);
  group.AddReportZoneData(second);
  ASSERT_EQ(group.GetReportZoneDataCount(), 2);
  EXPECT_EQ(group.GetReportZoneData(1), second);
  EXPECT_EQ(group.GetReportZoneData(2), nullptr);
  // With two zones of the same name the search returns the one added first; the second is reached
  // by its index.
  EXPECT_EQ(group.GetReportZoneData(u"kopf"), first);
  EXPECT_EQ(group.GetReportZoneData(u"fuss"), nullptr);
}

TEST(CNextZoneData, CopiesCarryAllFields) {
  CNextZoneData record;
  record.SetZoneName(u"pos");
  record.SetPageBreak(true);
  record.SetHeader(true);
  const CNextZoneData copy = record;
  EXPECT_EQ(Utf8(copy.GetZoneName()), "pos");
  EXPECT_TRUE(copy.GetPageBreak());
  // Never set on the record, so this also checks that the flag starts as false.
  EXPECT_FALSE(copy.GetStartToc());
  EXPECT_TRUE(copy.GetHeader());
}

TEST(CZoneMapData, CopiesValuesInAndOut) {
  CZoneMapData snapshot;
  CTextValueMap texts{{u"a", u"x"}};
  CDoubleValueMap numbers;
  numbers.emplace(u"n", std::make_unique<CDoubleElement>(2.5, 3));
  // An entry without a number, to show that copying copes with a null element.
  numbers.emplace(u"leer", nullptr);
  snapshot.SetValueMapData(texts);
  snapshot.SetValueDoubleData(numbers);
  numbers[u"n"]->SetDouble(9);  // the snapshot holds its own copies

  // The target maps start with an entry of their own, so the checks below can tell replacing from
  // merging: "old" must be gone afterwards.
  CTextValueMap textsOut{{u"old", u"o"}};
  CDoubleValueMap numbersOut;
  numbersOut.emplace(u"old", std::make_unique<CDoubleElement>(1, 1));
  snapshot.GetValueMapData(textsOut);
  snapshot.GetValueDoubleData(numbersOut);
  EXPECT_EQ(textsOut, texts);
  ASSERT_EQ(numbersOut.size(), 1u);  // the caller's elements are gone, the empty entry skipped
  EXPECT_EQ(numbersOut.at(u"n")->GetDouble(), 2.5);
  EXPECT_EQ(numbersOut.at(u"n")->GetPrecision(), 3);
}

TEST(CZoneMapData, KeepTogetherNamesAreExactlyTheGivenOnes) {
  CZoneMapData snapshot;
  EXPECT_FALSE(snapshot.FindZoneName(u"p"));
  snapshot.CopyKeepZones({u"p", u"q"});
  EXPECT_TRUE(snapshot.FindZoneName(u"q"));
  // A second call replaces the set instead of adding to it, so "p" is no longer found.
  snapshot.CopyKeepZones({u"r"});
  EXPECT_FALSE(snapshot.FindZoneName(u"p"));
  EXPECT_TRUE(snapshot.FindZoneName(u"r"));
  // A null name is allowed and simply not found.
  EXPECT_FALSE(snapshot.FindZoneName(nullptr));
}

TEST(CTocEntry, FirstEntryOfAKeyAndFirstPositiveDepthStay) {
  CTocEntry entry;
  entry.AddEntry(u"PL.TocTextKey", u"PL.Kurztext");
  entry.AddEntry(u"PL.TocTextKey", u"PL.Langtext");
  ASSERT_NE(entry.FindEntry(u"PL.TocTextKey"), nullptr);
  EXPECT_EQ(Utf8(entry.FindEntry(u"PL.TocTextKey")->GetValue()), "PL.Kurztext");
  EXPECT_EQ(entry.FindEntry(u"PL.Seite"), nullptr);

  struct Step {
    int set;
    int expected;
  };
  // The steps run on one entry, so their order matters. The first 0 leaves the depth at 0, 1 sets
  // it, and the later 2 and 0 change nothing.
  const Step steps[] = {{0, 0}, {1, 1}, {2, 1}, {0, 1}, {1, 1}};
  for (const Step& step : steps) {
    entry.SetDepth(step.set);
    EXPECT_EQ(entry.GetDepth(), step.expected) << step.set;
  }
}

TEST(CHeaderList, KeepsNamesInOrder) {
  CHeaderList list;
  list.AddHeader(u"a");
  list.AddHeader(u"b");
  ASSERT_EQ(list.GetHeaderCount(), 2);
  EXPECT_EQ(Utf8(list.GetHeaderAt(1)), "b");
  EXPECT_EQ(list.GetHeaderAt(2), nullptr);
  list.ClearList();
  EXPECT_EQ(list.GetHeaderCount(), 0);
}

std::vector<std::string> Attributes(CXMLAttributeHelper& helper) {
  std::vector<std::string> list;
  // The array ends with a null pointer, which is what stops the loop. A helper without attributes
  // must also return such an array rather than null, as the first check below relies on it.
  for (orvoxmln::CXMLAttribut** a = helper.GetAttributeArray(); *a; ++a)
    list.push_back(Utf8((*a)->GetName()) + "=" + Utf8((*a)->GetValue()));
  return list;
}

TEST(CXMLAttributeHelper, IgnoresAttributesBeyondTheRoom) {
  CXMLAttributeHelper helper;
  EXPECT_TRUE(Attributes(helper).empty());
  helper.AllocateAttributes(2);
  helper.AddAttribute(u"width", 12.5f, u"pt");
  helper.AddAttribute(u"count", 3, nullptr);
  // Room was made for two attributes, so the third is dropped without an error and the index stays
  // at 2.
  helper.AddAttribute(u"lost", u"x");
  EXPECT_EQ(helper.GetAttrIndex(), 2);
  EXPECT_EQ(Attributes(helper), (std::vector<std::string>{"width=12.5pt", "count=3"}));
  // Allocating again starts from nothing: the two earlier attributes are gone, although there is
  // room for three.
  helper.AllocateAttributes(3);
  // A float keeps one decimal even when it is whole, and an empty unit adds nothing: 10.0f becomes
  // "10.0".
  helper.AddAttribute(u"font-size", 10.0f, u"");
  EXPECT_EQ(Attributes(helper), (std::vector<std::string>{"font-size=10.0"}));
  helper.ClearAttributes();
  // Clearing takes away the room as well, so an attribute added before the next AllocateAttributes
  // is dropped.
  helper.AddAttribute(u"lost", u"x");
  EXPECT_EQ(helper.GetAttrIndex(), 0);
}

}  // namespace
}  // namespace orvogenerator::test
