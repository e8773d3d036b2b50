// Layout pages and the report layout: rectangles, page selection, the page record with its
// elements and relations, the older layout form, and the placement order of a page.
#include "print/report/ReportLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "print/report/IDManager.h"
#include "print/report/PFException.h"
#include "print/report/PFExceptionHandler.h"
#include "print/report/Picture.h"
#include "print/report/PlaceableRelation.h"
#include "print/report/ReportRootElement.h"
#include "print/report/Shapes.h"
#include "print/report/Text.h"
#include "print/report/fonts/Encodings.h"
#include "print/report/fonts/GlobalFontHandler.h"
#include "print/report/Geometry.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace orvoreport {
namespace {

using orvoxmln::CXMLNode;
using orvoxmln::test::Dump;
using orvoxmln::test::Utf8;

// Checks layout pages and the layout that holds them, from page selection through loading and
// saving to placement order. Small helpers turn a page into short strings, so an expectation such
// as P[TV] shows kinds, order and nesting at once. Records are read from literal XML or from a
// page saved just before, with a CIDManager linking elements and relations by their IDs. The
// ordering tests build relations directly and must call CalculateOrderedElements before they read
// the order. The fixture resets the process-wide exception handler around each test and empties
// the static list of deleted objects afterwards.
class ReportLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CPFExceptionHandler::GetInstance().Reset();
    // The empty u literal in front joins with the macro's narrow literal, which makes the whole
    // path a char16_t string.
    CPFExceptionHandler::GetInstance().SetExceptionPathName(u"" ORVOREPORT_DATA_DIR);
  }
  void TearDown() override {
    CPFExceptionHandler::GetInstance().Reset();
    CReportRootElement::ClearDeletedObjects();
  }
};

// Page indices of GetFirstPage, GetOddPage, GetEvenPage, GetNormalPage; -1 for null.
std::vector<int> Selection(const CReportLayout& layout) {
  std::vector<int> indices;
  for (CLayoutPage* page : {layout.GetFirstPage(), layout.GetOddPage(), layout.GetEvenPage(), layout.GetNormalPage()}) {
    // Stays -1 when the layout gives null, since no index from 0 to the page count matches a null
    // pointer.
    int index = -1;
    for (int i = 0; i < layout.GetPageCount(); ++i) {
      if (layout.GetPageAt(i) == page) index = i;
    }
    indices.push_back(index);
  }
  return indices;
}

TEST_F(ReportLayoutTest, TheFlagsChooseThePages) {
  // In the last case, with both flags on, the three pages are the first page at 0, the even page
  // at 1 and the odd page at 2, and there is no normal page. With only the first page independent,
  // odd, even and normal all share page 1.
  const struct {
    bool first, evenOdd;
    int pages;
    std::vector<int> selection;
  } cases[] = {
      {false, false, 1, {0, 0, 0, 0}},
      {true, false, 2, {0, 1, 1, 1}},
      {false, true, 2, {-1, 0, 1, -1}},
      {true, true, 3, {0, 2, 1, -1}},
  };
  for (const auto& c : cases) {
    CReportLayout layout;
    layout.SetFirstPageIndependent(c.first);
    layout.SetEvenOddPagesIndependent(c.evenOdd);
    EXPECT_EQ(layout.GetPageCount(), c.pages) << c.first << c.evenOdd;
    EXPECT_EQ(Selection(layout), c.selection) << c.first << c.evenOdd;
  }
  // Switching a flag off does not take its page away: the layout starts with one page, gets a
  // second with the flag and keeps both. Indices 2 and -1 then lie just outside the range and give
  // null.
  CReportLayout layout;
  layout.SetFirstPageIndependent(true);
  layout.SetFirstPageIndependent(false);
  EXPECT_EQ(layout.GetPageCount(), 2);
  EXPECT_EQ(layout.GetPageAt(2), nullptr);
  EXPECT_EQ(layout.GetPageAt(-1), nullptr);
}

