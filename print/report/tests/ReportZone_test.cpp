// Report zones: their record, the ownership of the elements a record lists, table cells, the keys
// that formulas and conditions read, and the placement order with its height groups.
#include "print/report/ReportZone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/report/AvailableValueHolder.h"
#include "print/report/Condition.h"
#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/Shapes.h"
#include "print/report/SpecialValueHolders.h"
#include "print/report/Text.h"
#include "print/report/tests/RecordTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::test::Utf16;
using orvoxmln::test::Utf8;
using test::LoadRecordText;
using test::SavedRecord;

// CPFExceptionHandler is a single object shared by the whole process, so it is reset before and
// after each test of this fixture. An error raised by a strict ordering case therefore does not
// carry over into the test that runs next.
class ReportZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPFExceptionHandler::GetInstance().Reset();
    // The empty u"" literal joins the macro's text at compile time and makes the whole a UTF-16
    // literal. This works only while ORVOREPORT_DATA_DIR is a string literal.
    CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
  }
  void TearDown() override { CPFExceptionHandler::GetInstance().Reset(); }
};

std::string Record(const std::string& children) { return "<ReportZone>" + children + "</ReportZone>"; }

// The kinds of the zone's lists as one line: T text, V plain, F formula, S sum, D dynamic,
// C copy value holder, P picture, R rectangle, L line; cells as [elements].
std::string ZoneKind(const CPlaceable* element) {
  // The first question answered with yes decides the letter, and V is what is left when a value
  // holder is none of the four special kinds. An element that is neither a value holder nor one of
  // the shapes below gives "?", so an unexpected kind shows up in the compared string.
  if (auto* v = dynamic_cast<const CValueHolder*>(element)) {
    return v->IsFormulaValueHolder() ? "F" : v->IsSumValueHolder() ? "S" : v->IsDynamicValueHolder() ? "D"
           : v->IsCopyValueHolder()  ? "C" : "V";
  }
  if (dynamic_cast<const CText*>(element)) return "T";
  if (dynamic_cast<const CPicture*>(element)) return "P";
  if (dynamic_cast<const CRectangle*>(element)) return "R";
  if (dynamic_cast<const CLine*>(element)) return "L";
  return "?";
}

// Joins five sections with "|": texts, value holders, then pictures, rectangles and lines
// together, then cells, then three counts. "T|SVFDC|PRL|[VTFC]|1,1,1" thus means one text, five
// value holders, three shapes and one cell of four elements. The counts are the value holders in
// cells, the formula value holders in cells and the defined formula value holders.
std::string Lists(CReportZone& zone) {
  std::string out;
  for (int i = 0; i < zone.GetTextElementCount(); ++i) out += ZoneKind(zone.GetTextElementAt(i));
  out += "|";
  for (int i = 0; i < zone.GetValueHolderCount(); ++i) out += ZoneKind(zone.GetValueHolderAt(i));
  out += "|";
  for (int i = 0; i < zone.GetPictureElementCount(); ++i) out += ZoneKind(zone.GetPictureElementAt(i));
  for (int i = 0; i < zone.GetRectangleElementCount(); ++i) out += ZoneKind(zone.GetRectangleElementAt(i));
  for (int i = 0; i < zone.GetLineElementCount(); ++i) out += ZoneKind(zone.GetLineElementAt(i));
  out += "|";
  for (int i = 0; i < zone.GetTableCellCount(); ++i) {
    CTableCell* cell = zone.GetTableCellAt(i);
    out += "[";
    for (int j = 0; j < cell->GetCellElementCount(); ++j) {
      out += ZoneKind(cell->GetCellElementAt(j));
      // Each listed element must also point back to its cell. EXPECT is used because ASSERT
      // returns without a value and does not compile in a function that returns a string.
      EXPECT_EQ(cell->GetCellElementAt(j)->GetTableCell(), cell);
    }
    out += "]";
  }
  // In the record with every kind of child the cell holds V, T, F and C, yet the first two counts
  // are 1 and 1: V is in the first, F in the second, and the copy value holder is in neither.
  out += "|" + std::to_string(zone.GetValueHoldersInTableCellsCount()) + "," +
         std::to_string(zone.GetFormulaValueHoldersInTableCellsCount()) + "," +
         std::to_string(zone.GetDefinedFormulaValueHoldersCount());
  return out;
}

