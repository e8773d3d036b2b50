// Tables and lists: rows and cells as the runs see them, the table end, list definitions,
// overrides, levels and list texts.
#include <gtest/gtest.h>

#include <string>

#include "print/report/rtf/RTFParser.h"
#include "print/report/rtf/tests/RTFTestSupport.h"

namespace orvoreport::rtf {
namespace {

using test::Parse;
using test::RecordingHandler;
using test::Render;

// The row sits in a group of its own, and the closing brace ends the table: the reader then
// reports a third run without text, rendered as {T}. The border is given once, before \\cellx2000,
// yet the second cell is expected to have the width 10 as well, so border settings carry over from
// one \\cellx to the next.
TEST(RtfTable, TwoCellRowWithBordersAndTableEnd) {
  RecordingHandler handler;
  ASSERT_EQ(Parse("{\\rtf1 {\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx2000\\cellx4000\\pard\\intbl A\\cell B\\cell\\row}}",
                  handler),
            0);
  EXPECT_EQ(Render(handler.runs), "A|B|{T}");
  ASSERT_EQ(handler.runs.size(), 3u);
  // Each \\cell closes a run, so run i belongs to cell i of the single row. The row already counts
  // while its cells are still being filled, before \\row is reached.
  for (int i = 0; i < 2; ++i) {
    const test::Run& run = handler.runs[static_cast<std::size_t>(i)];
    EXPECT_EQ(run.cellIndex, i);
    EXPECT_EQ(run.rowIndex, 0);
    EXPECT_EQ(run.rowCount, 1);
    ASSERT_EQ(run.cells.size(), 2u);
    EXPECT_EQ(run.cells[0].rightEdge, 2000);
    EXPECT_EQ(run.cells[1].rightEdge, 4000);
    EXPECT_EQ(run.cells[0].borderTop, 10);
    EXPECT_EQ(run.cells[1].borderTop, 10);
    EXPECT_TRUE(run.state.parProps.inTable);
  }
  EXPECT_TRUE(handler.runs[2].text.empty());
  EXPECT_EQ(handler.runs[2].rowCount, 0);  // the restored state holds no table
}

// \\trbrdrb comes before the first \\cellx, so its \\brdrw15 belongs to the row and must not leak
// into the cell defined after it.
TEST(RtfTable, RowBorderBeforeAnyCell) {
  RecordingHandler handler;
  // docProps.rows holds pointers, and one of them is followed after the parse. The parser must
  // still exist then, while the one inside Parse() ends with the call.
  test::Reader reader("{\\rtf1 {\\trowd\\trbrdrb\\brdrw15\\cellx1000\\intbl x\\cell\\row}}", handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  ASSERT_FALSE(handler.runs.empty());
  ASSERT_EQ(handler.runs[0].rowCount, 1);
  EXPECT_EQ(handler.runs[0].state.docProps.rows[0]->borderBottom, 15);
  EXPECT_EQ(handler.runs[0].cells.at(0).borderBottom, 0);
}

TEST(RtfTable, SecondRowAndCellPastTheLast) {
  RecordingHandler handler;
  // Each row defines one cell only. In the second row b fills it, c finds no cell left and d
  // counts from the first cell again, which gives the cell indices 0, -1 and 0. The surplus text
  // is still reported.
  ASSERT_EQ(Parse("{\\rtf1 {\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx1000\\intbl b\\cell c\\cell d\\cell\\row}}",
                  handler),
            0);
  EXPECT_EQ(Render(handler.runs), "a|b|c|d|{T}");
  EXPECT_EQ(handler.runs[0].rowIndex, 0);
  EXPECT_EQ(handler.runs[1].rowIndex, 1);
  EXPECT_EQ(handler.runs[1].rowCount, 2);
  EXPECT_EQ(handler.runs[1].cellIndex, 0);
  EXPECT_EQ(handler.runs[2].cellIndex, -1);  // past the last cell: no current cell
  EXPECT_EQ(handler.runs[3].cellIndex, 0);   // then the first cell again
}

// Word processors write the rows without a group around them and the text after the table with
// \\pard alone; a \\pard between two rows keeps the table going.
TEST(RtfTable, ParagraphAfterTheLastRowEndsTheTable) {
  RecordingHandler handler;
  // The \\pard before the second \\trowd leads on to \\intbl, so no {T} appears between a and b.
  // The one before "after" does not, so {T} is reported ahead of that text. The last table has
  // neither \\trowd nor \\cellx and still counts one row.
  ASSERT_EQ(Parse("{\\rtf1\\pard before\\par\\trowd\\cellx1000\\pard\\intbl a\\cell\\row"
                  "\\pard\\trowd\\cellx1000\\pard\\intbl b\\cell\\row\\pard\\li720 after\\par\\pard\\intbl c\\cell\\row}",
                  handler),
            0);
  EXPECT_EQ(Render(handler.runs), "before{P}|a|b|{T}|after{P}|c|{T}");
  // Run 3 is the end of the first table, run 5 the c of the second one, and run 6 the table end
  // reported when the document closes.
  ASSERT_EQ(handler.runs.size(), 7u);
  EXPECT_EQ(handler.runs[2].rowIndex, 1);
  EXPECT_EQ(handler.runs[2].rowCount, 2);
  EXPECT_FALSE(handler.runs[4].state.parProps.inTable);
  EXPECT_EQ(handler.runs[4].state.parProps.leftIndent, 720);
  EXPECT_EQ(handler.runs[4].rowCount, 0);
  // A table after it starts afresh.
  EXPECT_EQ(handler.runs[5].rowIndex, 0);
  EXPECT_EQ(handler.runs[5].rowCount, 1);
}

TEST(RtfTable, ParagraphInsideCellAndBoldDoNotSplit) {
  RecordingHandler handler;
  // Inside a cell \\par becomes a line feed in the text instead of ending a run with newParagraph
  // set, and the change to bold starts no new run, so one run covers the whole cell.
  ASSERT_EQ(Parse("{\\rtf1 {\\trowd\\cellx1000\\intbl one\\par two \\b three\\cell\\row}}", handler), 0);
  ASSERT_EQ(handler.runs.size(), 2u);
  EXPECT_EQ(handler.runs[0].text, u"one\ntwo three");
  EXPECT_FALSE(handler.runs[0].newParagraph);
  EXPECT_EQ(handler.runs[0].state.charProps.bold, 1);  // the formatting of the last character
}

// Five rows and five cells more than the limits are defined. The parse must still return 0: what
// exceeds a limit is dropped and is not an error, and the row count stops exactly at its limit.
TEST(RtfTable, RowsAndCellsAreBounded) {
  // The inner group opened here is closed by the first of the two braces appended after the loops.
  std::string rtf = "{\\rtf1 {";
  for (int i = 0; i < CRTFParser::kMaxTableRows + 5; ++i) rtf += "\\trowd\\cellx1\\row";
  for (int i = 0; i < CRTFParser::kMaxRowCells + 5; ++i) rtf += "\\cellx1";
  rtf += "\\intbl x\\cell}}";
  RecordingHandler handler;
  ASSERT_EQ(Parse(rtf, handler), 0);
  ASSERT_FALSE(handler.runs.empty());
  EXPECT_EQ(handler.runs[0].rowCount, CRTFParser::kMaxTableRows);
  // Only an upper bound is tested; the exact number of cells in the current row is left open.
  EXPECT_LE(handler.runs[0].cells.size(), static_cast<std::size_t>(CRTFParser::kMaxRowCells));
}

// Common head of the list tests: list 100 with several levels, list 200 with a single one, and
// overrides that lead from \\ls1 to 100, from \\ls2 to 200 and from \\ls3 to the undefined 999.
// The {\\rtf1 group is left open, so a test appends its paragraphs and the closing brace.
const char kLists[] =
    "{\\rtf1{\\*\\listtable"
    "{\\list\\listhybrid"
    "{\\listlevel\\levelnfc23\\leveljcn2\\levelfollow0\\levelstartat1{\\leveltext\\'01\\'b7;}{\\levelnumbers;}}"
    "{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}{\\listlevel}"
    "\\listid100}"
    "{\\list\\listsimple{\\listlevel\\levelfollow1{\\leveltext\\'01-;}}\\listid200}}"
    "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
    "{\\listoverride\\listid200\\listoverridecount0\\ls2}{\\listoverride\\listid999\\ls3}}";

TEST(RtfList, DefinitionsLevelsAndParagraphs) {
  // "two" has no \\pard and so inherits \\ls1\\ilvl0 from "one"; "deep" moves to level 1 of the
  // same list, "simple" uses the other list, and the last two find no list.
  const std::string rtf = std::string(kLists) +
                          "{\\listtext\\'b7\\tab}\\ls1\\ilvl0 one\\par"
                          "{\\listtext\\'b7\\tab}two\\par"
                          "\\pard\\ls1\\ilvl1 deep\\par"
                          "\\pard\\ls2\\ilvl0{\\listtext x}simple\\par"
                          "\\pard\\ls3 nolist\\par"
                          "\\pard\\ls7 missing\\par}";
  RecordingHandler handler;
  test::Reader reader(rtf, handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  EXPECT_EQ(Render(handler.runs), "one{P}|two{P}|deep{P}|simple{P}|nolist{P}|missing{P}");
  ASSERT_EQ(handler.runs.size(), 6u);

  const CRTFListTableEntry* hybrid = handler.runs[0].list;
  ASSERT_NE(hybrid, nullptr);
  EXPECT_EQ(hybrid->GetListId(), 100);
  EXPECT_EQ(hybrid->GetLevelCount(), 9);
  // Levels written as an empty {\\listlevel} get entries too, so none of the nine slots is null.
  for (int i = 0; i < 9; ++i) EXPECT_NE(hybrid->GetListLevelEntryAt(i), nullptr) << i;
  // \\levelfollow0 asks for a tab after the number, and the \\listtext already ends in one. The
  // entry is read after the parse, so its list text is what the last paragraph of this level left
  // there.
  const CRTFListLevelEntry* level0 = hybrid->GetListLevelEntryAt(0);
  // Compared by address: the run points to the entry inside the list, not to a copy.
  EXPECT_EQ(handler.runs[0].listLevel, level0);
  EXPECT_EQ(level0->GetLevelnfc(), 23);
  EXPECT_EQ(level0->GetLeveljc(), 2);
  EXPECT_EQ(level0->GetLevelstartat(), 1);
  EXPECT_EQ(std::u16string(level0->GetLeveltext()), u"\x01\u00b7");  // plain characters are not part of it
  // "·" and one tab, not two.
  EXPECT_EQ(std::u16string(level0->GetListText()), u"\u00b7\t");

  const CRTFListLevelEntry* level1 = hybrid->GetListLevelEntryAt(1);
  EXPECT_EQ(handler.runs[2].listLevel, level1);
  // The source is \\'02\\'00.; but only its first character shows here: the text ends before the
  // \\'00, and plain characters do not count.
  EXPECT_EQ(std::u16string(level1->GetLeveltext()), u"\x02");
  EXPECT_EQ(std::u16string(level1->GetLevelnumbers()), u"\x01");
  EXPECT_EQ(level1->GetLevelstartat(), 3);

  const CRTFListTableEntry* simple = handler.runs[3].list;
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->GetListId(), 200);
  EXPECT_EQ(simple->GetLevelCount(), 1);
  EXPECT_NE(simple->GetListLevelEntryAt(0), nullptr);
  // A list with one level answers null for the next index, so a caller has to check the entry
  // before using it.
  EXPECT_EQ(simple->GetListLevelEntryAt(1), nullptr);
  // The \\listtext holds only x. The blank after it fits the level's \\levelfollow1, which stands
  // for a space where \\levelfollow0 stands for a tab.
  EXPECT_EQ(std::u16string(simple->GetListLevelEntryAt(0)->GetListText()), u"x ");

  // An override of an unknown list, and a missing override, leave the paragraph without list.
  EXPECT_EQ(handler.runs[4].list, nullptr);
  EXPECT_EQ(handler.runs[5].list, nullptr);
  EXPECT_EQ(handler.runs[5].listLevel, nullptr);
}

// Word processors write a paragraph's {\\listtext} before its \\ls and \\ilvl, and \\ilvl before \\ls;
// \\pard ends the list membership, and \\ls alone is level 0. Others write the list text after the
// paragraph's properties, with a \\pard of its own that resets only the number's format.
TEST(RtfList, WordProcessorOrder) {
  // The number's text arrives before its level is known, so it has to wait for the \\ls behind it;
  // "first" and "second" then get 1. and 2. at level 1. The 9. is followed by \\pard without \\ls
  // and must reach neither "unlisted" nor the later "zero", whose list text is expected empty. In
  // "after" the \\pard inside the \\listtext group must leave the outer \\li720 and \\fi-360
  // alone.
  const std::string rtf = std::string(kLists) +
                          "\\pard{\\listtext\\pard\\plain 1.\\tab}\\ilvl1\\ls1 first\\par"
                          "\\pard{\\listtext\\pard\\plain 2.\\tab}\\ilvl1\\ls1 second\\par"
                          "\\pard plain\\par"
                          "\\pard{\\listtext\\pard\\plain 1.\\tab}\\ilvl1\\ls1 again\\par"
                          "\\pard\\ls2 simple\\par"
                          "{\\listtext\\pard\\plain 9.\\tab}\\pard unlisted\\par"
                          "\\pard\\ls1 zero\\par"
                          "\\pard\\ls1\\ilvl1\\li720\\fi-360{\\listtext\\pard\\plain 3.\\tab}after\\par}";
  RecordingHandler handler;
  test::Reader reader(rtf, handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  struct Paragraph {
    std::u16string text;
    int listId;  // -1 without list
    int level;
    // Filled from the run's own copy: "first" and "second" share one level entry, which after the
    // parse can show only the text set last.
    std::u16string listText;
  };
  const std::vector<Paragraph> expected = {
      {u"first", 100, 1, u"1.\t"}, {u"second", 100, 1, u"2.\t"}, {u"plain", -1, -1, u""},
      {u"again", 100, 1, u"1.\t"}, {u"simple", 200, 0, u""},       {u"unlisted", -1, -1, u""},
      {u"zero", 100, 0, u""},        {u"after", 100, 1, u"3.\t"},
  };
  std::vector<Paragraph> actual;
  for (const test::Run& run : handler.runs) {
    // Runs without text carry no paragraph to compare.
    if (run.text.empty()) continue;
    int level = -1;
    // The level number is recovered by looking for the run's entry among those of its list. The
    // check of listLevel keeps an empty slot, which is null too, from matching a run without a
    // level.
    for (int i = 0; run.list && i < CRTFListTableEntry::kMaxLevels; ++i)
      if (run.list->GetListLevelEntryAt(i) == run.listLevel && run.listLevel) level = i;
    actual.push_back({run.text, run.list ? run.list->GetListId() : -1, level, run.listText});
  }
  // Ends the test on a different count, since the loop below indexes both vectors.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].text, expected[i].text) << i;
    EXPECT_EQ(actual[i].listId, expected[i].listId) << i;
    EXPECT_EQ(actual[i].level, expected[i].level) << i;
    EXPECT_EQ(actual[i].listText, expected[i].listText) << i;
  }
  // A run without text may come last; the paragraph is then the run before it.
  const test::Run& after = handler.runs.back().text.empty() ? handler.runs[handler.runs.size() - 2] : handler.runs.back();
  EXPECT_EQ(after.state.parProps.leftIndent, 720);
  EXPECT_EQ(after.state.parProps.firstIndent, -360);
}

TEST(RtfList, TenthLevelIsDropped) {
  std::string rtf = "{\\rtf1{\\*\\listtable{\\list\\listhybrid";
  // Each level gets its own index as start value, 0 to 11. Entry 8 must still start at 8
  // afterwards, so a level beyond the ninth does not overwrite the last slot.
  for (int i = 0; i < 12; ++i) rtf += "{\\listlevel\\levelstartat" + std::to_string(i) + "}";
  rtf += "\\listid5}}{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\ls1 x}";
  RecordingHandler handler;
  test::Reader reader(rtf, handler);
  ASSERT_EQ(reader.parser().RtfParse(), 0);
  ASSERT_EQ(handler.runs.size(), 1u);
  ASSERT_NE(handler.runs[0].list, nullptr);
  EXPECT_EQ(handler.runs[0].list->GetListLevelEntryAt(8)->GetLevelstartat(), 8);
}

TEST(RtfList, NewEntriesHaveTheirDefaults) {
  CRTFListTableEntry entry;
  EXPECT_EQ(entry.GetLevelCount(), 1);
  // The level count starts at 1 although no entry exists yet. An index outside the slots, such as
  // -1, gives null just like an empty slot.
  for (int i = -1; i < 10; ++i) EXPECT_EQ(entry.GetListLevelEntryAt(i), nullptr);
  CRTFListLevelEntry level;
  EXPECT_EQ(level.GetLevelfollow(), 0);
  CDocumentProperties doc;
  EXPECT_EQ(doc.defaultFont, -1);
  EXPECT_EQ(doc.defaultTabWidth, 720);
  // -1 stands for no current row or cell, the same value that text past the last cell reports.
  EXPECT_EQ(doc.currentRowIndex, -1);
  EXPECT_EQ(doc.currentCellIndex, -1);
  EXPECT_EQ(doc.ansiCodePage, 0);
}

// Unlike \\listtext, which ends up in a level entry, \\pntext becomes a run of its own, marked by
// numberingText. The flag ends with the group, and that separates the bullet from "item".
TEST(RtfList, PnTextGoesToTheRunWithItsFlag) {
  RecordingHandler handler;
  ASSERT_EQ(Parse("{\\rtf1 {\\pntext\\'b7\\tab}item}", handler), 0);
  ASSERT_EQ(handler.runs.size(), 2u);
  EXPECT_EQ(handler.runs[0].text, u"\u00b7");  // only escapes count
  EXPECT_EQ(handler.runs[0].state.charProps.numberingText, 1);
  EXPECT_EQ(handler.runs[1].state.charProps.numberingText, 0);
}

}  // namespace
}  // namespace orvoreport::rtf