TEST_F(ReportLayoutTest, ThePaperObjectTakesThePaperSize) {
  CReportLayout layout;
  CLayoutPage& page = *layout.GetPageAt(0);
  // The arguments are left, upper, right and lower edge, with y growing upwards: the width is 210
  // - 0 and the height 297 - 0. The test hands the rectangle over and does not delete it.
  auto* paper = new LayoutRect(0, 297, 210, 0);
  page.SetPaperRect(paper);
  EXPECT_EQ(page.GetPaperObject()->GetWidth(), 210);
  EXPECT_EQ(page.GetPaperObject()->GetHeight(), 297);
  // The rectangle already held stays held.
  page.SetPaperRect(paper);
  // The getter returns a const pointer and the setter wants a mutable one, hence the cast. A
  // setter that freed the old rectangle before storing the new one would be left with a dangling
  // pointer here.
  page.SetBorderRect(const_cast<LayoutRect*>(page.GetBorderRect()));
  EXPECT_EQ(page.GetPaperRect(), paper);
  // Reads through the pointer, so a rectangle freed by the repeated call would be touched here.
  EXPECT_EQ(page.GetPaperRect()->GetULY(), 297);
}

// One letter for each kind, with a cell's elements in brackets: a cell holding a text and a value
// holder gives [TV]. Lines and whatever else has no letter become a question mark.
std::string Kind(const CPlaceable* element) {
  if (dynamic_cast<const CValueHolder*>(element)) return "V";
  if (dynamic_cast<const CText*>(element)) return "T";
  if (dynamic_cast<const CPicture*>(element)) return "P";
  if (auto* cell = dynamic_cast<const CTableCell*>(element)) {
    std::string inner;
    for (int i = 0; i < cell->GetCellElementCount(); ++i) inner += Kind(cell->GetCellElementAt(i));
    return "[" + inner + "]";
  }
  return "?";
}

// Joins the kinds in content order, so a wrong order fails as well as a missing element.
std::string Content(const CLayoutPage& page) {
  std::string kinds;
  for (int i = 0; i < page.GetLayoutContentCount(); ++i) kinds += Kind(page.GetLayoutContentAt(i));
  return kinds;
}

// The paper rectangle comes first and the border rectangle second; the tests rely on that order
// when they expect a paper height of 297 and a lower border edge of 15.
const char kRects[] =
    "<LayoutRect><Ulx>0</Ulx><Uly>297</Uly><Lrx>210</Lrx><Lry>0</Lry></LayoutRect>"
    "<LayoutRect><Ulx>20</Ulx><Uly>280</Uly><Lrx>190</Lrx><Lry>15</Lry></LayoutRect>";