// Each case is read from text, listed by kind and written again. A TableCellID changes where the
// following children go: VHID 3 belongs to the zone, but VHID 11 after TableCellID 10 belongs to
// that cell. In the last case the saved IDs are numbered afresh in writing order, so the cell read
// as 5, now sorted to the front, is written as 3 and its value holder 6 as 4. The repeated cell 3
// is not taken a second time, and VHID 7 after it ends up in no list.
TEST_F(ReportZoneTest, ReadsAndWritesItsRecord) {
  const struct {
    const char* name;
    std::string record;
    const char* lists;
    const char* saved;
  } cases[] = {
      {"all defaults", Record("<ZoneID>0</ZoneID><InternalName>Kopf</InternalName>"), "||||0,0,0",
       "ReportZone(ZoneID(\"0\"),InternalName(\"Kopf\"))"},
      {"every kind of child",
       Record("<ZoneID>0</ZoneID><InternalName>Pos</InternalName><TxID>1</TxID>"
              "<SumVHID>2</SumVHID><VHID>3</VHID><FormulaVHID>4</FormulaVHID><DynVHID>5</DynVHID>"
              "<CopyVHID>6</CopyVHID><PicID>7</PicID><RectID>8</RectID><LineID>9</LineID>"
              "<TableCellID>10</TableCellID><VHID>11</VHID><TxID>12</TxID><FormulaVHID>13</FormulaVHID>"
              "<CopyVHID>14</CopyVHID><FooterZone>1</FooterZone><ZoneCanBreak>0</ZoneCanBreak>"
              "<PageBreakNrLinesKeep>3</PageBreakNrLinesKeep><PageBreakNotLastZone>1</PageBreakNotLastZone>"
              "<KeepTogetherZoneID>Fuss</KeepTogetherZoneID><KeepTogetherZoneID>Summe</KeepTogetherZoneID>"
              "<DefinedFormulaVHID>15</DefinedFormulaVHID>"),
       "T|SVFDC|PRL|[VTFC]|1,1,1",
       "ReportZone(ZoneID(\"0\"),InternalName(\"Pos\"),TxID(\"1\"),SumVHID(\"2\"),VHID(\"3\"),"
       "FormulaVHID(\"4\"),DynVHID(\"5\"),CopyVHID(\"6\"),PicID(\"7\"),RectID(\"8\"),LineID(\"9\"),"
       "TableCellID(\"10\"),VHID(\"11\"),TxID(\"12\"),FormulaVHID(\"13\"),CopyVHID(\"14\"),"
       "FooterZone(\"1\"),ZoneCanBreak(\"0\"),PageBreakNrLinesKeep(\"3\"),PageBreakNotLastZone(\"1\"),"
       "KeepTogetherZoneID(\"Fuss\"),KeepTogetherZoneID(\"Summe\"),DefinedFormulaVHID(\"15\"))"},
      {"a text after a picture is lost with every child after it",
       Record("<ZoneID>0</ZoneID><InternalName>Z</InternalName><PicID>1</PicID><TxID>2</TxID>"
              "<LineID>3</LineID><FooterZone>1</FooterZone>"),
       "||P||0,0,0", "ReportZone(ZoneID(\"0\"),InternalName(\"Z\"),PicID(\"1\"))"},
      {"flags read as numbers, defaults not written",
       Record("<ZoneID>0</ZoneID><InternalName>Z</InternalName><FooterZone>0</FooterZone>"
              "<ZoneCanBreak>7</ZoneCanBreak><PageBreakNrLinesKeep>2</PageBreakNrLinesKeep>"),
       "||||0,0,0", "ReportZone(ZoneID(\"0\"),InternalName(\"Z\"))"},
      // A damaged file that lists one object twice, or an object as the wrong kind: each object
      // gets one owner, and an ID of another kind names nothing.
      {"one ID twice in a list, in two lists and in two cells",
       Record("<ZoneID>0</ZoneID><InternalName>Z</InternalName><TxID>1</TxID><TxID>1</TxID>"
              "<VHID>1</VHID><VHID>2</VHID><FormulaVHID>2</FormulaVHID><PicID>1</PicID>"
              "<TableCellID>3</TableCellID><VHID>2</VHID><TxID>4</TxID><TxID>4</TxID>"
              "<TableCellID>5</TableCellID><TxID>4</TxID><VHID>6</VHID>"
              "<TableCellID>3</TableCellID><VHID>7</VHID>"
              "<DefinedFormulaVHID>2</DefinedFormulaVHID>"),
       // Both cells compare equal: sorting puts them in reverse.
       "T|V||[V][T]|1,0,0",
       "ReportZone(ZoneID(\"0\"),InternalName(\"Z\"),TxID(\"1\"),VHID(\"2\"),TableCellID(\"3\"),"
       "VHID(\"4\"),TableCellID(\"5\"),TxID(\"6\"))"},
  };
  // The flag case shows when a value is left out on saving: FooterZone 0, ZoneCanBreak 7, which
  // reads as true, and PageBreakNrLinesKeep 2 all equal the defaults, so only the ID and the name
  // are written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ID manager for each case, because the cases use the same small IDs and would otherwise
    // find each other's objects.
    CIDManager ids;
    auto zone = std::make_unique<CReportZone>();
    LoadRecordText(*zone, c.record, ids);
    EXPECT_EQ(Lists(*zone), c.lists);
    EXPECT_EQ(SavedRecord(*zone), c.saved);
  }
}

