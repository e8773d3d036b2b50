// Outlines and named destinations as the page model adds them at the end of a document: items
// linked under their parents and written in document order, titles in one or two bytes per
// character, destination heights to a tenth, and a name tree sorted so that readers find every
// key. A document of 300 bookmarks is read back with qpdf and pdfinfo.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/pdf/OrvoPDFLib.h"
#include "print/pdf/PDFBookmark.h"
#include "print/pdf/PDFPage.h"
#include "print/pdf/tests/PDFTestSupport.h"
#include "print/xml/tests/XMLTestSupport.h"

namespace {

using namespace orvopdf::test;

class OutlineTest : public ::testing::Test {
 protected:
  // The clock is fixed before the writer starts, and the stream is set before BeginOutput(), which
  // already needs it.
  void SetUp() override {
    platform::SetClock(FixedClock);
    m_output = std::make_unique<CMemOutputStream>(1 << 20);  // grows by whole blocks
    m_writer = std::make_unique<COrvoPDFLib>();
    m_writer->SetOutputStream(m_output.get());
    ASSERT_TRUE(m_writer->BeginOutput());
  }
  void TearDown() override { platform::SetClock(nullptr); }

  void AddPages(int count) {
    for (int i = 0; i < count; ++i) {
      m_writer->CreateNewPage(kA4Width, kA4Height, false);
      m_writer->EndPage();
    }
  }
  // Object(), Entries() and Offset() read what is stored here, so they give results only after
  // this call.
  void Close() {
    ASSERT_TRUE(m_writer->CloseFile());
    m_file = Bytes(m_output->GetData(), m_output->GetLength());
    m_parsed = ParsePDF(m_file);
    EXPECT_EQ(m_parsed.error, "");
  }
  std::string Object(int number) const { return ObjectAt(m_file, m_parsed, number); }
  // The dictionary lines of an object, between "<<" and ">>".
  std::string Entries(int number) const {
    const std::string text = Object(number);
    const std::size_t open = text.find("<<\n");
    const std::size_t close = text.rfind(">>\n");
    // Text without the frame comes back in angle brackets, so that a missing object cannot pass
    // for an empty dictionary, whose entries are "".
    return open == std::string::npos || close == std::string::npos ? "<" + text + ">"
                                                                    : text.substr(open + 3, close - open - 3);
  }
  // The object numbers of the first `count` own pages.
  std::vector<int> PageNumbers(int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i) {
      // Moves the writer's active page and leaves it at the last one asked for. The tests call
      // this before Close().
      m_writer->SetActivePage(i);
      numbers.push_back(m_writer->GetActivePage()->GetObjectID());
    }
    return numbers;
  }
  long Offset(int number) const { return m_parsed.xref.at(static_cast<std::size_t>(number)).field; }
  static std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

  // Declared before the writer and therefore destroyed after it, so the writer never outlives its
  // stream.
  std::unique_ptr<CMemOutputStream> m_output;
  std::unique_ptr<COrvoPDFLib> m_writer;
  std::string m_file;
  ParsedPDF m_parsed;
};

TEST_F(OutlineTest, ItemsAreLinkedUnderTheirParentsAndWrittenInDocumentOrder) {
  AddPages(1);
  // A parent of -1 puts the item directly under the root. The result is A with B and C below it,
  // and D below C.
  const int a = m_writer->CreateBookmark(u"A", "a", -1);
  const int b = m_writer->CreateBookmark(u"B", "b", a);
  const int c = m_writer->CreateBookmark(u"C", "c", a);
  const int d = m_writer->CreateBookmark(u"D", "d", c);
  ASSERT_TRUE(a > 0 && b > a && c > b && d > c);
  const int root = m_writer->GetBookmarkTree()->GetObjectID();
  Close();

  EXPECT_NE(Object(2).find("/PageMode /UseOutlines\n/Outlines " + Ref(root) + "\n"), std::string::npos) << Object(2);
  // /Count gives the direct children alone: 1 for the root although four items exist, and 2 for A
  // although D lies deeper.
  EXPECT_EQ(Entries(root), "/Count 1\n/First " + Ref(a) + "\n/Last " + Ref(a) + "\n");
  EXPECT_EQ(Entries(a), "/Parent " + Ref(root) + "\n/Dest (a)\n/Title (A)\n/Count 2\n/First " + Ref(b) + "\n/Last " +
                            Ref(c) + "\n");
  // /Prev and /Next appear only where there is a neighbour, so the first child has no /Prev and
  // the only child D has neither.
  EXPECT_EQ(Entries(b), "/Parent " + Ref(a) + "\n/Dest (b)\n/Title (B)\n/Next " + Ref(c) + "\n");
  EXPECT_EQ(Entries(c), "/Parent " + Ref(a) + "\n/Dest (c)\n/Title (C)\n/Prev " + Ref(b) + "\n/Count 1\n/First " +
                            Ref(d) + "\n/Last " + Ref(d) + "\n");
  EXPECT_EQ(Entries(d), "/Parent " + Ref(c) + "\n/Dest (d)\n/Title (D)\n");
  // The root comes first and each item before the items below it, so the offsets rise in the order
  // a reader shows the outline.
  EXPECT_LT(Offset(root), Offset(a));
  EXPECT_LT(Offset(a), Offset(b));
  EXPECT_LT(Offset(b), Offset(c));
  EXPECT_LT(Offset(c), Offset(d));
}