// The text and the value holder behind the cell go into it, while the picture between them stays
// free. Free elements come before cells, so the content is P[TV] although the cell stands first in
// the record. The unknown Skipped record is passed over, and text 5, which stands behind the
// relations, does not become content.
TEST_F(ReportLayoutTest, APageRecordPutsTextsBehindACellIntoIt) {
  CReportLayout layout;
  CLayoutPage& page = *layout.GetPageAt(0);
  const auto tree = orvoxmln::test::LoadTree(
      std::string("<LayoutPage><Skipped/>") + kRects +
      "<TableCell><TableCellID>0</TableCellID></TableCell><Text><TxID>1</TxID></Text>"
      "<Picture><PicID>2</PicID></Picture>"
      "<ValueHolder><VHID>3</VHID><Text><TxID>3</TxID><Placeable><PlID>3</PlID><PlRelID>4</PlRelID>"
      "</Placeable></Text></ValueHolder>"
      "<PlRel><PlRelID>4</PlRelID></PlRel><CopyValueHolder/><Text><TxID>5</TxID></Text></LayoutPage>");
  CIDManager ids;
  EXPECT_TRUE(page.Load(tree->GetRoot(), ids));
  EXPECT_EQ(Content(page), "P[TV]");
  EXPECT_EQ(page.GetBorderRect()->GetLRY(), 15);
  // The cell has index 1 because the free picture takes index 0.
  const auto* cell = dynamic_cast<CTableCell*>(page.GetLayoutContentAt(1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetCellElementAt(0)->GetTableCell(), cell);
  // A relation naming no element is placed against the paper.
  const CPlaceableRelation* relation = cell->GetCellElementAt(1)->GetPlaceableRelation();
  // The value holder gets its relation from the Placeable inside its own Text record, where
  // PlRelID 4 is named.
  ASSERT_NE(relation, nullptr);
  EXPECT_EQ(relation->GetRelationObject(), page.GetPaperObject());
}

// A page written and read back: free elements first, then each cell with its elements behind it,
// then the relations of all of them, which find their references again.
TEST_F(ReportLayoutTest, APageReadsBackWhatItWrote) {
  CReportLayout layout;
  CLayoutPage& page = *layout.GetPageAt(0);
  page.SetPaperRect(new LayoutRect(0, 297, 210, 0));
  auto* cell = new CTableCell();
  auto* inCell = new CValueHolder();
  inCell->SetInternalKey(u"Seite");
  // The link between cell and element runs both ways, so the test sets both sides. Only the cell
  // is added to the page; the value holder reaches the page through it.
  inCell->SetTableCell(cell);
  cell->AddCellElement(inCell);
  auto* picture = new CPicture();
  auto* text = new CText();
  page.AddLayoutContent(cell);
  page.AddLayoutContent(picture);
  page.AddLayoutContent(text);
  // The points are defaults and both numbers 0, because only the reference matters in this test.
  // The release hands the new relation to the element.
  auto relate = [](CPlaceable* element, CPlaceable* reference) {
    element->SetPlaceableRelation(
        CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, reference).release());
  };
  // The value holder refers to an element outside its own cell, the cell to a text and the text to
  // the paper. This covers references from inside a cell, from a cell and to something that is no
  // element.
  relate(inCell, picture);
  relate(cell, text);
  relate(text, page.GetPaperObject());

  auto document = orvoxmln::test::NewDocument();
  CIDManager saveIDs;
  CXMLNode* record = document->CreateRoot(u"LayoutPage");
  page.Save(record, saveIDs);
  CReportLayout reread;
  CLayoutPage& again = *reread.GetPageAt(0);
  // A second manager starts without any objects, so each reference has to be found again through
  // the IDs in the record and cannot lead back to the page that was saved.
  CIDManager loadIDs;
  again.Load(record, loadIDs);
  // Added as cell, picture, text, but written with the free elements first: the picture is now at
  // 0, the text at 1 and the cell at 2.
  EXPECT_EQ(Content(again), "PT[V]");
  const auto* cellAgain = static_cast<CTableCell*>(again.GetLayoutContentAt(2));
  auto reference = [](const CPlaceable* element) { return element->GetPlaceableRelation()->GetRelationObject(); };
  EXPECT_EQ(reference(cellAgain->GetCellElementAt(0)), again.GetLayoutContentAt(0));
  EXPECT_EQ(reference(cellAgain), again.GetLayoutContentAt(1));
  // The reference is the paper object of the page just read, not that of the page that was
  // written.
  EXPECT_EQ(reference(again.GetLayoutContentAt(1)), again.GetPaperObject());
  EXPECT_EQ(again.GetPaperObject()->GetWidth(), 210);
}

// The older form: the page's records directly under the root, the fonts behind them; version 1
// still held its text distances where version 2 holds the base-line distances.
TEST_F(ReportLayoutTest, AnOlderLayoutHoldsItsPageUnderTheRoot) {
  for (const char* version : {"1", "2"}) {
    const auto tree = orvoxmln::test::LoadTree(
        std::string("<ReportLayout><VersionNr>") + version + "</VersionNr><ReportLayoutID>0</ReportLayoutID>" +
        kRects +
        "<Text><TxID>1</TxID><Placeable><PlID>1</PlID><Border><UpperDistance>2</UpperDistance></Border>"
        "</Placeable><FontName>Helvetica</FontName></Text><Line><LineID>2</LineID></Line>"
        "<EncodingInformation><InternalName>custom</InternalName><PDFName>Custom</PDFName></EncodingInformation>"
        "</ReportLayout>");
    CReportLayout layout;
    CIDManager ids;
    // Counted before the load because the handler may hold encodings already; the record's single
    // encoding must add exactly one.
    const int encodings = layout.GetFontHandler()->GetEncodings()->GetEncodingCount();
    EXPECT_TRUE(layout.Load(tree->GetRoot(), ids));
    ASSERT_EQ(layout.GetPageCount(), 1);
    const CLayoutPage& page = *layout.GetPageAt(0);
    EXPECT_EQ(page.GetPaperObject()->GetHeight(), 297);
    // The question mark is the line, which has no letter of its own; the cast below confirms its
    // class.
    ASSERT_EQ(Content(page), "T?") << version;
    EXPECT_NE(dynamic_cast<CLine*>(page.GetLayoutContentAt(1)), nullptr);
    const CBorder* border = page.GetLayoutContentAt(0)->GetBorder();
    ASSERT_NE(border, nullptr);
    // The same UpperDistance of 2 ends up in different members: version 1 gives a base-line
    // distance of 2 and a text distance of 0, version 2 the reverse.
    const bool old = std::string(version) == "1";
    EXPECT_EQ(border->GetUpperTextDistance(), old ? 0 : 2) << version;
    EXPECT_EQ(border->GetBaseLineToUpperDistance(), old ? 2 : 0) << version;
    EXPECT_EQ(layout.GetFontHandler()->GetEncodings()->GetEncodingCount(), encodings + 1) << version;
  }
}