// Sets each property to something other than its default, so a value that was not read cannot pass
// unnoticed. The sharp s in the name also checks the way from UTF-8 text to the UTF-16 name and
// back.
TEST_F(ReportZoneTest, ReadsItsPropertiesAndRegistersItself) {
  CIDManager ids;
  CReportZone zone;
  LoadRecordText(zone,
                 Record("<ZoneID>4</ZoneID><InternalName>Fuß</InternalName><FooterZone>1</FooterZone>"
                        "<ZoneCanBreak>0</ZoneCanBreak><PageBreakNrLinesKeep>-1</PageBreakNrLinesKeep>"
                        "<PageBreakNotLastZone>1</PageBreakNotLastZone>"
                        "<KeepTogetherZoneID>Kopf</KeepTogetherZoneID>"),
                 ids);
  EXPECT_EQ(Utf8(zone.GetInternalReportZoneName()), "Fuß");
  EXPECT_TRUE(zone.GetFooterZone());
  EXPECT_FALSE(zone.GetZoneCanBreak());
  // A negative number of lines is kept as read, neither raised to 0 nor replaced by the default 2.
  EXPECT_EQ(zone.GetPageBreakNrLinesKeep(), -1);
  EXPECT_TRUE(zone.GetPageBreakNotLastZone());
  // ASSERT, because the next line reads the name at index 0 and would work on a null pointer if
  // the list were empty.
  ASSERT_EQ(zone.GetZonesKeepTogetherCount(), 1);
  EXPECT_EQ(Utf8(zone.GetZonesKeepTogetherAt(0)), "Kopf");
  EXPECT_EQ(zone.GetZonesKeepTogetherAt(1), nullptr);
  EXPECT_EQ(ids.FindObject<CReportZone>(4), &zone);

  // A second zone with a taken ID leaves the first registered.
  CReportZone other;
  LoadRecordText(other, Record("<ZoneID>4</ZoneID><InternalName>B</InternalName>"), ids);
  EXPECT_EQ(ids.FindObject<CReportZone>(4), &zone);

  // A zone that has read nothing shows the defaults against which the saved records above leave
  // out their children.
  CReportZone fresh;
  EXPECT_TRUE(fresh.GetZoneCanBreak());
  EXPECT_EQ(fresh.GetPageBreakNrLinesKeep(), 2);
  EXPECT_FALSE(fresh.GetFooterZone());
  EXPECT_FALSE(fresh.GetPageBreakNotLastZone());
}

// Elements registered before the zone's record (by a relation) are taken over, with their kind.
TEST_F(ReportZoneTest, TakesRegisteredObjectsOfTheRightKindOnly) {
  CIDManager ids;
  // The text and the sum value holder are created with new and not deleted here, since the zone
  // takes them over. The line lives on the stack, so a zone that wrongly took it as its own would
  // free memory that never came from new.
  auto* text = new CText();
  auto* sum = new CSumValueHolder();
  CLine line;  // registered, but of a kind no value-holder child may name
  ids.SetObjectWithID(1, text);
  ids.SetObjectWithID(2, sum);
  ids.SetObjectWithID(3, &line);
  CReportZone zone;
  LoadRecordText(zone, Record("<ZoneID>0</ZoneID><InternalName>Z</InternalName><TxID>1</TxID>"
                              "<VHID>2</VHID><VHID>3</VHID>"),
                 ids);
  ASSERT_EQ(zone.GetTextElementCount(), 1);
  EXPECT_EQ(zone.GetTextElementAt(0), text);
  // One value holder, not two: VHID 2 accepts the sum value holder, because that is a value holder
  // too, while VHID 3 names a line and is passed over without a new object being made in its
  // place.
  ASSERT_EQ(zone.GetValueHolderCount(), 1);
  EXPECT_EQ(zone.GetValueHolderAt(0), sum);
}

// Index 1 is just past the end of the text list, which has one element, and index -1 lies before
// every list. The other lists are empty here, so both indexes lie outside them as well.
TEST_F(ReportZoneTest, GettersAnswerNullOutsideTheirRange) {
  CReportZone zone;
  zone.AddTextElement(new CText());
  // Mind the names: this is the text that goes into the zone, and kept is the one it pushes out.
  auto* replaced = new CText();
  auto* kept = zone.GetTextElementAt(0);
  zone.SetTextElementAt(replaced, 0);
  CText outside;
  zone.SetTextElementAt(&outside, 5);  // outside the range: nothing happens
  EXPECT_EQ(zone.GetTextElementAt(0), replaced);
  EXPECT_EQ(zone.GetTextElementCount(), 1);
  // Setting an element does not free the one that stood there; it goes back to the caller, who has
  // to delete it.
  delete kept;
  for (int index : {-1, 1}) {
    EXPECT_EQ(zone.GetTextElementAt(index), nullptr);
    EXPECT_EQ(zone.GetValueHolderAt(index), nullptr);
    EXPECT_EQ(zone.GetTableCellAt(index), nullptr);
    EXPECT_EQ(zone.GetFormulaValueHolderKeyAt(index), nullptr);
    EXPECT_EQ(zone.GetOrderedElementAt(index), nullptr);
    EXPECT_EQ(zone.GetHeightElementsAt(index), nullptr);
  }
}