TEST_F(OutlineTest, AnUnknownParentIsRefusedAndTheEmptyRootIsStillNamed) {
  AddPages(1);
  // An unknown parent gives -1 instead of moving the item to the top level.
  const int refused = m_writer->CreateBookmark(u"A", "a", 4711);
  EXPECT_EQ(refused, -1);
  // the refused item took a number, which stays a free entry
  const int taken = m_writer->GetLastObjectNr();
  const int root = m_writer->GetBookmarkTree()->GetObjectID();
  EXPECT_EQ(m_writer->CreateBookmark(u"B", "b", root), -1) << "the root is no item";
  Close();
  // With no item accepted the root has no entries, not even /Count, yet the catalog goes on naming
  // it.
  EXPECT_EQ(Entries(root), "");
  EXPECT_NE(Object(2).find("/Outlines " + Ref(root) + "\n"), std::string::npos) << Object(2);
  EXPECT_EQ(m_parsed.xref.at(static_cast<std::size_t>(taken)).kind, 'f');
  // Bookmarks carry only names; the name tree comes from AddNamedDestination(), which this test
  // does not call.
  EXPECT_EQ(Object(2).find("/Names"), std::string::npos) << Object(2);
}

TEST_F(OutlineTest, TitlesAndDestinationNamesAreWrittenAsLiteralStrings) {
  AddPages(1);
  struct Case {
    const char16_t* title;
    const char* destination;
    std::string expected;
  };
  // A title that fits one byte per character stays that way, as with \xDF for the sharp s. The
  // euro sign does not fit, so its title starts with the bytes FE FF and takes two bytes per
  // character, high byte first. Parentheses and backslashes are escaped in titles and names alike.
  // Some literals are split because the next character would otherwise be read as part of the hex
  // or octal escape.
  const std::vector<Case> cases = {
      {u"Stra\u00DFe 1.2", "k1", "/Dest (k1)\n/Title (Stra\xDF" "e 1.2)\n"},
      {u"Summe (netto)", "a(b)\\c", "/Dest (a\\(b\\)\\\\c)\n/Title (Summe \\(netto\\))\n"},
      {u"100 \u20AC", "k3", std::string("/Dest (k3)\n/Title (\xFE\xFF\0" "1\0" "0\0" "0\0 \x20\xAC)\n", 26)},
  };
  std::vector<int> numbers;
  for (const Case& c : cases) numbers.push_back(m_writer->CreateBookmark(c.title, c.destination, -1));
  Close();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_NE(Entries(numbers[i]).find(cases[i].expected), std::string::npos) << i << "\n" << Entries(numbers[i]);
  }
}