// The record sets no flag, so the layout has room for one page only. The second LayoutPage must be
// skipped as a whole, and reading has to go on behind it.
TEST_F(ReportLayoutTest, PagesBeyondTheFlagsArePassedOver) {
  const auto tree = orvoxmln::test::LoadTree(
      std::string("<ReportLayout><VersionNr>3</VersionNr><ReportLayoutID>0</ReportLayoutID>"
                  "<LayoutPage>") + kRects + "</LayoutPage><LayoutPage>" + kRects +
      "<Line><LineID>1</LineID></Line></LayoutPage>"
      "<EncodingInformation><InternalName>custom</InternalName></EncodingInformation></ReportLayout>");
  CReportLayout layout;
  CIDManager ids;
  const int encodings = layout.GetFontHandler()->GetEncodings()->GetEncodingCount();
  layout.Load(tree->GetRoot(), ids);
  ASSERT_EQ(layout.GetPageCount(), 1);
  // The line belongs to the skipped page; a count of 1 would mean that it had been read into the
  // first page.
  EXPECT_EQ(layout.GetPageAt(0)->GetLayoutContentCount(), 0);
  // The encoding stands behind the skipped page, so one more encoding shows that the load did not
  // stop there.
  EXPECT_EQ(layout.GetFontHandler()->GetEncodings()->GetEncodingCount(), encodings + 1);
}

TEST_F(ReportLayoutTest, ALayoutWithBothFlagsOffWritesNoFlag) {
  CReportLayout layout;
  auto document = orvoxmln::test::NewDocument();
  CIDManager ids;
  layout.Save(document->CreateRoot(u"ReportLayout"), ids);
  // A flag that is off leaves no record at all, which fits the load above, where a layout without
  // flag records gets a single page.
  EXPECT_EQ(Dump(document->GetRoot()),
            "ReportLayout(VersionNr(\"3\"),ReportLayoutID(\"0\"),LayoutPage(LayoutRect(Ulx(\"0.0\"),Uly(\"0.0\"),"
            "Lrx(\"0.0\"),Lry(\"0.0\")),LayoutRect(Ulx(\"0.0\"),Uly(\"0.0\"),Lrx(\"0.0\"),Lry(\"0.0\"))))");
}

// A page of texts named by letters. Each entry names its element, then what it is placed
// relative to: "-" no relation, "=" the paper, "?" a relation naming nothing, a letter the
// element of that name.
class OrderedPage {
 public:
  explicit OrderedPage(const std::vector<std::string>& elements) : m_page(*m_layout.GetPageAt(0)) {
    for (const std::string& entry : elements) {
      auto* text = new CText();
      m_page.AddLayoutContent(text);
      m_names[text] = entry[0];
      m_byName[entry[0]] = text;
    }
    // The relations need a pass of their own, because an entry may name an element that comes
    // later: in AB, BC the text B does not exist yet when A is made.
    for (const std::string& entry : elements) {
      if (entry[1] == '-') continue;
      CPlaceable* reference = entry[1] == '=' ? m_page.GetPaperObject()
                              : entry[1] == '?' ? nullptr
                                                : m_byName.at(entry[1]);
      m_byName.at(entry[0])->SetPlaceableRelation(
          CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, reference).release());
    }
  }
  CLayoutPage& Page() { return m_page; }
  // The lookup throws for an element that is not one of the named texts, so a paper object
  // slipping into the order would fail the test.
  std::string Names(const std::vector<CPlaceable*>& elements) const {
    std::string names;
    for (CPlaceable* element : elements) names += m_names.at(element);
    return names;
  }
  // Meaningful only after CalculateOrderedElements has run on the page.
  std::string Order() const {
    std::vector<CPlaceable*> elements;
    for (int i = 0; i < m_page.GetOrderedElementCount(); ++i) elements.push_back(m_page.GetOrderedElementAt(i));
    return Names(elements);
  }
  // The predecessor list of the element, "null" when it has none.
  std::string Predecessors(char name) const {
    // The list kept for an element holds those placed against it, not the one it stands on: with
    // AB, BC, C- the list of C is B.
    const CPredecessors* list = m_page.GetPredecessorsAt(m_byName.at(name));
    if (!list) return "null";
    std::vector<CPlaceable*> elements;
    for (int i = 0; i < list->GetPredecessorCount(); ++i) elements.push_back(list->GetPredecessorAt(i));
    return Names(elements);
  }

 private:
  // Must stay declared before m_page, which the constructor binds to a page of this layout;
  // members are built in the order of declaration.
  CReportLayout m_layout;
  CLayoutPage& m_page;
  std::map<const CPlaceable*, char> m_names;
  std::map<char, CPlaceable*> m_byName;
};