// Returns a new cell that the caller owns until it is added to a zone. Mind the order of the
// arguments: table, row, column.
CTableCell* Cell(int table, int row, int column) {
  auto* cell = new CTableCell();
  cell->SetTableID(table);
  cell->SetRowIndex(row);
  cell->SetColIndex(column);
  return cell;
}

// Cells are sorted by table, then row, then column. Of the five cells, (0,5,5) comes first in
// spite of its high row because its table is lower, and (1,1,0) comes last. The two cells at
// (1,0,0) compare equal and come out in reverse of the order added: cells[3] before cells[1].
TEST_F(ReportZoneTest, SortsCellsWithEqualCellsReversed) {
  CReportZone zone;
  CTableCell* cells[] = {Cell(1, 1, 0), Cell(1, 0, 0), Cell(0, 5, 5), Cell(1, 0, 0), Cell(1, 0, 1)};
  for (CTableCell* cell : cells) zone.AddTableCell(cell);
  EXPECT_EQ(zone.GetTableCellCount(), 5);
  const CTableCell* expected[] = {cells[2], cells[3], cells[1], cells[4], cells[0]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zone.GetTableCellAt(i), expected[i]) << i;
  EXPECT_EQ(zone.GetTableCellCount(), 5);

  // The lookup compares table, row and column, not addresses, so a separate probe cell finds its
  // match. For (1,0,0), which stands at indexes 1 and 2, the first is returned. A position that no
  // cell has gives -1.
  const struct {
    int table, row, column, index;
  } lookups[] = {{1, 0, 0, 1}, {1, 1, 0, 4}, {0, 5, 5, 0}, {1, 0, 1, 3}, {2, 0, 0, -1}, {1, 2, 0, -1}};
  for (const auto& l : lookups) {
    std::unique_ptr<CTableCell> probe(Cell(l.table, l.row, l.column));
    EXPECT_EQ(zone.GetTableCellIndex(probe.get()), l.index) << l.table << l.row << l.column;
  }
  EXPECT_EQ(zone.GetTableCellIndex(nullptr), -1);
}

// The cell of row 1 is added before the cell of row 0. Formula value holders go to a list of their
// own, other value holders such as sum and plain go to the first list in the order they have in
// their cell, and the text goes to neither.
TEST_F(ReportZoneTest, FillsTheValueHoldersOfItsCells) {
  CReportZone zone;
  CTableCell* second = Cell(0, 1, 0);
  CTableCell* first = Cell(0, 0, 0);
  auto* formula = new CFormulaValueHolder();
  auto* plain = new CValueHolder();
  auto* sum = new CSumValueHolder();
  second->AddCellElement(formula);
  second->AddCellElement(new CText());
  first->AddCellElement(sum);
  first->AddCellElement(plain);
  zone.AddTableCell(second);
  zone.AddTableCell(first);
  zone.FillValueHoldersInTableCells();
  ASSERT_EQ(zone.GetValueHoldersInTableCellsCount(), 2);
  EXPECT_EQ(zone.GetValueHoldersInTableCellsAt(0), sum);
  EXPECT_EQ(zone.GetValueHoldersInTableCellsAt(1), plain);
  ASSERT_EQ(zone.GetFormulaValueHoldersInTableCellsCount(), 1);
  EXPECT_EQ(zone.GetFormulaValueHoldersInTableCellsAt(0), formula);
  zone.FillValueHoldersInTableCells();  // emptied first, not appended to
  EXPECT_EQ(zone.GetValueHoldersInTableCellsCount(), 2);
}

// Copies one of the zone's two key lists as UTF-8: the sum keys if sums is true, otherwise the
// formula keys. Order and duplicates are kept, as the tests compare both.
std::vector<std::string> Keys(const CReportZone& zone, bool sums) {
  std::vector<std::string> keys;
  const int count = sums ? zone.GetSumValueHolderKeyCount() : zone.GetFormulaValueHolderKeyCount();
  for (int i = 0; i < count; ++i)
    keys.push_back(Utf8(sums ? zone.GetSumValueHolderKeyAt(i) : zone.GetFormulaValueHolderKeyAt(i)));
  return keys;
}