TEST_F(OutlineTest, DestinationsPointAtTheOwnPagesAtATenthOfAPoint) {
  AddPages(2);
  // Taken before the reserved page is added, so these are the numbers of the two own pages that
  // the destinations must name.
  const std::vector<int> pages = PageNumbers(2);
  m_writer->CreateNewPage(kA4Width, kA4Height, true);  // reserved: no index of its own
  m_writer->EndPage();
  m_writer->ReservePagesAt(0);
  struct Case {
    const char* name;
    int page;
    float top;
    const char* expected;  // after "/D[page 0 R"; null when nothing is added
  };
  // 2.25 and -1.25 are exact in binary and lie halfway between two tenths; they become 2.3 and
  // -1.3, so halves round away from zero. Index 2 is refused although three pages exist, because
  // the reserved one does not count, and so is -1.
  const std::vector<Case> cases = {
      {"up", 0, 2.25f, " /FitH 2.300000]"},       {"down", 1, -1.25f, " /FitH -1.300000]"},
      {"top", 1, 841.89f, " /FitH 841.900000]"}, {"past", 2, 10, nullptr},
      {"negative", -1, 10, nullptr},
  };
  for (const Case& c : cases) m_writer->AddNamedDestination(c.name, c.page, c.top);
  CPDFNameTree* tree = m_writer->GetNameTree();
  ASSERT_NE(tree, nullptr);
  std::vector<int> numbers;
  for (const Case& c : cases) {
    // A refused destination leaves no entry in the tree, so the lookup gives null.
    CPDFNamedDestination* destination = tree->FindDestination(c.name);
    EXPECT_EQ(destination != nullptr, c.expected != nullptr) << c.name;
    numbers.push_back(destination ? destination->GetObjectID() : -1);
  }
  Close();
  EXPECT_NE(Object(2).find("/Names <</Dests " + Ref(tree->GetObjectID()) + ">>\n"), std::string::npos);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].expected) continue;
    EXPECT_EQ(Entries(numbers[i]), "/D[" + Ref(pages[static_cast<std::size_t>(cases[i].page)]) + cases[i].expected + "\n")
        << cases[i].name;
  }
}

TEST_F(OutlineTest, ADestinationPastTheOwnPagesMakesNoNameTree) {
  AddPages(1);
  // With one page, 0 is the only valid index; both neighbours are refused, and the tree is not
  // even created.
  m_writer->AddNamedDestination("n", 1, 100);
  m_writer->AddNamedDestination("n", -1, 100);
  EXPECT_EQ(m_writer->GetNameTree(), nullptr);
  Close();
  EXPECT_EQ(Object(2).find("/Names"), std::string::npos) << Object(2);
}

TEST_F(OutlineTest, TheNameTreeIsSortedBytewiseAndKeepsTheFirstOfARepeatedName) {
  AddPages(3);
  m_writer->AddNamedDestination("b", 0, 10);
  m_writer->AddNamedDestination("BM2", 0, 20);
  m_writer->AddNamedDestination("BM10", 1, 30);
  m_writer->AddNamedDestination("a", 1, 40);
  m_writer->AddNamedDestination("b", 2, 50);  // repeated: the first one holds
  // Compared as signed characters the byte E4 would be negative and sort first; it has to come
  // last. The parenthesis behind it must be escaped in the file.
  m_writer->AddNamedDestination("\xE4(", 2, 60);
  CPDFNameTree* tree = m_writer->GetNameTree();
  // Six calls, one of them with a repeated name, leave five destinations.
  ASSERT_EQ(tree->GetDestinationCount(), 5);
  const int number = tree->GetObjectID();
  // Uses the found destination without a check, so it may be asked only for names added above.
  auto id = [&](const char* name) { return tree->FindDestination(name)->GetObjectID(); };
  // Bytes decide the order: BM10 comes before BM2 because 1 is less than 2, and capitals come
  // before small letters. /Limits repeats the first and the last name, which readers use to search
  // the tree.
  const std::string expected = "/Limits[(BM10)(\xE4\\()]\n/Names[(BM10) " + Ref(id("BM10")) + "\n(BM2) " +
                               Ref(id("BM2")) + "\n(a) " + Ref(id("a")) + "\n(b) " + Ref(id("b")) + "\n(\xE4\\() " +
                               Ref(id("\xE4(")) + "\n]\n";
  const int bID = id("b");
  const std::vector<int> pages = PageNumbers(3);
  Close();
  EXPECT_EQ(Entries(number), expected);
  // Page 0 and height 10 come from the first call for "b"; the second one asked for page 2 and
  // height 50.
  EXPECT_EQ(Entries(bID), "/D[" + Ref(pages[0]) + " /FitH 10.000000]\n");
  // the destinations follow the tree in the same order
  EXPECT_LT(Offset(number), Offset(id("BM10")));
  EXPECT_LT(Offset(id("BM10")), Offset(id("BM2")));
  EXPECT_LT(Offset(id("b")), Offset(id("\xE4(")));
}