TEST_F(ReportLayoutTest, OrdersEachReferenceBeforeItsElements) {
  // An element with no relation, with one to the paper or with one naming nothing can be placed at
  // once. Elements that become free together come out last added first: A-, B=, C= gives CBA. In
  // the fourth case C is the only free one, then B and A follow, and D comes after A, on which it
  // stands: CBAD.
  const struct {
    std::vector<std::string> elements;
    std::string order;
    std::map<char, std::string> predecessors;
  } cases[] = {
      {{"AB", "BC", "C-"}, "CBA", {{'C', "B"}, {'B', "A"}, {'A', "null"}}},
      {{"A-", "B=", "C="}, "CBA", {{'A', "null"}}},
      {{"A-", "B?"}, "BA", {}},
      {{"AC", "BC", "C-", "DA"}, "CBAD", {{'C', "AB"}, {'A', "D"}, {'B', "null"}}},
      {{"A-", "BA", "CA"}, "ACB", {{'A', "BC"}}},
  };
  for (const auto& c : cases) {
    OrderedPage page(c.elements);
    page.Page().CalculateOrderedElements();
    EXPECT_EQ(page.Order(), c.order) << c.order;
    for (const auto& [name, list] : c.predecessors) EXPECT_EQ(page.Predecessors(name), list) << c.order << name;
  }
}

TEST_F(ReportLayoutTest, ACycleOrASelfReferenceCannotBeOrdered) {
  // In the first page neither element is free to start with. In the second A can be placed, but B
  // waits for itself, so a partial order must raise too.
  for (const std::vector<std::string>& elements :
       {std::vector<std::string>{"AB", "BA"}, std::vector<std::string>{"A-", "BB"}}) {
    OrderedPage page(elements);
    int raised = 0;
    try {
      page.Page().CalculateOrderedElements();
    } catch (const CPFException& e) {
      raised = e.GetErrorNr();
    }
    EXPECT_EQ(raised, 3007) << elements[1];
    // Not marked as done: a later call works it out again, and raises again.
    EXPECT_THROW(page.Page().CalculateOrderedElements(), CPFException);
  }
}

TEST_F(ReportLayoutTest, OrdersLongChainsWithoutRecursion) {
  CReportLayout layout;
  CLayoutPage& page = *layout.GetPageAt(0);
  // Each text stands on the next one and the last is free, so a recursive walk would go 20000
  // calls deep.
  constexpr int kCount = 20000;
  std::vector<CText*> texts;
  for (int i = 0; i < kCount; ++i) {
    texts.push_back(new CText());
    page.AddLayoutContent(texts.back());
  }
  for (int i = 0; i + 1 < kCount; ++i)
    texts[i]->SetPlaceableRelation(
        CPlaceableRelation::CreatePlRel(RelationPoint{}, RelationPoint{}, 0, 0, texts[i + 1]).release());
  page.CalculateOrderedElements();
  ASSERT_EQ(page.GetOrderedElementCount(), kCount);
  EXPECT_EQ(page.GetOrderedElementAt(0), texts.back());
  EXPECT_EQ(page.GetOrderedElementAt(kCount - 1), texts.front());
  // The order is the exact reverse of the creation order: index 1 of 0 to 19999 lands at 19998,
  // which is kCount - 2.
  EXPECT_EQ(page.FindOrderedElement(texts[1]), kCount - 2);
}

}  // namespace
}  // namespace orvoreport