// The formula supplies the variable keys, and roundKey is a further key that may be listed after
// them. The new value holder belongs to whichever zone or cell it is added to.
CFormulaValueHolder* Formula(const char16_t* formula, const char16_t* roundKey) {
  auto* valueHolder = new CFormulaValueHolder();
  valueHolder->SetFormula(formula);
  valueHolder->SetRoundVHKey(roundKey);
  return valueHolder;
}

CSumValueHolder* Sum(const char16_t* key) {
  auto* valueHolder = new CSumValueHolder();
  valueHolder->SetSumKey(key);
  return valueHolder;
}

// Returns the element with its own static type, so that a call can stand directly inside
// AddPictureElement, AddLineElement and the like, which need the exact kind.
template <class Element>
Element* WithCondition(Element* element, const char16_t* formula) {
  auto* condition = new CCondition();
  condition->SetFormula(formula);
  element->SetCondition(condition);
  return element;
}

// Keys come in the order met, and a formula key is listed once: "[Menge] * EP + Menge" gives
// Menge, EP and then PL.Hierarchie, with the bracketed and the bare name counted as one. Outside a
// footer a sum value holder adds no sum key but the hierarchy key; in a footer it adds its sum key
// each time and no hierarchy key. "a + (" does not scan, so not even a is listed, yet the
// hierarchy key still comes, and the condition after it is read as usual.
TEST_F(ReportZoneTest, IdentifiesTheKeysOfFormulasAndConditions) {
  const struct {
    const char* name;
    bool footer;
    std::vector<CValueHolder*> valueHolders;
    std::vector<std::string> formulaKeys;
    std::vector<std::string> sumKeys;
  } cases[] = {
      {"a fixed rounding key is not listed", false, {Formula(u"[Menge] * EP + Menge", u"PL.Nks2")},
       {"Menge", "EP", "PL.Hierarchie"}, {}},
      {"another rounding key stands between", false, {Formula(u"a * b", u"PL.NksPreis")},
       {"a", "b", "PL.NksPreis", "PL.Hierarchie"}, {}},
      {"a footer lists a shared sum key twice", true, {Sum(u"GB"), Sum(u"GB")}, {}, {"GB", "GB"}},
      {"elsewhere a sum adds the hierarchy once", false, {Sum(u"GB"), Sum(u"GB")}, {"PL.Hierarchie"}, {}},
      {"a formula that does not scan adds nothing", false,
       {Formula(u"a + (", u""), WithCondition(new CValueHolder(), u"[Los] == 1")},
       {"PL.Hierarchie", "Los"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CReportZone zone;
    zone.SetFooterZone(c.footer);
    // The value holders are created once, when the table of cases is built, and each goes to
    // exactly one zone. Using one case for two zones would give its elements two owners.
    for (CValueHolder* valueHolder : c.valueHolders) zone.AddValueHolder(valueHolder);
    for (int run = 0; run < 2; ++run) {  // a second run gives the same lists
      zone.IdentifyFormulaValueHolderKeys();
      EXPECT_EQ(Keys(zone, false), c.formulaKeys);
      EXPECT_EQ(Keys(zone, true), c.sumKeys);
    }
  }
}

// The order of the keys follows the kind of element, not the order of adding: picture, line,
// rectangle and text are added in this order, but their keys come as text, line, rectangle,
// picture. For a formula value holder the formula comes first, then the rounding key, then the
// condition. The x in "line + x" and the second formula's hierarchy key are already listed and do
// not come again.
TEST_F(ReportZoneTest, IdentifiesKeysInCellsAndOtherElementsInOrder) {
  CReportZone zone;
  zone.AddValueHolder(Formula(u"x", u""));
  CTableCell* cell = Cell(0, 0, 0);
  cell->AddCellElement(WithCondition(new CValueHolder(), u"inCell"));
  cell->AddCellElement(WithCondition(Formula(u"cellFormula", u"cellRound"), u"cellCondition"));
  zone.AddTableCell(cell);
  zone.FillValueHoldersInTableCells();
  zone.AddPictureElement(WithCondition(new CPicture(), u"picture"));
  zone.AddLineElement(WithCondition(new CLine(), u"line + x"));
  zone.AddRectangleElement(WithCondition(new CRectangle(), u"rectangle"));
  zone.AddTextElement(WithCondition(new CText(), u"text"));
  zone.IdentifyFormulaValueHolderKeys();
  const std::vector<std::string> expected = {"x", "PL.Hierarchie", "inCell", "cellFormula", "cellRound",
                                             "cellCondition", "text", "line", "rectangle", "picture"};
  EXPECT_EQ(Keys(zone, false), expected);
  // A null argument must leave the list of keys as it was.
  zone.CollectFormulaVariables(nullptr);
  EXPECT_EQ(Keys(zone, false), expected);
}

// Two providers share a key and the one added first is found. The comparison is exact, so "menge"
// does not find "Menge", and a null key finds nothing. The providers live on the stack: the zone
// only refers to them, and they are declared before it so that they outlive it.
TEST_F(ReportZoneTest, FindsProvidersByTheirKey) {
  CAvailableValueHolderBase first, second;
  first.SetInternalKey(u"Menge");
  second.SetInternalKey(u"Menge");
  CReportZone zone;
  zone.AddAvailableValueHolder(&first);
  zone.AddAvailableValueHolder(&second);
  EXPECT_EQ(zone.GetAvailableValueHolder(u"Menge"), &first);
  EXPECT_EQ(zone.GetAvailableValueHolder(u"menge"), nullptr);
  EXPECT_EQ(zone.GetAvailableValueHolder(u"EP"), nullptr);
  EXPECT_EQ(zone.GetAvailableValueHolder(nullptr), nullptr);
}


// A zone of texts named by letters. Each entry names its element, then what it is placed
// relative to: "-" no relation, "@" the zone object, "?" a relation naming nothing, a letter the
// element of that name; "^" after it sets adjust height.
class OrderedZone {
 public:
  // Two passes are needed, because an entry may name an element that comes later: in {"AB", "B-"}
  // A refers to B before B exists. The first pass creates all texts and adds them in the order of
  // the entries, the second connects them.
  explicit OrderedZone(const std::vector<std::string>& elements) {
    for (const std::string& entry : elements) {
      auto* text = new CText();
      m_zone.AddTextElement(text);
      m_names[text] = entry[0];
      m_byName[entry[0]] = text;
    }
    for (const std::string& entry : elements) {
      if (entry[1] == '-') continue;
      CPlaceable* reference = nullptr;
      if (entry[1] == '@') {
        m_zoneObject.SetIsZoneObject(true);
        reference = &m_zoneObject;
      } else if (entry[1] != '?') {
        // An unknown letter makes at() throw, so a misspelt case fails instead of silently testing
        // a zone without that relation.
        reference = m_byName.at(entry[1]);
      }
      // For "?" the reference is still null here, which gives an element that has a relation but
      // no target, unlike "-", which has no relation at all.
      auto relation = CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, reference);
      relation->SetAdjustHeight(entry.size() > 2 && entry[2] == '^');
      m_byName.at(entry[0])->SetPlaceableRelation(relation.release());
    }
  }
  CReportZone& Zone() { return m_zone; }
  CPlaceable* Element(char name) { return m_byName.at(name); }
  std::string Order() const {
    std::string order;
    for (int i = 0; i < m_zone.GetOrderedElementCount(); ++i) {
      const auto found = m_names.find(m_zone.GetOrderedElementAt(i));
      // "*" stands for an ordered element that is not one of the named texts. No expected order
      // contains it, so the cases with "@" also check that the zone object itself does not get
      // into the order.
      order += found == m_names.end() ? '*' : found->second;
    }
    return order;
  }
  // The groups as "AB,CD".
  std::string Groups() const {
    std::string groups;
    for (int i = 0; i < m_zone.GetHeightElementsCount(); ++i) {
      if (i) groups += ",";
      const CAdjustHeightElements* group = m_zone.GetHeightElementsAt(i);
      for (int j = 0; j < group->GetElementCount(); ++j) groups += m_names.at(group->GetElementAt(j));
    }
    return groups;
  }

 private:
  CPlaceable m_zoneObject;  // declared first: the zone's elements refer to it
  CReportZone m_zone;
  std::map<const CPlaceable*, char> m_names;
  std::map<char, CPlaceable*> m_byName;
};

// An element goes behind its reference by a scan that starts there, passes the run of elements
// sharing that reference and ends behind the first one that does not. In {"R-", "AR", "BR", "Z-",
// "CR", "DR"} A and B give RAB and Z is appended. C passes A and B, ends behind Z and gives RABZC;
// D takes the same way, stops at the same place and so lands before C: RABZDC.
TEST_F(ReportZoneTest, OrdersEachReferenceBeforeItsElements) {
  const struct {
    const char* name;
    std::vector<std::string> elements;
    bool strict;
    const char* order;  // "!" for "OrderVectorNotSortable"
    const char* groups;
  } cases[] = {
      {"a chain", {"AB", "BC", "C-"}, true, "CBA", ""},
      {"a cycle, strict", {"AB", "BA"}, true, "!", ""},
      {"a cycle, lax", {"AB", "BA"}, false, "BA", ""},
      {"relative to the zone object: front, in reverse turn", {"A-", "B@", "C@"}, true, "CBA", ""},
      {"a relation naming nothing counts as one to the zone", {"A-", "B?"}, true, "BA", ""},
      {"itself, strict", {"B-", "AA"}, true, "!", ""},
      {"itself, lax: once, as without relation", {"B-", "AA", "CA"}, false, "BAC", ""},
      {"behind the run sharing the reference", {"R-", "XR", "YR", "Z-", "WR"}, true, "RXYZW", ""},
      {"and behind the first element with another", {"R-", "S-", "XR", "TS", "WR"}, true, "RSWXT", ""},
      {"the scan ends behind an element without relation", {"R-", "Z-", "WR"}, true, "RZW", ""},
      {"each of many on one reference goes behind the ones before", {"R-", "AR", "BR", "CR", "DR"}, true, "RABCD", ""},
      {"a run that an element of another reference ended", {"R-", "AR", "BR", "Z-", "CR", "DR"}, true, "RABZDC", ""},
      {"height groups are joined, never merged", {"AB^", "CD^", "DA^", "B-"}, true, "BADC", "ABD,CD"},
  };
  // In the lax cycle A leads to B and B back to A, where the walk stops, so B is placed first and
  // then A. In the last case D adjusts its height with A and C with D, so D is in both groups, ABD
  // and CD, and the shared member does not make them one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedZone zone(c.elements);
    bool raised = false;
    try {
      zone.Zone().CalculateOrderedElements(c.strict);
    } catch (const CPFException& e) {
      // In strict mode a cycle, or an element relative to itself, ends the calculation with error
      // 3007. The order and the groups left behind are then not looked at; "!" stands in for the
      // order.
      raised = true;
      EXPECT_EQ(e.GetErrorNr(), 3007);
    }
    EXPECT_EQ(raised ? "!" : zone.Order(), std::string(c.order));
    if (!raised) {
      EXPECT_EQ(zone.Groups(), c.groups);
    }
  }
}