TEST(PDFBookmarkItem, FindItemSearchesTheItemsBelowInDocumentOrder) {
  // Never used by name, but the items draw their numbers from it; without a registered writer they
  // would all get -1.
  COrvoPDFLib writer;
  CPDFBookmarkTree tree;
  const int a = tree.AddItem(u"A", "a", -1);
  const int b = tree.AddItem(u"B", "b", a);
  const int c = tree.AddItem(u"C", "c", b);
  const int d = tree.AddItem(u"D", "d", a);
  // A holds B and D, and C lies under B, so the search from A has to go down two levels.
  CPDFBookmarkItem* itemA = tree.FindItem(a);
  ASSERT_NE(itemA, nullptr);
  for (const int number : {b, c, d}) {
    const CPDFBookmarkItem* found = itemA->FindItem(number);
    ASSERT_NE(found, nullptr) << number;
    EXPECT_EQ(found, tree.FindItem(number));
  }
  EXPECT_EQ(itemA->FindItem(a), nullptr) << "only the items below";
  // D is a sibling of B, and a search from an item does not leave its own branch.
  EXPECT_EQ(tree.FindItem(b)->FindItem(d), nullptr);
  EXPECT_EQ(tree.FindItem(c)->GetParentID(), b);
  // The previous item is the neighbour on the same level, B, and not C, which was created just
  // before D.
  EXPECT_EQ(tree.FindItem(d)->GetPrevID(), b);
}

TEST_F(OutlineTest, ADeepChainIsWrittenAndFreedWithoutRecursion) {
  AddPages(1);
  // Each item is the only child of the one before. A walk that called itself for each level would
  // need 50000 nested calls, enough to endanger the stack.
  constexpr int kDepth = 50000;
  int parent = -1;
  int first = -1;
  for (int i = 0; i < kDepth; ++i) {
    parent = m_writer->CreateBookmark(u"x", "x", parent);
    ASSERT_NE(parent, -1);
    if (first == -1) first = parent;
  }
  Close();
  // The items of the chain have consecutive numbers, so the parent of the last one is the number
  // just below.
  EXPECT_NE(Entries(parent).find("/Parent " + Ref(parent - 1) + "\n"), std::string::npos);
  EXPECT_LT(Offset(first), Offset(parent));
  // Frees the whole chain inside the test, so a crash in the destructor shows up here.
  m_writer.reset();
}

// 30 pages, 300 bookmarks in three levels with the keys "BM1" to "BM300" in page order, as the
// page model hands them over: each item's parent is the last item of the level above.
struct BookmarkEntry {
  int key;
  int level;
  // Counted from 0, as the writer expects; the tools count from 1, hence the + 1 in the
  // comparisons.
  int page;
  float top;
};

// Ten bookmarks go on each page: slot 0 on level 1, slots 1 and 5 on level 2, the other seven on
// level 3. Key 17, for example, has slot 6 and so gets level 3, page 1 and the height 800 - 420 =
// 380. The heights are whole numbers from 800 down to 170.
std::vector<BookmarkEntry> ThreeLevels() {
  std::vector<BookmarkEntry> entries;
  for (int key = 1; key <= 300; ++key) {
    const int slot = (key - 1) % 10;
    const int level = slot == 0 ? 1 : slot == 1 || slot == 5 ? 2 : 3;
    entries.push_back({key, level, (key - 1) / 10, 800.0f - 70.0f * static_cast<float>(slot)});
  }
  return entries;
}

std::u16string Title(int key) { return u"Position " + orvoxmln::test::Utf16(std::to_string(key)) + u" Gr\u00F6\u00DFe"; }

bool WriteOutlineDocument(const std::string& path) {
  COrvoPDFLib writer;
  CFileOutputStream output(orvoxmln::test::Utf16(path).c_str());
  writer.SetOutputStream(&output);
  if (!writer.BeginOutput()) return false;
  for (int page = 0; page < 30; ++page) {
    writer.CreateNewPage(kA4Width, kA4Height, false);
    writer.EndPage();
  }
  // The object number of the latest item on each level; index 0 is not used.
  int lastOfLevel[4] = {-1, -1, -1, -1};
  for (const BookmarkEntry& entry : ThreeLevels()) {
    const std::string key = "BM" + std::to_string(entry.key);
    // The destination and the bookmark share one key, which is what ties the outline item to its
    // place on the page.
    writer.AddNamedDestination(key.c_str(), entry.page, entry.top);
    // Key 17 on level 3 goes under the latest item of level 2, which is key 16 in slot 5. Levels
    // never go down by more than one step, so that item exists already.
    const int parent = entry.level == 1 ? -1 : lastOfLevel[entry.level - 1];
    lastOfLevel[entry.level] = writer.CreateBookmark(Title(entry.key).c_str(), key.c_str(), parent);
  }
  return writer.CloseFile();
}

class OutlineDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(FixedClock);
    m_path = m_folder.File("outline.pdf");
    // A failed ASSERT in SetUp keeps the test body from running on a file that was not finished.
    ASSERT_TRUE(WriteOutlineDocument(m_path));
  }
  void TearDown() override { platform::SetClock(nullptr); }

  orvoxmln::test::TempFolder m_folder;
  std::string m_path;
};

TEST_F(OutlineDocument, QpdfFindsNothingWrong) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(QpdfCheckProblems(m_path), "");
}

TEST_F(OutlineDocument, PdfinfoListsEveryDestinationWithItsPage) {
  if (!ToolAvailable("pdfinfo", "-v")) GTEST_SKIP() << "pdfinfo is not installed";
  int status = 0;
  const std::string dests = RunTool({"pdfinfo", "-dests", m_path}, status);
  ASSERT_EQ(status, 0) << dests;
  // "   1 [ FitH  800               ] \"BM1\"": page and top of each name
  std::map<std::string, std::pair<int, int>> listed;
  std::istringstream lines(dests);
  for (std::string line; std::getline(lines, line);) {
    int page = 0, top = 0;
    char name[32] = {};
    // A blank in the format matches any run of blanks, so the column widths do not matter. The
    // limit of 31 leaves room for the closing zero in the 32 bytes, and lines that do not yield
    // all three values, such as headings, are passed over.
    if (std::sscanf(line.c_str(), " %d [ FitH %d ] \"%31[^\"]\"", &page, &top, name) == 3) {
      listed[name] = {page, top};
    }
  }
  EXPECT_EQ(listed.size(), 300u) << dests.substr(0, 400);
  for (const BookmarkEntry& entry : ThreeLevels()) {
    // The cast loses nothing because the heights are whole numbers.
    const std::pair<int, int> expected{entry.page + 1, static_cast<int>(entry.top)};
    EXPECT_EQ(listed["BM" + std::to_string(entry.key)], expected) << entry.key;
  }
}

TEST_F(OutlineDocument, QpdfSeesEveryItemWithItsTitleNestingAndPage) {
  if (!ToolAvailable("qpdf", "--version")) GTEST_SKIP() << "qpdf is not installed";
  int status = 0;
  const std::string text =
      RunTool({"qpdf", "--json", "--json-key=outlines", "--json-key=pages", m_path}, status);
  ASSERT_EQ(status, 0) << text.substr(0, 400);
  // Parsing without exceptions turns bad output into a discarded value, which the next line
  // reports together with the text.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  ASSERT_FALSE(json.is_discarded()) << text.substr(0, 400);
  // qpdf resolves a name to its destination dictionary; its /D names the page object
  std::map<std::string, int> pageOfObject;
  for (const nlohmann::json& page : json.value("pages", nlohmann::json::array())) {
    // The size is read before the insertion, so the first page gets number 1.
    pageOfObject.emplace(page.value("object", ""), static_cast<int>(pageOfObject.size()) + 1);
  }
  const auto pageOf = [&](const nlohmann::json& item) {
    const nlohmann::json d = item.value("dest", nlohmann::json::object()).value("/D", nlohmann::json::array());
    const auto found = d.empty() || !d[0].is_string() ? pageOfObject.end() : pageOfObject.find(d[0].get<std::string>());
    // An item whose destination cannot be resolved gets page 0, which matches no expected page, as
    // those start at 1.
    return found == pageOfObject.end() ? 0 : found->second;
  };
  // the outline flattened in document order: level, title, page
  struct Seen {
    int level;
    std::string title;
    int page;
  };
  std::vector<Seen> seen;
  // A lambda cannot call itself by name, so it is handed to itself as the first argument. Each
  // item is recorded before its kids, which gives the order in which ThreeLevels() lists the
  // entries.
  const auto walk = [&](const auto& self, const nlohmann::json& items, int level) -> void {
    for (const nlohmann::json& item : items) {
      seen.push_back({level, item.value("title", ""), pageOf(item)});
      self(self, item.value("kids", nlohmann::json::array()), level + 1);
    }
  };
  walk(walk, json.value("outlines", nlohmann::json::array()), 1);
  const std::vector<BookmarkEntry> entries = ThreeLevels();
  // Has to stop the test on a mismatch, since the loop indexes both lists with the same number.
  ASSERT_EQ(seen.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(seen[i].level, entries[i].level) << i;
    EXPECT_EQ(seen[i].title, orvoxmln::test::Utf8(Title(entries[i].key).c_str())) << i;
    EXPECT_EQ(seen[i].page, entries[i].page + 1) << i;
  }
}

}  // namespace