// The second calculation must not start over. The text added in between has no name in
// OrderedZone, so it would show up as "*" if it were placed.
TEST_F(ReportZoneTest, KeepsItsOrderOnceCalculated) {
  OrderedZone zone({"AB", "B-"});
  zone.Zone().CalculateOrderedElements(true);
  zone.Zone().AddTextElement(new CText());
  zone.Zone().CalculateOrderedElements(true);
  EXPECT_EQ(zone.Order(), "BA");
  EXPECT_EQ(zone.Zone().FindOrderedElement(zone.Element('A')), 1);
  EXPECT_EQ(zone.Zone().FindOrderedElement(nullptr), -1);
}

// A and B form the only group. B at 4 leaves the maximum at A's 10, and B at 12.5 raises it. C
// belongs to no group, so its height of 30 has no effect on this one.
TEST_F(ReportZoneTest, HeightGroupsKeepTheirMaximum) {
  OrderedZone zone({"AB^", "B-", "C-"});
  zone.Zone().CalculateOrderedElements(true);
  ASSERT_EQ(zone.Zone().GetHeightElementsCount(), 1);
  CAdjustHeightElements* group = zone.Zone().GetHeightElementsAt(0);
  const struct {
    char element;
    float height;
    float maximum;
  } steps[] = {{'A', 10, 10}, {'B', 4, 10}, {'C', 30, 10}, {'B', 12.5f, 12.5f}};
  for (const auto& s : steps) {
    group->SetElementHeight(zone.Element(s.element), s.height);
    EXPECT_EQ(group->GetMaxHeight(), s.maximum);
  }
  EXPECT_EQ(zone.Zone().GetMaxHeightOfElement(zone.Element('A')), 12.5f);
  // An element that is in no group has the maximum height 0, and so has A once the groups are
  // cleared.
  EXPECT_EQ(zone.Zone().GetMaxHeightOfElement(zone.Element('C')), 0);
  EXPECT_EQ(group->FindElementIndex(zone.Element('B')), 1);
  EXPECT_EQ(group->FindElementIndex(zone.Element('C')), -1);
  zone.Zone().ClearHeightElements();
  EXPECT_EQ(zone.Zone().GetHeightElementsCount(), 0);
  EXPECT_EQ(zone.Zone().GetMaxHeightOfElement(zone.Element('A')), 0);
}

// A table cell behind the first row or column goes just before the cell after it.
TEST_F(ReportZoneTest, OrdersCellsBeforeTheirFollowingCell) {
  CReportZone zone;
  CText anchor;  // a reference outside the zone, so every cell has a relation
  auto relate = [&anchor](CTableCell* cell) {
    cell->SetPlaceableRelation(
        CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, &anchor).release());
    return cell;
  };
  CTableCell* a = relate(Cell(0, 0, 0));
  CTableCell* b = relate(Cell(0, 0, 1));
  CTableCell* c = relate(Cell(0, 1, 0));
  CTableCell* d = relate(Cell(0, 1, 1));
  // Added from last to first, so the expected order cannot come from the order of adding.
  for (CTableCell* cell : {d, c, b, a}) zone.AddTableCell(cell);
  zone.CalculateOrderedElements(true);
  // a follows its reference; b, c go before the next cell, which is not placed yet: appended;
  // d is last in the table, so it follows its reference too.
  const CPlaceable* expected[] = {&anchor, a, b, c, d};
  // Five elements for four cells: the anchor is placed as well, although it does not belong to the
  // zone, since a reference has to stand before what refers to it.
  ASSERT_EQ(zone.GetOrderedElementCount(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(zone.GetOrderedElementAt(i), expected[i]) << i;
  // The result is an index in the finished order: the anchor is at 0, a at 1, b at 2 and c at 3.
  // The cell in the first row and first column gets -1.
  EXPECT_EQ(zone.FindTableCellPos(d), 3);
  EXPECT_EQ(zone.FindTableCellPos(b), 3);  // c has an earlier column
  EXPECT_EQ(zone.FindTableCellPos(a), -1);
}

// With 5000 texts each referring to the next, ordering the first text has to follow the whole
// chain before anything can be placed. The result is the exact reverse of the order added: the
// last text, which has no relation, comes first.
TEST_F(ReportZoneTest, OrdersLongChainsWithoutRecursion) {
  for (bool adjust : {false, true}) {
    SCOPED_TRACE(adjust);
    CReportZone zone;
    const int count = 5000;
    std::vector<CText*> texts;
    for (int i = 0; i < count; ++i) texts.push_back(new CText());
    // Each text relative to the next: a chain whose first step walks it whole.
    for (int i = 0; i + 1 < count; ++i) {
      auto relation = CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, texts[i + 1]);
      relation->SetAdjustHeight(adjust);
      texts[i]->SetPlaceableRelation(relation.release());
    }
    for (CText* text : texts) zone.AddTextElement(text);
    // Only the calculation is timed, not the building of the chain, and a steady clock is not
    // disturbed when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    zone.CalculateOrderedElements(true);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(zone.GetOrderedElementCount(), count);
    EXPECT_EQ(zone.GetOrderedElementAt(0), texts.back());
    EXPECT_EQ(zone.GetOrderedElementAt(count - 1), texts.front());
    // With adjust height every relation joins the same group, so the chain of 5000 gives one
    // group; without it there is none.
    EXPECT_EQ(zone.GetHeightElementsCount(), adjust ? 1 : 0);
    EXPECT_LT(seconds, 5.0);
  }
}

// A file that lists one zone's elements again in another zone, or reads one zone record twice:
// the elements stay with their first owner and are freed once.
TEST_F(ReportZoneTest, ARecordReadAgainTakesNothingOwnedAlready) {
  const std::string record =
      Record("<ZoneID>0</ZoneID><InternalName>Z</InternalName><TxID>1</TxID><FormulaVHID>2</FormulaVHID>"
             "<TableCellID>3</TableCellID><TxID>4</TxID><DefinedFormulaVHID>5</DefinedFormulaVHID>");
  // All three loads share one ID manager, so the IDs in the second and third reading lead to the
  // objects made by the first.
  CIDManager ids;
  CReportZone first, second;
  LoadRecordText(first, record, ids);
  LoadRecordText(second, record, ids);
  LoadRecordText(first, record, ids);
  EXPECT_EQ(Lists(first), "T|F||[T]|0,0,0");
  // The second zone stays empty: an element that already has an owner is neither taken over nor
  // replaced by a new one.
  EXPECT_EQ(Lists(second), "||||0,0,0");
}

// Adding b, a, b, c gives b, a, c: the second b is dropped and does not move the first. An index
// past the end gives null, and an element not in the list has index -1.
TEST(Predecessors, ListEachElementOnceInTheOrderMet) {
  CPlaceable a, b, c;
  CPredecessors list;
  for (CPlaceable* element : {&b, &a, &b, &c}) list.AddPredecessor(element);
  ASSERT_EQ(list.GetPredecessorCount(), 3);
  const CPlaceable* expected[] = {&b, &a, &c};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.GetPredecessorAt(i), expected[i]);
  EXPECT_EQ(list.GetIndex(&c), 2);
  EXPECT_EQ(list.GetPredecessorAt(3), nullptr);
  // The copy has a list of its own, so clearing the original leaves its three members in place.
  const CPredecessors copy(list);
  list.ClearPredecessors();
  EXPECT_EQ(list.GetIndex(&a), -1);
  EXPECT_EQ(list.GetPredecessorCount(), 0);
  EXPECT_EQ(copy.GetPredecessorCount(), 3);
  list.AddPredecessor(&a);  // the members went with the list
  EXPECT_EQ(list.GetIndex(&a), 0);
}
}  // namespace
}  // namespace orvoreport
